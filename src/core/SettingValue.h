#pragma once
// Numeric settings read from the settings file and converted to their type the way the
// program always has (the user's regional settings, halves to the even neighbour). A text
// that is empty, not a number or out of range cannot be converted: SettingError names the
// key, its value and the file, so that start-up can stop with a message that says so.

#include <QString>
#include <cstdint>
#include <optional>
#include <stdexcept>

namespace velmaro {

class ApplicationINI;

struct SettingError : std::runtime_error {
    SettingError(QString section, QString key, QString value, QString file);
    QString section, key, value, file;
    // "The setting [Generale] "SOGLIACOMP3" = "abc" in /x/VELMARO.INI is not a valid number ..."
    QString message() const;
};

// The text converted, or nullopt when it cannot be.
std::optional<std::int16_t> toInt16(const QString& text);
std::optional<std::uint8_t> toByte(const QString& text);
std::optional<float> toSingle(const QString& text);

// Reads with IniRead (a missing key shows its box) and converts; throws SettingError.
std::int16_t readSettingInt16(const ApplicationINI& ini, const QString& section, const QString& key);
std::uint8_t readSettingByte(const ApplicationINI& ini, const QString& section, const QString& key);
float readSettingSingle(const ApplicationINI& ini, const QString& section, const QString& key);

}  // namespace velmaro
