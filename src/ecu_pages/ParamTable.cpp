/*
 * Converts between the parameter values held in the image and what the page shows or takes as
 * input. A refresh reads the time unit from the ECU and passes the stored values through the param
 * rules; a save runs the opposite rules. The writes all go through scrivi, which updates the image
 * first and then the ECU cell if there is a link to use. The image must be present for this, while
 * the link may be null.
 */
#include "ecu_pages/ParamTable.h"

#include "core/AppContext.h"
#include "core/GeneralFunction.h"
#include "ecu_link/ConnSeriale.h"
#include "ecu_link/EcuImage.h"
#include "ecu_link/EcuMemoryMap.h"

namespace velmaro {

using namespace param;

float ParamTable::LeggiUnitaTempo()
{
    // No link is passed on as -1, the same value a failed read gives, so unitaTempo handles both
    // cases alike.
    const double read = ctx_.link ? ctx_.link->LeggiIndirizzo(ecumap::CellaUnitaTempo, 1) : -1.0;
    return unitaTempo(read);
}

bool ParamTable::collegata() const { return ctx_.state.EcuConnessa == 1 && ctx_.link; }

bool ParamTable::nuovoSoftware() const { return param::nuovoSoftware(ctx_.image->DiagValori[1]); }

bool ParamTable::esperto() const { return ctx_.state.ModoSuperUser; }

VistaParametri ParamTable::vista(bool listaTipiNuova)
{
    EcuImage& img = *ctx_.image;
    auto& p = img.ParamValori;
    const int tipoEcu = ctx_.state.TipoECU;
    VistaParametri v;
    v.u = LeggiUnitaTempo();

    for (const VoceTesto& voce : vociTesto()) {
        if (voce.entry == 18) continue;  // the numeric box, below
        v.testi[QLatin1String(voce.control)] = testoMostrato(voce, p[voce.entry], tipoEcu, v.u);
    }
    // One template serves the eight group boxes: its entry number is not used for the lookup,
    // since the value is passed apart. Box txtGroup_inj3 shows p[4].
    static const VoceTesto gruppo{1, "txtGroup_inj", Regola::Decimale, 0, 255};
    for (int i = 0; i < 8; ++i)
        v.testi[QStringLiteral("txtGroup_inj%1").arg(i)] = testoMostrato(gruppo, p[1 + i], tipoEcu, v.u);

    v.passoFattoreRpm = passoDaValoreRpm(p[13], tipoEcu);
    v.fattoreRpmVuoto = p[13] == LetturaFallita;

    // The four-cylinder family keeps this entry as a plain signed word, the others as a value
    // scaled by the time unit. scriviCorDiretto makes the same choice in the other direction, so
    // the two must change together.
    v.corDiretto = famiglia4Cilindri(tipoEcu) ? WordConSegno(p[18]) : scalaMostrata(p[18], v.u, true);

    v.tipoComm = selezioneTipoCambio(p[9], ItemsTipoComm);
    std::optional<std::int32_t> normalizzato;
    v.tipoSensore = selezioneTipoSensore(p[10], ItemsTipoSensore, &normalizzato);
    // p refers to the image's own array, so this assignment corrects the image without sending
    // anything to the ECU.
    if (normalizzato) p[10] = *normalizzato;
    // Outside expert mode the pickup selection keeps its default and pickupNascosto stays nullopt.
    if (esperto()) v.tipoPickup = selezioneTipoPickup(p[24], ItemsTipoPickup, &v.pickupNascosto);
    const std::array<std::int16_t, 5> soglie{ctx_.state.SogliaComparatore1, ctx_.state.SogliaComparatore2,
                                             ctx_.state.SogliaComparatore3, ctx_.state.SogliaComparatore4,
                                             ctx_.state.SogliaComparatore5};
    v.sogliaComp = selezioneSogliaComp(p[25], soglie, &normalizzato);
    if (normalizzato) p[25] = *normalizzato;
    // The item count must come from the same family and mode as the selection below, or the index
    // could point outside the list on screen.
    const int items = static_cast<int>(tipiIniettoreInLista(listaTipiNuova, esperto()).size());
    v.tipoInj = selezioneTipoIniettore(p[26], items, listaTipiNuova, esperto());
    v.interpola = interpolaSpuntato(p[29]);
    v.gplMetano = selezioneGplMetano(p[38]);
    return v;
}

EsitoScrittura ParamTable::scrivi(int entry, std::int32_t value, bool sempre)
{
    EcuImage& img = *ctx_.image;
    // The image changes before the link is tried, so after SoloImmagine or Fallito it holds a
    // value the ECU may not have.
    img.ParamValori[entry] = value;
    img.setParameterKnown(entry, true);  // typed for it
    // `sempre` lifts the connection test alone; without a link the value still stays in the image.
    if (!ctx_.link || (!sempre && !collegata())) return EsitoScrittura::SoloImmagine;
    const bool ok = ctx_.link->ScriviIndirizzo(img.ParamIndirizzi[entry], img.ParamDimensioni[entry], value);
    return ok ? EsitoScrittura::Scritto : EsitoScrittura::Fallito;
}

EsitoSalvataggio ParamTable::SalvaParametro(int n, const QString& text)
{
    // Parameter numbers start at 1 and entries at 0: number 27 is entry 26, and number 0 is
    // refused.
    const int entry = n - 1;
    if (entry < 0 || entry >= ecumap::NumParam) return EsitoSalvataggio::Rifiutato;
    const float u = LeggiUnitaTempo();
    const VoceTesto* voce = vocePerEntry(entry);
    std::int32_t value = ctx_.image->ParamValori[entry];
    if (voce) {
        const auto stored = valoreInserito(*voce, text, ctx_.state.TipoECU, u, ctx_.image->ParamDimensioni[entry]);
        // A refused text returns before scrivi, so the image and the ECU keep the old value.
        if (!stored) return EsitoSalvataggio::Rifiutato;
        value = *stored;
    }
    switch (scrivi(entry, value)) {
    case EsitoScrittura::SoloImmagine: return EsitoSalvataggio::SoloImmagine;
    case EsitoScrittura::Scritto: return EsitoSalvataggio::Scritto;
    case EsitoScrittura::Fallito: break;
    }
    return EsitoSalvataggio::Fallito;
}

EsitoTipoIniettore ParamTable::scriviTipoIniettore(std::int32_t value, const std::function<void(int)>& fallito)
{
    EsitoTipoIniettore out;
    out.scrittura = scrivi(26, value);
    // The known-type test must come before costanti is asked for the type's constants. Scritto
    // also proves the link is there, which the loop below relies on.
    if (out.scrittura != EsitoScrittura::Scritto || !nuovoSoftware() || !tipoIniettoreNoto(value)) return out;
    for (const ComandoIniettore& c : comandiIniettore(costanti(value))) {
        out.comandiInviati.push_back(c.command);
        // A command without acknowledgement is recorded and reported, but the remaining ones are
        // still sent.
        if (ctx_.link->InviaComandoDati(0, c.command, c.data)) continue;
        out.comandiFalliti.push_back(c.command);
        if (fallito) fallito(c.command);
    }
    return out;
}

std::optional<EsitoScrittura> ParamTable::scriviFattoreRpm(int step)
{
    const auto value = valoreDaPassoRpm(step, ctx_.state.TipoECU);
    // An invalid step ends here, before the image is touched.
    if (!value) return std::nullopt;
    return scrivi(13, *value);
}

EsitoScrittura ParamTable::scriviCorDiretto(double controlValue)
{
    const float u = LeggiUnitaTempo();
    const std::int16_t t = ValInt(controlValue);
    return scrivi(18, famiglia4Cilindri(ctx_.state.TipoECU) ? t : scalaInserita(t, u));
}

const CostantiIniettore& ParamTable::costanti(int tipo) const
{
    return ctx_.iniettori.perTipoECU(ctx_.state.TipoECU, tipo);
}

}  // namespace velmaro
