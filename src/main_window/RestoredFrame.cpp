#include "main_window/RestoredFrame.h"

#include "platform/WindowManager.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QMetaObject>
#include <QScreen>
#include <QWidget>
#include <QWindow>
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

// Without a window manager, nothing maximises the window: once it is on screen, at the
// normal geometry it was given, it takes the available area itself. Whether a manager
// runs is asked of the display, not read from the window's frame: a manager may show the
// window before it has framed it.
class FillsTheAreaWithoutWindowManager : public QObject {
public:
    FillsTheAreaWithoutWindowManager(QWidget& window, const QRect& normal)
        : QObject(&window), window_(window), normal_(normal)
    {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &window_ && event->type() == QEvent::Show && window_.windowHandle())
            window_.windowHandle()->installEventFilter(this);
        else if (watched == window_.windowHandle() && event->type() == QEvent::Expose && window_.windowHandle()->isExposed())
            QMetaObject::invokeMethod(this, [this] { fill(); }, Qt::QueuedConnection);
        return false;
    }

private:
    void fill()
    {
        // Once, at the first showing.
        deleteLater();
        window_.removeEventFilter(this);
        if (window_.windowHandle()) window_.windowHandle()->removeEventFilter(this);
        if (!(window_.windowState() & Qt::WindowMaximized) || window_.geometry() != normal_) return;
        if (windowManagerRunning(window_)) return;  // the manager maximises it
        if (const QScreen* screen = window_.screen()) {
            window_.setGeometry(screen->availableGeometry());
            // A geometry set drops the maximised state, which the window keeps.
            window_.setWindowState(window_.windowState() | Qt::WindowMaximized);
        }
    }

    QWidget& window_;
    const QRect normal_;
};

}  // namespace

void keepRestoredFrameOnScreen(QWidget& window) { new RestoredFrameKeeper(window); }

QRect normalGeometryIn(const QRect& available, const QSize& minimum)
{
    const QSize size = QSize(available.width() * 9 / 10, available.height() * 9 / 10)
                           .expandedTo(minimum)
                           .boundedTo(available.size());
    QRect normal(QPoint(0, 0), size);
    normal.moveCenter(available.center());
    return normal;
}

void readyToShowMaximised(QWidget& window)
{
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect normal = normalGeometryIn(screen->availableGeometry(), window.minimumSize());
        window.setGeometry(normal);
        new FillsTheAreaWithoutWindowManager(window, normal);
    }
    window.setWindowState(window.windowState() | Qt::WindowMaximized);
    keepRestoredFrameOnScreen(window);
}

}  // namespace velmaro
