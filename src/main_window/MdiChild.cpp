#include "main_window/MdiChild.h"

#include "core/AppContext.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace velmaro {

QWidget* adoptAsMdiChild(AppContext& ctx, QWidget* window)
{
    if (!window) return window;
    window->setAttribute(Qt::WA_DeleteOnClose);
    QMdiArea* area = ctx.mainWindow ? ctx.mainWindow->findChild<QMdiArea*>() : nullptr;
    if (area) {
        QMdiSubWindow* sub = area->addSubWindow(window);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->setWindowTitle(window->windowTitle());
    }
    return window;
}

}  // namespace velmaro
