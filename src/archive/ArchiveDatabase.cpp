#include "archive/ArchiveDatabase.h"

#include "archive/DB_SQLite.h"
#include "core/AppContext.h"

namespace velmaro {

std::shared_ptr<DB_Interface> makeArchiveDatabase(AppContext& ctx)
{
    auto db = std::make_shared<DB_SQLite>(ctx.dialogs, ctx.paths.programFolder());
    db->setIniFileName(ctx.ini.IniPathName());
    if (db->Init())
        db->OpenDB();
    else
        ctx.showMessage(QStringLiteral("MESS_ERR_OPENDB"), vbOKOnly | vbCritical);
    return db;
}

std::shared_ptr<DB_Interface> archiveDatabase(AppContext& ctx)
{
    if (!ctx.DBGlobale) ctx.DBGlobale = makeArchiveDatabase(ctx);
    return ctx.DBGlobale;
}

}  // namespace velmaro
