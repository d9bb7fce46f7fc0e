#include "app/Forms.h"

#include "core/AppContext.h"
#include "archive/ArchiveForms.h"
#include "calibration/CalibrationForms.h"
#include "core/SmallWindows.h"
#include "core/frmPassword.h"
#include "core/frmProgress.h"
#include "ecu_link/frmBootLoader.h"
#include "ecu_link/frmDiagSer.h"
#include "ecu_pages/frmDataLogger.h"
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
    // A window of its own that stays over the main window.
    ctx.forms.registerFactory("frmPassword", [&ctx] { return new frmPassword(ctx, ctx.mainWindow); });
    frmProgress::registra(ctx);
    registerFrmBootLoader(ctx);  // frmBootLoader
    registerFrameTester(ctx);  // frmDiagSer
    registerMainWindowForms(ctx);  // frmMDImain, frmImpostazioni, frmSensori, frmResetECU, frmSceltaMetanoGas
    registerDataLogger(ctx);       // frmDataLogger
    registerParamPage(ctx);        // frmParametriECU
    frmAnnotazioni::registra(ctx);
    registerMapsForms(ctx);        // frmMappe, frmVettoriMoltInj, frmGraficoMappa, frmStoriaMappa
    registerCalibrationForms(ctx);  // frmTaratura, frmTaraturaAvanzata, frmTestTaratura
    registerDiagnosisPage(ctx);    // frmDiagnosi, frmDiagFlags
    registerVectorEditor(ctx);     // frmVettori, frmDefVett
    registerMapSetForms(ctx);      // frmConfigCentralina, frmSalvaConfigurazione, frmExportData
    registerArchiveForms(ctx);     // frmSaveMappatura, frmDelMappatura

    // The map-set services the main window's load menu uses.
    ctx.CaricaFileMappa = [&ctx](const QString& path) { return CaricaFileMappa(ctx, path); };
    ctx.AggiornaFileMappa = [&ctx](const QString& path) { return AggiornaFileMappa(ctx, path); };
}

}  // namespace velmaro
