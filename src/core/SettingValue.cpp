/*
 * Converts setting texts to 16-bit integers, bytes or floats, and turns a failed conversion into
 * an exception. Each reader hands its converter to readSetting, which fetches the text and throws
 * when the converter yields nullopt. Both integer types share toInteger; the float has its own
 * range test.
 */
#include "core/SettingValue.h"

#include "core/ApplicationINI.h"
#include "core/GeneralFunction.h"
#include "platform/VbRound.h"

#include <QDir>
#include <cmath>
#include <limits>

namespace velmaro {

SettingError::SettingError(QString s, QString k, QString v, QString f)
    : std::runtime_error("setting cannot be converted"), section(std::move(s)), key(std::move(k)),
      value(std::move(v)), file(std::move(f))
{
}

QString SettingError::message() const
{
    // The four-argument arg fills all places in one pass, so a "%1" inside the value stays as
    // typed.
    return QStringLiteral("The setting [%1] \"%2\" = \"%3\" in %4 is not a valid number for it.\n"
                          "Velmaro cannot start: correct the settings file and start it again.")
        .arg(section, key, value, QDir::toNativeSeparators(file));
}

namespace {
template <typename T>
std::optional<T> toInteger(const QString& text)
{
    const auto n = parseNumber(text);
    if (!n) return std::nullopt;
    try {
        // Halves go to the even neighbour, so "2.5" gives 2; "40000" overflows 16 bits and ends as
        // nullopt.
        return roundTo<T>(*n);
    } catch (const VbOverflow&) {
        return std::nullopt;
    }
}

template <typename T, typename Convert>
T readSetting(const ApplicationINI& ini, const QString& section, const QString& key, Convert convert)
{
    // settings-keys: (the callers' keys, found where they call it)
    const QString text = ini.IniRead(section, key);
    // Tests the optional, not the number, so a setting of 0 is returned and does not throw.
    if (const auto v = convert(text)) return *v;
    throw SettingError(section, key, text, ini.fileForSection(section));
}
}  // namespace

std::optional<std::int16_t> toInt16(const QString& text) { return toInteger<std::int16_t>(text); }
std::optional<std::uint8_t> toByte(const QString& text) { return toInteger<std::uint8_t>(text); }

std::optional<float> toSingle(const QString& text)
{
    const auto n = parseNumber(text);
    // Tested before the cast, since converting a double beyond the float range is undefined; 1e39
    // gives nullopt.
    if (!n || std::fabs(*n) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(*n);
}

std::int16_t readSettingInt16(const ApplicationINI& ini, const QString& section, const QString& key)
{
    return readSetting<std::int16_t>(ini, section, key, toInt16);
}

std::uint8_t readSettingByte(const ApplicationINI& ini, const QString& section, const QString& key)
{
    return readSetting<std::uint8_t>(ini, section, key, toByte);
}

float readSettingSingle(const ApplicationINI& ini, const QString& section, const QString& key)
{
    return readSetting<float>(ini, section, key, toSingle);
}

}  // namespace velmaro
