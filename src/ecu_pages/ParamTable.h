#pragma once
// The general-parameter table applied to the ECU image and the ECU: what a refresh
// shows in each control of the parameter page, the save of one text box, and the
// immediate writes of the page's other controls. No widgets: the page asks this class
// and puts the answers on screen; tests call it directly.

#include "ecu_link/AskedWrite.h"
#include "main_window/ParamRules.h"

#include <QString>
#include <array>
#include <functional>
#include <map>
#include <optional>

namespace velmaro {

struct AppContext;

// Number of items of the fixed lists of the page.
constexpr int ItemsTipoComm = 3;
constexpr int ItemsTipoSensore = 6;
constexpr int ItemsTipoPickup = 3;
constexpr int ItemsSogliaComp = 5;
constexpr int ItemsGplMetano = 2;

// Everything a refresh puts in the page's controls. A selection of nullopt leaves the
// combo as it is, -1 clears it.
struct VistaParametri {
    float u = 16.0f;
    std::map<QString, QString> testi;    // text box name -> text (txtInj_stato, txtGroup_inj0..7, ...)
    std::optional<int> passoFattoreRpm;  // CWFattRPM; nullopt leaves it
    bool fattoreRpmVuoto = false;        // a failed read: the step box shows no number
    double corDiretto = 0;               // CWCorDiretto
    param::Selezione tipoComm, tipoSensore, tipoPickup, sogliaComp, gplMetano;
    int tipoInj = -1;                    // always set by the injector rule
    std::optional<bool> pickupNascosto;  // expert mode only
    bool interpola = false;
};

enum class EsitoSalvataggio { Rifiutato, SoloImmagine, Scritto, Fallito };

struct EsitoTipoIniettore {
    EsitoScrittura scrittura = EsitoScrittura::SoloImmagine;
    std::vector<int> comandiInviati;   // commands sent, in order
    std::vector<int> comandiFalliti;   // those not acknowledged
};

class ParamTable {
public:
    explicit ParamTable(AppContext& ctx) : ctx_(ctx) {}

    // The petrol-time unit, read from cell 399 now (16 without a link).
    float LeggiUnitaTempo();

    bool collegata() const;  // EcuConnessa = 1 and a link to write on
    bool nuovoSoftware() const;
    bool esperto() const;

    // What the refresh shows, computed from the image after reading the time unit.
    // The level-sensor value 0 becomes 1 and an unknown comparator threshold the
    // first one, in the image only. The injector item is chosen in the list of the
    // family given (the list on screen), or of the family the version word says now.
    VistaParametri vista(bool listaTipiNuova);
    VistaParametri vista() { return vista(nuovoSoftware()); }

    // Saves the text box of parameter number n (entry n - 1) with the text it holds:
    // reads the unit, applies the entry's rule, stores the value in the image and writes
    // it when the link is up. A number without a text-box rule rewrites the entry's
    // current value when the link is up.
    EsitoSalvataggio SalvaParametro(int n, const QString& text);

    // An immediate write: stores the value in the image and writes it to the entry's cell,
    // only when the link is up unless `sempre`.
    EsitoScrittura scrivi(int entry, std::int32_t value, bool sempre = false);

    // The injector type (entry 26): written when the link is up; after an acknowledged
    // write, with new ECU software and a known type (0..4), commands 14, 16 and 15 with
    // the type's constants of the ECU family in use. `fallito`, when given, is called with
    // each command the ECU does not acknowledge, before the next one is sent.
    EsitoTipoIniettore scriviTipoIniettore(std::int32_t value, const std::function<void(int)>& fallito = {});

    // The RPM-factor step: nothing when the step is outside the family's row.
    std::optional<EsitoScrittura> scriviFattoreRpm(int step);

    // The offset numeric box: reads the unit, then stores the (scaled) value.
    EsitoScrittura scriviCorDiretto(double controlValue);

    // The constants of an injector type (0..4) for the ECU family in use.
    const CostantiIniettore& costanti(int tipo) const;

private:
    AppContext& ctx_;
};

}  // namespace velmaro
