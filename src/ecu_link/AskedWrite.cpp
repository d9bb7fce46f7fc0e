/*
 * Sends one value to the ECU when the link allows it and turns the outcome, single or collected
 * over a press, into at most one message box.
 */
#include "ecu_link/AskedWrite.h"

#include "core/AppContext.h"
#include "ecu_link/ConnSeriale.h"

namespace velmaro {

EsitoScrittura scriviSeCollegata(const AppContext& ctx, int cell, int width, double value)
{
    // EcuConnessa must be exactly 1; with another value the link's write is not even called.
    if (!ctx.link || ctx.state.EcuConnessa != 1) return EsitoScrittura::SoloImmagine;
    return ctx.link->ScriviIndirizzo(cell, width, value) ? EsitoScrittura::Scritto : EsitoScrittura::Fallito;
}

void segnalaNonScritto(const AppContext& ctx)
{
    ctx.showMessage(QStringLiteral("MESS_ERR_SER1"), vbOKOnly | vbExclamation, QStringLiteral("INT_ERR_SER1"));
}

bool segnalaSeNonScritto(const AppContext& ctx, EsitoScrittura esito)
{
    if (esito == EsitoScrittura::Scritto) return true;
    segnalaNonScritto(ctx);
    return false;
}

bool segnalaSeNonScritto(const AppContext& ctx, const EsitoPressione& esito)
{
    if (esito.tuttoScritto()) return true;
    segnalaNonScritto(ctx);
    return false;
}

}  // namespace velmaro
