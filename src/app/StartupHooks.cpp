#include "app/StartupHooks.h"

#include "core/AppContext.h"

namespace velmaro {

void fillEcuMemoryMap(AppContext& ctx)
{
    // The ECU link fills its memory map here once it exists (cell and width tables of
    // the sensors, parameters, diagnostics and calibration cells).
    (void)ctx;
}

}  // namespace velmaro
