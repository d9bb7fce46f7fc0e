#pragma once
// The main window's title: its caption, and " - [<page's title>]" after it while a page of
// the work area is the active one (shown and not minimised), however it became active:
// opened, brought back by its menu entry, or left in front when the page over it closed.
// The work area names a page in the title by itself only while it maximises that page
// itself, and puts back the title it saw before when the page over another closes; this
// object puts the right title back once each such change has run.

#include <QObject>
#include <QPointer>
#include <QString>

class QMainWindow;
class QMdiArea;

namespace velmaro {

class PageInTitle : public QObject {
public:
    PageInTitle(QMainWindow* window, QMdiArea* area);

    // The window's own caption (the title while no page is active); the title follows at once.
    void setCaption(const QString& caption);

    // The title for the pages as they stand now.
    QString titleNow() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateLater();
    void update();

    QMainWindow* window_;
    QPointer<QMdiArea> area_;
    QString caption_;
    bool pending_ = false;
};

}  // namespace velmaro
