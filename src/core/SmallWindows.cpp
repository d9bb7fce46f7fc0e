/*
 * Registers one factory per small window under its name; nothing is built until a factory runs.
 */
#include "core/SmallWindows.h"

#include "core/ChildWindow.h"
#include "core/frmAbout.h"
#include "core/frmHelp.h"
#include "core/frmUpGrade.h"

namespace velmaro {

void registerSmallWindows(AppContext& ctx, SysInfoLocator sysInfo)
{
    // ctx is captured by reference, so it must outlive the factories; ctx.mainWindow is read at
    // each call, not at registration.
    ctx.forms.registerFactory(QStringLiteral("frmHelp"), [&ctx]() -> QWidget* {
        return new frmHelp(ctx, ctx.mainWindow);
    });
    ctx.forms.registerFactory(QStringLiteral("frmAbout"), [&ctx, sysInfo]() -> QWidget* {
        auto* w = addToMdiArea(ctx.mainWindow, new frmAbout(ctx, sysInfo));
        setControlBox(w, ControlBox::None);  // closed with OK only
        return w;
    });
    ctx.forms.registerFactory(QStringLiteral("frmUpGrade"), [&ctx]() -> QWidget* {
        return new frmUpGrade(ctx.mainWindow);
    });
}

}  // namespace velmaro
