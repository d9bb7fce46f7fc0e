#include "UserFixture.h"

#include "core/PasswordHash.h"

using namespace velmaro;
using namespace velmaro::test;

using UserArchiveFile = UserFixture;

TEST(UserArchiveFormat, RecordsArePackedLittleEndianWithAnsiBytes)
{
    ElencoUtenti users;
    users[0] = {QString::fromUtf8("Perù"), QStringLiteral("x"), -2};
    users[1] = {QStringLiteral("AB"), QString(), 513};
    const QByteArray bytes = UserArchive::serialize(users);
    const QByteArray head("\x04\x00Per\xF9\x01\x00x\xFE\xFF\x02\x00" "AB\x00\x00\x01\x02", 19);
    EXPECT_EQ(bytes.left(head.size()), head);
    EXPECT_EQ(bytes.size(), 19 + 299 * 6);
    EXPECT_EQ(UserArchive::parse(bytes), users);
}

TEST(UserArchiveFormat, ShortFilesReadAsIfPaddedWithZeros)
{
    const ElencoUtenti empty = UserArchive::parse(QByteArray());
    for (const auto& u : empty) EXPECT_EQ(u, (RecordUtente{QString(), QString(), 0}));
    EXPECT_EQ(UserArchive::serialize(empty).size(), 1806);

    // A record cut inside its password: the missing bytes are zeros.
    const ElencoUtenti cut = UserArchive::parse(QByteArray("\x02\x00" "Al" "\x04\x00" "pw", 8));
    EXPECT_EQ(cut[0].name, "Al");
    EXPECT_EQ(cut[0].password, QString::fromLatin1("pw\0\0", 4));
    EXPECT_EQ(cut[0].level, 0);
    EXPECT_TRUE(cut[1].name.isEmpty());
}

TEST(UserArchiveFormat, BytesAfterTheLastRecordAreIgnored)
{
    ElencoUtenti users;
    users[300] = {QStringLiteral("Ultimo"), QStringLiteral("pw"), 3};
    const QByteArray bytes = UserArchive::serialize(users);
    EXPECT_EQ(UserArchive::parse(bytes + QByteArray("\x05\x00" "Ghost", 7)), users);
}

TEST_F(UserArchiveFile, ReadReportsMissingAndUnreadableArchives)
{
    ElencoUtenti users;
    EXPECT_EQ(UserArchive::read(archivePath(), users), UserArchive::ReadResult::Missing);
    ASSERT_TRUE(QDir().mkpath(archivePath()));  // a folder in the archive's place
    EXPECT_EQ(UserArchive::read(archivePath(), users), UserArchive::ReadResult::Unreadable);
}

TEST_F(UserArchiveFile, WriteReplacesALongerFileWhole)
{
    ElencoUtenti users;
    users[0] = {QStringLiteral("Rossi"), QStringLiteral("h"), 2};
    writeRecords(users, QByteArray(4000, 'Z'));
    ASSERT_TRUE(UserArchive::write(archivePath(), users));
    EXPECT_EQ(archiveBytes(), UserArchive::serialize(users));
}

TEST(PasswordHashTest, HashesAreSaltedSlowAndSelfDescribing)
{
    const QString a = PasswordHash::make(QStringLiteral("segreto"), 1000);
    const QString b = PasswordHash::make(QStringLiteral("segreto"), 1000);
    EXPECT_TRUE(a.startsWith("$pbkdf2-sha256$1000$")) << a.toStdString();
    EXPECT_NE(a, b);  // fresh salt each time
    EXPECT_FALSE(a.contains("segreto"));
    EXPECT_TRUE(PasswordHash::isHashed(a));
    EXPECT_TRUE(PasswordHash::verify(a, "segreto"));
    EXPECT_TRUE(PasswordHash::verify(b, "segreto"));
    EXPECT_FALSE(PasswordHash::verify(a, "Segreto"));
    EXPECT_FALSE(PasswordHash::verify(a, ""));
    EXPECT_FALSE(PasswordHash::verify(a, a));

    const QString empty = PasswordHash::make(QString(), 1000);
    EXPECT_TRUE(PasswordHash::verify(empty, ""));
    EXPECT_FALSE(PasswordHash::verify(empty, " "));
}

TEST(PasswordHashTest, OtherFieldsAreOldClearTextPasswords)
{
    const QString hash = PasswordHash::make(QStringLiteral("pw"), 1000);
    struct Case { QString field; QString typed; bool hashed; bool match; };
    const std::vector<Case> cases = {
        {"pw", "pw", false, true},
        {"pw", "PW", false, false},
        {"pw", "pw ", false, false},
        {"", "", false, true},
        {QString::fromUtf8("perù"), QString::fromUtf8("perù"), false, true},
        // Not a well-formed hash: an old password that merely looks like one.
        {"$pbkdf2-sha256$x$y$z", "$pbkdf2-sha256$x$y$z", false, true},
        // A crafted field asking for absurd work is not honoured as a hash.
        {QString(hash).replace("$1000$", "$2000000000$"), "pw", false, false},
        {hash, "pw", true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PasswordHash::isHashed(c.field), c.hashed) << c.field.toStdString();
        EXPECT_EQ(PasswordHash::verify(c.field, c.typed), c.match) << c.field.toStdString();
    }
}
