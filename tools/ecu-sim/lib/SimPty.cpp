/*
 * Runs a pseudo-terminal from one thread that both writes queued chunks at their due times and
 * passes received bytes to the current handler. Other threads, and the handler itself, reach it
 * through send, which files a chunk in the time-ordered queue and writes to a pipe so that the
 * poll wakes and works out its next due time again. One mutex guards the queue, the handler
 * pointer, the counters and the stop flag; it is not recursive, so handlers are called with it
 * released.
 */
#include "SimPty.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <stdlib.h>
#include <termios.h>
#include <thread>
#include <time.h>
#include <unistd.h>

namespace ecusim {

namespace {
constexpr auto kSpinWindow = std::chrono::microseconds(300);
}

SimPty::SimPty() = default;

SimPty::~SimPty() { stop(); }

bool SimPty::start(std::string* error)
{
    if (running_) return true;
    // The reason is taken from errno before stop() runs, since closing descriptors may change it.
    // stop() copes with a half-finished start: the thread is not joinable yet and unopened
    // descriptors are still -1.
    auto fail = [&](const char* what) {
        if (error) *error = std::string(what) + ": " + std::strerror(errno);
        stop();
        return false;
    };
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0) return fail("posix_openpt");
    if (grantpt(master_) != 0) return fail("grantpt");
    if (unlockpt(master_) != 0) return fail("unlockpt");
    char name[128] = {};
    if (ptsname_r(master_, name, sizeof name) != 0) return fail("ptsname");
    slavePath_ = name;
    // Keep one slave descriptor open: the line stays up while the program closes and
    // reopens its port, and the line discipline is raw (no echo, no translation) from
    // the start.
    slave_ = ::open(name, O_RDWR | O_NOCTTY);
    if (slave_ < 0) return fail("open slave");
    termios tio{};
    if (tcgetattr(slave_, &tio) == 0) {
        cfmakeraw(&tio);
        tcsetattr(slave_, TCSANOW, &tio);
    }
    // run() writes with mutex_ held, so a blocking write on a full line would also hold up every
    // caller of send().
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    int pipefd[2];
    if (pipe2(pipefd, O_NONBLOCK | O_CLOEXEC) != 0) return fail("pipe");
    wakeRead_ = pipefd[0];
    wakeWrite_ = pipefd[1];
    // Must be cleared before the thread starts: an earlier stop() leaves it true, and run() would
    // return at once.
    stopping_ = false;
    running_ = true;
    thread_ = std::thread([this] { run(); });
    return true;
}

