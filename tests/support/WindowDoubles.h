#pragma once
// Doubles of the windows of the later subsystems (map sets, archive, calibration) for
// tests of the main window alone: the real names, made as the program makes the real
// windows (a child of the work area, a dialog over the main window, a tool window of its
// own), and of what the main window and its link supervision reach by name, the real
// types. The program registers the real windows (src/app/Forms.cpp); tests/app checks
// that it does.

#include "core/MaximisedPage.h"

#include <QString>

namespace velmaro {

struct AppContext;
class VbTimer;

namespace test {

namespace doubles {

// The vehicle configuration: the menus set its Tag ("1" guided, "3" advanced calibration);
// the link supervision arms its TimerRitardo (800 ms) for the re-read offer.
class frmConfigCentralina : public MaximisedWindow {
    Q_OBJECT
    Q_PROPERTY(QString Tag MEMBER Tag)
public:
    explicit frmConfigCentralina(QWidget* parent = nullptr);
    QString Tag;
    VbTimer* TimerRitardo;
};

}  // namespace doubles

// Registers "frmConfigCentralina" (the double above), and "frmSalvaConfigurazione",
// "frmExportData" (children of the work area), "frmDelMappatura" (a dialog over the main
// window) and "frmTestTaratura" (a tool window of its own), which the main window only
// opens and closes by name.
void registerWindowDoubles(AppContext& ctx);

}  // namespace test

}  // namespace velmaro
