#pragma once
// The main window's restored frame on screen. The window opens maximised; its restored
// (un-maximised) geometry is the screen's available area. A window manager puts its own
// frame, title bar included, around that area, so that the title bar with its buttons
// would lie above the screen. Once the window is in the normal state, this moves (and
// where needed shrinks) it until its whole frame lies inside the available area.

#include "core/ChildWindow.h"  // frameInside

#include <QRect>

class QWidget;

namespace velmaro {

// Keeps the window's frame inside its screen's available area whenever the window comes
// back to the normal state from the maximised or full-screen state. A window without a
// frame (no window manager) and a geometry set while the window is in the normal state
// are left as they are. The keeper lives as long as the window.
void keepRestoredFrameOnScreen(QWidget& window);

}  // namespace velmaro
