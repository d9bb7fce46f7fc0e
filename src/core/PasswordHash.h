#pragma once
// The password field of the user archive: a salted, slow hash (PBKDF2-HMAC-SHA256)
// in a self-describing text form, "$pbkdf2-sha256$<iterations>$<salt>$<hash>"
// (salt and hash in base64 without padding). A field not in that form is an old
// clear-text password, which still logs in until the archive editor re-saves it.
// Passwords are hashed as their bytes in the ANSI code page of the archive (that of the
// data files, AppContext::dataCodePage).

#include "platform/AnsiText.h"

#include <QString>

namespace velmaro {

namespace PasswordHash {

// Iterations used for new hashes.
constexpr int kDefaultIterations = 600000;

// The most iterations a stored hash may ask for: each login attempt pays them, so a
// field asking for more is damage, not a hash to try.
constexpr int kMaxIterations = 3 * kDefaultIterations;

// A new hash of the password, with a fresh random salt; empty only when the system
// random source fails (callers then refuse the change).
QString make(const QString& password, CodePage codePage, int iterations = kDefaultIterations);

// Whether the stored field is a sound hash (as opposed to an old clear-text password).
bool isHashed(const QString& field);

// Whether the stored field begins as a hash ("$pbkdf2-sha256$") but is not a sound one:
// wrong parts, salt or hash, or more than kMaxIterations iterations.
bool isDamaged(const QString& field);

// Whether the typed password matches the stored field (a hash, or old clear text);
// compares in constant time. A damaged field matches nothing and costs nothing.
bool verify(const QString& field, const QString& typed, CodePage codePage);

}  // namespace PasswordHash

}  // namespace velmaro
