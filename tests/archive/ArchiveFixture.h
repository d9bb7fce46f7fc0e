#pragma once
// Archive files for the tests: an SQLite file in a temporary folder made with the given
// statements, a connection of the test's own on it (for checking rows and for holding
// locks), and the program's shared archive object opened on it through the settings.

#include "archive/ArchiveDatabase.h"
#include "archive/ArchiveSchema.h"
#include "archive/DB_SQLite.h"
#include "core/AppContext.h"
#include "core/GeneralFunction.h"
#include "support/TestContext.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <gtest/gtest.h>

namespace velmaro::test {

// A connection of the test's own, apart from the program's; closed when it goes.
class TestConnection {
public:
    explicit TestConnection(const QString& path)
        : name_(QStringLiteral("test-connection-%1").arg(++counter()))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        if (!db.open()) ADD_FAILURE() << db.lastError().text().toStdString();
    }
    ~TestConnection()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(name_, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name_);
    }
    TestConnection(const TestConnection&) = delete;
    TestConnection& operator=(const TestConnection&) = delete;

    // Runs statements one by one; a failure fails the test.
    void exec(const QStringList& statements) const
    {
        for (const QString& s : statements) {
            QSqlQuery q(QSqlDatabase::database(name_, false));
            if (!q.exec(s)) ADD_FAILURE() << s.toStdString() << ": " << q.lastError().text().toStdString();
            while (q.next()) {
            }
        }
    }

    // The rows of a query, each row's values as text joined by "|" (NULL for null).
    QStringList rows(const QString& sql) const
    {
        QSqlQuery q(QSqlDatabase::database(name_, false));
        if (!q.exec(sql)) ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
        QStringList out;
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
            out << row.join('|');
        }
        return out;
    }

    QString name() const { return name_; }

private:
    static int& counter()
    {
        static int n = 0;
        return n;
    }
    QString name_;
};

// An SQLite file in a temporary folder of its own.
class ArchiveFile {
public:
    explicit ArchiveFile(const QStringList& statements = {QStringLiteral("CREATE TABLE T (A TEXT, B INTEGER)")},
                         const QString& name = QStringLiteral("Velmaro.mdb"))
        : path_(dir_.filePath(name))
    {
        TestConnection c(path_);
        c.exec(statements);
    }
    QString path() const { return path_; }
    QString folder() const { return dir_.path(); }
    void exec(const QStringList& statements) const { TestConnection(path_).exec(statements); }
    QStringList rows(const QString& sql) const { return TestConnection(path_).rows(sql); }

private:
    QTemporaryDir dir_;
    QString path_;
};

// The program's shared archive object on a file, as start-up's settings name it, opened
// by its first user; lock waits shortened to busyMs.
inline DB_SQLite& openSharedArchive(TestContext& t, const QString& path, int busyMs = 100)
{
    t.setSetting(QStringLiteral("Database"), QStringLiteral("DBSourceName"), path);
    t.setSetting(QStringLiteral("Database"), QStringLiteral("DBName"), path);
    auto& db = dynamic_cast<DB_SQLite&>(*archiveDatabase(t.ctx));
    db.setBusyTimeout(busyMs);
    db.OpenDB();
    return db;
}

// The schema file the build makes the delivered archive from (src/archive/Mappature.sql).
inline QString mappatureSchemaFile() { return QStringLiteral(VELMARO_SOURCE_DIR "/src/archive/Mappature.sql"); }

// The map-set table as the program expects it, from that same file, followed by `more`.
inline QStringList mappatureSchema(const QStringList& more = {})
{
    const QStringList schema = archive_schema::statementsOfFile(mappatureSchemaFile());
    EXPECT_FALSE(schema.isEmpty()) << mappatureSchemaFile().toStdString();
    return schema + more;
}

