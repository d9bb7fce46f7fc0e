#include "platform/EventWait.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace velmaro {

namespace {

constexpr const char* kClosesDuringWaits = "velmaroClosesDuringWaits";

// The waits running now, nested ones included (one thread: the GUI's).
int waitsRunning = 0;

// Input of the technician's, which a busy window refuses.
bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

// Esc, which closes a dialog: a busy window's close goes through, to be held.
bool isEscape(QEvent* event)
{
    return (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
           static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
}

// Holds back the closes asked while a wait runs (see EventWait.h), and carries them out,
// in the order they were asked, once the last wait has ended and the event loop runs; and
// keeps the technician's input from the windows busy with the ECU.
class WaitingWindows : public QObject {
public:
    static WaitingWindows& instance()
    {
        static QPointer<WaitingWindows> filter;
        if (!filter) {
            filter = new WaitingWindows(QCoreApplication::instance());
            QCoreApplication::instance()->installEventFilter(filter);
        }
        return *filter;
    }

    struct Busy {
        QPointer<QWidget> window;
        QPointer<QWidget> closeButton;
        int depth = 0;
    };
    std::vector<Busy> busy;

    bool holds(const QWidget* window) const
    {
        return std::any_of(held_.begin(), held_.end(), [window](const QPointer<QWidget>& h) {
            return h && (h == window || h->isAncestorOf(window));
        });
    }

    // The last wait has ended: what it held back is closed from the event loop, not from
    // inside the method that waited.
    void waitsEnded()
    {
        if (held_.empty() || closeQueued_) return;
        closeQueued_ = true;
        QMetaObject::invokeMethod(this, [this] { closeHeld(); }, Qt::QueuedConnection);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!busy.empty() && isInput(event->type()) && watched->isWidgetType() && !isEscape(event))
            return refusedByABusyWindow(static_cast<QWidget*>(watched), event);
        if (event->type() != QEvent::Close || waitsRunning == 0 || !watched->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(watched);
        if (!closesAsAWindow(w) || w->window()->isModal() || w->property(kClosesDuringWaits).toBool()) return false;
        event->ignore();
        if (std::find(held_.begin(), held_.end(), w) == held_.end()) held_.emplace_back(w);
        return true;
    }

private:
    explicit WaitingWindows(QObject* parent) : QObject(parent) {}

    // A window, a page's frame in the work area, or the page inside one.
    static bool closesAsAWindow(QWidget* w)
    {
        return w->isWindow() || qobject_cast<QMdiSubWindow*>(w) || qobject_cast<QMdiSubWindow*>(w->parentWidget());
    }

    bool refusedByABusyWindow(QWidget* w, QEvent* event) const
    {
        for (const Busy& b : busy) {
            if (!b.window || (w != b.window && !b.window->isAncestorOf(w))) continue;
            if (!b.closeButton) return true;
            return w != b.closeButton && !b.closeButton->isAncestorOf(w) && !isAccessKeyOf(event, b.closeButton);
        }
        return false;
    }

    // The close button's access key (Alt+C for "&Chiudi"), pressed wherever the focus is.
    static bool isAccessKeyOf(QEvent* event, QWidget* closeButton)
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
        auto* button = qobject_cast<QAbstractButton*>(closeButton);
        const auto* key = static_cast<QKeyEvent*>(event);
        return button && (key->modifiers() & Qt::AltModifier) &&
               QKeySequence(key->key() | Qt::AltModifier) == QKeySequence::mnemonic(button->text());
    }

    void closeHeld()
    {
        closeQueued_ = false;
        if (waitsRunning > 0) return;  // another wait began meanwhile: its end closes them
        const std::vector<QPointer<QWidget>> held = std::move(held_);
        held_.clear();
        for (const QPointer<QWidget>& w : held)
            if (w) w->close();
    }

    std::vector<QPointer<QWidget>> held_;
    bool closeQueued_ = false;
};

}  // namespace

EventWaitScope::EventWaitScope()
{
    if (QCoreApplication::instance()) WaitingWindows::instance();
    ++waitsRunning;
}

EventWaitScope::~EventWaitScope()
{
    if (--waitsRunning == 0 && QCoreApplication::instance()) WaitingWindows::instance().waitsEnded();
}

BusyWindow::BusyWindow(QWidget* window, QWidget* closeButton) : window_(window)
{
    if (!window || !QCoreApplication::instance()) return;
    auto& busy = WaitingWindows::instance().busy;
    auto it = std::find_if(busy.begin(), busy.end(), [window](const auto& b) { return b.window == window; });
    if (it == busy.end()) it = busy.insert(busy.end(), {window, closeButton, 0});
    ++it->depth;
}

BusyWindow::~BusyWindow()
{
    if (!window_ || !QCoreApplication::instance()) return;
    auto& busy = WaitingWindows::instance().busy;
    // A window destroyed meanwhile (not through a held close) leaves an empty entry.
    std::erase_if(busy, [](const auto& b) { return !b.window; });
    auto it = std::find_if(busy.begin(), busy.end(), [this](const auto& b) { return b.window == window_; });
    if (it != busy.end() && --it->depth == 0) busy.erase(it);
}

bool closingAfterWait(const QWidget* window)
{
    return window && QCoreApplication::instance() && WaitingWindows::instance().holds(window);
}

void closesDuringWaits(QWidget* window)
{
    if (window) window->setProperty(kClosesDuringWaits, true);
}

bool waitWithEvents(int timeoutMs, const std::function<bool()>& done)
{
    if (done && done()) return true;
    const EventWaitScope scope;
    QElapsedTimer clock;
    clock.start();
    bool expired = timeoutMs <= 0;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [&expired] { expired = true; });
    if (!expired) deadline.start(timeoutMs);
    while (!expired) {
        // Blocks until at least one event (the deadline timer is one) has been handled.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        if (done && done()) return true;
        if (clock.elapsed() >= timeoutMs) expired = true;
    }
    return done ? done() : false;
}

void waitWithEvents(int timeoutMs) { waitWithEvents(timeoutMs, {}); }

void DoEvents()
{
    const EventWaitScope scope;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

namespace {
std::atomic<std::int64_t> sleptNs{0};
}

void Sleep(int ms)
{
    if (ms <= 0) return;
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    sleptNs += std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
}

std::int64_t sleptNanoseconds() { return sleptNs.load(); }

std::uint32_t GetTickCount()
{
    static QElapsedTimer start = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return static_cast<std::uint32_t>(start.elapsed());
}

}  // namespace velmaro
