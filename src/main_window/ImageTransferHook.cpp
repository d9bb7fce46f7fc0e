/*
 * Runs each menu transfer on a temporary ImageTransfer that lives for that one call, and does
 * nothing when the link or the image is absent.
 */
#include "main_window/ImageTransferHook.h"

#include "core/AppContext.h"
#include "ecu_link/ImageTransfer.h"

namespace velmaro {

void scaricaDatiEcu(AppContext& ctx)
{
    if (ctx.link && ctx.image) ImageTransfer(ctx).ScaricaDatiECU(false);
}

void chiediCaricaDatiEcu(AppContext& ctx)
{
    if (ctx.link && ctx.image) ImageTransfer(ctx).ChiediCaricaDatiECU(true);
}

}  // namespace velmaro
