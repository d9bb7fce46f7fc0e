#include "main_window/MdiChild.h"

#include "core/AppContext.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <cmath>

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

int twipsToPixels(int twips) { return static_cast<int>(std::lround(twips / 15.0)); }

}  // namespace velmaro
