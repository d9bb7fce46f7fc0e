#pragma once
// Pages that stay maximised over the work area (MaximisedWindow), and what keeps them so.
// The machinery, its triggers and what stops each from echoing are in MaximisedPage.cpp.
//
// Load-bearing: the work area has QMdiArea::DontMaximizeSubWindowOnActivation (the main
// window sets it). Without it the area restores the maximised page it leaves and maximises
// the page it activates, and the keepers of the two pages spin, each putting its own back.

#include "core/ChildWindow.h"  // a page is a child window: windowFrame, bringToFront, broughtToFrontEvent

#include <QWidget>

class QMdiArea;

namespace velmaro {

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

// A child window that stays maximised: when it is shown, or brought to the front
// (broughtToFrontEvent), it sets itself maximised, visible and focused (keepMaximised);
// whenever it is resized, its state changes or its contents change, it does the same once
// the change is over (keepMaximisedLater).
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
