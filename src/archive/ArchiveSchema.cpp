/*
 * Splits schema text into statements with a small character scanner and builds a new archive from
 * them. A uniquely named temporary file beside the target is filled through a connection of its
 * own, closed and then renamed. Until the rename has succeeded the temporary file object owns the
 * file and removes it on return, so the target path does not show a half-made archive.
 */
#include "archive/ArchiveSchema.h"

#include "archive/SqliteFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTemporaryFile>

namespace velmaro::archive_schema {

QStringList statements(const QString& sqlText)
{
    QStringList out;
    QString current;
    QChar quote;  // the quote character of the literal or name being read, else null
    for (qsizetype i = 0; i < sqlText.size(); ++i) {
        const QChar c = sqlText[i];
        if (!quote.isNull()) {
            // A doubled quote closes the literal and at once opens it again, so 'it''s; ok' stays
            // one literal and its semicolon does not split.
            if (c == quote) quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('-') && i + 1 < sqlText.size() && sqlText[i + 1] == QLatin1Char('-')) {
            while (i < sqlText.size() && sqlText[i] != QLatin1Char('\n')) ++i;
            // The newline takes the comment's place and keeps the words around it apart; the
            // loop's own step then passes the real newline.
            current += QLatin1Char('\n');
            continue;
        } else if (c == QLatin1Char(';')) {
            if (!current.trimmed().isEmpty()) out << current.trimmed();
            current.clear();
            continue;
        }
        current += c;
    }
    // The last statement needs no closing semicolon.
    if (!current.trimmed().isEmpty()) out << current.trimmed();
    return out;
}

QStringList statementsOfFile(const QString& schemaFile)
{
    QFile f(schemaFile);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return statements(QString::fromUtf8(f.readAll()));
}

Made createWhenMissing(const QString& schemaFile, const QString& path)
{
    Made made;
    if (QFileInfo::exists(path)) return made;
    const QStringList schema = statementsOfFile(schemaFile);
    if (schema.isEmpty()) {
        made.error = QStringLiteral("no statements in the schema file ") + schemaFile;
        return made;
    }
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        made.error = QStringLiteral("cannot make the folder ") + folder;
        return made;
    }
    QTemporaryFile file(QFileInfo(path).absoluteFilePath() + QStringLiteral(".XXXXXX"));  // owner only
    if (!file.open()) {
        made.error = QStringLiteral("cannot make a file in ") + folder + QStringLiteral(": ") + file.errorString();
        return made;
    }
    file.close();

    const QString connection = QStringLiteral("velmaro-new-archive");
    QSqlError failure = sqlite_file::openExisting(connection, file.fileName(), 0);
    if (failure.type() == QSqlError::NoError) {
        QSqlDatabase db = QSqlDatabase::database(connection, false);
        for (const QString& statement : schema) {
            failure = sqlite_file::run(db, statement);
            if (failure.type() != QSqlError::NoError) {
                made.error = statement + QStringLiteral(": ") + failure.text();
                break;
            }
        }
        // The connection goes before the rename, so nothing still holds the file under its
        // temporary name.
        sqlite_file::closeAndRemove(db, connection);
    } else {
        made.error = failure.text();
    }
    if (!made.error.isEmpty()) return made;

    // Given its name only when none has appeared meanwhile: what is there stays.
    if (!QFile::rename(file.fileName(), path)) {
        // A path that was taken meanwhile is no error: the caller gets created false and an empty
        // error text.
        if (!QFileInfo::exists(path)) made.error = QStringLiteral("cannot name the file ") + path;
        return made;
    }
    // From here the file is the archive and no longer the temporary object's to remove.
    file.setAutoRemove(false);
    made.created = true;
    return made;
}

}  // namespace velmaro::archive_schema
