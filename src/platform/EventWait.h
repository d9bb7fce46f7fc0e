#pragma once
// Waiting while events keep running (the single-threaded program's way of waiting
// for the ECU), a plain blocking pause, and a millisecond tick count.

#include <cstdint>
#include <functional>

class QWidget;

namespace velmaro {

// While the program waits with events running, the technician's clicks are handled in the
// middle of the method that waits. A window asked to close in that time (its own button,
// the frame's close box, Esc, the window manager, or the program) is not closed there: it
// would be destroyed under the method, which goes on inside it when the wait returns. The
// close is carried out once no wait runs any more, from the event loop, so the method
// finishes on a live window first. Modal windows (a message box) close at once: whatever
// waits beneath them waits for them. Every wait below counts; so does EventWaitScope.
class EventWaitScope {
public:
    EventWaitScope();
    ~EventWaitScope();
    EventWaitScope(const EventWaitScope&) = delete;
    EventWaitScope& operator=(const EventWaitScope&) = delete;
};

// Whether the window is to close once the waits are over: its close, its frame's or that of
// the main window it lies in was held. A method that waited and finds it so finishes what
// it was doing and asks the technician nothing more (a read offered after a reset).
bool closingAfterWait(const QWidget* window);

// A window that a wait waits for (a login window whose answer the wait expects): it closes
// at once even while waits run, as a modal one does.
void closesDuringWaits(QWidget* window);

// A window one of whose methods talks to the ECU, for as long as the method runs: the
// technician's input to it (clicks, keys, the wheel) is refused, but for its own button
// that closes it (clicked, or its access key) and Esc. So a control pressed again during
// the method's waits, or another of the window's, never starts a second exchange under
// the first, and a list or a box keeps showing what the method works with. The close is
// held until the waits are over (above). Nested ones keep the window busy until the
// outermost ends.
class BusyWindow {
public:
    BusyWindow(QWidget* window, QWidget* closeButton);
    ~BusyWindow();
    BusyWindow(const BusyWindow&) = delete;
    BusyWindow& operator=(const BusyWindow&) = delete;

private:
    QWidget* window_;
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
