#pragma once
// The map archive's shared database object: an SQLite archive with a settings reader of
// its own on the program's settings file, initialised and opened.
//
// Each use of the archive that finds no shared object tries to open the archive; only an
// opened object becomes the shared one, so after a failure the next use tries again (a
// lock released meanwhile, a file put back). A failed open is told in one box:
// MESS_ERR_OPENDB, the file's path and why (missing, not an archive, locked by another
// program, read-only); the object is then handed back unopened, and the layers above
// refuse their work on it without further boxes.

#include <memory>

namespace velmaro {

struct AppContext;
class DB_Interface;

// The shared object (ctx.DBGlobale); when there is none, a new object, opened, which
// becomes the shared one when it opened.
std::shared_ptr<DB_Interface> archiveDatabase(AppContext& ctx);

// A new object made and opened the same way (one box when it does not open), not shared.
std::shared_ptr<DB_Interface> makeArchiveDatabase(AppContext& ctx);

}  // namespace velmaro
