#pragma once
// The windows the program can open by name. Each subsystem that builds windows adds one
// line to registerForms() calling its own registration function; the stand-ins below
// are registered only for names that nobody else registered.

namespace velmaro {

struct AppContext;

void registerForms(AppContext& ctx);

// Stand-ins for windows whose subsystems are not built yet, each only when no real
// factory is registered under its name: "frmMDImain" (an empty main window) and
// "frmSensori" (an empty sensors window).
void registerStandIns(AppContext& ctx);

}  // namespace velmaro
