/*
 * Moves windows into the main window's MDI area and leaves requests for its event timer.
 */
#include "main_window/MdiChild.h"

#include "core/AppContext.h"
#include "core/ChildWindow.h"
#include "platform/VbTimer.h"

#include <QMdiSubWindow>

namespace velmaro {

QWidget* adoptAsMdiChild(AppContext& ctx, QWidget* window)
{
    if (!window) return window;
    window->setAttribute(Qt::WA_DeleteOnClose);
    addToMdiArea(ctx.mainWindow, window);
    // The cast gives null when the window has no sub-window frame, and the title is then left
    // alone.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) sub->setWindowTitle(window->windowTitle());
    return window;
}

QWidget* adoptAsMdiChildWithoutControlBox(AppContext& ctx, QWidget* window)
{
    adoptAsMdiChild(ctx, window);
    setControlBox(window, ControlBox::None);
    return window;
}

void postPendingEvent(AppContext& ctx, std::int16_t code)
{
    // There is a single slot, so a newer request replaces one not yet handled.
    ctx.state.EventoPendente = code;
    if (ctx.mainWindow)
        if (auto* t = ctx.mainWindow->findChild<VbTimer*>(QStringLiteral("TimerEventi"))) t->setEnabled(true);
}

}  // namespace velmaro
