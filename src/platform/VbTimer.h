#pragma once
// Timers that behave like the program's window timers: armed by enabling them,
// an interval of 0 never fires, enabling again (or changing the interval while
// enabled) restarts the count, and a one-shot timer switches itself off in its handler.
// A timer of a window that is to close once the waits are over (closingAfterWait) fires no
// more. A tick that falls while the ECU is not free (a conversation, or an exchange of the
// program's own, see theEcuIsFree) waits for it and comes once it is over: a handler may send
// a frame or open a box, which must not happen inside another exchange's wait. Only a timer
// that neither talks to the ECU nor asks anything, or one that skips its own turn, is let
// through (setHeldWhileTalking(false)).

#include <QObject>
#include <QTimer>

namespace velmaro {

class VbTimer : public QObject {
    Q_OBJECT
public:
    explicit VbTimer(QObject* parent = nullptr, int intervalMs = 0, bool enabled = false);

    bool Enabled() const { return enabled_; }
    void setEnabled(bool on);
    int Interval() const { return interval_; }
    void setInterval(int ms);

    // Fires the timer now, as if its interval had elapsed: emits Timer() when it is
    // enabled with a non-zero interval. Returns whether it fired. Tests drive timers this way.
    bool fire();

    // Whether a tick that falls while the ECU is not free waits for it (the default).
    void setHeldWhileTalking(bool held) { heldWhileTalking_ = held; }
    bool heldWhileTalking() const { return heldWhileTalking_; }

    // Tests switch real timing off for every timer of the process, then drive them with fire().
    static void setDrivenManually(bool manual);
    static bool drivenManually();

signals:
    void Timer();

private:
    void rearm();

    QTimer timer_;
    int interval_ = 0;
    bool enabled_ = false;
    bool heldWhileTalking_ = true;
    bool tickHeld_ = false;  // a tick waits for the ECU to be free
};

}  // namespace velmaro
