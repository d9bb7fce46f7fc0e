#pragma once
// The menu bar holds only the entries that are shown: QMenuBar gives every entry it holds its
// access key, hidden or not, and two entries with the same key take turns at it, so that with
// "&File" and the hidden "&Finestra" every second Alt+F would open nothing. An entry hidden
// leaves the bar, keeping its caption, and one shown again goes back to its place.

#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
class QMenuBar;

namespace velmaro {

class MenuBarShownEntries : public QObject {
public:
    // Watches the entries the bar holds now, in their order; ends with the bar.
    explicit MenuBarShownEntries(QMenuBar* bar);

private:
    // Takes the entry out of the bar while it is hidden, or puts it back in its place.
    void place(QAction* entry);

    QMenuBar* bar_;
    QList<QPointer<QAction>> entries_;
};

}  // namespace velmaro