// Must not be called from a handler on the line's thread, which would then be joining itself. A
// second call does nothing more.
void SimPty::stop()
{
    if (thread_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake();
        // Joined with the mutex released, because run() needs it to see the flag, and before the
        // descriptors are closed, because run() still uses them.
        thread_.join();
    }
    running_ = false;
    for (int* fd : {&master_, &slave_, &wakeRead_, &wakeWrite_}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
    if (!link_.empty()) {
        ::unlink(link_.c_str());
        link_.clear();
    }
}

bool SimPty::linkTo(const std::string& path)
{
    if (slavePath_.empty()) return false;
    ::unlink(path.c_str());
    if (::symlink(slavePath_.c_str(), path.c_str()) != 0) return false;
    link_ = path;
    return true;
}

void SimPty::setHandler(std::shared_ptr<ByteHandler> handler)
{
    {
        std::lock_guard lock(mutex_);
        handler_ = handler;
    }
    // Called after the lock is released, so that the handler can send from here; it runs on the
    // caller's thread.
    if (handler) handler->onInstalled(*this);
}

std::shared_ptr<ByteHandler> SimPty::handler() const
{
    std::lock_guard lock(mutex_);
    return handler_;
}

std::uint64_t SimPty::bytesWritten() const
{
    std::lock_guard lock(mutex_);
    return written_;
}

std::uint64_t SimPty::bytesRead() const
{
    std::lock_guard lock(mutex_);
    return read_;
}

void SimPty::send(std::vector<std::uint8_t> bytes, Clock::time_point at)
{
    if (bytes.empty()) return;
    {
        std::lock_guard lock(mutex_);
        Pending p{at, seq_++, std::move(bytes)};
        // Equal times keep the order of the calls: chunks asked for at 5, 9 and 5 ms go out as
        // first, third, second.
        auto pos = std::upper_bound(pending_.begin(), pending_.end(), p, [](const Pending& a, const Pending& b) {
            return a.at < b.at || (a.at == b.at && a.seq < b.seq);
        });
        pending_.insert(pos, std::move(p));
    }
    wake();
}

void SimPty::wake()
{
    if (wakeWrite_ >= 0) {
        const char c = 1;
        // The result can be ignored: the write fails on a full pipe only when unread bytes are
        // there to wake the thread anyway. A byte written just before the poll begins stays in the
        // pipe and ends it at once.
        [[maybe_unused]] auto r = ::write(wakeWrite_, &c, 1);
    }
}

void SimPty::run()
{
    // Wake up on time to the microsecond: a paced reply is a string of short waits.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    std::vector<std::uint8_t> buf(4096);
    for (;;) {
        // Write what is due; find when the next write is due.
        bool wantOut = false;
        Clock::time_point next = Clock::time_point::max();
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
            const auto now = Clock::now();
            while (!pending_.empty() && pending_.front().at <= now) {
                Pending& p = pending_.front();
                const ssize_t w = ::write(master_, p.bytes.data() + p.offset, p.bytes.size() - p.offset);
                if (w > 0) {
                    // A partial write leaves the chunk in front, to go on from its offset on a
                    // later pass.
                    p.offset += static_cast<std::size_t>(w);
                    written_ += static_cast<std::uint64_t>(w);
                }
                if (p.offset >= p.bytes.size()) {
                    pending_.erase(pending_.begin());
                    continue;
                }
                if (w < 0 && errno != EAGAIN && errno != EINTR) {
                    pending_.erase(pending_.begin());  // the line is gone: drop it
                    continue;
                }
                wantOut = true;  // the line is full: wait until it drains
                break;
            }
            // With a full line `next` stays at its maximum, since the overdue chunk has to wait
            // for room and not for a time.
            if (!pending_.empty() && !wantOut) next = pending_.front().at;
        }
        // A timed sleep wakes late by a tenth of a millisecond or more, which is 5 % of a
        // frame at 38400 baud: sleep until just before the due time, then spin to it.
        if (next != Clock::time_point::max() && next - Clock::now() <= kSpinWindow) {
            while (Clock::now() < next) std::this_thread::yield();
            continue;
        }
        pollfd fds[2] = {{master_, static_cast<short>(POLLIN | (wantOut ? POLLOUT : 0)), 0},
                         {wakeRead_, POLLIN, 0}};
        timespec ts{};
        timespec* timeout = nullptr;
        if (next != Clock::time_point::max()) {
            // For a chunk due in 2 ms the poll lasts about 1.7 ms and the spin covers the rest.
            // The clamp to zero is for time that passed since the check above.
            const auto wait = std::max(next - kSpinWindow - Clock::now(), Clock::duration::zero());
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(wait).count();
            ts.tv_sec = static_cast<time_t>(ns / 1000000000);
            ts.tv_nsec = static_cast<long>(ns % 1000000000);
            timeout = &ts;
        }
        const int r = ::ppoll(fds, 2, timeout, nullptr);
        if (r < 0 && errno != EINTR) return;
        if (fds[1].revents & POLLIN) {
            char drain[64];
            // Emptied completely, so that several wakes cost one pass; a byte left behind would
            // end the next poll at once.
            while (::read(wakeRead_, drain, sizeof drain) > 0) {}
        }
        if (fds[0].revents & POLLIN) {
            const ssize_t n = ::read(master_, buf.data(), buf.size());
            const auto arrival = Clock::now();
            if (n > 0) {
                // The copied pointer keeps the handler alive through the call even if setHandler
                // replaces it meanwhile.
                auto h = handler();
                if (h) h->onBytes(buf.data(), static_cast<std::size_t>(n), arrival, *this);
                std::lock_guard lock(mutex_);
                // Counted after the handler returns, so whoever sees the new total knows that
                // those bytes have been dealt with.
                read_ += static_cast<std::uint64_t>(n);
            }
        } else if (fds[0].revents & (POLLHUP | POLLERR)) {
            // No slave is open right now (cannot happen while we hold ours); avoid spinning.
            timespec pause{0, 1000000};
            nanosleep(&pause, nullptr);
        }
    }
}

}  // namespace ecusim
