#pragma once
// Child windows of the main window: a window shown in the MDI area lives inside a
// QMdiSubWindow, so state changes and closing act on that frame when there is one.

class QWidget;

namespace velmaro {

// The frame that stands for the window on screen: its MDI sub-window, else itself.
QWidget* windowFrame(QWidget* window);

// "Unload": closes the window (and its MDI frame).
void unloadWindow(QWidget* window);

// The resize handler of a window that cannot be restored or minimised: sets it
// maximised, visible and focused again. Called from the window's show and resize
// events; the first call also watches the state of its MDI frame, since a minimised
// frame hides the window without resizing it. Re-entry from the resize it causes is
// ignored.
void keepMaximised(QWidget* window);

}  // namespace velmaro
