/*
 * Passes the memory-map start-up step to the context's image.
 */
#include "app/StartupHooks.h"

#include "core/AppContext.h"
#include "ecu_link/EcuImage.h"

namespace velmaro {

void fillEcuMemoryMap(AppContext& ctx)
{
    // With no image set, nothing is filled or reported.
    if (ctx.image) ctx.image->fillMemoryMap();
}

}  // namespace velmaro
