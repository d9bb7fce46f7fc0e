/*
 * Wraps a repeating QTimer so that real timeouts and direct calls take the same path through fire,
 * which decides whether the tick is emitted, dropped or held back. Changes to the interval or
 * enabled state go through rearm.
 */
#include "platform/VbTimer.h"

#include "platform/EventWait.h"

#include <QWidget>

#include <atomic>

namespace velmaro {

namespace {
std::atomic<bool> g_manual{false};
}

VbTimer::VbTimer(QObject* parent, int intervalMs, bool enabled) : QObject(parent)
{
    timer_.setSingleShot(false);
    connect(&timer_, &QTimer::timeout, this, [this] { fire(); });
    interval_ = intervalMs;
    enabled_ = enabled;
    rearm();
}

void VbTimer::setEnabled(bool on)
{
    enabled_ = on;
    rearm();
}

void VbTimer::setInterval(int ms)
{
    interval_ = ms;
    rearm();
}

bool VbTimer::fire()
{
    if (!enabled_ || interval_ <= 0) return false;
    // The window it belongs to is to close: nothing more of its own runs.
    QObject* owner = parent();
    while (owner && !owner->isWidgetType()) owner = owner->parent();
    if (owner && closingAfterWait(static_cast<QWidget*>(owner))) return false;
    if (heldWhileTalking_ && !theEcuIsFree()) {
        if (!tickHeld_) {
            tickHeld_ = true;
            // tickHeld_ lets one callback wait at a time, so several ticks during a long exchange
            // come out as one. The callback goes through fire again, because the timer may have
            // been disabled meanwhile.
            afterHeldInput(this, [this] {
                tickHeld_ = false;
                fire();
            });
        }
        return false;
    }
    emit Timer();
    return true;
}

void VbTimer::setDrivenManually(bool manual) { g_manual = manual; }
bool VbTimer::drivenManually() { return g_manual; }

void VbTimer::rearm()
{
    timer_.stop();
    if (enabled_ && interval_ > 0 && !g_manual) timer_.start(interval_);
}

}  // namespace velmaro
