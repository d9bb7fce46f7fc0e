#include "support/WindowDoubles.h"

#include "core/AppContext.h"
#include "main_window/MdiChild.h"
#include "platform/VbTimer.h"

#include <QDialog>

namespace velmaro::test {

doubles::frmConfigCentralina::frmConfigCentralina(QWidget* parent)
    : MaximisedWindow(parent), TimerRitardo(new VbTimer(this, 800, false))
{
    setObjectName(QStringLiteral("frmConfigCentralina"));
    TimerRitardo->setObjectName(QStringLiteral("TimerRitardo"));
}

namespace {

QWidget* named(QWidget* w, const QString& name)
{
    w->setObjectName(name);
    return w;
}

// A window gone when closed, as the program's are.
QWidget* ownWindow(QWidget* w, const QString& name)
{
    w->setAttribute(Qt::WA_DeleteOnClose);
    return named(w, name);
}

}  // namespace

void registerWindowDoubles(AppContext& ctx)
{
    ctx.forms.registerFactory(QStringLiteral("frmConfigCentralina"), [&ctx] {
        return adoptAsMdiChildWithoutControlBox(ctx, new doubles::frmConfigCentralina);
    });
    // The lambda copies the pointer, not the text; that holds because the names are string
    // literals, which last for the whole run.
    for (const char* name : {"frmSalvaConfigurazione", "frmExportData"})
        ctx.forms.registerFactory(name, [&ctx, name] {
            return adoptAsMdiChildWithoutControlBox(ctx, named(new MaximisedWindow, QLatin1String(name)));
        });
    // The parent is read when the factory runs, so the main window may be set after registration.
    ctx.forms.registerFactory(QStringLiteral("frmDelMappatura"), [&ctx] {
        return ownWindow(new QDialog(ctx.mainWindow), QStringLiteral("frmDelMappatura"));
    });
    ctx.forms.registerFactory(QStringLiteral("frmTestTaratura"), [] {
        return ownWindow(new QWidget(nullptr, Qt::Tool), QStringLiteral("frmTestTaratura"));
    });
}

}  // namespace velmaro::test
