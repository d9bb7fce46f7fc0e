#pragma once
// The main window's work area: the pages (MDI child windows) in their frames. Its own keys
// bring another page to the front (Ctrl+Tab, Ctrl+Shift+Tab and the Ctrl release that ends
// such a round); while page switching is locked (a calibration runs) these keys do nothing,
// and the page in front stays there. The keys go on to the page as any other key does.
// The keyboard focus goes with the page in front into one of its controls, never resting on
// the page's frame.

#include <QMdiArea>

namespace velmaro {

class WorkArea : public QMdiArea {
public:
    using QMdiArea::QMdiArea;

    void setPageSwitchingLocked(bool locked) { pageSwitchingLocked_ = locked; }
    bool pageSwitchingLocked() const { return pageSwitchingLocked_; }

protected:
    // The area watches the key events of its pages to switch between them.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool pageSwitchingLocked_ = false;
};

}  // namespace velmaro
