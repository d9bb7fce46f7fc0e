#include "main_window/WorkArea.h"

#include <QEvent>

namespace velmaro {

bool WorkArea::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (pageSwitchingLocked_ && (type == QEvent::KeyPress || type == QEvent::KeyRelease)) {
        // Not seen by the area's page switching: the key reaches the page untouched.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && isAncestorOf(widget)) return false;
    }
    return QMdiArea::eventFilter(watched, event);
}

}  // namespace velmaro
