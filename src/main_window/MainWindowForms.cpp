#include "main_window/MainWindowForms.h"

#include "core/AppContext.h"
#include "main_window/StandInForms.h"
#include "main_window/frmImpostazioni.h"
#include "main_window/frmMDImain.h"

namespace velmaro {

void registerMainWindowForms(AppContext& ctx, LinkPort& link, std::function<bool(int)> probe)
{
    ctx.forms.registerFactory(QStringLiteral("frmMDImain"), [&ctx, &link]() -> QWidget* {
        auto* w = new frmMDImain(ctx, link);
        w->setAttribute(Qt::WA_DeleteOnClose);
        ctx.mainWindow = w;
        ctx.forms.add(w);
        w->MDIForm_Load();
        return w;
    });
    registerSettingsWindow(ctx, link, std::move(probe));
    registerStandInForms(ctx);
}

}  // namespace velmaro
