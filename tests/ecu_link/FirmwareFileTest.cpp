// The firmware cipher, the key setting and the checks made on a firmware file.
#include "ecu_link/FirmwareCipher.h"
#include "ecu_link/FirmwareFile.h"

#include "FirmwareMaker.h"
#include "support/TestContext.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <vector>

namespace velmaro {

// The file's own names (its cells, its table of cases, its fixture) keep to it in a batch of
// the unity build, where other files of the program use the same names.
namespace firmware_file_test {
namespace {

// Checks the firmware code at three levels: the cipher's output byte by byte, the key as the
// settings hold it, and whole files and their names. The file tests build their input with the
// simulator's maker from plain records and kKey, so an accepted file also shows that both sides
// agree on the cipher. The tests share nothing but the constants and two small helpers, and no
// serial line is involved.
const std::string kKey = "Vlm4r0-Fw#2026!kX9qZ7pT3bN8cLd";
const std::string kOtherKey = "Zq8!Lm3#Tr7pWx2vKc9bN4dH6sJf1G";

// Schedules a fresh cipher with the key and deciphers zero bytes, so that what comes back is the
// keystream itself. Every call starts again from the first value, which lets the lists of two
// calls be compared.
std::vector<int> keystream(const std::string& key, int count)
{
    FirmwareCipher c;
    c.InizializzaCifratura(reinterpret_cast<const std::uint8_t*>(key.data()), key.size());
    std::vector<int> out;
    for (int i = 0; i < count; ++i) out.push_back(c.DecifraByte(0));
    return out;
}

QByteArray bytes(const std::vector<std::uint8_t>& v)
{
    return QByteArray(reinterpret_cast<const char*>(v.data()), static_cast<qsizetype>(v.size()));
}

TEST(FirmwareCipher, KeystreamMatchesReferenceValues)
{
    // Worked out independently from the 30-entry key schedule and output step.
    EXPECT_EQ(keystream(kKey, 12), (std::vector<int>{14, 18, 8, 18, 16, 19, 5, 8, 17, 17, 21, 1}));
    EXPECT_EQ(keystream(std::string(30, 'A'), 12),
              (std::vector<int>{16, 16, 7, 10, 7, 12, 14, 1, 25, 4, 10, 17}));
    // A shorter key is repeated from its start.
    EXPECT_EQ(keystream("A", 12), keystream(std::string(30, 'A'), 12));
}

// The keystream stays below 30, which fits in five bits, so the top three bits of a file byte must
// come through unchanged; 0xE0 has just those three set. Both calls in the loop advance the
// cipher, so 2000 passes cover 4000 steps.
TEST(FirmwareCipher, TouchesOnlyTheLowFiveBitsAndRestartsAtEachSchedule)
{
    FirmwareCipher c;
    c.InizializzaCifratura(reinterpret_cast<const std::uint8_t*>(kKey.data()), kKey.size());
    for (int i = 0; i < 2000; ++i) {
        const int ks = c.DecifraByte(0);
        ASSERT_LT(ks, 30);
        EXPECT_EQ(c.DecifraByte(0xE0) & 0xE0, 0xE0);
    }
    c.InizializzaCifratura(reinterpret_cast<const std::uint8_t*>(kKey.data()), kKey.size());
    // 14 is the first value expected for kKey in the reference test, so a new schedule must
    // discard the 4000 steps already taken.
    EXPECT_EQ(c.DecifraByte(0), 14);
}

// The length that counts is the one in ANSI bytes: 29 letters and a euro sign make 30 bytes and
// pass, while U+0100 has no byte in the code page and fails although the text has 30 characters.
TEST(FirmwareKeySetting, AcceptsExactlyThirtyAnsiCharacters)
{
    struct Case { QString text; bool ok; };
    const std::vector<Case> cases{
        {QString(), false},
        {QString(29, QLatin1Char('k')), false},
        {QString(30, QLatin1Char('k')), true},
        {QString(31, QLatin1Char('k')), false},
        {QString(29, QLatin1Char('k')) + QChar(0x20AC), true},   // the euro sign is one ANSI byte
        {QString(29, QLatin1Char('k')) + QChar(0x0100), false},  // not in the code page
    };
    for (const auto& c : cases) {
        const auto key = firmwareKeyFromSetting(c.text);
        EXPECT_EQ(key.has_value(), c.ok) << c.text.toStdString();
        if (key) {
            EXPECT_EQ(key->size(), 30);
        }
    }
    // The euro sign becomes the single byte 0x80, as in Windows-1252.
    EXPECT_EQ(firmwareKeyFromSetting(QString(29, QLatin1Char('k')) + QChar(0x20AC))->back(), '\x80');
}

TEST(FirmwareKeySetting, DeliveredKeyIsValidAndTheSimulatorReadsTheSameBytes)
{
    test::TestContext t;
    const QString setting = t.ctx.ini.IniRead(QStringLiteral("Impostazioni"), QStringLiteral("ChiaveFirmware"));
    const auto key = firmwareKeyFromSetting(setting);
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(ecusim::firmwareKeyFromSettings(t.folder.iniPath().toStdString()), key->toStdString());

    // The simulator reads the settings file by itself, so a value in quotes must still give it the
    // key without them.
    t.setSetting(QStringLiteral("Impostazioni"), QStringLiteral("ChiaveFirmware"), QStringLiteral("\"") + setting + "\"");
    EXPECT_EQ(ecusim::firmwareKeyFromSettings(t.folder.iniPath().toStdString()), key->toStdString());
    t.removeSetting(QStringLiteral("Impostazioni"), QStringLiteral("ChiaveFirmware"));
    EXPECT_TRUE(ecusim::firmwareKeyFromSettings(t.folder.iniPath().toStdString()).empty());
}

TEST(FirmwareRecords, WholeRecordsPassWithOrWithoutBytesAfterTheLast)
{
    const auto records = ecusim::testFirmwareRecords(2000);
    const QByteArray key = QByteArray::fromStdString(kKey);
    for (bool trailing : {true, false}) {
        const QByteArray file = bytes(ecusim::makeFirmware(records, kKey, {trailing}));
        const auto check = checkFirmwareRecords(file, key);
        EXPECT_TRUE(check.ok) << trailing;
        EXPECT_EQ(check.records, static_cast<int>(records.size()));
        EXPECT_EQ(check.badOffset, -1);
    }
}

TEST(FirmwareRecords, BrokenFilesAreRefused)
{
    const auto records = ecusim::testFirmwareRecords(600);
    const QByteArray key = QByteArray::fromStdString(kKey);
    const QByteArray good = bytes(ecusim::makeFirmware(records, kKey));
    const QByteArray endsAtCr = bytes(ecusim::makeFirmware(records, kKey, {false}));

    // Records count from 1, so the number of records is also the number of the last one. A stray
    // byte behind it is reported as a further record, last + 1.
    const int last = static_cast<int>(records.size());
    struct Case { const char* what; QByteArray file; QByteArray key; int badRecord; };
    const std::vector<Case> cases{
        {"empty file", QByteArray(), key, 1},
        {"a single byte", QByteArray(":"), key, 1},
        {"cut inside the last record", good.left(good.size() - 5), key, last},
        {"one byte after the last record", endsAtCr + '\n', key, last + 1},
        {"one of the two bytes after the last record missing", good.left(good.size() - 1), key, last + 1},
        {"made with another key", good, QByteArray::fromStdString(kOtherKey), 1},
        {"plain text", QByteArray(":10000000AABB\r\n:00000001FF\r\n"), key, 1},
    };
    for (const auto& c : cases) {
        const auto check = checkFirmwareRecords(c.file, c.key);
        EXPECT_FALSE(check.ok) << c.what;
        // A refusal must carry an offset other than the -1 of an accepted file; the exact position
        // is left open and the record number is checked instead.
        EXPECT_GE(check.badOffset, 0) << c.what;
        EXPECT_EQ(check.badRecord, c.badRecord) << c.what;
    }
}

// Family 40 needs 4CIL in the file name and family 80 needs 8CIL, in capitals or not. With family
// 0 there is nothing to compare, so either name gives NoTipoCentr.
TEST(FirmwareFamily, NameIsUpperCasedAndTestedAgainstTheEcuFamily)
{
    struct Case { QString path; int family; FirmwareFamilyCheck expected; };
    const std::vector<Case> cases{
        {"/fw/Quor_4CIL_v2.cpt", 40, FirmwareFamilyCheck::Accepted},
        {"/fw/quor_8cil_v2.cpt", 40, FirmwareFamilyCheck::NoPer4Cil},
        {"/fw/quor_8cil_v2.cpt", 80, FirmwareFamilyCheck::Accepted},
        {"/fw/quor_4cil_v2.cpt", 80, FirmwareFamilyCheck::NoPer8Cil},
        {"/4CIL/quor.cpt", 40, FirmwareFamilyCheck::NoPer4Cil},  // the folder does not count
        {"/fw/quor_4cil_v2.cpt", 0, FirmwareFamilyCheck::NoTipoCentr},
        {"/fw/quor_8cil_v2.cpt", 0, FirmwareFamilyCheck::NoTipoCentr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(checkFirmwareFamily(c.path, c.family), c.expected) << c.path.toStdString() << " " << c.family;
}

}  // namespace
}  // namespace firmware_file_test
}  // namespace velmaro
