#pragma once
// Ending the program from inside a window, and closing a window by name.

#include <QString>

namespace velmaro {

struct AppContext;

// Ends the program at once: no further window event runs, so no window's unload
// takes place (ProgramState::programEnding tells the windows destroyed with the main
// window). Uses the context's endProgram when set, else leaves the event loop.
void endProgram(AppContext& ctx);

// Closes the open window of that name (its sub-window when it is an MDI child).
void closeForm(AppContext& ctx, const QString& name);

}  // namespace velmaro
