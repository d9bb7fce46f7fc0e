// The small archive wrapper: opening without creating, and compaction in place.
#include <gtest/gtest.h>

#include "archive/CDataBase.h"
#include "support/QtPrinters.h"
#include "archive/ArchiveFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

using namespace velmaro;
using namespace velmaro::test;

namespace {

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An archive that grew and shrank: compaction has pages to give back.
struct Compaction : ::testing::Test {
    ArchiveFile archive{{"CREATE TABLE T (A TEXT, B INTEGER)"}};
    CDataBase wrapper;

    void SetUp() override
    {
        QStringList fill{"BEGIN"};
        for (int i = 0; i < 400; ++i)
            fill << QStringLiteral("INSERT INTO T VALUES ('%1', %2)").arg(QString(200, QChar('x'))).arg(i);
        fill << "DELETE FROM T WHERE B >= 3" << "COMMIT";
        archive.exec(fill);
        wrapper.setBusyTimeout(50);
        wrapper.setPathMDB(archive.path());
    }
    QString tmp() const { return QDir(archive.folder()).filePath("tmpVelmaro.mdb"); }
};

}  // namespace

TEST(CompactionPath, IsTmpBeforeTheNameInTheSameFolder)
{
    struct Case {
        QString path, tmp;
    };
    for (const Case& c : {Case{"/srv/arch/Velmaro.mdb", "/srv/arch/tmpVelmaro.mdb"},
                          Case{"C:\\Archivio\\Velmaro.mdb", "C:\\Archivio\\tmpVelmaro.mdb"},
                          Case{"dati\\sub/a.db", "dati\\sub/tmpa.db"}, Case{"a/b\\c.db", "a/b\\tmpc.db"},
                          Case{"Velmaro.mdb", "tmpVelmaro.mdb"}})
        EXPECT_EQ(CDataBase::compactionPath(c.path), c.tmp) << c.path.toStdString();
}

TEST(CDataBaseOpen, CreatesNothingAndKeepsWhatWasOpen)
{
    ArchiveFile archive;
    CDataBase wrapper;
    wrapper.setPathMDB(QDir(archive.folder()).filePath("missing.mdb"));
    EXPECT_FALSE(wrapper.MtOpen());
    EXPECT_FALSE(QFile::exists(wrapper.PathMDB()));
    EXPECT_FALSE(wrapper.DB().isOpen());

    wrapper.setPathMDB(archive.path());
    ASSERT_TRUE(wrapper.MtOpen());
    const QString opened = wrapper.DB().connectionName();
    wrapper.setPathMDB(QDir(archive.folder()).filePath("missing.mdb"));
    EXPECT_FALSE(wrapper.MtOpen());
    EXPECT_EQ(wrapper.DB().connectionName(), opened);  // still the archive opened before
    EXPECT_TRUE(wrapper.DB().isOpen());

    // Transactions go to the open file, silently.
    wrapper.MtBeginTrans();
    QSqlQuery(wrapper.DB()).exec("INSERT INTO T VALUES ('t', 1)");
    wrapper.MtRollbackTrans();
    wrapper.MtCommitTrans();  // none open: ignored
    EXPECT_EQ(archive.rows("SELECT count(*) FROM T"), QStringList{"0"});
    wrapper.MtClose();
    EXPECT_FALSE(wrapper.DB().isOpen());
}

TEST_F(Compaction, KeepsTheRowsInASmallerOwnerOnlyFileAndReopensIt)
{
    ASSERT_TRUE(wrapper.MtOpen());
    const qint64 before = QFileInfo(archive.path()).size();
    QFile stale(tmp());  // left by an earlier compaction
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("half a copy");
    stale.close();

    ASSERT_TRUE(wrapper.MtCompact());
    EXPECT_FALSE(QFile::exists(tmp()));
    EXPECT_LT(QFileInfo(archive.path()).size(), before);
    EXPECT_EQ(QFileInfo(archive.path()).permissions() & 0x7777,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
    EXPECT_EQ(archive.rows("SELECT A = '" + QString(200, QChar('x')) + "', B FROM T ORDER BY B"),
              (QStringList{"1|0", "1|1", "1|2"}));
    EXPECT_TRUE(wrapper.DB().isOpen());
    QSqlQuery q(wrapper.DB());
    ASSERT_TRUE(q.exec("SELECT count(*) FROM T"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 3);
}

TEST_F(Compaction, WorksOnAClosedFileAndOnABareNameInTheCurrentFolder)
{
    const QString saved = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(archive.folder()));
    wrapper.setPathMDB("Velmaro.mdb");
    const bool done = wrapper.MtCompact();
    const bool leftover = QFile::exists("tmpVelmaro.mdb");
    QDir::setCurrent(saved);
    EXPECT_TRUE(done);
    EXPECT_FALSE(leftover);
    EXPECT_EQ(archive.rows("SELECT B FROM T ORDER BY B"), (QStringList{"0", "1", "2"}));
    EXPECT_TRUE(wrapper.DB().isOpen());  // reopened, as after any compaction
}

TEST_F(Compaction, IsRefusedWhileAnotherConnectionHasTheFileOpen)
{
    ASSERT_TRUE(wrapper.MtOpen());
    const QByteArray before = bytesOf(archive.path());
    {
        CDataBase other;
        other.setPathMDB(archive.path());
        ASSERT_TRUE(other.MtOpen());
        EXPECT_FALSE(wrapper.MtCompact());
        EXPECT_EQ(bytesOf(archive.path()), before);
        EXPECT_FALSE(QFile::exists(tmp()));
    }
    {
        TestConnection byPlainPath(archive.path());
        EXPECT_FALSE(wrapper.MtCompact());
    }
    EXPECT_TRUE(wrapper.MtCompact());  // alone again
}

TEST_F(Compaction, AFailureLeavesTheFileAsItWas)
{
    ASSERT_TRUE(wrapper.MtOpen());
    const QByteArray before = bytesOf(archive.path());
    const QFileDevice::Permissions mode = QFileInfo(archive.path()).permissions();

    // A stale copy that cannot be removed.
    ASSERT_TRUE(QDir(archive.folder()).mkpath("tmpVelmaro.mdb/inside"));
    EXPECT_FALSE(wrapper.MtCompact());
    EXPECT_EQ(bytesOf(archive.path()), before);
    EXPECT_TRUE(wrapper.DB().isOpen());
    ASSERT_TRUE(QDir(tmp()).removeRecursively());

    // The copy itself fails: a transaction is open on the file.
    wrapper.MtBeginTrans();
    EXPECT_FALSE(wrapper.MtCompact());
    wrapper.MtRollbackTrans();
    EXPECT_EQ(bytesOf(archive.path()), before);
    EXPECT_EQ(QFileInfo(archive.path()).permissions(), mode);
    EXPECT_FALSE(QFile::exists(tmp()));
    EXPECT_TRUE(wrapper.DB().isOpen());

    wrapper.setPathMDB(QDir(archive.folder()).filePath("missing.mdb"));
    EXPECT_FALSE(wrapper.MtCompact());
    EXPECT_FALSE(QFile::exists(wrapper.PathMDB()));
    EXPECT_FALSE(QFile::exists(QDir(archive.folder()).filePath("tmpmissing.mdb")));
}
