#include "core/MaximisedPage.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScrollBar>
#include <QWidget>
#include <QWindowStateChangeEvent>

namespace velmaro {

// A page kept maximised (keepMaximised) is put in its state again (putInMaximisedState) on
// each of these triggers, "later" meaning once the events under way have run
// (keepMaximisedLater). The machinery's own steps cause some of them: the last column says
// why that comes to an end.
//
// Trigger                           Why                                   What stops the echo
// --------------------------------  ------------------------------------  --------------------------------------
// MaximisedWindow shown; brought    opened, or brought forward while      puttingInState while it acts; a page
// to the front (bringToFront's      already the active page               maximised at its size needs Nothing
// event)
//
// MaximisedWindow resized, later    the area restores and places its      at the area's size it needs Nothing,
//                                   pages one by one, and resizes         and Nothing amid the area's own resize
//                                   maximised ones
//
// MaximisedWindow LayoutRequest,    its contents, and with them its       its own PlaceOverTheArea leaves it at
// later                             smallest size, changed                maximisedGeometry: Nothing
//
// no longer maximised, later (the   minimised or restored by the area or  the change of its own showNormal comes
// page's WindowStateChange event,   by code; the frame sets its geometry  back once it is maximised again:
// the frame's windowStateChanged    after it says so                      Nothing
// signal)
//
// the frame moved while last put    the area's arrangements and state     puttingInState for its own
// maximised (FrameRecord), later    changes, in another order on a busy   setGeometry; the area's scrolling
//                                   machine, left it away from the top    moves it along with maximisedGeometry:
//                                   left                                  Nothing
//
// the area activated the frame,     a page left below may have lost its   restoreThenMaximise activates the page
// later                             state meanwhile                       in front again, which is maximised:
//                                                                         Nothing
//
// pagesPlaced (Cascata, Affianca),  a placed page may still say           placed is cleared once it is maximised
// later                             maximised                             again
//
// The frame's own WindowStateChange event, which FrameRecord watches, only records
// maximisedMode and triggers nothing; for the same change the frame emits its
// windowStateChanged signal, the trigger above.

namespace {

// What a frame of a page that stays maximised keeps about itself, in one place: made the
// first time the page is kept maximised, and gone with the frame.
class FrameRecord : public QObject {
public:
    // The frame's record, or nullptr when the page was never kept maximised.
    static FrameRecord* of(const QWidget* frame)
    {
        for (QObject* child : frame->children())
            if (auto* record = dynamic_cast<FrameRecord*>(child)) return record;
        return nullptr;
    }

    // The frame's record, made on the first call, which also starts to watch the frame.
    static FrameRecord& watch(QWidget* window, QWidget* frame)
    {
        if (FrameRecord* record = of(frame)) return *record;
        return *new FrameRecord(window, frame);
    }

    // Whether the frame was last put in the maximised state. The work area's own resize of a
    // maximised page drops the page's maximised flag while the page lays itself out, without
    // a change of state, and the frame puts the flag back itself once its resize is over. A
    // page that took that moment for a restored page and maximised itself again would start
    // the work area's layout over, without end where the area's scroll bars come and go.
    bool maximisedMode() const { return maximisedMode_; }

    // Placed by the work area (Cascata, Affianca) since the page was last maximised: it may
    // still say maximised, but it stands where it was placed.
    bool placed = false;

