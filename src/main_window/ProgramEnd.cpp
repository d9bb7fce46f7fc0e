#include "main_window/ProgramEnd.h"

#include "core/AppContext.h"
#include "core/SysyTray.h"

#include <QCoreApplication>
#include <QMdiSubWindow>

namespace velmaro {

void endProgram(AppContext& ctx)
{
    if (ctx.endProgram) {
        ctx.endProgram();
        return;
    }
    QCoreApplication::exit(0);
}

void closeForm(AppContext& ctx, const QString& name)
{
    QWidget* w = ctx.forms.find(name);
    if (!w) return;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) sub->close();
    else w->close();
}

}  // namespace velmaro
