#include "core/ChildWindow.h"

#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QVariant>
#include <QEvent>
#include <QWidget>
#include <algorithm>

namespace velmaro {

namespace {
constexpr const char* WatchedFrame = "velmaroKeptMaximised";

// Makes a frame follow the window inside it: when the window is destroyed the frame
// closes too, when the window is hidden (closed without being destroyed) the frame hides,
// and when the window is shown again the frame shows again. Closing and hiding happen once
// the events of the closing have run, so the frame's own close, which closes the window
// first, and its minimising, which hides it, are left alone.
class FrameFollowsWindow : public QObject {
public:
    FrameFollowsWindow(QMdiSubWindow* frame, QWidget* window) : QObject(frame), frame_(frame), window_(window)
    {
        window->installEventFilter(this);
        connect(window, &QObject::destroyed, frame, [frame] {
            QMetaObject::invokeMethod(frame, [frame] {
                if (frame->widget()) return;
                frame->setAttribute(Qt::WA_DeleteOnClose);
                frame->close();
            }, Qt::QueuedConnection);
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_ && event->type() == QEvent::HideToParent)
            QMetaObject::invokeMethod(this, [this] { followHide(); }, Qt::QueuedConnection);
        // Shown again by code that knows nothing of frames: its frame comes back with it.
        if (watched == window_ && event->type() == QEvent::ShowToParent && frame_->isHidden()) frame_->show();
        return false;
    }

private:
    void followHide()
    {
        if (!window_ || frame_->widget() != window_) return;
        if (frame_->isHidden() || frame_->isMinimized() || frame_->isShaded()) return;
        if (window_->isHidden()) frame_->hide();
    }

    QMdiSubWindow* frame_;
    QPointer<QWidget> window_;
};
// Centres its window at every show, before the window is on screen.
class CentreOnShow : public QObject {
public:
    explicit CentreOnShow(QWidget* window) : QObject(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && !event->spontaneous() && watched == parent())
            centreWindow(static_cast<QWidget*>(watched));
        return false;
    }
};
}  // namespace

void centreWindow(QWidget* window)
{
    if (!window) return;
    QScreen* screen = window->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect work = screen->availableGeometry();
    QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    const QRect around = owner && owner->isVisible() ? owner->frameGeometry() : work;
    if (!window->testAttribute(Qt::WA_Resized)) window->adjustSize();
    const QSize size = window->frameGeometry().size();
    QPoint topLeft(around.center().x() - size.width() / 2, around.center().y() - size.height() / 2);
    topLeft.setX(std::max(work.left(), std::min(topLeft.x(), work.right() + 1 - size.width())));
    topLeft.setY(std::max(work.top(), std::min(topLeft.y(), work.bottom() + 1 - size.height())));
    window->move(topLeft);
}

void centreWhenShown(QWidget* window)
{
    if (window) new CentreOnShow(window);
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
    if (!area || !window) return window;
    QMdiSubWindow* frame = area->addSubWindow(window);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    new FrameFollowsWindow(frame, window);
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