    // The page is being put in its state: what that causes does not start it again.
    bool puttingInState = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent() && event->type() == QEvent::WindowStateChange &&
            !static_cast<QWindowStateChangeEvent*>(event)->isOverride())
            recordState();
        // A maximised frame moved otherwise than by the area's scrolling (the area's own
        // arrangements and state changes, when their steps come in another order on a busy
        // machine) would stand away from the area: it is put back once the change is over.
        // (A frame moved by code has dropped its maximised flag until its own handler of the
        // move puts it back: the state it was last put in tells.)
        if (watched == parent() && event->type() == QEvent::Move && !puttingInState && window_ &&
            maximisedMode_)
            keepMaximisedLater(window_);
        return false;
    }

private:
    FrameRecord(QWidget* window, QWidget* frame) : QObject(frame), window_(window)
    {
        recordState();
        frame->installEventFilter(this);
        auto* sub = qobject_cast<QMdiSubWindow*>(frame);
        if (!sub) return;
        // Once the change is over: a frame that is being minimised or restored sets its
        // geometry after it says so.
        QObject::connect(sub, &QMdiSubWindow::windowStateChanged, window,
                         [window](Qt::WindowStates, Qt::WindowStates now) {
                             if (!(now & Qt::WindowMaximized)) keepMaximisedLater(window);
                         });
        // A page left below another one may have lost its state meanwhile (restored by the
        // work area, minimised by code): it is maximised again when it comes back.
        if (QMdiArea* area = sub->mdiArea())
            QObject::connect(area, &QMdiArea::subWindowActivated, window, [window, sub](QMdiSubWindow* active) {
                if (active == sub) keepMaximisedLater(window);
            });
    }

    void recordState() { maximisedMode_ = static_cast<QWidget*>(parent())->windowState().testFlag(Qt::WindowMaximized); }

    bool maximisedMode_ = false;
    QPointer<QWidget> window_;
};

// Where the work area puts a maximised page: at the area's top left, which the area's
// scrolling moves with every page; at the area's size, or the page's smallest size where
// that is larger (the area then scrolls).
QRect maximisedGeometry(const QMdiSubWindow* frame, const QMdiArea* area)
{
    const QPoint topLeft(-area->horizontalScrollBar()->value(), -area->verticalScrollBar()->value());
    return {topLeft, area->viewport()->size().expandedTo(frame->minimumSizeHint())};
}

// What a page needs to be a maximised page again.
enum class Needs { Nothing, PlaceOverTheArea, RestoreThenMaximise };

Needs whatItNeeds(QWidget* window, QWidget* frame, const FrameRecord& record)
{
    if (frame->isHidden() || window->isHidden() || frame->isMinimized()) return Needs::RestoreThenMaximise;
    auto* sub = qobject_cast<QMdiSubWindow*>(frame);
    if (!sub) return frame->isMaximized() ? Needs::Nothing : Needs::RestoreThenMaximise;
    // Not maximised, and not last put so: restored (by the work area, by code, from its menu).
    const bool restored = !sub->isMaximized() && !record.maximisedMode();
    if (restored) return Needs::RestoreThenMaximise;
    // Not maximised, but last put so: in the middle of the work area's own resize, which drops
    // the flag while the page lays itself out; the frame says maximised again once it is over.
    const bool amidTheAreasOwnResize = !sub->isMaximized();
    const QMdiArea* area = sub->mdiArea();
    if (!area || amidTheAreasOwnResize) return Needs::Nothing;
    // Placed by the work area after it was maximised: maximised in name only. (Where it
    // stands cannot tell that: a placed page may stand where a maximised one would.)
    if (record.placed) return Needs::RestoreThenMaximise;
    // The page's smallest size changed since the area last sized it (its texts, its
    // contents shown late): the area sizes a maximised page only when it changes size itself.
    // Nor does it move one that stands away from its top left.
    return sub->geometry() == maximisedGeometry(sub, area) ? Needs::Nothing : Needs::PlaceOverTheArea;
}

// The focus goes with the page in front: a page below that keeps its state does not take
// it from the page over it.
void focusIfInFront(QWidget* window, QWidget* frame)
{
    auto* sub = qobject_cast<QMdiSubWindow*>(frame);
    QMdiArea* area = sub ? sub->mdiArea() : nullptr;
    if (!area || !area->currentSubWindow() || area->currentSubWindow() == sub) {
        frame->activateWindow();
        window->setFocus();
    }
}

