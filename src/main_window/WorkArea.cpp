#include "main_window/WorkArea.h"

#include <QEvent>
#include <QMdiSubWindow>
#include <QPointer>

namespace velmaro {

namespace {

bool takesFocus(const QWidget* w, const QWidget* page)
{
    return (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(page);
}

// The control of the page that gets the keyboard focus: the one the page keeps its focus in,
// or else its first control in the order Tab goes through them; nullptr when it has none.
QWidget* controlOfPage(QWidget* page)
{
    QWidget* kept = page->focusWidget();
    if (kept && kept != page && page->isAncestorOf(kept) && takesFocus(kept, page)) return kept;
    // The focus chain runs through the whole main window, round to the page again.
    for (QWidget* w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain())
        if (page->isAncestorOf(w) && takesFocus(w, page)) return w;
    return nullptr;
}

// A frame holding the keyboard focus itself, while its page is shown, passes it on to the
// page. Not while the frame is being moved or sized from its menu (it grabs the mouse and
// takes the arrow keys then), nor while it is minimised or shaded (its page is hidden).
void passFocusToPage(QMdiSubWindow* frame)
{
    if (!frame || !frame->hasFocus() || QWidget::mouseGrabber() == frame || frame->isMinimized() ||
        frame->isShaded())
        return;
    QWidget* page = frame->widget();
    if (!page || !page->isVisible()) return;
    if (QWidget* control = controlOfPage(page)) control->setFocus(Qt::OtherFocusReason);
}

}  // namespace

bool WorkArea::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (pageSwitchingLocked_ && (type == QEvent::KeyPress || type == QEvent::KeyRelease)) {
        // Not seen by the area's page switching: the key reaches the page untouched.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && isAncestorOf(widget)) return false;
    }
    // The area gives the focus to a frame itself when the page's own focus widget takes no
    // focus (the page itself, given the focus while another window was the active one): what
    // the user typed would then go nowhere. Once the change under way is over, it goes on
    // into the page.
    if (type == QEvent::FocusIn)
        if (auto* frame = qobject_cast<QMdiSubWindow*>(watched); frame && frame->mdiArea() == this)
            QMetaObject::invokeMethod(
                this, [frame = QPointer<QMdiSubWindow>(frame)] { passFocusToPage(frame); }, Qt::QueuedConnection);
    return QMdiArea::eventFilter(watched, event);
}

}  // namespace velmaro
