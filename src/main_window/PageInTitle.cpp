/*
 * Rebuilds the main window's title from its caption and the current page whenever an event may
 * have changed either. The event filter only schedules the work; a queued call writes the title
 * once the event has run.
 */
#include "main_window/PageInTitle.h"

#include <QEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace velmaro {

PageInTitle::PageInTitle(QMainWindow* window, QMdiArea* area) : QObject(window), window_(window), area_(area)
{
    caption_ = window->windowTitle();
    window->installEventFilter(this);
    // A page activated again is not filtered twice, since Qt only moves a filter that is already
    // installed.
    connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* page) {
        // Its title, state or visibility may change while it stays the active page.
        if (page) page->installEventFilter(this);
        updateLater();
    });
}

void PageInTitle::setCaption(const QString& caption)
{
    caption_ = caption;
    update();
}

QString PageInTitle::titleNow() const
{
    // The current sub-window is still known while the application is in the background, when there
    // may be no active one.
    QMdiSubWindow* page = area_ ? area_->currentSubWindow() : nullptr;
    if (!page || page->isHidden() || page->isMinimized() || !page->widget() || page->widget()->isHidden() ||
        page->windowTitle().isEmpty())
        return caption_;
    return caption_ + QStringLiteral(" - [") + page->windowTitle() + QLatin1Char(']');
}

bool PageInTitle::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // The work area's own changes to the title, and a page's title, state or visibility.
    const bool window = watched == window_ && type == QEvent::WindowTitleChange;
    const bool page = watched != window_ && (type == QEvent::WindowTitleChange || type == QEvent::WindowStateChange ||
                                             type == QEvent::Show || type == QEvent::Hide);
    if (window || page) updateLater();
    return false;
}

void PageInTitle::updateLater()
{
    if (pending_) return;
    pending_ = true;
    QMetaObject::invokeMethod(this, [this] {
        // Cleared before update(), so that the title event raised there can schedule one more
        // check.
        pending_ = false;
        update();
    }, Qt::QueuedConnection);
}

void PageInTitle::update()
{
    const QString title = titleNow();
    // The comparison ends the cycle: setting the title schedules another update, which finds
    // nothing to change.
    if (window_->windowTitle() != title) window_->setWindowTitle(title);
}

}  // namespace velmaro
