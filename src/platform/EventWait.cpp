#include "platform/EventWait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <thread>

namespace velmaro {

bool waitWithEvents(int timeoutMs, const std::function<bool()>& done)
{
    if (done && done()) return true;
    QElapsedTimer clock;
    clock.start();
    bool expired = timeoutMs <= 0;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [&expired] { expired = true; });
    if (!expired) deadline.start(timeoutMs);
    while (!expired) {
        // Blocks until at least one event (the deadline timer is one) has been handled.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        if (done && done()) return true;
        if (clock.elapsed() >= timeoutMs) expired = true;
    }
    return done ? done() : false;
}

void waitWithEvents(int timeoutMs) { waitWithEvents(timeoutMs, {}); }

void DoEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void Sleep(int ms)
{
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::uint32_t GetTickCount()
{
    static QElapsedTimer start = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return static_cast<std::uint32_t>(start.elapsed());
}

}  // namespace velmaro
