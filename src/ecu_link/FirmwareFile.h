#pragma once
// Checks made on a firmware file (".cpt") before it is sent to the bootloader monitor.
//
// Stored format: a sequence of records. A record's first byte is plain; every following
// byte is enciphered and the record ends with the first byte that deciphers to CR (13).
// Two bytes follow a record's end that are neither sent nor deciphered; the last record
// of a file may also end at the file's last byte. The keystream runs on across records.
// Deciphered, the records are the hexadecimal records the monitor's "HEXDWL" takes.

#include <QByteArray>
#include <QString>
#include <optional>

namespace velmaro {

// The firmware key from its settings text: the characters become bytes through the ANSI
// code page. nullopt when the text is empty, is not exactly 30 bytes long, or holds a
// character the code page cannot represent.
std::optional<QByteArray> firmwareKeyFromSetting(const QString& text);

// What is wrong with a firmware file, found before anything is sent.
enum class FirmwareFault {
    None,
    Empty,          // no bytes at all
    Truncated,      // a record without its CR, or one byte where two follow a record
    UnknownForm,    // the first record is neither Intel HEX (":") nor a Motorola S-record ("S")
    BadRecord,      // a record not of its form: characters, length, byte count or type
    BadChecksum,    // a record whose checksum does not match its bytes
    AfterEnd,       // a record after the end record
    NoEndRecord,    // the last record is not the end record
};

struct FirmwareStructure {
    bool ok = false;
    FirmwareFault fault = FirmwareFault::None;
    int records = 0;        // records found before the check ended
    int badRecord = 0;      // the first bad record, from 1; 0 when ok
    qint64 badOffset = -1;  // 0-based offset of that record's first byte, -1 when ok
};

// Deciphers the whole file once with the key and checks it before a byte is sent:
// it must be made of whole records (each ends with the byte that deciphers to CR and is
// followed by two bytes, except that the file may end right after its last record's
// CR), and every record, as the monitor will read it, must be of the file's one form:
// - Intel HEX: ":", then hexadecimal digit pairs: byte count, two address bytes, type
//   (00 to 05), the data, and a checksum that makes all those bytes add up to 0 (mod
//   256); the file's last record is the end-of-file record (type 01, no data);
// - Motorola S-records: "S" and the type digit (0, 1, 2, 3, 5, 6, or the end records 7,
//   8, 9), then hexadecimal pairs: byte count, the type's address bytes, the data and a
//   checksum that makes count, address, data and checksum add up to 0xFF (mod 256); the
//   file's last record is an S7, S8 or S9 end record.
// Hexadecimal digits are upper case (0-9, A-F). An empty file fails.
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
