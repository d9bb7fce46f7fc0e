#pragma once
// The window system caught up with: every event it sent in answer to the requests made so
// far has been handled.
//
// On X, QGuiApplication::sync() is not enough: it waits for the server's reply to a request
// of its own, but the events the server sent before that reply (a window's configure and
// expose events) reach the program through Qt's reader thread, which may not have run yet
// on a busy machine. The events handled after such a sync then miss them, and a window
// still has the size it had before the server's answer. Here a message sent to a window of
// our own goes through the server behind every request made so far, so it comes back behind
// their events; the events are handled until it has come back.
//
// Elsewhere (the offscreen platform, whose answers are the program's own events) it is
// QGuiApplication::sync().

namespace velmaro::test {

// False, with the failure said, when the message did not come back within `limitMs`.
bool syncWithTheWindowSystem(int limitMs = 10000);

}  // namespace velmaro::test
