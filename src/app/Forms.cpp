#include "app/Forms.h"

#include "core/AppContext.h"
#include "archive/ArchiveForms.h"
#include "calibration/CalibrationForms.h"
#include "core/SmallWindows.h"
#include "core/frmPassword.h"
#include "core/frmProgress.h"
#include "ecu_link/frmBootLoader.h"
#include "ecu_link/frmDiagSer.h"
#include "ecu_pages/frmDiagnosi.h"
#include "ecu_pages/frmParametriECU.h"
#include "main_window/MainWindowForms.h"
#include "main_window/frmAnnotazioni.h"
#include "maps/frmMappe.h"
#include "maps/frmVettori.h"
#include "mapsets/MapSetForms.h"
#include "mapsets/MapSetLoading.h"

namespace velmaro {

void registerForms(AppContext& ctx)
{
    // One line per subsystem that registers windows.
    registerSmallWindows(ctx);  // frmHelp, frmAbout, frmUpGrade
    ctx.forms.registerFactory("frmPassword", [&ctx] { return new frmPassword(ctx); });
    frmProgress::registra(ctx);
    registerFrmBootLoader(ctx);
    registerFrameTester(ctx);  // frmDiagSer
    registerMainWindowForms(ctx);  // frmMDImain, frmImpostazioni and the stand-ins of later windows
    registerParamPage(ctx);        // frmParametriECU, over the main window's stand-in
    frmAnnotazioni::registra(ctx);
    registerMapsForms(ctx);        // frmMappe
    registerCalibrationForms(ctx);  // frmTaratura, frmTestTaratura
    registerDiagnosisPage(ctx);    // frmDiagnosi
    registerVectorEditor(ctx);     // frmVettori
    registerMapSetForms(ctx);      // frmConfigCentralina, frmSalvaConfigurazione, frmExportData
    registerArchiveForms(ctx);     // frmSaveMappatura, frmDelMappatura

    registerStandIns(ctx);  // last: fills in only the names still missing

    // The map-set services the main window's load menu uses.
    ctx.CaricaFileMappa = [&ctx](const QString& path) { return CaricaFileMappa(ctx, path); };
    ctx.AggiornaFileMappa = [&ctx](const QString& path) { return AggiornaFileMappa(path, ctx.dataCodePage()); };
}

}  // namespace velmaro
