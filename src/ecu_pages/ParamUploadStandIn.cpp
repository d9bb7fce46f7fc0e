/*
 * Reads the parameters one by one from the ECU into the image and then has the parameter page
 * redraw itself, with a flag that keeps a second call out while one is running.
 */
#include "ecu_pages/ParamUploadStandIn.h"

#include "core/AppContext.h"
#include "ecu_link/ConnSeriale.h"
#include "ecu_link/EcuImage.h"

namespace velmaro {

void caricaParametriStandIn(AppContext& ctx, bool chiedi)
{
    if (ctx.state.CaricamentoInCorso || !ctx.image) return;
    // Set before the question, so that a call arriving while the message is up returns at once.
    ctx.state.CaricamentoInCorso = true;
    if (chiedi && ctx.dialogs.MsgBox(ctx.languageText("ReqUp"), vbYesNo | vbQuestion) != vbYes) {
        // A refusal must release the flag too, or later calls would all return at the first test.
        ctx.state.CaricamentoInCorso = false;
        return;
    }
    EcuImage& img = *ctx.image;
    for (int i = 0; i < ecumap::NumParam; ++i) {
        const double v = ctx.link ? ctx.link->LeggiIndirizzo(img.ParamIndirizzi[i], img.ParamDimensioni[i]) : -1.0;
        // Going through unsigned keeps the 32-bit pattern: 4294967294 is stored as -2.
        img.ParamValori[i] = v < 0 ? -1 : static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
    }
    if (!ctx.state.GplMetanoAbilitato) img.ParamValori[38] = 0;
    ctx.forms.call(QStringLiteral("frmParametriECU"), "RefreshParam");
    ctx.state.RiletturaNecessaria = false;
    ctx.state.CaricamentoInCorso = false;
}

}  // namespace velmaro
