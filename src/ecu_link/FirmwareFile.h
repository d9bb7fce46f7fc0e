#pragma once
// Checks made on a firmware file (".cpt") before it is sent to the bootloader monitor.
//
// Stored format: a sequence of records. A record's first byte is plain; every following
// byte is enciphered and the record ends with the first byte that deciphers to CR (13).
// Two bytes follow a record's end that are neither sent nor deciphered; the last record
// of a file may also end at the file's last byte. The keystream runs on across records.

#include <QByteArray>
#include <QString>
#include <optional>

namespace velmaro {

// The firmware key from its settings text: the characters become bytes through the ANSI
// code page. nullopt when the text is empty, is not exactly 30 bytes long, or holds a
// character the code page cannot represent.
std::optional<QByteArray> firmwareKeyFromSetting(const QString& text);

struct FirmwareStructure {
    bool ok = false;
    int records = 0;       // records found before the check ended
    qint64 badOffset = -1; // 0-based offset where the structure broke, -1 when ok
};

// Deciphers the whole file once with the key and checks that it is made of whole
// records: each ends with the byte that deciphers to CR and is followed by two bytes,
// except that the file may end right after its last record's CR. An empty file fails.
FirmwareStructure checkFirmwareRecords(const QByteArray& file, const QByteArray& key);

// Which warning the choice of a file raises against the ECU family last read
// (40 = 4 cylinders, 80 = 8 cylinders, anything else = not read yet).
enum class FirmwareFamilyCheck {
    Accepted,     // the name carries the family's mark
    NoPer4Cil,    // a 4-cylinder ECU and no "4CIL" in the name: the choice is dropped
    NoPer8Cil,    // an 8-cylinder ECU and no "8CIL" in the name: the choice is dropped
    NoTipoCentr,  // the family is not known yet: a warning, the choice stays
};
FirmwareFamilyCheck checkFirmwareFamily(const QString& path, int tipoEcuFirmware);

}  // namespace velmaro
