#pragma once
// Waiting while events keep running (the single-threaded program's way of waiting
// for the ECU), a plain blocking pause, and a millisecond tick count.

#include <cstdint>
#include <functional>

namespace velmaro {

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
