#include "app/Forms.h"

#include "core/AppContext.h"
#include "core/SmallWindows.h"
#include "core/frmPassword.h"
#include "ecu_link/frmBootLoader.h"
#include "ecu_link/frmDiagSer.h"
#include "ecu_pages/frmDiagnosi.h"
#include "main_window/MainWindowForms.h"
#include "maps/frmVettori.h"

namespace velmaro {

void registerForms(AppContext& ctx)
{
    // One line per subsystem that registers windows.
    registerSmallWindows(ctx);  // frmHelp, frmAbout, frmUpGrade
    ctx.forms.registerFactory("frmPassword", [&ctx] { return new frmPassword(ctx); });
    registerFrmBootLoader(ctx);
    registerFrameTester(ctx);  // frmDiagSer
    registerMainWindowForms(ctx);  // frmMDImain, frmImpostazioni and the stand-ins of later windows
    registerDiagnosisPage(ctx);    // frmDiagnosi
    registerVectorEditor(ctx);     // frmVettori

    registerStandIns(ctx);  // last: fills in only the names still missing
}

}  // namespace velmaro
