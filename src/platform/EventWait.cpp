#include "platform/EventWait.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QDialog>
#include <QPushButton>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QShortcut>
#include <QWheelEvent>
#include <QWindow>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <thread>
#include <vector>

namespace velmaro {

namespace {

constexpr const char* kClosesDuringWaits = "velmaroClosesDuringWaits";
constexpr const char* kTakesInputWhileTalking = "velmaroTakesInputWhileTalking";

// The waits running now, nested ones included (one thread: the GUI's).
int waitsRunning = 0;
// The conversations with the ECU running now: EcuConversation scopes, BusyWindow's among them.
int conversations = 0;
// Those of them that show the wait cursor.
int withWaitCursor = 0;
// The program's own exchanges running now (OwnExchange), and for each, innermost last, the
// modal window that was active when it began: one that opened after it takes its input.
int ownExchanges = 0;
std::vector<QPointer<QWidget>> modalAtOwnExchange;

// Whether the waits now leave the window system's input in Qt's queue: an own exchange runs,
// outside a conversation (which refuses the input itself, saying so), and no box opened
// inside it and no window that a wait waits for (a login) stands open, which take their
// input as usual.
bool inputWaitsInQueue()
{
    if (ownExchanges == 0 || conversations > 0) return false;
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app) return true;
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != modalAtOwnExchange.back()) return false;
    const QWidgetList tops = QApplication::topLevelWidgets();
    return std::none_of(tops.begin(), tops.end(), [](const QWidget* w) {
        return w->isVisible() && w->property(kClosesDuringWaits).toBool();
    });
}

QEventLoop::ProcessEventsFlags waitFlags()
{
    return inputWaitsInQueue() ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents;
}

std::function<void()>& refusedNotice()
{
    static std::function<void()> notice;
    return notice;
}

// Input of the technician's, which a busy window, and while the program talks to the ECU
// every other one, refuses.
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
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::InputMethod:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        return true;
    default:
        return false;
    }
}

// Enter or Return on a push button that has the focus presses it, as Space does, outside the
// dialogs (where the default button takes it): the habit of the platform the technicians
// come from. Whether the key was taken so.
bool pressedByEnter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    if (key->modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier)) return false;
    auto* button = qobject_cast<QPushButton*>(watched);
    if (!button || !button->hasFocus() || !button->isEnabled()) return false;
    for (QWidget* w = button; w; w = w->parentWidget()) {
        if (qobject_cast<QDialog*>(w)) return false;
        if (w->isWindow()) break;
    }
    if (!key->isAutoRepeat()) button->click();
    return true;
}

// The input that asks for something (a press, a key, a drop), which a refusal says once.
bool asks(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::Drop:
        return true;
    case QEvent::KeyPress: break;
    default: return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    const int k = key->key();
    const bool modifierAlone =
        k == Qt::Key_Shift || k == Qt::Key_Control || k == Qt::Key_Alt || k == Qt::Key_AltGr || k == Qt::Key_Meta;
    return !modifierAlone && !key->isAutoRepeat();
}

void sayRefused(QEvent* event)
{
    if (asks(event) && refusedNotice()) refusedNotice()();
}

bool isKey(QEvent* event, int key)
{
    return (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
           static_cast<QKeyEvent*>(event)->key() == key;
}

// Esc, which closes a dialog or a popup list.
bool isEscape(QEvent* event) { return isKey(event, Qt::Key_Escape); }

// The close button's access key (Alt+C for "&Chiudi"), pressed wherever the focus is.
bool isAccessKeyOf(QEvent* event, QWidget* closeButton)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    auto* button = qobject_cast<QAbstractButton*>(closeButton);
    const auto* key = static_cast<QKeyEvent*>(event);
    return button && (key->modifiers() & Qt::AltModifier) &&
           QKeySequence(key->key() | Qt::AltModifier) == QKeySequence::mnemonic(button->text());
}

// A widget named with takesInputWhileTalking, or one on it.
bool takesInputWhileTalking(const QObject* o)
{
    for (; o; o = o->parent()) {
        if (o->property(kTakesInputWhileTalking).toBool()) return true;
        if (o->isWidgetType() && static_cast<const QWidget*>(o)->isWindow()) return false;
    }
    return false;
}

// The menus of a menu bar: they open during a conversation; the main window refuses their
// entries itself.
bool isMenu(const QWidget* w)
{
    for (; w; w = w->parentWidget()) {
        if (qobject_cast<const QMenuBar*>(w) || qobject_cast<const QMenu*>(w)) return true;
        if (w->isWindow()) return false;
    }
    return false;
}

// The top-level widget a window of the window system shows, or nullptr.
QWidget* widgetOf(const QWindow* window)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowHandle() == window) return w;
    return nullptr;
}

