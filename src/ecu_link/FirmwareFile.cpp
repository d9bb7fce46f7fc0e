#include "ecu_link/FirmwareFile.h"

#include "ecu_link/FirmwareCipher.h"
#include "platform/AnsiText.h"

#include <QFileInfo>

namespace velmaro {

std::optional<QByteArray> firmwareKeyFromSetting(const QString& text)
{
    if (text.isEmpty()) return std::nullopt;
    const QByteArray key = toAnsi(text);
    if (key.size() != FirmwareCipher::KeyLength) return std::nullopt;
    if (fromAnsi(key) != text) return std::nullopt;  // a character the code page lacks became '?'
    return key;
}

FirmwareStructure checkFirmwareRecords(const QByteArray& file, const QByteArray& key)
{
    FirmwareStructure result;
    if (file.isEmpty()) {
        result.badOffset = 0;
        return result;
    }
    FirmwareCipher cipher;
    cipher.InizializzaCifratura(reinterpret_cast<const std::uint8_t*>(key.constData()),
                               static_cast<std::size_t>(key.size()));
    const qint64 length = file.size();
    qint64 pos = 0;
    while (pos < length) {
        const qint64 recordStart = pos;
        ++pos;  // the record's first byte is plain
        bool ended = false;
        while (pos < length) {
            const auto b = static_cast<std::uint8_t>(file.at(pos));
            ++pos;
            if (cipher.DecifraByte(b) == 13) {
                ended = true;
                break;
            }
        }
        if (!ended) {
            result.badOffset = recordStart;
            return result;
        }
        ++result.records;
        const qint64 rest = length - pos;
        if (rest == 0) break;
        if (rest == 1) {
            result.badOffset = pos;
            return result;
        }
        pos += 2;
    }
    result.ok = true;
    return result;
}

FirmwareFamilyCheck checkFirmwareFamily(const QString& path, int tipoEcuFirmware)
{
    const QString name = QFileInfo(path).fileName().toUpper();
    switch (tipoEcuFirmware) {
    case 40: return name.contains(QLatin1String("4CIL")) ? FirmwareFamilyCheck::Accepted : FirmwareFamilyCheck::NoPer4Cil;
    case 80: return name.contains(QLatin1String("8CIL")) ? FirmwareFamilyCheck::Accepted : FirmwareFamilyCheck::NoPer8Cil;
    default: return FirmwareFamilyCheck::NoTipoCentr;
    }
}

}  // namespace velmaro
