#pragma once
// Child windows of the main window: a window created by name becomes a sub-window of
// the main window's MDI area, and closing it destroys it.

class QWidget;

namespace velmaro {

struct AppContext;

// Puts a freshly created window into the main window's MDI area (when the main
// window exists) and makes closing destroy it; returns the window.
QWidget* adoptAsMdiChild(AppContext& ctx, QWidget* window);

}  // namespace velmaro
