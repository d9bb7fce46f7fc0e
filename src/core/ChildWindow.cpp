#include "core/ChildWindow.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVariant>
#include <QEvent>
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

QWidget* addToMdiArea(QWidget* mainWindow, QWidget* window)
{
    QMdiArea* area = mainWindow ? mainWindow->findChild<QMdiArea*>() : nullptr;
    if (area && window) area->addSubWindow(window)->setAttribute(Qt::WA_DeleteOnClose);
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
    // A minimised frame hid the window inside it; maximised again, it shows it again.
    if (frame != window && window->isHidden()) window->show();
    frame->activateWindow();
    window->setFocus();
    busy = false;
}

void MaximisedWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    keepMaximised(this);
}

void MaximisedWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (isVisible()) keepMaximised(this);
}

void MaximisedWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isVisible()) keepMaximised(this);
}

}  // namespace velmaro
