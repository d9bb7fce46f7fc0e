#include "core/ChildWindow.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QEvent>
#include <QWidget>
#include <algorithm>

namespace velmaro {

namespace {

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

// The page that was below a frame that closes or hides becomes the active page where the
// work area left none active: it activates none when a page hides, nor on a close when the
// page next in its order of activation is hidden (the sensors window closed earlier).
class PageBelowTakesOver : public QObject {
public:
    explicit PageBelowTakesOver(QMdiSubWindow* frame) : QObject(frame) { frame->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide)
            if (QPointer<QMdiArea> area = static_cast<QMdiSubWindow*>(parent())->mdiArea())
                QMetaObject::invokeMethod(area, [area] { activateTopPage(area); }, Qt::QueuedConnection);
        return false;
    }

private:
    static void activateTopPage(QMdiArea* area)
    {
        // The current page rather than the active one: the same, but for while another
        // program has the focus.
        QMdiSubWindow* current = area ? area->currentSubWindow() : nullptr;
        if (!area || (current && current->isVisible() && !current->isMinimized())) return;
        const QList<QMdiSubWindow*> stack = area->subWindowList(QMdiArea::StackingOrder);
        for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
            if ((*it)->isHidden() || (*it)->isMinimized() || !(*it)->widget() || (*it)->widget()->isHidden()) continue;
            area->setActiveSubWindow(*it);
            return;
        }
    }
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

QRect frameInside(const QRect& frame, const QRect& area)
{
    const QSize size = frame.size().boundedTo(area.size());
    const int x = std::clamp(frame.x(), area.left(), area.right() + 1 - size.width());
    const int y = std::clamp(frame.y(), area.top(), area.bottom() + 1 - size.height());
    return QRect(QPoint(x, y), size);
}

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
    const QPoint centred(around.center().x() - size.width() / 2, around.center().y() - size.height() / 2);
    window->move(frameInside(QRect(centred, size), work).topLeft());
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
    new PageBelowTakesOver(frame);
    return window;
}

void setControlBox(QWidget* window, ControlBox box)
{
    auto* sub = window ? qobject_cast<QMdiSubWindow*>(window->parentWidget()) : nullptr;
    if (!sub) return;
    Qt::WindowFlags flags = Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    // The frame's menu would offer what its buttons do: with the close button it offers closing only.
    if (box == ControlBox::CloseOnly) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    sub->setWindowFlags(flags);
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

void bringToFront(QWidget* window)
{
    if (!window) return;
    QWidget* frame = windowFrame(window);
    auto* sub = qobject_cast<QMdiSubWindow*>(frame);
    // A minimised frame comes back in its normal state (a page that is always maximised
    // maximises itself again).
    if (sub && sub->isMinimized()) sub->showNormal();
    frame->show();
    window->show();
    frame->raise();
    if (sub && sub->mdiArea()) sub->mdiArea()->setActiveSubWindow(sub);
    QEvent inFront(broughtToFrontEvent());
    QCoreApplication::sendEvent(window, &inFront);
    frame->activateWindow();
}

QEvent::Type broughtToFrontEvent()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

}  // namespace velmaro
