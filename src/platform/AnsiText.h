#pragma once
// 8-bit text in the ANSI code page for the files that are stored that way
// (settings, language files, map sets, exports). The code page is chosen here, once.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace velmaro {

// Windows-1252 to Unicode; the five bytes the code page leaves undefined map to the C1 control of the same value, so that reading and writing back keeps them.
QString fromAnsi(QByteArrayView bytes);

// Unicode to Windows-1252; a character the code page cannot hold becomes '?'.
QByteArray toAnsi(QStringView text);

}  // namespace velmaro
