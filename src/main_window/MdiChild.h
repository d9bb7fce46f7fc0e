#pragma once
// Child windows of the main window: a window created by name becomes a sub-window of
// the main window's MDI area, and closing it destroys it.

class QWidget;

namespace velmaro {

struct AppContext;

// Puts a freshly created window into the main window's MDI area (when the main
// window exists) and makes closing destroy it; returns the window.
QWidget* adoptAsMdiChild(AppContext& ctx, QWidget* window);

// The same for a window without control box: its frame keeps its title bar but has no
// close, minimise or maximise button, so it closes only through its own button or by code.
QWidget* adoptAsMdiChildWithoutControlBox(AppContext& ctx, QWidget* window);

}  // namespace velmaro
