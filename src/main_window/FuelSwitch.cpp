/*
 * Sends the ECU the command for the fuel it is not running on, and does nothing without a link or
 * an image.
 */
#include "main_window/FuelSwitch.h"

#include "core/AppContext.h"
#include "ecu_link/ConnSeriale.h"
#include "ecu_link/EcuImage.h"
#include "platform/Dialogs.h"

namespace velmaro {

namespace {
constexpr int kIndiceStato = 10;  // the status word among the live values
constexpr int kBitGas = 4;
constexpr int kComandoBenzina = 12, kComandoGas = 13;
}  // namespace

void switchFuel(AppContext& ctx)
{
    if (!ctx.link || !ctx.image) return;
    // Decided from the image's copy of the status word, with no fresh read: 5 (4 + 1) sends 12, 3
    // (2 + 1) sends 13.
    const bool gas = (ctx.image->SensValori[kIndiceStato] & kBitGas) != 0;
    if (!ctx.link->InviaComando(0, gas ? kComandoBenzina : kComandoGas))
        ctx.showMessage(QStringLiteral("MESS_ERR_SER1"), vbExclamation, QStringLiteral("INT_ERR_SER1"));
}

}  // namespace velmaro
