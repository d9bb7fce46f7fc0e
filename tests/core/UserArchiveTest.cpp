/*
 * Checks the user archive from three sides: its byte layout, its handling on disk, and the
 * password fields it carries. The format tests turn records into bytes and back in memory, and
 * compare the front with bytes spelled out by hand, since a round trip alone would miss a mistake
 * made alike in both directions. The tests on the fixture go through a real file at its archive
 * path. The password tests sort fields into hashes, clear text and damage, and the last test feeds
 * such fields back through the parser to see which record it names as the first damaged one.
 */
#include "UserFixture.h"

#include "core/PasswordHash.h"
#include "platform/AnsiText.h"
#include "support/FileSizeLimit.h"

using namespace velmaro;
using namespace velmaro::test;

using UserArchiveFile = UserFixture;

TEST(UserArchiveFormat, RecordsArePackedLittleEndianWithAnsiBytes)
{
    ElencoUtenti users;
    users[0] = {QString::fromUtf8("Perù"), QStringLiteral("x"), -2};
    users[1] = {QStringLiteral("AB"), QString(), 513};
    const QByteArray bytes = UserArchive::serialize(users, CodePage::Windows1252);
    // Each record is a name length, the name, a password length, the password and a level, with
    // 16-bit numbers low byte first: -2 becomes FE FF and 513 (0x0201) becomes 01 02. The literal
    // is split before "AB" because the hex escape would otherwise swallow both letters.
    const QByteArray head("\x04\x00Per\xF9\x01\x00x\xFE\xFF\x02\x00" "AB\x00\x00\x01\x02", 19);
    EXPECT_EQ(bytes.left(head.size()), head);
    // The first two records take 11 and 8 bytes. The other 299 are empty but still written, at 6
    // bytes each for two zero lengths and a level.
    EXPECT_EQ(bytes.size(), 19 + 299 * 6);
    EXPECT_EQ(UserArchive::parse(bytes, CodePage::Windows1252), users);
}

TEST(UserArchiveFormat, NamesAndPasswordsAreBytesInTheCodePageGiven)
{
    ElencoUtenti users;
    users[0] = {QString::fromUtf8("Łukasz"), QString::fromUtf8("żółw"), 2};
    users[1] = {QString::fromUtf8("Gőz"), QStringLiteral("x"), 1};
    const QByteArray bytes = UserArchive::serialize(users, CodePage::Windows1250);
    const QByteArray head("\x06\x00\xA3ukasz\x04\x00\xBF\xF3\xB3w\x02\x00\x03\x00G\xF5z\x01\x00x\x01\x00", 26);
    EXPECT_EQ(bytes.left(head.size()), head);
    EXPECT_EQ(UserArchive::parse(bytes, CodePage::Windows1250), users);
    // The bytes carry no mark of their code page, so a wrong one gives no error, just other
    // letters: A3 is Ł in Windows-1250 and £ in Windows-1252.
    EXPECT_EQ(UserArchive::parse(bytes, CodePage::Windows1252)[0].name, QString::fromUtf8("£ukasz"));

    // asStored shows what a name becomes after a trip through the code page; a letter the page
    // lacks turns into a question mark.
    EXPECT_EQ(UserArchive::asStored(QString::fromUtf8("Łukasz"), CodePage::Windows1250), QString::fromUtf8("Łukasz"));
    EXPECT_EQ(UserArchive::asStored(QString::fromUtf8("Łukasz"), CodePage::Windows1252), QStringLiteral("?ukasz"));

    // Passwords in that code page: letters the settings' code page lacks still tell passwords apart.
    const QString hash = PasswordHash::make(QString::fromUtf8("źdźbło"), CodePage::Windows1250, 1000);
    // In Windows-1252 both words would shrink to "?d?b?o" and match each other, so verify must be
    // given the same code page as make.
    EXPECT_TRUE(PasswordHash::verify(hash, QString::fromUtf8("źdźbło"), CodePage::Windows1250));
    EXPECT_FALSE(PasswordHash::verify(hash, QString::fromUtf8("śdśbło"), CodePage::Windows1250));
    // The same holds for a clear-text field, which is compared without any hashing.
    EXPECT_TRUE(PasswordHash::verify(users[0].password, QString::fromUtf8("żółw"), CodePage::Windows1250));
    EXPECT_FALSE(PasswordHash::verify(users[0].password, QString::fromUtf8("źółw"), CodePage::Windows1250));
}

