#include "platform/EventWait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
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

namespace {
std::atomic<std::int64_t> sleptNs{0};
}

void Sleep(int ms)
{
    if (ms <= 0) return;
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    sleptNs += std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
}

std::int64_t sleptNanoseconds() { return sleptNs.load(); }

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
