#pragma once
// The data logger's file: 8-bit text in the code page of the language in use, lines ending in CR LF,
// holding header blocks and one tab-separated record per sample. Numbers, dates and
// times follow the user's regional settings (the default QLocale).
//
// Header block, in front of the first record after a new file or run began:
//   ""                                   (only when appending)
//   "VELMARO - " + the window caption
//   stamp
//   ""
//   TAB TAB TAB "Tbenz" TAB "Pmap" TAB "RPM" TAB "Prail" TAB "Tgas" TAB "Trail" TAB "Lambda"
//   ""
// Record: stamp, then TAB and the text of each channel 0..6 (no TAB at the end).

#include "platform/AnsiText.h"
#include "platform/LooseValue.h"

#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <array>

namespace velmaro::datalog {

inline constexpr int kChannels = 7;
using Channels = std::array<LooseValue, kChannels>;

// The number format ".#0": rounded to two decimals (halves away from zero, from the
// value's 7 significant digits: the channels hold single-precision numbers), always two
// decimals, the whole part in full, nothing before the separator below 1 (0.5 -> ".50").
QString formatPointHashZero(double value, const QLocale& locale = QLocale());

// A channel's text in a record: channels 0, 4 and 6 in ".#0" (a text that reads as a
// number too); a number in channels 1 and 2 in its shortest form up to 15 significant
// digits, in channels 3 and 5 up to 7 (single precision); a text as it is; an empty
// channel as nothing.
QString channelText(int channel, const LooseValue& value, const QLocale& locale = QLocale());

// The stamp of a sample: the short date, ", ", the time with seconds and without a zone.
QString stamp(const QDateTime& when, const QLocale& locale = QLocale());

// The header block's bytes; the leading empty line only when appending.
QByteArray headerBlock(const QString& caption, const QString& stamp, bool overwrite, CodePage codePage);

// One record's bytes.
QByteArray record(const QString& stamp, const Channels& channels, CodePage codePage,
                  const QLocale& locale = QLocale());

// Writes bytes to the file: as its whole new content when truncate (a failure keeps the
// old file), else at its end (created when missing; a failure leaves what was there).
// False when it could not be written whole.
bool writeToFile(const QString& path, const QByteArray& bytes, bool truncate);

}  // namespace velmaro::datalog
