#include "main_window/WorkArea.h"

#include <QEvent>
#include <QMdiSubWindow>
#include <QMoveEvent>

#include <algorithm>

namespace velmaro {

WorkArea::WorkArea(QWidget* parent) : QMdiArea(parent)
{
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
    const bool result = QMdiArea::eventFilter(watched, event);
    // A page shown or hidden by code: the range takes it in, or leaves it out.
    if ((type == QEvent::Show || type == QEvent::Hide) && !event->spontaneous())
        if (auto* page = qobject_cast<QMdiSubWindow*>(watched)) measureScrollRange(page);
    return result;
}

}  // namespace velmaro
