#include "core/SmallWindows.h"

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

void registerSmallWindows(AppContext& ctx, SmallWindowsSetup setup)
{
    ctx.forms.registerFactory(QStringLiteral("frmHelp"), [&ctx, setup]() -> QWidget* {
        return new frmHelp(setup.indiceLingua, ctx.mainWindow);
    });
    ctx.forms.registerFactory(QStringLiteral("frmAbout"), [&ctx, setup]() -> QWidget* {
        auto* w = new frmAbout({ctx.dialogs, setup.testo, setup.NomeProgramma,
                                setup.VersioneProgramma, setup.sysInfo});
        return comeFiglia(ctx, w);
    });
    ctx.forms.registerFactory(QStringLiteral("frmUpGrade"), [&ctx]() -> QWidget* {
        return new frmUpGrade(ctx.mainWindow);
    });
}

}  // namespace velmaro
