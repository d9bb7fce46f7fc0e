#pragma once
// The user archive "TS001P.SPV" in the program folder: 301 records in slot order,
// each a 16-bit little-endian name length and the name's bytes, a 16-bit length and
// the password field's bytes, and a signed 16-bit level. No header, no count.
// Names and password fields are bytes in the ANSI code page of the data files
// (AppContext::dataCodePage); in memory they are held as the text those bytes stand for
// (the conversion keeps every byte).

#include "platform/AnsiText.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

class QByteArray;

namespace velmaro {

struct AppContext;

struct RecordUtente {
    QString name;      // empty: an unused slot
    QString password;  // the password field: a hash, or an old clear-text password
    std::int16_t level = 0;

    bool operator==(const RecordUtente&) const = default;
};

constexpr int kNumUtenti = 301;
using ElencoUtenti = std::array<RecordUtente, kNumUtenti>;

namespace UserArchive {

// "\TS001P.SPV" resolved in the program folder.
QString path(const AppContext& ctx);

// A name or password field holds at most this many bytes: what the editor's boxes take.
constexpr int kMaxFieldBytes = 255;

// Reads exactly 301 records from the start of the bytes; a short file reads as if it
// went on with zero bytes, bytes after the 301st record are ignored.
//
// A record is damaged when a field is longer than kMaxFieldBytes, its name holds a
// control character, or its password field has the form of a hash but is not a sound
// one (PasswordHash::isDamaged: one asking for more work than the login may do
// included). `damaged` (when given) gets the index of the first damaged record, or -1.
ElencoUtenti parse(const QByteArray& bytes, CodePage codePage, int* damaged = nullptr);

// The 301 records, packed; a field longer than 65,535 bytes is cut to that length.
QByteArray serialize(const ElencoUtenti& users, CodePage codePage);

enum class ReadResult {
    Ok,
    Missing,
    Unreadable,
    Damaged,  // a record is damaged: the archive must not be used
};

// Reads the whole archive at path into users (untouched unless Ok). With Damaged,
// `damaged` (when given) gets the index of the first damaged record.
ReadResult read(const QString& path, ElencoUtenti& users, CodePage codePage, int* damaged = nullptr);

// Writes the archive anew, atomically (a previous, longer file leaves nothing behind).
bool write(const QString& path, const ElencoUtenti& users, CodePage codePage);

// "ADMINISTRATOR" in any letter case.
bool isAdministratorName(const QString& name);
// "ADVANCED" in any letter case.
bool isAdvancedName(const QString& name);

// Index of the first record whose name is the administrator's, or -1.
int findAdministrator(const ElencoUtenti& users);

// Index of the first record with exactly this name (case-sensitive), or -1.
int findName(const ElencoUtenti& users, const QString& name);

// The names from slot 0 up to the first unused slot, in slot order (the login list).
QStringList loginList(const ElencoUtenti& users);

// Every non-empty name of the 301 slots, in slot order.
QStringList usedNames(const ElencoUtenti& users);

// The text typed in a window as it will be stored (characters the code page cannot
// hold become '?'), so that comparisons see what the file will hold.
QString asStored(const QString& typed, CodePage codePage);

}  // namespace UserArchive

}  // namespace velmaro
