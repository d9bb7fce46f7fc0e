#pragma once
// A text file as an editor saves it in "Unicode" (UTF-16), for the tests of its refusal,
// and the one box that refuses such a file, written out.

#include <QByteArray>
#include <QDir>
#include <QString>

namespace velmaro::test {

// The text in UTF-16, either byte order, with or without the byte-order mark.
inline QByteArray utf16(const QString& text, bool bigEndian, bool mark)
{
    QByteArray out;
    if (mark) out += bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const QChar ch : text) {
        const char hi = static_cast<char>(ch.unicode() >> 8), lo = static_cast<char>(ch.unicode() & 0xFF);
        out += bigEndian ? QByteArray{} + hi + lo : QByteArray{} + lo + hi;
    }
    return out;
}

inline QString utf16Box(const QString& path)
{
    return QString::fromUtf8("This file is saved as UTF-16 (Unicode) and cannot be read: save it again as ANSI.\n"
                             "Questo file è salvato in UTF-16 (Unicode) e non può essere letto: salvarlo di nuovo "
                             "come ANSI.\n") +
           QDir::toNativeSeparators(path);
}

}  // namespace velmaro::test
