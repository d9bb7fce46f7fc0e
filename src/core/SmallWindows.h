#pragma once
// Registers the help pop-up, the about window and the upgrade notice by name, so the
// main window opens them through the FormRegistry.

#include "core/AppContext.h"
#include "core/SysInfo.h"

namespace velmaro {

// sysInfo: where the about window looks for the system-information program.
void registerSmallWindows(AppContext& ctx, SysInfoLocator sysInfo = SysInfoLocator::fromEnvironment());

}  // namespace velmaro