// The same table without its key, under the given name, followed by `more`.
inline QStringList mappatureSchemaWithoutKey(const QString& table = QStringLiteral("Mappature"),
                                             const QStringList& more = {})
{
    QStringList schema = mappatureSchema();
    if (schema.size() != 1) {
        ADD_FAILURE() << "one statement expected in " << mappatureSchemaFile().toStdString();
        return more;
    }
    schema[0].replace(QStringLiteral(" PRIMARY KEY"), QString())
        .replace(QStringLiteral("CREATE TABLE Mappature"), QStringLiteral("CREATE TABLE ") + table);
    EXPECT_FALSE(schema[0].contains(QStringLiteral("KEY"))) << schema[0].toStdString();
    return schema + more;
}

// The archive object that writes down every statement it is asked to run or open and
// every transaction call, in order, before doing it.
// A method named in raiseIn raises error 3035 after its call is written down, as an
// error that escapes the layer would.
class RecordingDB_SQLite : public DB_SQLite {
public:
    using DB_SQLite::DB_SQLite;
    QStringList statements;
    QString raiseIn;

    std::int16_t ExecuteQuery(const QString& SQLQuery, QString& StrError) override
    {
        statements << SQLQuery;
        return DB_SQLite::ExecuteQuery(SQLQuery, StrError);
    }
    std::int16_t CreateRecordset(RecordsetPtr& Rst, const QString& SQLQuery) override
    {
        statements << SQLQuery;
        raiseWhenIn(QStringLiteral("CreateRecordset"));
        return DB_SQLite::CreateRecordset(Rst, SQLQuery);
    }
    std::int16_t TransactionBegin() override
    {
        statements << QStringLiteral("BEGIN");
        return DB_SQLite::TransactionBegin();
    }
    std::int16_t TransactionCommit() override
    {
        statements << QStringLiteral("COMMIT");
        raiseWhenIn(QStringLiteral("TransactionCommit"));
        return DB_SQLite::TransactionCommit();
    }
    std::int16_t TransactionRollback() override
    {
        statements << QStringLiteral("ROLLBACK");
        return DB_SQLite::TransactionRollback();
    }

private:
    void raiseWhenIn(const QString& method) const
    {
        if (raiseIn == method) throw VbError(3035, QStringLiteral("DB_SQLite"), QStringLiteral("Risorse di sistema esaurite."));
    }
};

// The program's shared archive object, recording, opened on a file with the delivered settings.
inline RecordingDB_SQLite& openRecordingArchive(TestContext& t, const QString& path, int busyMs = 100)
{
    auto db = std::make_shared<RecordingDB_SQLite>(t.dialogs, t.folder.path());
    t.setSetting(QStringLiteral("Database"), QStringLiteral("DBSourceName"), path);
    t.setSetting(QStringLiteral("Database"), QStringLiteral("DBName"), path);
    db->setIniFileName(t.folder.iniPath());
    EXPECT_TRUE(db->Init());
    db->setBusyTimeout(busyMs);
    EXPECT_EQ(db->OpenDB(), -1);
    t.ctx.DBGlobale = db;
    return *db;
}

// An archive whose map-set table has no key, holding three rows, opened as the shared one.
struct ArchiveWithoutAKey {
    TestContext t;
    ArchiveFile archive{mappatureSchemaWithoutKey(
        QStringLiteral("Mappature"),
        {QStringLiteral("INSERT INTO Mappature (CodMappatura, NSerie, Annotazioni) VALUES "
                        "('A1', 'SN-1', 'prima'), ('B2', 'SN-2', 'seconda'), ('C3', 'SN-3', 'terza')")})};
    RecordingDB_SQLite& db = openRecordingArchive(t, archive.path());

    // Code, serial number and notes of every row, by code.
    QStringList rows() const
    {
        return archive.rows(
            QStringLiteral("SELECT CodMappatura, NSerie, Annotazioni FROM Mappature ORDER BY CodMappatura"));
    }
};

}  // namespace velmaro::test
