#pragma once
// The factories of the calibration windows, by name: "frmTaratura" and
// "frmTaraturaAvanzata" (child windows of the main window; creating one runs its load)
// and "frmTestTaratura" (a tool window of its own). Registered after the main window's, they replace any window of the same name.

namespace velmaro {

struct AppContext;

void registerCalibrationForms(AppContext& ctx);

}  // namespace velmaro
