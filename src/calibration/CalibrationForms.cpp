#include "calibration/CalibrationForms.h"

#include "calibration/frmTaratura.h"
#include "calibration/frmTaraturaAvanzata.h"
#include "calibration/frmTestTaratura.h"
#include "core/AppContext.h"
#include "main_window/MdiChild.h"

namespace velmaro {

void registerCalibrationForms(AppContext& ctx)
{
    ctx.forms.registerFactory(QStringLiteral("frmTaratura"), [&ctx] {
        // Always maximised, without close, minimise or maximise buttons.
        return adoptAsMdiChildWithoutControlBox(ctx, new frmTaratura(ctx));
    });
    ctx.forms.registerFactory(QStringLiteral("frmTaraturaAvanzata"), [&ctx] {
        // Maximised, without control box: it closes through its own "&Chiudi".
        return adoptAsMdiChildWithoutControlBox(ctx, new frmTaraturaAvanzata(ctx));
    });
    // A tool window of its own that stays over the main window.
    ctx.forms.registerFactory(QStringLiteral("frmTestTaratura"), [&ctx] { return new frmTestTaratura(ctx, ctx.mainWindow); });
}

}  // namespace velmaro
