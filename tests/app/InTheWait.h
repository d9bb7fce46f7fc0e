#pragma once
// Gestures made while the program waits for the ECU: a gesture run in the wait for the
// answer to a frame the program sends, and a count of what reaches a control then.

#include "ecu_link/ConnSeriale.h"

#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <functional>

namespace velmaro::test {

// Counts the technician's presses and keys that reach a control (its own filter sees them
// only after the program's, which refuses them while the window is busy).
class ReachedControl : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::Shortcut: ++presses; break;
        default: break;
        }
        return false;
    }
    int presses = 0;
};

// Runs a gesture once, in the program's wait for the ECU's answer to the next frame it
// sends: a call queued when the frame goes out runs among the first events the wait lets
// through.
class InTheNextWait {
public:
    // After `framesBefore` frames have gone out first (0: the next frame's wait).
    InTheNextWait(ConnSeriale& link, std::function<void()> gesture, int framesBefore = 0)
        : gesture_(std::move(gesture)), framesBefore_(framesBefore)
    {
        connection_ = QObject::connect(&link, &ConnSeriale::aboutToWrite, &link, [this, &link] {
            if (framesBefore_-- > 0) return;
            QObject::disconnect(connection_);
            QMetaObject::invokeMethod(&link, [this] {
                ran_ = true;
                gesture_();
            }, Qt::QueuedConnection);
        });
    }
    ~InTheNextWait() { QObject::disconnect(connection_); }
    bool ran() const { return ran_; }

private:
    std::function<void()> gesture_;
    int framesBefore_ = 0;
    QMetaObject::Connection connection_;
    bool ran_ = false;
};

}  // namespace velmaro::test
