/*
 * Moves menu entries out of and into a menu bar as their visibility changes, using a remembered
 * list to find each one's place.
 */
#include "main_window/MenuBarShownEntries.h"

#include <QAction>
#include <QMenuBar>

namespace velmaro {

MenuBarShownEntries::MenuBarShownEntries(QMenuBar* bar) : QObject(bar), bar_(bar)
{
    // Filled before any place() call, which can take entries out of the bar and so lose their
    // order there.
    for (QAction* entry : bar->actions()) entries_.append(entry);
    for (QAction* entry : bar->actions()) {
        connect(entry, &QAction::visibleChanged, this, [this, entry] { place(entry); });
        place(entry);
    }
}

void MenuBarShownEntries::place(QAction* entry)
{
    const QList<QAction*> inBar = bar_->actions();
    if (entry->isVisible() == inBar.contains(entry)) return;
    if (!entry->isVisible()) {
        bar_->removeAction(entry);
        return;
    }
    // Before the first entry after it that the bar holds; last when there is none.
    QAction* before = nullptr;
    // With A, B, C remembered and B, C hidden, showing B finds no later entry in the bar and
    // appends it.
    for (qsizetype i = entries_.indexOf(entry) + 1; i < entries_.size() && !before; ++i)
        if (entries_[i] && inBar.contains(entries_[i].data())) before = entries_[i];
    bar_->insertAction(before, entry);
}

}  // namespace velmaro
