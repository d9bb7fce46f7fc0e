#pragma once
// 8-bit text in a Windows ANSI code page, for the files that are stored that way: the
// settings file (Windows-1252), each language file in its own code page, and the data
// files (map sets, exports, notes, the user archive, the data log) in the code page of
// the language in use. Our own tables; bytes a code page leaves undefined map to the
// C1 control of the same value, so that reading and writing back keeps them.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

namespace velmaro {

// The code pages the program reads and writes; the value is the Windows code-page number.
enum class CodePage {
    Windows1252 = 1252,  // Western European: Italian, English, French, Spanish, Portuguese, German
    Windows1250 = 1250,  // Central European: Polish, Hungarian
};

// The code page of a Windows code-page number (as RTF's \ansicpg gives it), or nullopt
// for a number the program has no table for.
std::optional<CodePage> codePageOfNumber(int number);

// 8-bit text to Unicode.
QString fromAnsi(QByteArrayView bytes, CodePage codePage = CodePage::Windows1252);

// Unicode to 8-bit text; a character the code page cannot hold becomes '?'.
QByteArray toAnsi(QStringView text, CodePage codePage = CodePage::Windows1252);

}  // namespace velmaro
