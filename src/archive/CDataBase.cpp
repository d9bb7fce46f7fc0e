/*
 * Opens, closes and compacts one SQLite file through a Qt connection with a name of its own. A
 * non-empty connection_ means that db_ belongs to that registered connection. Compaction writes a
 * full copy beside the file, flushes it to disk, closes the connection, renames the copy over the
 * original and opens the result.
 */
#include "archive/CDataBase.h"

#include "archive/SqliteFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace velmaro {

namespace {

// A new empty file readable and writable by its owner only; false when it exists or fails.
bool createOwnerOnly(const QString& path)
{
    // O_EXCL makes the call fail when the name is taken, and the mode is set at creation, so the
    // copy is at no moment readable by others.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    return ::close(fd) == 0;
}

bool syncFile(const QString& path)
{
    // The copy must be on disk before it is renamed, or a power failure could leave the archive's
    // name on incomplete data.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
}

}  // namespace

CDataBase::CDataBase() : busyTimeoutMs_(sqlite_file::kBusyTimeoutMs) {}

CDataBase::~CDataBase() { MtClose(); }

QString CDataBase::newConnectionName()
{
    // The address tells objects apart and the counter tells openings apart, so a new connection
    // can exist beside the one it replaces.
    return QStringLiteral("velmaro-cdatabase-%1-%2").arg(reinterpret_cast<quintptr>(this), 0, 16).arg(++generation_);
}

bool CDataBase::MtOpen()
{
    const QString name = newConnectionName();
    if (sqlite_file::openExisting(name, pathMDB_, busyTimeoutMs_).type() != QSqlError::NoError) return false;
    MtClose();
    connection_ = name;
    db_ = QSqlDatabase::database(name, false);
    return true;
}

void CDataBase::MtClose()
{
    if (connection_.isEmpty()) return;
    sqlite_file::closeAndRemove(db_, connection_);
    connection_.clear();
}

void CDataBase::MtBeginTrans() { (void)sqlite_file::run(db_, QStringLiteral("BEGIN")); }
void CDataBase::MtCommitTrans() { (void)sqlite_file::run(db_, QStringLiteral("COMMIT")); }
void CDataBase::MtRollbackTrans() { (void)sqlite_file::run(db_, QStringLiteral("ROLLBACK")); }

QString CDataBase::compactionPath(const QString& path)
{
    // "/data/a.db" gives "/data/tmpa.db". Without a separator lastIndexOf is -1, the cut is 0 and
    // the whole path counts as the name.
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1;
    return path.left(cut) + QStringLiteral("tmp") + path.mid(cut);
}

bool CDataBase::MtCompact()
{
    const QFileInfo file(pathMDB_);
    if (pathMDB_.isEmpty() || !file.isFile()) return false;
    // After the rename, a connection still open elsewhere would go on working on the replaced
    // file.
    if (sqlite_file::openElsewhere(pathMDB_, connection_)) return false;

    const QString tmp = QFileInfo(compactionPath(pathMDB_)).absoluteFilePath();
    if (QFileInfo::exists(tmp) && !QFile::remove(tmp)) return false;  // a stale copy that will not go
    // VACUUM INTO accepts an existing file when it is empty, so the file is made first to fix its
    // access rights.
    if (!createOwnerOnly(tmp)) return false;

    // Copy through our own connection, or a passing one when the file is closed.
    const bool wasOpen = !connection_.isEmpty() && db_.isOpen();
    QString passing;
    QSqlDatabase source = db_;
    if (!wasOpen) {
        passing = newConnectionName();
        if (sqlite_file::openExisting(passing, pathMDB_, busyTimeoutMs_).type() != QSqlError::NoError) {
            QFile::remove(tmp);
            return false;
        }
        source = QSqlDatabase::database(passing, false);
    }
    bool copied = false;
    {
        // The block destroys the query before its connection is removed, as Qt requires.
        QSqlQuery q(source);
        q.prepare(QStringLiteral("VACUUM INTO ?"));
        q.addBindValue(tmp);
        copied = q.exec();
        q.finish();
    }
    if (!passing.isEmpty()) sqlite_file::closeAndRemove(source, passing);
    // Releases this copy of the handle, which may be db_'s own, before MtClose removes the
    // connection.
    source = QSqlDatabase();
    if (!copied || !syncFile(tmp)) {
        QFile::remove(tmp);
        return false;
    }

    MtClose();
    std::error_code ec;
    // This rename replaces an existing target in one step, which QFile::rename refuses to do.
    std::filesystem::rename(QFile::encodeName(tmp).toStdString(), QFile::encodeName(pathMDB_).toStdString(), ec);
    if (ec) {
        QFile::remove(tmp);
        if (wasOpen) MtOpen();
        return false;
    }
    // A file that was closed before the call is open after a successful one.
    return MtOpen();
}

}  // namespace velmaro
