#pragma once
// The access keys of the active page come before those of the main menu bar: Alt+M in a
// page with a button "Carica &mappa" presses that button, although the menu bar has
// "I&mpostazioni". Without such a button on the active page the menu bar's key works as
// ever. Watches the key events of the whole application, acting only on those meant for
// the main window it belongs to.

#include <QObject>

class QAbstractButton;
class QMdiArea;

namespace velmaro {

class PageAccessKeys : public QObject {
public:
    // Starts watching; ends with the main window (its parent), whose pages lie in `pages`.
    PageAccessKeys(QWidget* mainWindow, QMdiArea* pages);

    // The one enabled, shown button of the active page whose access key is Alt + `key`;
    // nullptr when there is none, or more than one (Qt's own turn-taking then applies).
    QAbstractButton* buttonFor(int key) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* mainWindow_;
    QMdiArea* pages_;
};

}  // namespace velmaro
