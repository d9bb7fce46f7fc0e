#pragma once
// The main window's work area: the pages (MDI child windows) in their frames. Its own keys
// bring another page to the front (Ctrl+Tab, Ctrl+Shift+Tab and the Ctrl release that ends
// such a round): Ctrl+Tab, quick or with Ctrl held, the page that was in front before, and
// each further Tab with Ctrl held one further back; Ctrl+Shift+Tab held the other way round,
// from the page in front longest ago. While page switching is locked (a calibration runs)
// these keys do nothing, and the page in front stays there. The keys go on to the page as any
// other key does.
//
// The keyboard focus goes with the page in front into one of its controls, never resting on
// the page's frame. When the page in front closes, the page that was in front before it came
// forward comes back.
//
// It scrolls to every page that is not maximised (the sensors window, wider than the area on
// a 1024-pixel screen): QMdiArea measures its scroll range when a page moves or is resized,
// and when a maximised page becomes the active one, then from that page alone. A page shown,
// hidden, or made active without being maximised would leave the range as the last of those
// left it: over a maximised page, only as wide as that page.

#include <QMdiArea>

namespace velmaro {

class WorkArea : public QMdiArea {
public:
    explicit WorkArea(QWidget* parent = nullptr);

    void setPageSwitchingLocked(bool locked) { pageSwitchingLocked_ = locked; }
    bool pageSwitchingLocked() const { return pageSwitchingLocked_; }

protected:
    // The area watches the key events of its pages to switch between them, and their moves,
    // resizes, showing and hiding for its scroll range.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Has QMdiArea measure its scroll range again, over the pages as they stand now.
    void measureScrollRange(QMdiSubWindow* page);

    bool pageSwitchingLocked_ = false;
};

}  // namespace velmaro
