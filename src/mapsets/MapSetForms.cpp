#include "mapsets/MapSetForms.h"

#include "core/AppContext.h"
#include "mapsets/frmConfigCentralina.h"

namespace velmaro {

void registerMapSetForms(AppContext& ctx)
{
    registerConfigCentralina(ctx);  // frmConfigCentralina
}

}  // namespace velmaro
