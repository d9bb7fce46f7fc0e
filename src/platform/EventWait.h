#pragma once
// Waiting while events keep running (the single-threaded program's way of waiting
// for the ECU), one conversation with the ECU at a time, a plain blocking pause, and a
// millisecond tick count.

#include <cstdint>
#include <functional>

class QObject;
class QWidget;

namespace velmaro {

// While the program waits with events running, the technician's clicks are handled in the
// middle of the method that waits. A window asked to close in that time (its own button,
// the frame's close box, Esc, the window manager, or the program) is not closed there: it
// would be destroyed under the method, which goes on inside it when the wait returns. The
// close is carried out once no wait runs any more and the program no longer talks to the
// ECU (below), from the event loop, so the method finishes on a live window first. Modal
// windows (a message box) close at once: whatever waits beneath them waits for them. Every
// wait below counts; so does EventWaitScope.
class EventWaitScope {
public:
    EventWaitScope();
    ~EventWaitScope();
    EventWaitScope(const EventWaitScope&) = delete;
    EventWaitScope& operator=(const EventWaitScope&) = delete;
};

// One conversation with the ECU at a time, for the whole program. While a window's method
// reads or writes (BusyWindow, below), or a whole read or a download runs (EcuConversation),
// the technician's input reaches nothing that could start a second one inside its waits:
// no other window, no big button, menu entry or shortcut of the main window, no other
// control of the busy window. What still takes input then:
//   - the busy window's own close (its close button, clicked or by its access key, and Esc):
//     held, and carried out with whatever it asks once the conversation is over;
//   - the boxes and dialogs that the running method shows (modal windows), and a window a
//     wait waits for (closesDuringWaits);
//   - the menus themselves (they open, and the main window refuses their entries), and what
//     was named with takesInputWhileTalking (the program's exit, which holds itself).
// Refused input is said once per press through the notice the main window sets; the wait
// cursor stands over the whole program meanwhile (but over the boxes it shows).
class EcuConversation {
public:
    // A periodic exchange the technician did not ask for (a calibration's poll) refuses
    // the same input without the wait cursor, which would flicker at every round.
    enum class Cursor { Wait, Unchanged };
    explicit EcuConversation(Cursor cursor = Cursor::Wait);
    ~EcuConversation();
    EcuConversation(const EcuConversation&) = delete;
    EcuConversation& operator=(const EcuConversation&) = delete;

private:
    Cursor cursor_;
};

// Whether the program talks to the ECU now (an EcuConversation or a BusyWindow lives).
bool talkingToTheEcu();

// An exchange with the ECU that nobody pressed for, and every read, write or command on the
// line while it waits. Where one is opened: the polling tick (its whole tick), the link check,
// the guided calibration's poll, and each exchange of the cell access (ConnSeriale), whoever
// asked for it. The technician's input that arrives meanwhile is neither refused nor handled
// inside it (where a press could start an exchange of its own, or ask a question, in the
// middle of its wait): its waits run with QEventLoop::ExcludeUserInputEvents, so that the
// window system's input stays where it is, in Qt's own queue, and Qt delivers it right after
// the exchange as it came: in its order, to the control that had the focus for a key and to
// the one under the pointer for a press, its release, a wheel notch or a drag. Nothing of ours
// holds or copies it. Where Qt takes it at once: a box or a dialog that opens inside the
// exchange, and a window that a wait waits for (a login), take their input as usual (input for
// a window that a box blocks goes nowhere, as Qt has it). During a conversation (above) the
// conversation's rule comes first: the waits take the input, which is refused.
class OwnExchange {
public:
    OwnExchange();
    ~OwnExchange();
    OwnExchange(const OwnExchange&) = delete;
    OwnExchange& operator=(const OwnExchange&) = delete;
};

// The program's rules for the technician's input (refused during a conversation, held during
// an own exchange, Enter on a focused push button pressing it as Space does, outside the
// dialogs) hold from now on; without this they come with the first wait.
void installInputRules();

// Runs `what` after the input held so far has been delivered (a press that asks for something
// goes first): from the event loop, once no OwnExchange and no conversation runs, right after
// Qt has delivered the input waiting in its queue; never when `context` is gone by then. What
// the program does of its own accord at the end of an own exchange (a focus move, a time-out
// that ran out in it) comes so after the technician's presses.
void afterHeldInput(QObject* context, std::function<void()> what);

// Whether the ECU is free: no conversation with it and no exchange of the program's own runs.
// The one test for it: a timer's tick waits for it (VbTimer), and what waits for the ECU
// (whenTheEcuIsFree, afterHeldInput) runs once it holds.
bool theEcuIsFree();

// Whether an exchange waits on the line now (a read, a write or a command of the cell access,
// whoever asked for it, or an exchange of the program's own): the polling tick and the link
// check skip their turn then. Under a conversation's question, where nothing waits on the
// line, they go on, and the panel with them.
bool exchangeUnderWay();

// Runs `what` once the ECU is free (theEcuIsFree) and no wait runs: at once when that is so
// now, else from the event loop then, in the order asked; never when `context` is gone by
// then. What a request made during a conversation does after it.
void whenTheEcuIsFree(QObject* context, std::function<void()> what);

// A widget or a main-window action that takes the technician's input while the program
// talks to the ECU (the program's exit); its handler holds what it does with
// whenTheEcuIsFree.
void takesInputWhileTalking(QObject* widgetOrAction);

// What the program does when it refuses the technician's input because it talks to the ECU
// (the main window says so in its status line); an empty function says nothing.
void setRefusedWhileTalkingNotice(std::function<void()> notice);
// Says it: for a request refused by its own handler (a menu entry chosen meanwhile).
void sayRefusedWhileTalking();

// Whether the window is to close once the waits are over: its close, its frame's or that of
// the main window it lies in was held, or its own close button was pressed while it was busy.
// A method that waited and finds it so finishes what it was doing and asks the technician
// nothing more (a read offered after a reset, an error box); the window's timers fire no more.
bool closingAfterWait(const QWidget* window);

// A window that a wait waits for (a login window whose answer the wait expects): it closes
// at once even while waits run, as a modal one does, and takes input during conversations.
void closesDuringWaits(QWidget* window);

// A window one of whose methods talks to the ECU, for as long as the method runs: a
// conversation with the ECU (above) whose window takes no input but its close (its button,
// clicked or by its access key, and Esc), which is held and carried out, with the questions
// it asks, once the conversation is over. So a control pressed again during the method's
// waits, or another of the window's, never starts a second exchange under the first, and a
// list or a box keeps showing what the method works with. Nested ones keep the window busy
// until the outermost ends.
class BusyWindow {
public:
    BusyWindow(QWidget* window, QWidget* closeButton, EcuConversation::Cursor cursor = EcuConversation::Cursor::Wait);
    ~BusyWindow();
    BusyWindow(const BusyWindow&) = delete;
    BusyWindow& operator=(const BusyWindow&) = delete;

    // Whether a method of this window talks to the ECU now.
    static bool busy(const QWidget* window);

private:
    QWidget* window_;
    EcuConversation conversation_;
};

// Runs the event loop until done() is true or timeoutMs have passed; sleeps on the
// event loop between events (no busy spinning). Returns done()'s last answer.
// Nested calls are allowed: an event handled inside may wait in turn.
bool waitWithEvents(int timeoutMs, const std::function<bool()>& done);

// Runs the event loop for timeoutMs (done() never true).
void waitWithEvents(int timeoutMs);

// Handles the events already pending, then returns ("DoEvents").
void DoEvents();

// Blocks the thread for ms milliseconds; no events run ("Sleep").
void Sleep(int ms);

// Nanoseconds this process has spent blocked in Sleep so far, all threads together
// (benchmarks take the prescribed pauses out of their figures with it).
std::int64_t sleptNanoseconds();

// Milliseconds since an arbitrary start, wrapping like a 32-bit tick count ("GetTickCount").
std::uint32_t GetTickCount();

}  // namespace velmaro
