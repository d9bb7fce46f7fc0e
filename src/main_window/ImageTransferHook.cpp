#include "main_window/ImageTransferHook.h"

#include "core/AppContext.h"

#if __has_include("ecu_link/ImageTransfer.h")
#include "ecu_link/ImageTransfer.h"
#define VELMARO_HAS_IMAGE_TRANSFER 1
#endif

namespace velmaro {

void scaricaDatiEcu(AppContext& ctx)
{
#ifdef VELMARO_HAS_IMAGE_TRANSFER
    if (ctx.link && ctx.image) ImageTransfer(ctx).ScaricaDatiECU(false);
#else
    (void)ctx;  // stand-in until the image transfer is in the ECU link: nothing moves
#endif
}

void chiediCaricaDatiEcu(AppContext& ctx)
{
#ifdef VELMARO_HAS_IMAGE_TRANSFER
    if (ctx.link && ctx.image) ImageTransfer(ctx).ChiediCaricaDatiECU(true);
#else
    (void)ctx;  // stand-in until the image transfer is in the ECU link: nothing moves
#endif
}

}  // namespace velmaro
