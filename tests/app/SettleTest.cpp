// The settle of the program tests: a page of a work area that keeps leaving events for
// later, even ones that move nothing, never reads as still, and the settle fails with what
// it saw; a page that is still, or whose burst of events ends, settles, however long each
// of its events takes (as on a busy machine). A round of events that never returns stops
// the test program with a message that says whether the windows kept changing in it or it
// blocked. The sync of each round hands over every event the X server sent before it.
#include "ProgramOnScreen.h"

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>

#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtGui/qguiapplication_platform.h>
#include <chrono>
#include <cstdint>
#include <thread>

#include <sched.h>
#include <unistd.h>
#include <xcb/xcb.h>

using namespace velmaro::test;

namespace {

// A page that posts an event of its own kind to itself each time it gets one, as a layout
// that asks for itself again would: `times` times over, or without end (-1), each taking
// `workMs`. It moves nothing.
class RestlessPage : public QWidget {
public:
    RestlessPage(QEvent::Type kind, int times, int workMs)
        : kind_(kind), left_(times), workMs_(workMs)
    {
        setObjectName(QStringLiteral("RestlessPage"));
    }

    void start() { QCoreApplication::postEvent(this, new QEvent(kind_)); }
    int handled = 0;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() != kind_) return QWidget::event(e);
        ++handled;
        std::this_thread::sleep_for(std::chrono::milliseconds(workMs_));
        if (left_ != 0) {
            if (left_ > 0) --left_;
            QCoreApplication::postEvent(this, new QEvent(kind_));
        }
        return kind_ == QEvent::LayoutRequest ? QWidget::event(e) : true;
    }

private:
    QEvent::Type kind_;
    int left_;
    int workMs_;
};

// A work area on screen with one page in it, at a place and size of its own.
struct AreaWithPage {
    explicit AreaWithPage(QWidget* page)
    {
        area.setObjectName(QStringLiteral("Area"));
        area.resize(600, 400);
        frame = area.addSubWindow(page);
        frame->setGeometry(10, 10, 300, 200);
        area.show();
    }
    QMdiArea area;
    QMdiSubWindow* frame = nullptr;
};

// What one settle of at most `rounds` rounds of events said: its answer and its failures.
struct Verdict {
    bool still;
    std::vector<std::string> failures;
};

Verdict settleWithin(int rounds)
{
    ::testing::TestPartResultArray reported;
    bool still = false;
    {
        const ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &reported);
        still = ProgramOnScreen::settle(rounds);
    }
    Verdict v{still, {}};
    for (int i = 0; i < reported.size(); ++i) v.failures.push_back(reported.GetTestPartResult(i).message());
    return v;
}

struct SettleCase {
    const char* name;
    QEvent::Type kind;
    int times;             // how many times the page posts its event again; -1: without end
    int workMs;            // how long each of its events takes
    bool still;            // what the settle answers
    const char* failure;   // the last change its failure names, when it fails
};

void PrintTo(const SettleCase& c, std::ostream* os) { *os << c.name; }

const SettleCase kSettleCases[] = {
    {"StillPage", QEvent::None, 0, 0, true, ""},
    {"BurstOfLayoutRequestsThatEnds", QEvent::LayoutRequest, 40, 0, true, ""},
    // Twelve slow steps, longer in all than a hundred quick rounds would take.
    {"SlowBurstThatEnds", QEvent::LayoutRequest, 12, 40, true, ""},
    {"LayoutRequestsWithoutEnd", QEvent::LayoutRequest, -1, 0, false, "a posted event 76 to RestlessPage"},
    {"OwnEventsWithoutEnd", QEvent::Type(QEvent::User + 7), -1, 0, false, "a posted event 1007 to RestlessPage"},
};

class Settle : public ::testing::TestWithParam<SettleCase> {};

}  // namespace

TEST_P(Settle, AnswersWhetherThePagesGotStill)
{
    const SettleCase& c = GetParam();
    auto* page = new RestlessPage(c.kind, c.times, c.workMs);
    AreaWithPage screen(page);
    ASSERT_TRUE(ProgramOnScreen::settle()) << "the area alone did not settle";
    const QRect before = screen.frame->geometry();

    if (c.kind != QEvent::None) page->start();
    const Verdict v = settleWithin(100);

    EXPECT_EQ(v.still, c.still);
    if (c.still) {
        EXPECT_TRUE(v.failures.empty()) << v.failures.front();
        if (c.times > 0) {
            EXPECT_EQ(page->handled, c.times + 1) << "the burst did not run to its end";
        }
    } else {
        ASSERT_EQ(v.failures.size(), 1u);
        EXPECT_THAT(v.failures.front(),
                    ::testing::ContainsRegex(std::string("the windows were still changing after 100 rounds of events "
                                                         "\\([0-9]+ ms\\): ") +
                                             c.failure));
    }
    EXPECT_EQ(screen.frame->geometry(), before) << "the page moved";
}

