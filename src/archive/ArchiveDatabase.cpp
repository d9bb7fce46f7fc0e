#include "archive/ArchiveDatabase.h"

#include "archive/DB_SQLite.h"
#include "archive/SqliteFile.h"
#include "core/AppContext.h"
#include "core/GeneralFunction.h"

#include <QFileInfo>

namespace velmaro {

namespace {

// Why the archive did not open: the language key that says so.
QString failureReason(const QString& path, const QSqlError& e)
{
    if (path.trimmed().isEmpty() || !QFileInfo::exists(path)) return QStringLiteral("ArchivioMappeMancante");
    const int primary = sqlite_file::errorNumber(e) & 0xFF;  // extended codes keep the primary one in the low byte
    if (primary == sqlite_file::kBusy || primary == sqlite_file::kLocked) return QStringLiteral("ArchivioMappeBloccato");
    if (primary == sqlite_file::kReadOnly) return QStringLiteral("ArchivioMappeSolaLettura");
    return QStringLiteral("ArchivioMappeNonValido");
}

// Whether changes can be written: the file, and its folder for the journal beside it.
bool writable(const QString& path)
{
    const QFileInfo file(path);
    return file.isWritable() && QFileInfo(file.absolutePath()).isWritable();
}

// One box: MESS_ERR_OPENDB, the path, and why when the reason is known (none is given for
// settings that could not be read, such as an option that is not a number).
void tellNotOpened(AppContext& ctx, const QString& path, const QString& reasonKey)
{
    QString text = ctx.message(QStringLiteral("MESS_ERR_OPENDB")) + QLatin1Char('\n') + path;
    // language-keys: ArchivioMappeMancante ArchivioMappeNonValido ArchivioMappeBloccato ArchivioMappeSolaLettura
    if (!reasonKey.isEmpty()) text += QLatin1Char('\n') + ctx.languageText(reasonKey);
    ctx.dialogs.MsgBox(text, vbOKOnly | vbCritical);
}

}  // namespace

std::shared_ptr<DB_Interface> makeArchiveDatabase(AppContext& ctx)
{
    auto db = std::make_shared<DB_SQLite>(ctx.dialogs, ctx.paths.programFolder());
    db->setIniFileName(ctx.ini.IniPathName());
    if (!db->Init()) {
        const QString source = db->DBDataSourceName();
        // No file there (a folder of that name is no archive), or settings not read.
        tellNotOpened(ctx, source, FileEsiste(source) ? QString() : failureReason(source, QSqlError()));
        return db;
    }
    const QString path = db->DBName();
    const QSqlError e = db->openWithoutMessage();
    if (e.type() != QSqlError::NoError) {
        tellNotOpened(ctx, path, failureReason(path, e));
    } else if (!writable(path)) {
        db->CloseDB();  // nothing could be stored or deleted in it
        tellNotOpened(ctx, path, QStringLiteral("ArchivioMappeSolaLettura"));
    }
    return db;
}

std::shared_ptr<DB_Interface> archiveDatabase(AppContext& ctx)
{
    if (ctx.DBGlobale) return ctx.DBGlobale;
    auto db = makeArchiveDatabase(ctx);
    if (db->DB().isOpen()) ctx.DBGlobale = db;
    return db;
}

}  // namespace velmaro
