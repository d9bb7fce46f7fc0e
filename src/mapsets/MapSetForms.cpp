#include "mapsets/MapSetForms.h"

#include "core/AppContext.h"

namespace velmaro {

void registerMapSetForms(AppContext& ctx)
{
    (void)ctx;
}

}  // namespace velmaro
