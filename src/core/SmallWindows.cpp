#include "core/SmallWindows.h"

#include "core/frmAbout.h"
#include "core/frmHelp.h"
#include "core/frmUpGrade.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace velmaro {

namespace {

// A child window goes into the main window's MDI area when there is one.
QWidget* comeFiglia(AppContext& ctx, QWidget* window)
{
    QMdiArea* area = ctx.mainWindow ? ctx.mainWindow->findChild<QMdiArea*>() : nullptr;
    if (area) area->addSubWindow(window)->setAttribute(Qt::WA_DeleteOnClose);
    return window;
}

}  // namespace

void registerSmallWindows(AppContext& ctx, SysInfoLocator sysInfo)
{
    ctx.forms.registerFactory(QStringLiteral("frmHelp"), [&ctx]() -> QWidget* {
        return new frmHelp(ctx, ctx.mainWindow);
    });
    ctx.forms.registerFactory(QStringLiteral("frmAbout"), [&ctx, sysInfo]() -> QWidget* {
        return comeFiglia(ctx, new frmAbout(ctx, sysInfo));
    });
    ctx.forms.registerFactory(QStringLiteral("frmUpGrade"), [&ctx]() -> QWidget* {
        return new frmUpGrade(ctx.mainWindow);
    });
}

}  // namespace velmaro
