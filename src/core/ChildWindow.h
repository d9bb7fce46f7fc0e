#pragma once
// Child windows of the main window: a window shown in the MDI area lives inside a
// QMdiSubWindow, so state changes and closing act on that frame when there is one.

#include <QEvent>
#include <QWidget>

namespace velmaro {

// The frame that stands for the window on screen: its MDI sub-window, else itself.
QWidget* windowFrame(QWidget* window);

// Puts a child window into the MDI area of the main window, when it has one; the
// frame goes with the window: it closes when the window is destroyed and hides when the
// window is hidden, whatever closed it. Returns the window.
QWidget* addToMdiArea(QWidget* mainWindow, QWidget* window);

// The buttons on the frame of a child window in the work area: none (no control box:
// it closes only through its own buttons), or only the close button.
enum class ControlBox { None, CloseOnly };
void setControlBox(QWidget* window, ControlBox box);

// The frame moved, and made smaller where it is larger than the area, to lie wholly
// inside the area; a frame already inside it is returned as it is.
QRect frameInside(const QRect& frame, const QRect& area);

// Centres a top-level window on the window of its parent when that is shown, else on the
// screen's work area, and keeps it inside that work area: windows place themselves, so
// they open centred with or without a window manager.
void centreWindow(QWidget* window);

// Centres the window (centreWindow) each time it is shown.
void centreWhenShown(QWidget* window);

// "Unload": closes the window (and its MDI frame).
void unloadWindow(QWidget* window);

// A menu's "bring to the front": shows the window and its frame, restores a minimised
// frame, makes it the active page of the work area, and sends the window
// broughtToFrontEvent() before its frame takes the focus.
void bringToFront(QWidget* window);

// The event bringToFront sends the window it has put in front: a window that keeps a state
// of its own takes it then (a page that stays maximised is maximised again:
// core/MaximisedPage.h), also when it was the active page already and so was not activated
// again.
QEvent::Type broughtToFrontEvent();

}  // namespace velmaro