TEST(UserArchiveFormat, ShortFilesReadAsIfPaddedWithZeros)
{
    const ElencoUtenti empty = UserArchive::parse(QByteArray(), CodePage::Windows1252);
    for (const auto& u : empty) EXPECT_EQ(u, (RecordUtente{QString(), QString(), 0}));
    // Even an archive without users has its full 301 records of 6 bytes, which makes 1806.
    EXPECT_EQ(UserArchive::serialize(empty, CodePage::Windows1252).size(), 1806);

    // A record cut inside its password: the missing bytes are zeros.
    const ElencoUtenti cut = UserArchive::parse(QByteArray("\x02\x00" "Al" "\x04\x00" "pw", 8), CodePage::Windows1252);
    EXPECT_EQ(cut[0].name, "Al");
    // The length claims 4 bytes and 2 are there, so the password keeps its claimed length and ends
    // in two NULs. The level, also past the end, reads as 0.
    EXPECT_EQ(cut[0].password, QString::fromLatin1("pw\0\0", 4));
    EXPECT_EQ(cut[0].level, 0);
    EXPECT_TRUE(cut[1].name.isEmpty());
}

TEST(UserArchiveFormat, BytesAfterTheLastRecordAreIgnored)
{
    ElencoUtenti users;
    // Index 300 is the last slot, so the bytes added below start right where the records end.
    users[300] = {QStringLiteral("Ultimo"), QStringLiteral("pw"), 3};
    const QByteArray bytes = UserArchive::serialize(users, CodePage::Windows1252);
    EXPECT_EQ(UserArchive::parse(bytes + QByteArray("\x05\x00" "Ghost", 7), CodePage::Windows1252), users);
}

TEST_F(UserArchiveFile, ReadReportsMissingAndUnreadableArchives)
{
    ElencoUtenti users;
    // This must come before the folder is made: a path with nothing there is Missing, while one
    // that exists but cannot be read as a file is Unreadable.
    EXPECT_EQ(UserArchive::read(archivePath(), users, ctx.dataCodePage()), UserArchive::ReadResult::Missing);
    ASSERT_TRUE(QDir().mkpath(archivePath()));  // a folder in the archive's place
    EXPECT_EQ(UserArchive::read(archivePath(), users, ctx.dataCodePage()), UserArchive::ReadResult::Unreadable);
}

TEST_F(UserArchiveFile, WriteReplacesALongerFileWhole)
{
    ElencoUtenti users;
    users[0] = {QStringLiteral("Rossi"), QStringLiteral("h"), 2};
    // The 4000 extra bytes make the old file longer than the new one, so a write that merely
    // overwrote the front would leave a tail behind.
    writeRecords(users, QByteArray(4000, 'Z'));
    ASSERT_TRUE(UserArchive::write(archivePath(), users, ctx.dataCodePage()));
    EXPECT_EQ(archiveBytes(), UserArchive::serialize(users, CodePage::Windows1252));
}

