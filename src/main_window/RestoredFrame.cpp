#include "main_window/RestoredFrame.h"

#include <QEvent>
#include <QMargins>
#include <QMetaObject>
#include <QScreen>
#include <QWidget>
#include <QWindowStateChangeEvent>

namespace velmaro {

namespace {

constexpr Qt::WindowStates kNotNormal = Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized;

class RestoredFrameKeeper : public QObject {
public:
    explicit RestoredFrameKeeper(QWidget& window) : QObject(&window), window_(window)
    {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &window_) return false;
        switch (event->type()) {
        case QEvent::WindowStateChange: {
            const Qt::WindowStates old = static_cast<QWindowStateChangeEvent*>(event)->oldState();
            if (old & (Qt::WindowMaximized | Qt::WindowFullScreen)) watch();
            break;
        }
        // The window manager answers with the restored geometry and its frame in its own
        // time: look again at each change while a check is due.
        case QEvent::Move:
        case QEvent::Resize:
            if (due_) later();
            break;
        default: break;
        }
        return false;
    }

private:
    void watch()
    {
        due_ = true;
        attempts_ = 0;
        later();
    }

    void later()
    {
        if (queued_) return;
        queued_ = true;
        QMetaObject::invokeMethod(this, [this] { check(); }, Qt::QueuedConnection);
    }

    void check()
    {
        queued_ = false;
        if (!due_ || !window_.isVisible() || (window_.windowState() & kNotNormal)) return;
        const QScreen* screen = window_.screen();
        if (!screen) return;
        const QRect area = screen->availableGeometry();
        const QRect frame = window_.frameGeometry();
        const QRect client = window_.geometry();
        // Without a window manager's frame there is no title bar to keep on the screen, and
        // the window stays where it was put.
        if (area.contains(frame) || frame == client) {
            due_ = false;
            return;
        }
        // A window manager that keeps its own idea of the place gets a few requests, not an
        // endless exchange.
        if (++attempts_ > kMostAttempts) {
            due_ = false;
            return;
        }
        const QMargins border(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                              frame.bottom() - client.bottom());
        window_.setGeometry(frameInside(frame, area).marginsRemoved(border));
    }

    static constexpr int kMostAttempts = 3;
    QWidget& window_;
    bool due_ = false;
    bool queued_ = false;
    int attempts_ = 0;
};

}  // namespace

void keepRestoredFrameOnScreen(QWidget& window) { new RestoredFrameKeeper(window); }

}  // namespace velmaro
