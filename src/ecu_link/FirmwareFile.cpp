/*
 * Checks a firmware file before use: the key's form, the structure of the enciphered records and
 * the ECU family in the file name. checkFirmwareRecords walks the file once, deciphers one record
 * at a time up to its CR and hands it to intelRecord or sRecord, as the file's first byte decides.
 * It stops at the first fault, with that record's number and offset, and accepts the file only if
 * an end record closes it. The key check and the name check stand apart and share no state with
 * it.
 */
#include "ecu_link/FirmwareFile.h"

#include "ecu_link/FirmwareCipher.h"
#include "platform/AnsiText.h"

#include <QFileInfo>

#include <variant>

namespace velmaro {

std::optional<QByteArray> firmwareKeyFromSetting(const QString& text)
{
    if (text.isEmpty()) return std::nullopt;
    const QByteArray key = toAnsi(text);
    // The length is counted in code page bytes after conversion, and must be exact: a shorter key
    // is refused here although the key schedule could repeat it.
    if (key.size() != FirmwareCipher::KeyLength) return std::nullopt;
    if (fromAnsi(key) != text) return std::nullopt;  // a character the code page lacks became '?'
    return key;
}

namespace {

// The bytes of the hexadecimal digit pairs of a record after its leading characters,
// without the final CR; nullopt when a character is not an upper-case hexadecimal digit
// (a lower-case one is a flipped bit as likely as a choice of the maker) or a digit has
// no pair.
std::optional<QByteArray> hexBytes(QByteArrayView digits)
{
    if (digits.size() % 2 != 0) return std::nullopt;
    QByteArray out;
    out.reserve(digits.size() / 2);
    for (qsizetype i = 0; i < digits.size(); i += 2) {
        int value = 0;
        for (int k = 0; k < 2; ++k) {
            const char c = digits[i + k];
            int d;
            if (c >= '0' && c <= '9') d = c - '0';
            else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
            else return std::nullopt;
            // The first digit of a pair is the high one: "1A" gives 1 * 16 + 10 = 26.
            value = value * 16 + d;
        }
        out.append(static_cast<char>(value));
    }
    return out;
}

// The sum modulo 256, checksum byte included. A good record then gives a constant: 0 in Intel HEX,
// 0xFF in an S-record.
int sumOf(const QByteArray& bytes)
{
    int sum = 0;
    for (const char b : bytes) sum += static_cast<std::uint8_t>(b);
    return sum & 0xFF;
}

enum class RecordKind { Data, End };

// One deciphered Intel HEX record (":" ... CR).
std::variant<RecordKind, FirmwareFault> intelRecord(const QByteArray& record)
{
    // Drops the ':' and the CR; the caller passes only records that end in CR, so the length
    // cannot go negative.
    const auto bytes = hexBytes(QByteArrayView(record).sliced(1, record.size() - 2));
    // Five bytes are the least a record can have: count, two of address, type and checksum. The
    // end record ":00000001FF" has just these, and they add up to 0x100, which is 0 modulo 256.
    if (!bytes || bytes->size() < 5) return FirmwareFault::BadRecord;
    const int count = static_cast<std::uint8_t>(bytes->at(0));
    const int type = static_cast<std::uint8_t>(bytes->at(3));
    if (bytes->size() != count + 5) return FirmwareFault::BadRecord;
    static constexpr int kDataLength[] = {-1, 0, 2, 4, 2, 4};  // -1: any
    // The type is tested against 5 first, which keeps the table index in range. Only data records
    // (type 0) may have any length.
    if (type > 5 || (kDataLength[type] >= 0 && count != kDataLength[type])) return FirmwareFault::BadRecord;
    if (sumOf(*bytes) != 0) return FirmwareFault::BadChecksum;
    return type == 1 ? RecordKind::End : RecordKind::Data;
}

// One deciphered Motorola S-record ("S" type ... CR).
std::variant<RecordKind, FirmwareFault> sRecord(const QByteArray& record)
{
    // "S" and CR alone would leave no type character and a negative length for the slice below.
    if (record.size() < 3) return FirmwareFault::BadRecord;
    // Address bytes of each type; -1: not a type a firmware file holds.
    static constexpr int kAddressBytes[] = {2, 2, 3, 4, -1, 2, 3, 4, 3, 2};
    const char t = record.at(1);
    if (t < '0' || t > '9' || kAddressBytes[t - '0'] < 0) return FirmwareFault::BadRecord;
    const int type = t - '0';
    const auto bytes = hexBytes(QByteArrayView(record).sliced(2, record.size() - 3));
    if (!bytes || bytes->isEmpty()) return FirmwareFault::BadRecord;
    const int count = static_cast<std::uint8_t>(bytes->at(0));
    // The count covers address, data and checksum but not itself. "S9030000FC" has count 3 and
    // four bytes in all, and 3 = 2 address bytes + 1.
    if (bytes->size() != count + 1 || count < kAddressBytes[type] + 1) return FirmwareFault::BadRecord;
    const bool noData = type == 5 || type == 6 || type >= 7;
    if (noData && count != kAddressBytes[type] + 1) return FirmwareFault::BadRecord;
    if (sumOf(*bytes) != 0xFF) return FirmwareFault::BadChecksum;
    // Data here means only that the file goes on: header (S0) and count records (S5, S6) fall
    // under it too.
    return type >= 7 ? RecordKind::End : RecordKind::Data;
}

}  // namespace

FirmwareStructure checkFirmwareRecords(const QByteArray& file, const QByteArray& key)
{
    FirmwareStructure result;
    // Record numbers in a refusal count from 1, so the failing one is the number of good records
    // plus 1; offsets are positions in the enciphered file, from 0.
    const auto refuse = [&result](FirmwareFault fault, qint64 offset) {
        result.fault = fault;
        result.badRecord = result.records + 1;
        result.badOffset = offset;
        return result;
    };
    if (file.isEmpty()) return refuse(FirmwareFault::Empty, 0);
    // One keystream runs through the whole file. It advances only for the bytes deciphered in the
    // inner loop, not for a record's first byte or the two bytes between records; a step more or
    // less would garble everything after it.
    FirmwareCipher cipher;
    cipher.InizializzaCifratura(reinterpret_cast<const std::uint8_t*>(key.constData()),
                               static_cast<std::size_t>(key.size()));
    const qint64 length = file.size();
    const char form = file.at(0);
    if (form != ':' && form != 'S') return refuse(FirmwareFault::UnknownForm, 0);
    bool ended = false;  // the end record has been read
    qint64 pos = 0;
    qint64 lastStart = 0;
    while (pos < length) {
        const qint64 recordStart = pos;
        lastStart = recordStart;
        QByteArray record(1, file.at(pos++));  // the record's first byte is plain
        bool whole = false;
        while (pos < length) {
            const auto b = static_cast<char>(cipher.DecifraByte(static_cast<std::uint8_t>(file.at(pos++))));
            record.append(b);
            if (b == '\r') {
                whole = true;
                break;
            }
        }
        if (!whole) return refuse(FirmwareFault::Truncated, recordStart);
        // Tested before the record's content, so anything complete after the end record is
        // reported as AfterEnd, even if malformed.
        if (ended) return refuse(FirmwareFault::AfterEnd, recordStart);
        if (record.at(0) != form) return refuse(FirmwareFault::BadRecord, recordStart);
        const auto verdict = form == ':' ? intelRecord(record) : sRecord(record);
        if (const auto* fault = std::get_if<FirmwareFault>(&verdict)) return refuse(*fault, recordStart);
        ended = std::get<RecordKind>(verdict) == RecordKind::End;
        ++result.records;
        // The file may stop right after a CR. Otherwise two bytes follow, skipped without being
        // deciphered or examined; a single one means the file was cut, and the refusal names the
        // record after the one just counted.
        const qint64 rest = length - pos;
        if (rest == 0) break;
        if (rest == 1) return refuse(FirmwareFault::Truncated, pos);
        pos += 2;
    }
    if (!ended) {
        // With three good records and no end record, the count drops to 2, so refuse reports
        // record 3 at its own start.
        --result.records;  // the last record is the one that should have ended the file
        return refuse(FirmwareFault::NoEndRecord, lastStart);
    }
    result.ok = true;
    return result;
}

FirmwareFamilyCheck checkFirmwareFamily(const QString& path, int tipoEcuFirmware)
{
    // Only the file name counts, not its folders, and case is ignored: "fw_4cil.hex" passes for 40
    // and fails for 80.
    const QString name = QFileInfo(path).fileName().toUpper();
    switch (tipoEcuFirmware) {
    case 40: return name.contains(QLatin1String("4CIL")) ? FirmwareFamilyCheck::Accepted : FirmwareFamilyCheck::NoPer4Cil;
    case 80: return name.contains(QLatin1String("8CIL")) ? FirmwareFamilyCheck::Accepted : FirmwareFamilyCheck::NoPer8Cil;
    default: return FirmwareFamilyCheck::NoTipoCentr;
    }
}

}  // namespace velmaro
