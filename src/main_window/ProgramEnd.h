#pragma once
// Ending the program from inside a window, and the tidying the main window's
// unload does last.

#include <QString>

namespace velmaro {

struct AppContext;

// Ends the program at once: no further window event runs, so no window's unload
// takes place. Uses the context's endProgram when set, else leaves the event loop.
void endProgram(AppContext& ctx);

// Removes the tray icon and gives the main window back its own event handling
// ("ShellTrayRemove", "SganciaProcFinestra"); nothing to do while no tray icon is shown.
void removeTrayIcon(AppContext& ctx);

// Closes the open window of that name (its sub-window when it is an MDI child).
void closeForm(AppContext& ctx, const QString& name);

}  // namespace velmaro
