#include "app/Forms.h"

#include "core/AppContext.h"
#include "main_window/MainWindowForms.h"
#include "maps/frmMappe.h"

namespace velmaro {

void registerForms(AppContext& ctx)
{
    // One line per subsystem that registers windows.
    registerMainWindowForms(ctx);  // frmMDImain, frmImpostazioni and the stand-ins of later windows
    registerMapsForms(ctx);        // frmMappe

    registerStandIns(ctx);  // last: fills in only the names still missing
}

}  // namespace velmaro
