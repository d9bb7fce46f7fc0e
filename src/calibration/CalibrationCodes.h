#pragma once
// The guided calibration's register (ECU cell 485) and its two vocabularies: the
// requests the program writes and the states the ECU writes. The register holds the
// last value written by either side, so after a request a read returns that request
// until the ECU writes its next state. Plain constants, shared with the ECU simulator.

#include <optional>

namespace velmaro::taratura {

constexpr int CellaRegistro = 485;  // 1 byte, 0..255

// Commands (cell 0, no data).
constexpr int CmdEntraTaratura = 6;  // enter the guided calibration
constexpr int CmdPollTaratura = 8;   // the calibration poll (its answer is not looked at)

// Requests, program to ECU.
constexpr int TarRichRiduttore = 20;
constexpr int TarRichIniettori = 30;
constexpr int TarRichFattoreRpm = 60;
constexpr int TarRichCampionamento1 = 70;
constexpr int TarRichMinimo = 90;
constexpr int TarRichPressione1 = 100;
constexpr int TarRichPressione2 = 110;
constexpr int TarRichCampionamento2 = 120;
constexpr int TarRichMappaOffset = 130;
constexpr int TarRichMappaMolt = 131;
constexpr int TarRichTipoMappa = 132;
constexpr int TarRichTronca = 210;
constexpr int TarRichContinua = 220;
constexpr int TarRichFine = 230;
constexpr int TarRichPasso18 = 241;

// States, ECU to program ("ready for r" = the ECU waits for request r).
constexpr int TarStatoNessuno = 0;
constexpr int TarStatoProntoRiduttore = 19;
constexpr int TarStatoProntoIniettori = 29;
constexpr int TarStatoProntoFattoreRpm = 59;
constexpr int TarStatoProntoCampionamento1 = 69;
constexpr int TarStatoProntoMinimo = 89;
constexpr int TarStatoProntoPressione1 = 99;
constexpr int TarStatoProntoPressione2 = 109;
constexpr int TarStatoProntoCampionamento2 = 119;
constexpr int TarStatoProntoTipoMappa = 129;
constexpr int TarStatoInterrotta = 199;
constexpr int TarStatoIniettoriScollegati = 225;
constexpr int TarStatoProntoFine = 229;
constexpr int TarStatoAnnullata = 240;
constexpr int TarStatoPasso18 = 242;

// One line of the resume table: after an interruption, the state read maps to the
// panel to show again, the request to repeat and the step that follows.
struct Ripresa {
    int pannello;
    int richiesta;
    int passoDopo;
};

// The resume line for a state; empty for any state outside the table.
constexpr std::optional<Ripresa> ripresaPerStato(int stato)
{
    switch (stato) {
    case TarStatoProntoRiduttore: return Ripresa{1, TarRichRiduttore, 2};
    case TarStatoProntoIniettori: return Ripresa{2, TarRichIniettori, 3};
    case TarStatoProntoFattoreRpm: return Ripresa{3, TarRichFattoreRpm, 4};
    case TarStatoProntoCampionamento1: return Ripresa{4, TarRichCampionamento1, 5};
    case TarStatoProntoMinimo: return Ripresa{5, TarRichMinimo, 6};
    case TarStatoProntoPressione1: return Ripresa{6, TarRichPressione1, 7};
    case TarStatoProntoPressione2: return Ripresa{7, TarRichPressione2, 8};
    case TarStatoProntoCampionamento2: return Ripresa{8, TarRichCampionamento2, 9};
    case TarStatoProntoTipoMappa: return Ripresa{9, TarRichMappaOffset, 10};
    default: return std::nullopt;
    }
}

// The RPM-factor knob: position 1.. to parameter 13 (the RPM signal factor), by ECU
// family. Empty for a position outside the family's table.
constexpr std::optional<int> fattoreRpmDaPosizione(int posizione, int tipoEcu)
{
    constexpr int tab4[] = {3, 4, 6, 9, 12};
    constexpr int tab8[] = {3, 4, 6, 8, 12, 18, 24};
    if (tipoEcu >= 80) {
        if (posizione >= 1 && posizione <= 7) return tab8[posizione - 1];
    } else if (posizione >= 1 && posizione <= 5) {
        return tab4[posizione - 1];
    }
    return std::nullopt;
}

// The inverse: the knob position of a factor; empty for a factor not in the table.
constexpr std::optional<int> posizioneDaFattoreRpm(int fattore, int tipoEcu)
{
    for (int p = 1; p <= 7; ++p)
        if (auto f = fattoreRpmDaPosizione(p, tipoEcu); f && *f == fattore) return p;
    return std::nullopt;
}

}  // namespace velmaro::taratura
