#pragma once
// The map archive's shared database object, made on first use: an SQLite archive with a
// settings reader of its own on the program's settings file, initialised and opened.
// When the settings do not name an existing archive the user is told (MESS_ERR_OPENDB)
// and the object stays, unopened: its statements then fail with their own messages.

#include <memory>

namespace velmaro {

struct AppContext;
class DB_Interface;

// The shared object (ctx.DBGlobale), made when still missing.
std::shared_ptr<DB_Interface> archiveDatabase(AppContext& ctx);

// A new object of the same kind, made the same way, not shared.
std::shared_ptr<DB_Interface> makeArchiveDatabase(AppContext& ctx);

}  // namespace velmaro
