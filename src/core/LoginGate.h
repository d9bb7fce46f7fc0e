#pragma once
// The login gate that guards writing to the ECU. A window that writes opens with its
// writing controls locked when ScrittureProtette() is true and offers an unlock button
// whose click is:
//
//     if (RichiediAbilitazione(ctx)) <enable the writing controls>;
//
// The gate shows every message itself. Events keep running while it waits, so the
// calling window may have been closed by the time it answers: a caller that can be
// closed meanwhile holds itself in a QPointer and checks it before unlocking.

#include "core/UserArchive.h"

#include <QString>
#include <cstdint>

namespace velmaro {

struct AppContext;

// Passwords are in use ([Generale] "Usps" is "1"): writing windows open locked.
bool ScrittureProtette(const AppContext& ctx);

// Shows a fresh login window, waits (events keep running) until it has answered or is
// gone, closes it, and answers whether the caller may unlock: a correct login of a
// user whose level is above 1, or of the administrator.
bool RichiediAbilitazione(AppContext& ctx);

// The check behind the login window's OK: the first record, over all 301, whose name
// is exactly `name`, and whether `typed` is its password (in the archive's code page).
struct LoginOutcome {
    enum Kind { UnknownUser, WrongPassword, Success };
    Kind kind = UnknownUser;
    int index = -1;
    bool administrator = false;
    std::int16_t level = -1;
};
LoginOutcome checkLogin(const ElencoUtenti& users, const QString& name, const QString& typed, CodePage codePage);

}  // namespace velmaro
