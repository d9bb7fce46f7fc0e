#pragma once
// Registers the help pop-up, the about window and the upgrade notice by name, so the
// main window opens them through the FormRegistry.

#include "core/AppContext.h"
#include "core/SysInfo.h"
#include "core/frmAbout.h"

#include <functional>

namespace velmaro {

struct SmallWindowsSetup {
    TestoLingua testo;                  // captions of the user's language
    std::function<int()> indiceLingua;  // the language index chosen at start-up
    QString NomeProgramma;
    QString VersioneProgramma;
    SysInfoLocator sysInfo = SysInfoLocator::fromEnvironment();
};

void registerSmallWindows(AppContext& ctx, SmallWindowsSetup setup);

}  // namespace velmaro
