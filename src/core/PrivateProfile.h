#pragma once
// Reading and writing private-profile text files ("[Section]" lines followed by
// "key=value" lines), the format of the settings file and of the language files.
// A file is parsed once and the parse is reused until the program writes the file or
// the file changes on disk (its modification time, size or identity), so a value
// written is seen by the next read and a file edited by hand is seen too.
//
// Rules: CR LF, LF and a lone CR each end a line; section and key names match without
// regard to letter case; blanks around a
// value are not part of it and one pair of enclosing single or double quotation marks
// is removed; a missing file, section or key reads as the default. A write replaces
// the value of the first matching key, or adds the key at the end of its section
// (creating the section and the file when missing), and keeps every other line as it
// was, byte for byte. Sections, keys and values pass through the file's ANSI code page
// (Windows-1252 unless the caller names another); a file read in two code pages is
// parsed once in each.
//
// Files saved by a modern editor: a leading UTF-8 byte-order mark is skipped (the text
// after it is read as UTF-8 when it is valid UTF-8, else in the code page) and a write
// keeps it, writing in the same form. A UTF-16 file is refused: it reads as empty and
// is never written (IsUtf16 tells it, for the caller to say so).
// A write replaces the file through the safe-write path (platform/SafeWrite.h): when it
// fails the file stays byte for byte as it was.

#include "platform/AnsiText.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace velmaro {

namespace PrivateProfile {

// The value of key in section, at most maxChars - 1 characters of it (a value read
// into a buffer of maxChars characters); def when the file, section or key is missing.
QString GetString(const QString& path, const QString& section, const QString& key,
                  const QString& def = {}, int maxChars = 500,
                  CodePage cp = CodePage::Windows1252);

// The value as a whole number: its leading optional sign and digits (so "12abc" is 12 and
// "abc" is 0); def when the key is missing. A number outside the 32-bit range throws
// SettingError (core/SettingValue.h) naming the key, its value and the file.
int GetInt(const QString& path, const QString& section, const QString& key, int def,
           CodePage cp = CodePage::Windows1252);

// Writes key=value into section. Returns false, leaving the file as it was, when it could
// not be read or written whole, or is a UTF-16 file.
bool PutString(const QString& path, const QString& section, const QString& key,
               const QString& value, CodePage cp = CodePage::Windows1252);

// The value of the key as it stands in the file, or nullopt when the key is absent
// (unlike GetString this tells a missing key from an empty value).
std::optional<QString> Find(const QString& path, const QString& section, const QString& key,
                            CodePage cp = CodePage::Windows1252);

// The keys of a section in file order (every key once, as first spelled).
QStringList Keys(const QString& path, const QString& section, CodePage cp = CodePage::Windows1252);

// The sections of the file in file order.
QStringList Sections(const QString& path, CodePage cp = CodePage::Windows1252);

// Whether the file is saved as UTF-16 (and so refused).
bool IsUtf16(const QString& path);

}  // namespace PrivateProfile

}  // namespace velmaro
