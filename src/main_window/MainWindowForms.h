#pragma once
// The factories of the windows of this folder, by name: "frmMDImain" (created and
// loaded; the caller shows it), "frmImpostazioni", and the sensors, reset and fuel
// choice windows ("frmSensori", "frmResetECU", "frmSceltaMetanoGas"). The windows of
// the later subsystems register themselves.

#include <functional>

namespace velmaro {

struct AppContext;
class LinkPort;

// The main window works on the ECU link of the context (ctx.link, with ctx.image);
// when the context has none yet, the main window creates them and owns them.
void registerMainWindowForms(AppContext& ctx);

// For tests: the main window on the given port control, and the settings window's
// probe of COM<n> (null for the real probe).
void registerMainWindowForms(AppContext& ctx, LinkPort& port, std::function<bool(int)> probe = {});

}  // namespace velmaro