// Holds back the closes asked while a wait or a conversation with the ECU runs (see
// EventWait.h), and carries them out, in the order they were asked, once neither runs and
// the event loop does; keeps the technician's input from the windows busy with the ECU,
// and while the program talks to it, from every other one.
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
        return std::any_of(held_.begin(), held_.end(), [window](const Held& h) {
            return h.window && (h.window == window || h.window->isAncestorOf(window));
        });
    }

    void holdUntilFree(QObject* context, std::function<void()> what)
    {
        held_.push_back({nullptr, context, context != nullptr, std::move(what)});
        carryOutWhenFree();
    }

    void afterHeldInput(QObject* context, std::function<void()> what)
    {
        afterInput_.push_back({context, context != nullptr, std::move(what)});
        afterInputWhenFree();
    }

    // What waits for the input held by the own exchanges runs from the event loop once none
    // runs and the program is not in a conversation with the ECU.
    void afterInputWhenFree()
    {
        if (afterInput_.empty() || afterInputQueued_ || !theEcuIsFree()) return;
        afterInputQueued_ = true;
        QMetaObject::invokeMethod(this, [this] { runAfterInput(); }, Qt::QueuedConnection);
    }

    // A wait or a conversation has ended: what was held is carried out from the event loop,
    // not from inside the method that waited, once neither runs.
    void carryOutWhenFree()
    {
        afterInputWhenFree();
        if (held_.empty() || carryOutQueued_ || waitsRunning > 0 || !theEcuIsFree()) return;
        carryOutQueued_ = true;
        QMetaObject::invokeMethod(this, [this] { carryOut(); }, Qt::QueuedConnection);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (conversations > 0 && isInput(type)) return refusedWhileTalking(watched, event);
        if (pressedByEnter(watched, event)) return true;
        if (type != QEvent::Close || waitsRunning == 0 || !watched->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(watched);
        if (!closesAsAWindow(w) || w->window()->isModal() || w->property(kClosesDuringWaits).toBool()) return false;
        event->ignore();
        const bool asked = std::any_of(held_.begin(), held_.end(), [w](const Held& h) { return h.closes && h.window == w; });
        if (!asked) held_.push_back({w, w, true, [w] { w->close(); }, true});
        return true;
    }

private:
    // What waits for the end of the waits and of the conversation: a window's close, its
    // close button's gesture, or a request (no window).
    struct Held {
        QPointer<QWidget> window;  // the window that is to close, or nullptr
        QPointer<QObject> context;
        bool hasContext = false;
        std::function<void()> carryOut;
        bool closes = false;  // a close of the window's, held as it came
    };

    explicit WaitingWindows(QObject* parent) : QObject(parent) {}

    // Something to run once the input held by the own exchanges has been delivered.
    struct AfterInput {
        QPointer<QObject> context;
        bool hasContext = false;
        std::function<void()> what;
    };

    // The input the window system brought during the own exchanges waits in Qt's own queue
    // (their waits leave it there): it is delivered first, as Qt delivers it, then what
    // waited for it runs.
    void runAfterInput()
    {
        if (!theEcuIsFree()) {
            afterInputQueued_ = false;  // its end runs it
            return;
        }
        {
            const EventWaitScope scope;
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
        afterInputQueued_ = false;
        if (!theEcuIsFree()) {
            // The input began an exchange of its own: what waits comes after it.
            afterInputWhenFree();
            return;
        }
        std::deque<AfterInput> due = std::move(afterInput_);
        afterInput_.clear();
        for (AfterInput& a : due)
            if (!a.hasContext || a.context) a.what();
        carryOutWhenFree();
    }

    // A window, a page's frame in the work area, or the page inside one.
    static bool closesAsAWindow(QWidget* w)
    {
        return w->isWindow() || qobject_cast<QMdiSubWindow*>(w) || qobject_cast<QMdiSubWindow*>(w->parentWidget());
    }

    // The busy window nearest around w, or nullptr.
    const Busy* busyAround(const QWidget* w) const
    {
        const Busy* found = nullptr;
        for (const Busy& b : busy) {
            if (!b.window || (w != b.window && !b.window->isAncestorOf(w))) continue;
            if (!found || found->window->isAncestorOf(b.window)) found = &b;
        }
        return found;
    }

    // Whether the input goes nowhere (true) because the program talks to the ECU. A window's
    // input comes first to the window system's window, before the widget gets it (and the
    // focus with it): refused there, a click elsewhere moves no focus and raises no page.
    bool refusedWhileTalking(QObject* watched, QEvent* event)
    {
        if (watched->isWindowType()) {
            if (QApplication::activePopupWidget() || QWidget::mouseGrabber()) return false;  // the widget decides
            QWidget* top = widgetOf(static_cast<QWindow*>(watched));
            if (!top) return false;
            QWidget* target = top;
            if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease ||
                event->type() == QEvent::MouseButtonDblClick) {
                if (QWidget* child = top->childAt(static_cast<QMouseEvent*>(event)->position().toPoint())) target = child;
            } else if (event->type() == QEvent::Wheel) {
                if (QWidget* child = top->childAt(static_cast<QWheelEvent*>(event)->position().toPoint())) target = child;
            } else if (QWidget* focus = top->focusWidget()) {
                target = focus;
            }
            return refuses(target, event, true);
        }
        if (watched->isWidgetType()) return refuses(static_cast<QWidget*>(watched), event, false);
        if (event->type() != QEvent::Shortcut) return false;
        // An action's or a shortcut object's key.
        if (takesInputWhileTalking(watched)) return false;
        if (auto* shortcut = qobject_cast<QShortcut*>(watched))
            if (auto* owner = qobject_cast<QWidget*>(shortcut->parent())) return refuses(owner, event, false);
        sayRefused(event);
        return true;
    }

    bool refuses(QWidget* w, QEvent* event, bool atWindow)
    {
        if (const Busy* b = busyAround(w)) {
            switch (closeGesture(*b, w, event)) {
            case Gesture::None: break;
            case Gesture::Ask:
                if (atWindow) return false;  // the widget takes it
                holdCloseGesture(*b, w, event);
                return true;
            case Gesture::Rest: return true;
            }
            sayRefused(event);
            return true;
        }
        const QWidget* top = w->window();
        if (top->isModal() || top->property(kClosesDuringWaits).toBool()) return false;
        if (takesInputWhileTalking(w) || isMenu(w)) return false;
        if (isEscape(event) && top->windowType() == Qt::Popup) return false;  // a list's popup closes
        sayRefused(event);
        return true;
    }

    // What the input is to a busy window's close: a gesture that asks for it (the button
    // pressed, its access key, Esc), the rest of one (the release), or none.
    enum class Gesture { None, Ask, Rest };
    static Gesture closeGesture(const Busy& b, QWidget* w, QEvent* event)
    {
        QWidget* button = b.closeButton;
        const bool onButton = button && (w == button || button->isAncestorOf(w));
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            return onButton && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton ? Gesture::Ask : Gesture::None;
        case QEvent::MouseButtonRelease: return onButton ? Gesture::Rest : Gesture::None;
        case QEvent::Shortcut: return onButton ? Gesture::Ask : Gesture::None;
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            const bool activates = onButton && (isKey(event, Qt::Key_Space) || isKey(event, Qt::Key_Return) ||
                                                isKey(event, Qt::Key_Enter));
            if (!activates && !isEscape(event) && !isAccessKeyOf(event, button)) return Gesture::None;
            return event->type() == QEvent::KeyPress ? Gesture::Ask : Gesture::Rest;
        }
        default: return Gesture::None;
        }
    }

    // The close the technician asked of a busy window, carried out as it was asked once the
    // conversation is over: its button clicked, or Esc pressed again where it was pressed.
    // A window that its own method closed meanwhile is closed as asked: nothing is carried
    // out then (its close button may do more than close it, such as apply what it shows).
    void holdCloseGesture(const Busy& b, QWidget* w, QEvent* event)
    {
        QWidget* window = b.window;
        if (std::any_of(held_.begin(), held_.end(), [window](const Held& h) { return h.window == window; })) return;
        std::function<void()> carryOut;
        if (isEscape(event)) {
            carryOut = [window = QPointer<QWidget>(window), receiver = QPointer<QWidget>(w)] {
                if (!receiver || !window || !window->isVisible()) return;
                QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QCoreApplication::sendEvent(receiver, &press);
                QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
                if (receiver) QCoreApplication::sendEvent(receiver, &release);
            };
        } else {
            carryOut = [window = QPointer<QWidget>(window), button = QPointer<QWidget>(b.closeButton)] {
                if (!window || !window->isVisible()) return;
                if (auto* clickable = qobject_cast<QAbstractButton*>(button.data())) clickable->click();
            };
        }
        held_.push_back({window, window, true, std::move(carryOut), false});
    }

    void carryOut()
    {
        carryOutQueued_ = false;
        // Begun again meanwhile: their end carries it out.
        if (waitsRunning > 0 || !theEcuIsFree()) return;
        std::vector<Held> held = std::move(held_);
        held_.clear();
        for (Held& h : held)
            if (!h.hasContext || h.context) h.carryOut();
    }

    std::vector<Held> held_;
    bool carryOutQueued_ = false;
    std::deque<AfterInput> afterInput_;
    bool afterInputQueued_ = false;
};

