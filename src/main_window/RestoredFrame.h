#pragma once
// The main window on screen: it opens maximised, with a normal geometry of its own inside
// the screen's available area for when the user restores it (a window manager puts its own
// frame, title bar included, around that geometry); and once it is back in the normal state
// its whole frame is kept inside the available area.

#include "core/ChildWindow.h"  // frameInside

#include <QRect>

class QWidget;

namespace velmaro {

// Keeps the window's frame inside its screen's available area whenever the window comes
// back to the normal state from the maximised or full-screen state. A window without a
// frame (no window manager) and a geometry set while the window is in the normal state
// are left as they are. The keeper lives as long as the window.
void keepRestoredFrameOnScreen(QWidget& window);

// The main window's geometry when it is not maximised: a tenth smaller than the available
// area each way and centred in it, so that a window manager's title bar and borders lie on
// the screen around it; never smaller than the window's smallest size, nor larger than
// the area.
QRect normalGeometryIn(const QRect& available, const QSize& minimum);

// Readies the window, before it is first shown, to be shown maximised: its normal geometry
// (normalGeometryIn), which a window manager gives back when the user restores it, and then
// the maximised state. Only a window manager grants that state: without one (a workshop
// kiosk, a bare X server: nothing frames the window; the display tells, windowManagerRunning)
// the window takes the available area itself once it is on screen, unless its geometry was
// set meanwhile. Restored later, its
// frame stays on the screen (keepRestoredFrameOnScreen).
void readyToShowMaximised(QWidget& window);

}  // namespace velmaro
