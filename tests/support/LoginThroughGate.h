#pragma once
// The login gate in the tests of the windows it locks: the passwords switched on over a
// user archive, and a login from the window the gate shows while it waits.

#include "core/UserArchive.h"

#include <functional>
#include <vector>

class QAbstractButton;

namespace velmaro {

struct AppContext;
class frmLogin;

namespace test {

// Writes a user archive with these users (from entry 0 on) and switches the passwords on;
// false when the archive could not be written.
[[nodiscard]] bool usePasswords(AppContext& ctx, const std::vector<RecordUtente>& users);

// What a user does in the login window: chooses the list entry, types the password and
// presses OK.
std::function<void(frmLogin*)> loginAs(int entry, const QString& password);

// Runs `trigger` (a click on an unlock button, or the gate itself) and, once the gate
// shows its login window and waits, does `act` on that window. Fails the test when no
// login window is shown.
void withLoginWindow(AppContext& ctx, const std::function<void(frmLogin*)>& act, const std::function<void()>& trigger);

// Clicks the unlock button and logs in as the list entry with the password.
void loginThroughGate(AppContext& ctx, QAbstractButton* unlock, int entry, const QString& password);

}  // namespace test

}  // namespace velmaro
