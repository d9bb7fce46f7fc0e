#include "main_window/WorkArea.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMoveEvent>
#include <QPointer>

#include <algorithm>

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

WorkArea::WorkArea(QWidget* parent) : QMdiArea(parent)
{
    // When the active page closes, the area activates the next page in this order: here the
    // order of their last activation, so the page that was in front before the closed one came
    // forward. (In the order of opening, the default, it would be the page opened after the
    // closed one, whichever page the user came from.) Ctrl+Tab goes back through the pages in
    // the same order (eventFilter), and Cascata and Affianca lay them out in it.
    setActivationOrder(QMdiArea::ActivationHistoryOrder);
    // A page made active without being maximised over a maximised page (the sensors window
    // over any page): the range takes in every page again, not the maximised page alone.
    // (A maximised page made active has the area measure it by itself; and with no page
    // maximised the area measured them all already.)
    connect(this, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* active) {
        if (!active || active->isMaximized()) return;
        const QList<QMdiSubWindow*> pages = subWindowList();
        if (std::any_of(pages.begin(), pages.end(),
                        [active](QMdiSubWindow* p) { return p != active && p->isVisible() && p->isMaximized(); }))
            measureScrollRange(active);
    });
}

void WorkArea::measureScrollRange(QMdiSubWindow* page)
{
    // QMdiArea measures its range when it sees a page move: the page is said to have moved
    // where it stands. Nothing else follows from it but that the area no longer counts its
    // pages as tiled, which a page shown or hidden brings by itself, and which a maximised
    // page has ended already.
    if (!page || page->mdiArea() != this) return;
    QMoveEvent moved(page->pos(), page->pos());
    QMdiArea::eventFilter(page, &moved);
}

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
    // Ctrl+Tab held goes back through the pages in the order they were in front, as a quick
    // one does: QMdiArea's Tab steps forward in that order, in which the page in front comes
    // last, and so would go round to the page in front longest ago. Its Tab and Shift+Tab
    // change places: Tab goes to the page in front before, and each further Tab one further
    // back; Shift+Tab goes round from the page in front longest ago.
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && (key->modifiers() & Qt::ControlModifier)) {
            QKeyEvent otherWay(type, key->key() == Qt::Key_Tab ? Qt::Key_Backtab : Qt::Key_Tab, key->modifiers(),
                               key->text(), key->isAutoRepeat(), key->count());
            return QMdiArea::eventFilter(watched, &otherWay);
        }
    }
    const bool result = QMdiArea::eventFilter(watched, event);
    // A page shown or hidden by code: the range takes it in, or leaves it out.
    if ((type == QEvent::Show || type == QEvent::Hide) && !event->spontaneous())
        if (auto* page = qobject_cast<QMdiSubWindow*>(watched)) measureScrollRange(page);
    return result;
}

}  // namespace velmaro
