#include "mapsets/MapSetForms.h"

#include "core/AppContext.h"
#include "main_window/MdiChild.h"
#include "mapsets/frmConfigCentralina.h"
#include "mapsets/frmExportData.h"
#include "mapsets/frmSalvaConfigurazione.h"

namespace velmaro {

namespace {

// A window made by name: a child of the main window without control box, loaded
// (filled, and whatever its load reads from the ECU) before it is first shown.
template <typename Window>
void registerLoadedWindow(AppContext& ctx, const QString& name)
{
    ctx.forms.registerFactory(name, [&ctx]() -> QWidget* {
        auto* w = new Window(ctx);
        adoptAsMdiChildWithoutControlBox(ctx, w);
        ctx.forms.add(w);
        w->Form_Load();
        return w;
    });
}

}  // namespace

void registerMapSetForms(AppContext& ctx)
{
    registerLoadedWindow<frmConfigCentralina>(ctx, QStringLiteral("frmConfigCentralina"));
    registerLoadedWindow<frmSalvaConfigurazione>(ctx, QStringLiteral("frmSalvaConfigurazione"));
    registerLoadedWindow<frmExportData>(ctx, QStringLiteral("frmExportData"));
}

}  // namespace velmaro