WaitingWindows* waitingWindows()
{
    return QCoreApplication::instance() ? &WaitingWindows::instance() : nullptr;
}

}  // namespace

EventWaitScope::EventWaitScope()
{
    waitingWindows();
    ++waitsRunning;
}

EventWaitScope::~EventWaitScope()
{
    --waitsRunning;
    if (auto* w = waitingWindows()) w->carryOutWhenFree();
}

EcuConversation::EcuConversation(Cursor cursor) : cursor_(cursor)
{
    waitingWindows();
    ++conversations;
    if (cursor_ == Cursor::Wait && withWaitCursor++ == 0 && qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

EcuConversation::~EcuConversation()
{
    --conversations;
    if (cursor_ == Cursor::Wait && --withWaitCursor == 0 && qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::restoreOverrideCursor();
    if (auto* w = waitingWindows()) w->carryOutWhenFree();
}

bool talkingToTheEcu() { return conversations > 0; }

bool theEcuIsFree() { return conversations == 0 && ownExchanges == 0; }

bool exchangeUnderWay() { return ownExchanges > 0; }

OwnExchange::OwnExchange()
{
    waitingWindows();
    ++ownExchanges;
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    modalAtOwnExchange.emplace_back(app ? QApplication::activeModalWidget() : nullptr);
}

OwnExchange::~OwnExchange()
{
    --ownExchanges;
    modalAtOwnExchange.pop_back();
    // The window system's input its waits left in Qt's queue is taken at the event loop's next
    // turn: the dispatcher is told so (its source of input, once passed over, waits for a
    // wake-up that input which came earlier does not bring again).
    if (ownExchanges == 0)
        if (auto* dispatcher = QAbstractEventDispatcher::instance()) dispatcher->wakeUp();
    if (auto* w = waitingWindows()) w->carryOutWhenFree();
}

void installInputRules() { waitingWindows(); }

void afterHeldInput(QObject* context, std::function<void()> what)
{
    if (!what) return;
    auto* w = waitingWindows();
    if (!w) {
        what();
        return;
    }
    w->afterHeldInput(context, std::move(what));
}

void whenTheEcuIsFree(QObject* context, std::function<void()> what)
{
    if (!what) return;
    auto* w = waitingWindows();
    if (!w || (waitsRunning == 0 && theEcuIsFree())) {
        what();
        return;
    }
    w->holdUntilFree(context, std::move(what));
}

void takesInputWhileTalking(QObject* widgetOrAction)
{
    if (widgetOrAction) widgetOrAction->setProperty(kTakesInputWhileTalking, true);
}

void setRefusedWhileTalkingNotice(std::function<void()> notice) { refusedNotice() = std::move(notice); }

void sayRefusedWhileTalking()
{
    if (refusedNotice()) refusedNotice()();
}

BusyWindow::BusyWindow(QWidget* window, QWidget* closeButton, EcuConversation::Cursor cursor)
    : window_(window), conversation_(cursor)
{
    auto* waiting = waitingWindows();
    if (!window || !waiting) return;
    auto& busy = waiting->busy;
    auto it = std::find_if(busy.begin(), busy.end(), [window](const auto& b) { return b.window == window; });
    if (it == busy.end()) it = busy.insert(busy.end(), {window, closeButton, 0});
    ++it->depth;
}

BusyWindow::~BusyWindow()
{
    auto* waiting = waitingWindows();
    if (!window_ || !waiting) return;
    auto& busy = waiting->busy;
    // A window destroyed meanwhile (not through a held close) leaves an empty entry.
    std::erase_if(busy, [](const auto& b) { return !b.window; });
    auto it = std::find_if(busy.begin(), busy.end(), [this](const auto& b) { return b.window == window_; });
    if (it != busy.end() && --it->depth == 0) busy.erase(it);
}

bool BusyWindow::busy(const QWidget* window)
{
    auto* waiting = waitingWindows();
    return window && waiting &&
           std::any_of(waiting->busy.begin(), waiting->busy.end(), [window](const auto& b) { return b.window == window; });
}

bool closingAfterWait(const QWidget* window)
{
    auto* waiting = waitingWindows();
    return window && waiting && waiting->holds(window);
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
        QCoreApplication::processEvents(waitFlags() | QEventLoop::WaitForMoreEvents);
        if (done && done()) return true;
        if (clock.elapsed() >= timeoutMs) expired = true;
    }
    return done ? done() : false;
}

void waitWithEvents(int timeoutMs) { waitWithEvents(timeoutMs, {}); }

void DoEvents()
{
    const EventWaitScope scope;
    QCoreApplication::processEvents(waitFlags());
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
