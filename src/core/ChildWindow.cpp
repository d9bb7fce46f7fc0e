#include "core/ChildWindow.h"

#include <QMdiSubWindow>
#include <QVariant>
#include <QWidget>

namespace velmaro {

namespace {
constexpr const char* WatchedFrame = "velmaroKeptMaximised";
}

QWidget* windowFrame(QWidget* window)
{
    if (!window) return nullptr;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) return sub;
    return window;
}

void unloadWindow(QWidget* window)
{
    if (!window) return;
    QWidget* frame = windowFrame(window);
    if (frame != window) {
        frame->setAttribute(Qt::WA_DeleteOnClose);
        frame->close();
    } else {
        window->close();
    }
}

void keepMaximised(QWidget* window)
{
    static bool busy = false;
    if (busy || !window) return;
    busy = true;
    QWidget* frame = windowFrame(window);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(frame); sub && !sub->property(WatchedFrame).toBool()) {
        sub->setProperty(WatchedFrame, true);
        QObject::connect(sub, &QMdiSubWindow::windowStateChanged, window,
                         [window] { keepMaximised(window); });
    }
    if (!frame->isMaximized()) frame->showMaximized();
    if (!frame->isVisible()) frame->show();
    frame->activateWindow();
    window->setFocus();
    busy = false;
}

}  // namespace velmaro
