/*
 * Filters the application's key events and gives Alt plus a key to the active page's button with
 * that mnemonic. The same lookup runs at both events of a stroke: the shortcut override, which
 * claims the key, and the key press, which clicks.
 */
#include "main_window/PageAccessKeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace velmaro {

PageAccessKeys::PageAccessKeys(QWidget* mainWindow, QMdiArea* pages)
    : QObject(mainWindow), mainWindow_(mainWindow), pages_(pages)
{
    // Installed on the application because key events go to the focused widget first, ahead of the
    // main window.
    qApp->installEventFilter(this);
}

QAbstractButton* PageAccessKeys::buttonFor(int key) const
{
    QMdiSubWindow* active = pages_->activeSubWindow();
    QWidget* page = active ? active->widget() : nullptr;
    if (!page || !active->isVisible()) return nullptr;
    const QKeySequence wanted(QKeyCombination(Qt::AltModifier, static_cast<Qt::Key>(key)));
    QAbstractButton* found = nullptr;
    for (QAbstractButton* b : page->findChildren<QAbstractButton*>()) {
        if (!b->isEnabled() || !b->isVisibleTo(page) || QKeySequence::mnemonic(b->text()) != wanted) continue;
        if (found) return nullptr;
        found = b;
    }
    return found;
}

bool PageAccessKeys::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // The keypad flag is ignored, but Shift or Ctrl held together with Alt lets the event pass.
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // Dialogs and other top-level windows keep their own keys.
    if (!widget || widget->window() != mainWindow_) return false;
    QAbstractButton* button = buttonFor(key->key());
    if (!button) return false;
    // Taken from the menu bar's shortcuts; the key press that follows presses the button,
    // as its own access key would.
    event->accept();
    if (type == QEvent::KeyPress) {
        button->setFocus(Qt::ShortcutFocusReason);
        button->animateClick();
    }
    return true;
}

}  // namespace velmaro
