#pragma once
// Child windows of the main window: a window shown in the MDI area lives inside a
// QMdiSubWindow, so state changes and closing act on that frame when there is one.

#include <QWidget>

class QMdiArea;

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
// frame, and makes it the active page of the work area, in the state it always has (a
// window that stays maximised is maximised again).
void bringToFront(QWidget* window);

// Keeps a window that cannot be restored or minimised maximised, visible and focused:
// - maximised at the size the work area gives it (the area's size, or the page's smallest
//   size where larger: the area scrolls), or amid the area's own resize: nothing changes;
// - its smallest size changed: resized to it;
// - hidden, minimised, restored, or placed by the area (pagesPlaced): restored and
//   maximised again; the page that was active stays active and in front;
// - the focus goes to it only when it is the current page, or none is;
// - what it causes does not start it again for the same page.
// The first call watches the frame's state and activation: a page left below another
// may lose its state meanwhile, and a minimised frame hides the window without resizing it.
void keepMaximised(QWidget* window);
// The same once the events under way have run (a frame being minimised, restored or placed
// sets its geometry after it reports the change); it takes the focus only when it changed
// something; nothing for a window closed or hidden meanwhile.
void keepMaximisedLater(QWidget* window);

// The work area has just placed its pages (Cascata, Affianca): each page kept maximised is
// restored and maximised again once the events under way have run. Only what placed a page
// knows it: the area's scrolling moves every page with it as well.
void pagesPlaced(QMdiArea* area);

// A child window that stays maximised: when it is shown it sets itself maximised, visible
// and focused (keepMaximised); whenever it is resized, its state changes or its contents
// change, it does the same once the change is over (keepMaximisedLater).
class MaximisedWindow : public QWidget {
public:
    using QWidget::QWidget;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
};

}  // namespace velmaro