INSTANTIATE_TEST_SUITE_P(Pages, Settle, ::testing::ValuesIn(kSettleCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A round of events that never returns: the settle never counts its rounds again, and its
// watchdog ends the test program with what it saw in that round.
namespace {

// A page whose posted event runs until the program ends: moving its frame all the while,
// or waiting.
class StuckPage : public QWidget {
public:
    explicit StuckPage(bool moving) : moving_(moving) { setObjectName(QStringLiteral("StuckPage")); }
    void start() { QCoreApplication::postEvent(this, new QEvent(QEvent::User)); }

protected:
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::User) return QWidget::event(e);
        for (int i = 0;; ++i) {
            if (moving_) parentWidget()->move(10 + i % 2, 10);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

private:
    bool moving_;
};

void settleOverAStuckPage(bool moving)
{
    auto* page = new StuckPage(moving);
    AreaWithPage screen(page);
    ProgramOnScreen::settle();
    page->start();
    ProgramOnScreen::settle(ProgramOnScreen::kSettleRounds, 200);
}

}  // namespace

TEST(SettleWatchdog, SaysWhetherTheRoundThatNeverEndedKeptChangingTheWindowsOrBlocked)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(settleOverAStuckPage(true), ::testing::ExitedWithCode(1),
                "a round of the settle's events ran 600 ms and never returned: the windows kept changing "
                "in it \\([0-9]+ changes in the last 200 ms, the last: .*page StuckPage\\)");
    EXPECT_EXIT(settleOverAStuckPage(false), ::testing::ExitedWithCode(1),
                "a round of the settle's events ran 600 ms and never returned: nothing changed in it for "
                "200 ms, something in it blocks \\(the last change: a posted event 1000 to StuckPage \\(QWidget\\)\\)");
}

namespace {

// Every thread of the test program and of its X server (own-display.sh starts the server
// as a child of the process that becomes the test program) on one processor while it lives,
// the processors they had back afterwards. Qt's reader thread, which passes the server's
// events on, then runs only when the test's own thread and the server leave it the processor.
class OnOneProcessor {
public:
    OnOneProcessor()
    {
        CPU_ZERO(&before_);
        sched_getaffinity(0, sizeof before_, &before_);
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &before_)) {
                CPU_SET(cpu, &one);
                break;
            }
        server_ = xServerChild();
        pinned_ = server_ > 0 && forEveryThread(QStringLiteral("self"), one) &&
                  forEveryThread(QString::number(server_), one);
    }
    ~OnOneProcessor()
    {
        forEveryThread(QStringLiteral("self"), before_);
        if (server_ > 0) forEveryThread(QString::number(server_), before_);
    }
    bool pinned() const { return pinned_; }

private:
    static int xServerChild()
    {
        const QString me = QString::number(getpid());
        for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
            if (!stat.open(QIODevice::ReadOnly)) continue;
            // pid (comm) state ppid ...
            const QString line = QString::fromLatin1(stat.readAll());
            const qsizetype end = line.lastIndexOf(QLatin1Char(')'));
            const QStringList after = line.mid(end + 2).split(QLatin1Char(' '));
            if (line.contains(QStringLiteral("(Xvfb)")) && after.size() > 1 && after[1] == me) return pid.toInt();
        }
        return 0;
    }
    static bool forEveryThread(const QString& process, const cpu_set_t& set)
    {
        const QStringList threads = QDir(QStringLiteral("/proc/%1/task").arg(process)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        bool all = !threads.isEmpty();
        for (const QString& tid : threads) all = sched_setaffinity(tid.toInt(), sizeof set, &set) == 0 && all;
        return all;
    }

    cpu_set_t before_;
    int server_ = 0;
    bool pinned_ = false;
};

}  // namespace

// A window the X server resized, again and again: after each sync the window has its new
// size, also with the test program and the server on one processor.
TEST(WindowSystemSync, HandsOverTheEventsTheServerSentBeforeIt)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    ASSERT_NE(x11, nullptr);
    xcb_connection_t* c = x11->connection();
    QWidget window;
    window.resize(200, 200);
    window.show();
    ASSERT_TRUE(syncWithTheWindowSystem());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const OnOneProcessor pinned;
    ASSERT_TRUE(pinned.pinned()) << "the test program and its X server (cmake/own-display.sh) on one processor";
    QStringList missed;
    for (int i = 0; i < 300; ++i) {
        const std::uint32_t side = 201 + static_cast<std::uint32_t>(i % 50);
        const std::uint32_t size[] = {side, side};
        xcb_configure_window(c, static_cast<xcb_window_t>(window.winId()),
                             XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
        ASSERT_TRUE(syncWithTheWindowSystem());
        if (window.width() != static_cast<int>(side))
            missed << QStringLiteral("%1 (still %2)").arg(side).arg(window.width());
    }
    EXPECT_EQ(missed, QStringList());
}
