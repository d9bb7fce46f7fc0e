/*
 * Ends the program or closes a window found by name, leaving the actual unloading to unloadWindow.
 */
#include "main_window/ProgramEnd.h"

#include "core/AppContext.h"
#include "core/ChildWindow.h"
#include "core/SysyTray.h"

#include <QCoreApplication>
#include <QMdiSubWindow>

namespace velmaro {

void endProgram(AppContext& ctx)
{
    // Set before either way out, so the flag already stands when windows are destroyed.
    ctx.state.programEnding = true;
    if (ctx.endProgram) {
        ctx.endProgram();
        return;
    }
    QCoreApplication::exit(0);
}

void closeForm(AppContext& ctx, const QString& name)
{
    unloadWindow(ctx.forms.find(name));
}

}  // namespace velmaro
