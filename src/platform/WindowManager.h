#pragma once
// Whether a window manager runs where the program's windows are shown: something that
// frames top-level windows, places them and grants them the maximised state. Without one
// (a bare X server, as on a workshop kiosk) a window gets neither frame nor maximised
// state unless it takes them itself.

#include <cstdint>

class QWidget;
struct xcb_connection_t;

namespace velmaro {

// On X11: whether a window manager has announced itself on the screen of the window (a
// window shown on the X display), as window managers do (the EWMH's
// _NET_SUPPORTING_WM_CHECK). On any other platform (offscreen, Wayland) the platform places
// and maximises windows itself: true.
bool windowManagerRunning(QWidget& window);

// The same for the screen whose root window is root, on an X connection: the root window
// carries _NET_SUPPORTING_WM_CHECK naming a window of the manager, and that window carries
// the same property naming itself. A property left behind by a manager that has gone
// (naming a window that no longer exists, or one without the property) is no manager.
bool windowManagerRunning(xcb_connection_t* connection, std::uint32_t root);

}  // namespace velmaro