TEST_F(UserArchiveFile, AFullDiskKeepsTheOldArchiveByteForByte)
{
    ElencoUtenti users;
    users[0] = {QStringLiteral("Rossi"), QStringLiteral("h"), 2};
    writeRecords(users, {});
    const QByteArray before = archiveBytes();
    users[1] = {QStringLiteral("Bianchi"), QString(2000, QLatin1Char('p')), 1};
    bool written = true;
    {
        // The limit is below the 1806 bytes of even an empty archive, so the write has to fail
        // partway. The block ends it before the last write, which must succeed.
        test::FileSizeLimit full(1024);
        written = UserArchive::write(archivePath(), users, ctx.dataCodePage());
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(archiveBytes(), before);
    ASSERT_TRUE(UserArchive::write(archivePath(), users, ctx.dataCodePage()));
    EXPECT_GT(archiveBytes().size(), 1024);
}

TEST(PasswordHashTest, HashesAreSaltedSlowAndSelfDescribing)
{
    const QString a = PasswordHash::make(QStringLiteral("segreto"), CodePage::Windows1252, 1000);
    const QString b = PasswordHash::make(QStringLiteral("segreto"), CodePage::Windows1252, 1000);
    EXPECT_TRUE(a.startsWith("$pbkdf2-sha256$1000$")) << a.toStdString();
    EXPECT_NE(a, b);  // fresh salt each time
    EXPECT_FALSE(a.contains("segreto"));
    EXPECT_TRUE(PasswordHash::isHashed(a));
    EXPECT_TRUE(PasswordHash::verify(a, "segreto", CodePage::Windows1252));
    EXPECT_TRUE(PasswordHash::verify(b, "segreto", CodePage::Windows1252));
    EXPECT_FALSE(PasswordHash::verify(a, "Segreto", CodePage::Windows1252));
    EXPECT_FALSE(PasswordHash::verify(a, "", CodePage::Windows1252));
    // Typing the stored hash itself must not log in: a sound hash is never compared as clear text.
    EXPECT_FALSE(PasswordHash::verify(a, a, CodePage::Windows1252));

    // An empty password is hashed like any other, so its field is not empty and still matches just
    // the empty input.
    const QString empty = PasswordHash::make(QString(), CodePage::Windows1252, 1000);
    EXPECT_TRUE(PasswordHash::verify(empty, "", CodePage::Windows1252));
    EXPECT_FALSE(PasswordHash::verify(empty, " ", CodePage::Windows1252));
}

TEST(PasswordHashTest, OtherFieldsAreOldClearTextPasswordsOrDamage)
{
    const QString hash = PasswordHash::make(QStringLiteral("pw"), CodePage::Windows1252, 1000);
    // Swaps the iteration count and leaves salt and hash as they were. The result keeps a sound
    // form up to 1,800,000, but its hash was computed with 1000 rounds and no longer matches "pw".
    const auto asking = [&hash](const char* iterations) {
        return QString(hash).replace("$1000$", QStringLiteral("$%1$").arg(QLatin1String(iterations)));
    };
    // A clear-text field has both hashed and damaged false; the two are never true together.
    struct Case { QString field; QString typed; bool hashed; bool damaged; bool match; };
    const std::vector<Case> cases = {
        {"pw", "pw", false, false, true},
        {"pw", "PW", false, false, false},
        {"pw", "pw ", false, false, false},
        {"", "", false, false, true},
        {QString::fromUtf8("perù"), QString::fromUtf8("perù"), false, false, true},
        {hash, "pw", true, false, true},
        // The form of a hash without being a sound one: damage, which matches nothing,
        // not even its own text typed as a password.
        {"$pbkdf2-sha256$x$y$z", "$pbkdf2-sha256$x$y$z", false, true, false},
        {hash.left(hash.size() - 2), "pw", false, true, false},
        // A field asking for more work than three times ours is damage, not tried.
        {asking("1800000"), "pw", true, false, false},
        {asking("1800001"), "pw", false, true, false},
        {asking("10000000"), asking("10000000"), false, true, false},
        {asking("0"), "pw", false, true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PasswordHash::isHashed(c.field), c.hashed) << c.field.toStdString();
        EXPECT_EQ(PasswordHash::isDamaged(c.field), c.damaged) << c.field.toStdString();
        if (c.field != asking("1800000")) {  // a sound hash of that cost is tried: its hash does not match
            EXPECT_EQ(PasswordHash::verify(c.field, c.typed, CodePage::Windows1252), c.match) << c.field.toStdString();
        }
    }
}

// The archive's bytes with one record replaced: its name and password fields as raw
// bytes with the lengths given (a length may claim more bytes than follow).
QByteArray withRecord(int slot, const QByteArray& name, const QByteArray& password, int nameLength = -1,
                      int passwordLength = -1)
{
    ElencoUtenti users;
    users[0] = {QStringLiteral("Rossi"), PasswordHash::make(QStringLiteral("pw"), CodePage::Windows1252, 1000), 2};
    users[1] = {QStringLiteral("ADMINISTRATOR"), PasswordHash::make(QStringLiteral("root"), CodePage::Windows1252, 1000), 9};
    QByteArray out;
    for (int i = 0; i < kNumUtenti; ++i) {
        ElencoUtenti one;
        one[0] = users[i];
        // Serialized alone, the record sits at the front of the bytes, and the cut drops the 300
        // empty ones after it. The 6 covers two lengths and the level.
        QByteArray record = UserArchive::serialize(one, CodePage::Windows1252).left(6 + toAnsi(users[i].name).size() + toAnsi(users[i].password).size());
        if (i == slot) {
            // Low byte first, as the archive stores it: 255 gives FF 00 and 256 gives 00 01.
            const auto word = [](int v) { return QByteArray(1, static_cast<char>(v & 0xFF)) + char(v >> 8 & 0xFF); };
            record = word(nameLength < 0 ? name.size() : nameLength) + name +
                     word(passwordLength < 0 ? password.size() : passwordLength) + password + word(2);
        }
        out += record;
    }
    return out;
}

TEST(UserArchiveFormat, DamagedRecordsMakeTheArchiveDamaged)
{
    const QByteArray hash = PasswordHash::make(QStringLiteral("pw"), CodePage::Windows1252, 1000).toLatin1();
    struct Case {
        const char* what;
        QByteArray bytes;
        int damaged;  // index of the first damaged record, -1 for none
    };
    QByteArray randomBytes;
    // A fixed seed gives the same bytes on every run. The first two are 05 and 04, a name length
    // of 1029, which is over the 255 allowed and damages record 0.
    std::uint32_t state = 12345;
    for (int i = 0; i < 4000; ++i) {
        state = state * 1664525u + 1013904223u;
        randomBytes += static_cast<char>(state >> 24);
    }
    // Some rows rest on the zero padding: a file ending after a whole record is followed by empty,
    // sound records, while the name of 7 bytes with 3 present is filled with NULs, which no name
    // may hold. The hash cut by 3 characters keeps 40 of its 43, which decode to 30 bytes instead
    // of 32.
    const std::vector<Case> cases{
        {"sound", withRecord(5, "Bianchi", hash), -1},
        {"a name of 255 bytes", withRecord(5, QByteArray(255, 'n'), hash), -1},
        {"a name in the code page", withRecord(5, "Citro\xEBn \x80", hash), -1},
        {"a name of 256 bytes", withRecord(5, QByteArray(256, 'n'), hash), 5},
        {"a name of 65,535 bytes", withRecord(5, QByteArray(65535, 'n'), hash), 5},
        {"a password of 65,535 bytes", withRecord(5, "Bianchi", QByteArray(65535, 'p')), 5},
        {"a name with a tab", withRecord(5, "Bian\tchi", hash), 5},
        {"a name with a NUL", withRecord(5, QByteArray("Bian\0chi", 8), hash), 5},
        {"a name with an unused code-page byte", withRecord(5, "Bian\x81" "chi", hash), 5},
        {"the administrator's name damaged", withRecord(1, "ADMINISTRATOR\x01", hash), 1},
        {"the administrator's hash asking for 10,000,000 iterations",
         withRecord(1, "ADMINISTRATOR", QByteArray(hash).replace("$1000$", "$10000000$")), 1},
        {"a hash cut short", withRecord(5, "Bianchi", hash.left(hash.size() - 3)), 5},
        {"a file ending after a whole record", QByteArray("\x05\x00" "Rossi" "\x02\x00" "pw" "\x02\x00", 13), -1},
        {"a name cut by the end of the file", QByteArray("\x07\x00" "Bia", 5), 0},
        {"random bytes", randomBytes, 0},
    };
    for (const auto& c : cases) {
        // No row expects 99, so a parse that left the verdict unset would fail here.
        int damaged = 99;
        UserArchive::parse(c.bytes, CodePage::Windows1252, &damaged);
        EXPECT_EQ(damaged, c.damaged) << c.what;
    }
}
