#pragma once
// The speed table of the ECU link and the texts built from it: the list entries of
// the settings window ("38400 bps"), the speed text ("38400") and the port settings
// text ("38400,N,8,1": no parity, 8 data bits, 1 stop bit).

#include <QString>
#include <QStringList>

namespace velmaro {

// Number of speed entries; valid speed indexes are 0 .. kSpeedCount - 1.
inline constexpr int kSpeedCount = 6;

// "2400" .. "38400" for the indexes 0..5; "" for any other index.
QString baudText(int speedIndex);

// baudText(index) + ",N,8,1"; ",N,8,1" for an index outside 0..5.
QString portSettingsText(int speedIndex);

// "2400 bps" .. "38400 bps", in index order.
QStringList speedListEntries();

// The COM port number of a port entry ("COM3" -> 3): the text after its first three
// characters as a number; 0 when that is not a number.
int portNumberFromEntry(const QString& entry);

// A port as the user is told of it: the entry's text and the device that stands for its
// number, "COM1 (/dev/ttyUSB0)"; the entry's text alone when no device stands for it.
QString portDescription(const QString& entry);

// The speed in bits per second of a settings text ("38400,N,8,1" -> 38400); 0 when
// the text names no speed.
int baudFromSettings(const QString& settings);

}  // namespace velmaro
