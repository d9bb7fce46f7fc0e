#include "support/WindowDoubles.h"

#include "core/AppContext.h"
#include "main_window/MdiChild.h"
#include "platform/VbTimer.h"

namespace velmaro::test {

namespace doubles {

frmConfigCentralina::frmConfigCentralina(QWidget* parent)
    : MaximisedWindow(parent), TimerRitardo(new VbTimer(this, 800, false))
{
    setObjectName(QStringLiteral("frmConfigCentralina"));
    TimerRitardo->setObjectName(QStringLiteral("TimerRitardo"));
}

frmSalvaConfigurazione::frmSalvaConfigurazione(QWidget* parent) : MaximisedWindow(parent)
{
    setObjectName(QStringLiteral("frmSalvaConfigurazione"));
}

frmExportData::frmExportData(QWidget* parent) : MaximisedWindow(parent)
{
    setObjectName(QStringLiteral("frmExportData"));
}

frmDelMappatura::frmDelMappatura(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDelMappatura"));
    setAttribute(Qt::WA_DeleteOnClose);
}

frmTestTaratura::frmTestTaratura(QWidget* parent) : QWidget(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("frmTestTaratura"));
    setAttribute(Qt::WA_DeleteOnClose);
}

}  // namespace doubles

namespace {
template <typename Window>
void registerChild(AppContext& ctx, const QString& name)
{
    ctx.forms.registerFactory(name, [&ctx] { return adoptAsMdiChildWithoutControlBox(ctx, new Window); });
}
}  // namespace

void registerWindowDoubles(AppContext& ctx)
{
    registerChild<doubles::frmConfigCentralina>(ctx, QStringLiteral("frmConfigCentralina"));
    registerChild<doubles::frmSalvaConfigurazione>(ctx, QStringLiteral("frmSalvaConfigurazione"));
    registerChild<doubles::frmExportData>(ctx, QStringLiteral("frmExportData"));
    ctx.forms.registerFactory(QStringLiteral("frmDelMappatura"),
                              [&ctx] { return new doubles::frmDelMappatura(ctx.mainWindow); });
    ctx.forms.registerFactory(QStringLiteral("frmTestTaratura"), [] { return new doubles::frmTestTaratura; });
}

}  // namespace velmaro::test