// Restores the frame and maximises it again; the page that was active, over this one,
// stays active and in front.
void restoreThenMaximise(QWidget* window, QWidget* frame)
{
    auto* sub = qobject_cast<QMdiSubWindow*>(frame);
    QMdiArea* area = sub ? sub->mdiArea() : nullptr;
    const QPointer<QMdiSubWindow> current = area ? area->currentSubWindow() : nullptr;
    // Straight from minimised to maximised a frame would keep its minimised size, and
    // one maximised in name only would stay where it was placed.
    if (frame->isMinimized() || frame->isMaximized()) frame->showNormal();
    if (!frame->isMaximized()) frame->showMaximized();
    if (!frame->isVisible()) frame->show();
    // A minimised frame hid the window inside it; maximised again, it shows it again.
    if (frame != window && window->isHidden()) window->show();
    if (current && current != sub && current->isVisible() && !current->isMinimized() &&
        area->currentSubWindow() != current)
        area->setActiveSubWindow(current);
}

enum class Focus { Take, OnlyIfChanged };

// Does what the page needs to be a maximised page again (whatItNeeds), and gives it the
// focus when asked to, or when it had to be restored and maximised.
void putInMaximisedState(QWidget* window, Focus focus)
{
    if (!window) return;
    QWidget* frame = windowFrame(window);
    FrameRecord& record = FrameRecord::watch(window, frame);
    if (record.puttingInState) return;
    const Needs needs = whatItNeeds(window, frame, record);
    // A page already maximised at its size changes nothing, so that the work area's own
    // layout, which resizes every maximised page, comes to an end.
    if (needs == Needs::Nothing) {
        if (focus == Focus::Take) focusIfInFront(window, frame);
        return;
    }
    record.puttingInState = true;
    if (needs == Needs::PlaceOverTheArea) {
        auto* sub = static_cast<QMdiSubWindow*>(frame);
        sub->setGeometry(maximisedGeometry(sub, sub->mdiArea()));
    } else {
        restoreThenMaximise(window, frame);
        record.placed = false;
    }
    if (focus == Focus::Take || needs == Needs::RestoreThenMaximise) focusIfInFront(window, frame);
    record.puttingInState = false;
}

}  // namespace

void keepMaximised(QWidget* window) { putInMaximisedState(window, Focus::Take); }

void keepMaximisedLater(QWidget* window)
{
    QPointer<QWidget> w(window);
    QMetaObject::invokeMethod(
        window,
        [w] {
            // Not for a window closed or hidden meanwhile (a minimised frame hides its window).
            if (!w) return;
            QWidget* frame = windowFrame(w);
            if (frame->isHidden() || (w->isHidden() && !frame->isMinimized())) return;
            putInMaximisedState(w, Focus::OnlyIfChanged);
        },
        Qt::QueuedConnection);
}

void pagesPlaced(QMdiArea* area)
{
    if (!area) return;
    for (QMdiSubWindow* frame : area->subWindowList()) {
        FrameRecord* record = FrameRecord::of(frame);
        if (!record || !frame->widget() || !frame->isVisible()) continue;
        record->placed = true;
        keepMaximisedLater(frame->widget());
    }
}

void MaximisedWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    keepMaximised(this);
}

void MaximisedWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Once the resize is over: the work area restores and places its pages (Cascata,
    // Affianca) one after the other, and a page maximised in the middle of that would be
    // placed again after it, maximised in name only.
    if (isVisible()) keepMaximisedLater(this);
}

bool MaximisedWindow::event(QEvent* event)
{
    // Brought to the front: already the active page, it was not activated again, and takes
    // its state now.
    if (event->type() == broughtToFrontEvent()) {
        keepMaximised(this);
        return true;
    }
    // Decided before the base class runs, which deletes this window on DeferredDelete.
    const bool layout = event->type() == QEvent::LayoutRequest;
    const bool result = QWidget::event(event);
    // Its contents changed, and with them perhaps its smallest size.
    if (layout && isVisible()) keepMaximisedLater(this);
    return result;
}

void MaximisedWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Once the change is over (a frame being minimised passes its state on first).
    if (event->type() == QEvent::WindowStateChange && isVisible() && !(windowState() & Qt::WindowMaximized))
        keepMaximisedLater(this);
}

}  // namespace velmaro
