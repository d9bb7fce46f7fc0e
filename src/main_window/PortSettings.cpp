/*
 * Converts between speed indexes, port entries and settings texts. One baud table feeds the list
 * entries and the settings text, so both follow the same index order.
 */
#include "main_window/PortSettings.h"

#include "core/GeneralFunction.h"
#include "ecu_link/ComPort.h"

#include <array>

namespace velmaro {

namespace {
// The position is the speed index, so reordering changes the meaning of every index in use.
constexpr std::array<const char*, kSpeedCount> kBaud = {"2400", "4800", "9600", "14400", "19200", "38400"};
}

QString baudText(int speedIndex)
{
    if (speedIndex < 0 || speedIndex >= kSpeedCount) return {};
    return QString::fromLatin1(kBaud[static_cast<std::size_t>(speedIndex)]);
}

QString portSettingsText(int speedIndex) { return baudText(speedIndex) + QStringLiteral(",N,8,1"); }

QStringList speedListEntries()
{
    QStringList out;
    for (int i = 0; i < kSpeedCount; ++i) out << baudText(i) + QStringLiteral(" bps");
    return out;
}

int portNumberFromEntry(const QString& entry)
{
    // "COM3" loses its first three characters and leaves "3"; the prefix itself is not checked.
    return ValInt(entry.mid(3));
}

QString portDescription(const QString& entry)
{
    const int number = portNumberFromEntry(entry);
    // Number 0, from an entry without a number, skips the device lookup.
    const QString device = number > 0 ? resolveComPort(number) : QString();
    const QString name = entry.trimmed();
    return device.isEmpty() ? name : QStringLiteral("%1 (%2)").arg(name, device);
}

int baudFromSettings(const QString& settings)
{
    bool ok = false;
    const int baud = settings.section(QLatin1Char(','), 0, 0).trimmed().toInt(&ok);
    return ok && baud > 0 ? baud : 0;
}

}  // namespace velmaro
