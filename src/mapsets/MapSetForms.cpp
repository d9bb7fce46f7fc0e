#include "mapsets/MapSetForms.h"

#include "core/AppContext.h"
#include "mapsets/frmConfigCentralina.h"
#include "mapsets/frmExportData.h"
#include "mapsets/frmSalvaConfigurazione.h"

namespace velmaro {

void registerMapSetForms(AppContext& ctx)
{
    registerConfigCentralina(ctx);     // frmConfigCentralina
    registerSalvaConfigurazione(ctx);  // frmSalvaConfigurazione
    registerExportData(ctx);           // frmExportData
}

}  // namespace velmaro
