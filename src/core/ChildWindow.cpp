#include "core/ChildWindow.h"

#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScrollBar>
#include <QScreen>
#include <QEvent>
#include <QWidget>
#include <QWindowStateChangeEvent>
#include <algorithm>

namespace velmaro {

namespace {

// Makes a frame follow the window inside it: when the window is destroyed the frame
// closes too, when the window is hidden (closed without being destroyed) the frame hides,
// and when the window is shown again the frame shows again. Closing and hiding happen once
// the events of the closing have run, so the frame's own close, which closes the window
// first, and its minimising, which hides it, are left alone.
class FrameFollowsWindow : public QObject {
public:
    FrameFollowsWindow(QMdiSubWindow* frame, QWidget* window) : QObject(frame), frame_(frame), window_(window)
    {
        window->installEventFilter(this);
        connect(window, &QObject::destroyed, frame, [frame] {
            QMetaObject::invokeMethod(frame, [frame] {
                if (frame->widget()) return;
                frame->setAttribute(Qt::WA_DeleteOnClose);
                frame->close();
            }, Qt::QueuedConnection);
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_ && event->type() == QEvent::HideToParent)
            QMetaObject::invokeMethod(this, [this] { followHide(); }, Qt::QueuedConnection);
        // Shown again by code that knows nothing of frames: its frame comes back with it.
        if (watched == window_ && event->type() == QEvent::ShowToParent && frame_->isHidden()) frame_->show();
        return false;
    }

private:
    void followHide()
    {
        if (!window_ || frame_->widget() != window_) return;
        if (frame_->isHidden() || frame_->isMinimized() || frame_->isShaded()) return;
        if (window_->isHidden()) frame_->hide();
    }

    QMdiSubWindow* frame_;
    QPointer<QWidget> window_;
};

// The page that was below a frame that closes or hides becomes the active page where the
// work area left none active: it activates none when a page hides, nor on a close when the
// page next in its order of activation is hidden (the sensors window closed earlier).
class PageBelowTakesOver : public QObject {
public:
    explicit PageBelowTakesOver(QMdiSubWindow* frame) : QObject(frame) { frame->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide)
            if (QPointer<QMdiArea> area = static_cast<QMdiSubWindow*>(parent())->mdiArea())
                QMetaObject::invokeMethod(area, [area] { activateTopPage(area); }, Qt::QueuedConnection);
        return false;
    }

private:
    static void activateTopPage(QMdiArea* area)
    {
        // The current page rather than the active one: the same, but for while another
        // program has the focus.
        QMdiSubWindow* current = area ? area->currentSubWindow() : nullptr;
        if (!area || (current && current->isVisible() && !current->isMinimized())) return;
        const QList<QMdiSubWindow*> stack = area->subWindowList(QMdiArea::StackingOrder);
        for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
            if ((*it)->isHidden() || (*it)->isMinimized() || !(*it)->widget() || (*it)->widget()->isHidden()) continue;
            area->setActiveSubWindow(*it);
            return;
        }
    }
};

// Centres its window at every show, before the window is on screen.
class CentreOnShow : public QObject {
public:
    explicit CentreOnShow(QWidget* window) : QObject(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && !event->spontaneous() && watched == parent())
            centreWindow(static_cast<QWidget*>(watched));
        return false;
    }
};
}  // namespace

QRect frameInside(const QRect& frame, const QRect& area)
{
    const QSize size = frame.size().boundedTo(area.size());
    const int x = std::clamp(frame.x(), area.left(), area.right() + 1 - size.width());
    const int y = std::clamp(frame.y(), area.top(), area.bottom() + 1 - size.height());
    return QRect(QPoint(x, y), size);
}

void centreWindow(QWidget* window)
{
    if (!window) return;
    QScreen* screen = window->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect work = screen->availableGeometry();
    QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    const QRect around = owner && owner->isVisible() ? owner->frameGeometry() : work;
    if (!window->testAttribute(Qt::WA_Resized)) window->adjustSize();
    const QSize size = window->frameGeometry().size();
    const QPoint centred(around.center().x() - size.width() / 2, around.center().y() - size.height() / 2);
    window->move(frameInside(QRect(centred, size), work).topLeft());
}

void centreWhenShown(QWidget* window)
{
    if (window) new CentreOnShow(window);
}

QWidget* windowFrame(QWidget* window)
{
    if (!window) return nullptr;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) return sub;
    return window;
}

QWidget* addToMdiArea(QWidget* mainWindow, QWidget* window)
{
    QMdiArea* area = mainWindow ? mainWindow->findChild<QMdiArea*>() : nullptr;
    if (!area || !window) return window;
    QMdiSubWindow* frame = area->addSubWindow(window);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    new FrameFollowsWindow(frame, window);
    new PageBelowTakesOver(frame);
    return window;
}

void setControlBox(QWidget* window, ControlBox box)
{
    auto* sub = window ? qobject_cast<QMdiSubWindow*>(window->parentWidget()) : nullptr;
    if (!sub) return;
    Qt::WindowFlags flags = Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    // The frame's menu would offer what its buttons do: with the close button it offers closing only.
    if (box == ControlBox::CloseOnly) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    sub->setWindowFlags(flags);
}

void unloadWindow(QWidget* window)
{
    if (!window) return;
    QWidget* frame = windowFrame(window);
    if (frame != window) {
        frame->setAttribute(Qt::WA_DeleteOnClose);
        frame->close();
    } else {
        window->close();
    }
}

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
    if (!sub->isMaximized() && !record.maximisedMode()) return Needs::RestoreThenMaximise;
    const QMdiArea* area = sub->mdiArea();
    // In the middle of the work area's own resize: the frame says maximised again once it is over.
    if (!area || !sub->isMaximized()) return Needs::Nothing;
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

void keepMaximised(QWidget* window, Focus focus)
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

void keepMaximised(QWidget* window) { keepMaximised(window, Focus::Take); }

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
            keepMaximised(w, Focus::OnlyIfChanged);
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

void bringToFront(QWidget* window)
{
    if (!window) return;
    QWidget* frame = windowFrame(window);
    auto* sub = qobject_cast<QMdiSubWindow*>(frame);
    // A minimised frame comes back in its normal state (a page that is always maximised
    // maximises itself again).
    if (sub && sub->isMinimized()) sub->showNormal();
    frame->show();
    window->show();
    frame->raise();
    if (sub && sub->mdiArea()) sub->mdiArea()->setActiveSubWindow(sub);
    // Already the active page, it was not activated again: it takes its state now.
    if (dynamic_cast<MaximisedWindow*>(window)) keepMaximised(window);
    frame->activateWindow();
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
