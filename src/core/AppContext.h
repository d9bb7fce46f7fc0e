#pragma once
// Everything the windows share for the whole run, created once by Main and handed to
// every window; tests build a fresh one. No hidden singletons.

#include "core/FormRegistry.h"
#include "core/ProgramState.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"

#include <functional>

namespace velmaro {

// Objects owned by higher subsystems, reached through the context.
class ConnSeriale;  // ecu_link: the serial conversation with the ECU
class EcuImage;     // ecu_link: the PC-side image of the ECU

struct AppContext {
    AppContext(Paths p, Dialogs& d) : paths(std::move(p)), dialogs(d) {}

    Paths paths;
    Dialogs& dialogs;
    ProgramState state;
    FormRegistry forms;

    // Set up by Main (and by tests) once those objects exist.
    EcuImage* image = nullptr;
    ConnSeriale* link = nullptr;
    QWidget* mainWindow = nullptr;  // frmMDImain

    // Ends the program at once, without any further window event (Main sets it;
    // tests record the call instead).
    std::function<void()> endProgram;
};

}  // namespace velmaro
