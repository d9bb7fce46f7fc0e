/*
 * Opens, probes and closes SQLite connections through Qt's registry of named connections, and
 * turns their errors into a number and a text. openExisting builds the URI with readWriteUri and
 * proves the file with run; openElsewhere compares that same URI with the names of the other open
 * connections. Handles must be gone before a connection is removed, which shapes both openExisting
 * and closeAndRemove.
 */
#include "archive/SqliteFile.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QUrl>

namespace velmaro::sqlite_file {

QString readWriteUri(const QString& path)
{
    const QFileInfo fi(path);
    // Empty when the file does not exist; the absolute path then stands in.
    const QString canonical = fi.canonicalFilePath();
    const QString absolute = canonical.isEmpty() ? fi.absoluteFilePath() : canonical;
    // Encoding keeps a '?' or '#' in a file name from ending the path: "a?b" becomes "a%3Fb".
    // mode=rw makes SQLite fail on a missing file, not create it.
    return QStringLiteral("file:") + QString::fromLatin1(QUrl::toPercentEncoding(absolute, "/")) +
           QStringLiteral("?mode=rw");
}

QSqlError openExisting(const QString& connectionName, const QString& path, int busyTimeoutMs)
{
    QSqlError error;
    {
        // Lives in an inner block so that this handle is gone before removeDatabase, which must
        // not run while one is in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        if (path.trimmed().isEmpty()) {
            // An empty name would open a private temporary database: refuse it as SQLite
            // refuses a file it cannot open.
            error = QSqlError(QStringLiteral("Error opening database"),
                              QStringLiteral("unable to open database file"), QSqlError::ConnectionError,
                              QString::number(kCantOpen));
        } else {
            db.setDatabaseName(readWriteUri(path));
            db.setConnectOptions(
                QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs));
            if (!db.open()) {
                error = db.lastError();
            } else {
                // SQLite reads the file only at the first statement.
                error = run(db, QStringLiteral("SELECT count(*) FROM sqlite_master"));
            }
        }
        // On success the connection stays registered, and callers fetch it by its name.
        if (error.type() == QSqlError::NoError) return error;
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
    return error;
}

void closeAndRemove(QSqlDatabase& db, const QString& connectionName)
{
    db.close();
    // Drops the caller's own reference first; afterwards db is an invalid handle.
    db = QSqlDatabase();
    if (QSqlDatabase::contains(connectionName)) QSqlDatabase::removeDatabase(connectionName);
}

std::int16_t errorNumber(const QSqlError& e)
{
    bool ok = false;
    const int n = e.nativeErrorCode().toInt(&ok);
    // A code of 5 passes unchanged; no number, 0, -1 or a value beyond 16 bits, such as 40000,
    // becomes 1.
    if (!ok || n == 0 || n == -1 || n < INT16_MIN || n > INT16_MAX) return kError;
    return static_cast<std::int16_t>(n);
}

QString errorList(const QSqlError& e)
{
    if (e.type() == QSqlError::NoError) return {};
    QString text = e.databaseText();
    if (text.isEmpty()) text = e.driverText();
    return text + QStringLiteral("\r\n\r\n");
}

QSqlError run(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(sql)) return q.lastError();
    while (q.next()) {
    }
    // A statement can also fail while its rows are read, so the error is asked for after the loop,
    // and before finish() clears it.
    const QSqlError e = q.lastError();
    q.finish();
    return e;
}

bool openElsewhere(const QString& path, const QString& except)
{
    const QString uri = readWriteUri(path);
    const QString canonical = QFileInfo(path).canonicalFilePath();
    for (const QString& name : QSqlDatabase::connectionNames()) {
        if (name == except) continue;
        // The false keeps Qt from opening a closed connection just because it is looked at.
        const QSqlDatabase other = QSqlDatabase::database(name, false);
        if (!other.isOpen()) continue;
        // Ours open by URI; a connection opened by plain path counts as well.
        if (other.databaseName() == uri) return true;
        // The check for empty keeps two missing files, which both have no canonical path, from
        // passing as the same one.
        if (!canonical.isEmpty() && QFileInfo(other.databaseName()).canonicalFilePath() == canonical) return true;
    }
    return false;
}

}  // namespace velmaro::sqlite_file
