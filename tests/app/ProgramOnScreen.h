#pragma once
// The whole program as start-up leaves it, for tests that open its windows by name: a
// program folder with the delivered files in one language, every window registered, the
// ECU memory map filled, the simulator on COM1 and the main window loaded and shown.

#include "EcuSimulator.h"
#include "app/Forms.h"
#include "app/StartupHooks.h"
#include "core/AppContext.h"
#include "core/ApplicationINI.h"
#include "main_window/frmMDImain.h"
#include "platform/VbTimer.h"
#include "support/SimulatedEcuLine.h"
#include "support/TestContext.h"
#include "support/WindowSystemSync.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QString>
#include <QTest>
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

namespace velmaro::test {

// A delivered language: its index (as [Lingua] "Indice" holds it) and its section.
struct DeliveredLanguage {
    int index;
    QString section;
};

// The languages whose file is delivered in data/.
inline std::vector<DeliveredLanguage> deliveredLanguages()
{
    std::vector<DeliveredLanguage> out;
    const QString ini = deliveredDataFolder() + QStringLiteral("/VELMARO.INI");
    const QStringList& sections = ApplicationINI::languageSections();
    for (int i = 0; i < sections.size(); ++i)
        if (QFile::exists(ApplicationINI::languageFilePath(ini, sections[i]))) out.push_back({i, sections[i]});
    return out;
}

// What the settle saw: the changes in the round of events under way, all of them, and the
// last one; and which round it is. Its watchdog reads it from another thread.
class RoundOfEvents {
public:
    void begin()
    {
        changes_ = 0;
        ++number_;
    }
    int number() const { return number_; }
    void changed(QString what)
    {
        ++changes_;
        ++total_;
        const std::lock_guard<std::mutex> lock(mutex_);
        last_ = std::move(what);
    }
    int changes() const { return changes_; }
    int total() const { return total_; }
    QString last() const
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        return last_;
    }

private:
    std::atomic<int> changes_{0};
    std::atomic<int> total_{0};
    std::atomic<int> number_{0};
    mutable std::mutex mutex_;
    QString last_;
};

// Counts, while it lives, the changes of place, size, state, stacking and visibility of
// the windows, of the pages of the work area and of the area's viewport; and what the
// pages leave for later: a queued call to any window, and every event posted to a page or
// to a widget on it (a layout asking for itself again, a page's own events), which a page
// that keeps posting them never stops doing even when nothing moves. A graph's drawing in
// its own GL window is no page's event: a page whose chart draws is still.
class WindowChanges : public QObject {
public:
    explicit WindowChanges(RoundOfEvents& round) : round_(round) { QCoreApplication::instance()->installEventFilter(this); }
    ~WindowChanges() override { QCoreApplication::instance()->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowStateChange:
        case QEvent::ZOrderChange:
        case QEvent::Show:
        case QEvent::Hide:
            if (auto* w = qobject_cast<QWidget*>(watched);
                w && (w->isWindow() || qobject_cast<QMdiSubWindow*>(w) ||
                      (w->parentWidget() && qobject_cast<QMdiArea*>(w->parentWidget())))) {
                QString what = QStringLiteral("%1 (%2) event %3")
                                   .arg(w->objectName(), QLatin1String(w->metaObject()->className()))
                                   .arg(int(event->type()));
                if (auto* sub = qobject_cast<QMdiSubWindow*>(w); sub && sub->widget())
                    what += QStringLiteral(", page ") + sub->widget()->objectName();
                round_.changed(what);
            }
            break;
        case QEvent::MetaCall:
            // What a window left for later, such as a page that maximises itself once the
            // change under way is over.
            if (watched->isWidgetType())
                round_.changed(QStringLiteral("a queued call to %1 (%2)")
                                   .arg(watched->objectName(), QLatin1String(watched->metaObject()->className())));
            break;
        default:
            if (leftForLater(event->type()) && onAPage(watched))
                round_.changed(QStringLiteral("a posted event %1 to %2 (%3)")
                                   .arg(int(event->type()))
                                   .arg(watched->objectName(), QLatin1String(watched->metaObject()->className())));
            break;
        }
        return false;
    }

private:
    // Events that only ever come through the event queue.
    static bool leftForLater(QEvent::Type type)
    {
        return type == QEvent::LayoutRequest || type == QEvent::PolishRequest || type == QEvent::UpdateLater ||
               type == QEvent::DeferredDelete || (type >= QEvent::User && type <= QEvent::MaxUser);
    }
    // A page's frame, or a widget on it.
    static bool onAPage(QObject* watched)
    {
        if (!watched->isWidgetType()) return false;
        for (auto* w = static_cast<QWidget*>(watched); w; w = w->parentWidget())
            if (qobject_cast<QMdiSubWindow*>(w)) return true;
        return false;
    }

    RoundOfEvents& round_;
};

// Windows that flood the event queue, or a wait in one of their events, may keep one round
// of events from returning, so that the settle never counts its rounds again: this ends
// the test program once one round has run three times the watchdog's time, saying whether
// the windows kept changing in its last third (a loop inside that round) or nothing changed
// (the round is blocked, as by a window waiting for an answer). Rounds that go on, however
// slowly on a busy machine, are the settle's to count.
//
// One thread of the test program watches each settle in turn, from the watchdog's making
// to its end: a thread started and joined for every settle would cost each settle the
// time a busy machine takes to run that thread once more.
class SettleWatchdog {
public:
    SettleWatchdog(int watchMs, const RoundOfEvents& round) { watcher().arm(watchMs, round); }
    ~SettleWatchdog() { watcher().disarm(); }
    SettleWatchdog(const SettleWatchdog&) = delete;
    SettleWatchdog& operator=(const SettleWatchdog&) = delete;

private:
    class Watcher {
    public:
        Watcher() { std::thread([this] { run(); }).detach(); }

        void arm(int watchMs, const RoundOfEvents& round)
        {
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                ++settle_;
                watchMs_ = watchMs;
                round_ = &round;
            }
            changed_.notify_all();
        }
        // The round is not read again once this returns (the thread reads it only while it
        // holds the lock).
        void disarm()
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            ++settle_;
            round_ = nullptr;
        }

    private:
        void run()
        {
            std::unique_lock<std::mutex> lock(mutex_);
            for (;;) {
                changed_.wait(lock, [this] { return round_ != nullptr; });
                const std::uint64_t settle = settle_;
                const RoundOfEvents& round = *round_;
                const int watchMs = watchMs_;
                const auto over = [this, settle] { return settle_ != settle; };
                int changes = 0;
                bool stuck = false;
                for (;;) {
                    const int inRound = round.number();
                    if (changed_.wait_for(lock, std::chrono::milliseconds(2 * watchMs), over)) break;
                    if (round.number() != inRound) continue;
                    const int before = round.total();
                    if (changed_.wait_for(lock, std::chrono::milliseconds(watchMs), over)) break;
                    if (round.number() != inRound) continue;
                    changes = round.total() - before;
                    stuck = true;
                    break;
                }
                if (stuck) stop(round, watchMs, changes);
            }
        }

        [[noreturn]] static void stop(const RoundOfEvents& round, int watchMs, int changes)
        {
            const std::string last = round.last().toStdString();
            if (changes > 0)
                std::fprintf(stderr, "a round of the settle's events ran %d ms and never returned: the windows "
                                     "kept changing in it (%d changes in the last %d ms, the last: %s); the test "
                                     "program stops\n",
                             3 * watchMs, changes, watchMs, last.c_str());
            else
                std::fprintf(stderr, "a round of the settle's events ran %d ms and never returned: nothing "
                                     "changed in it for %d ms, something in it blocks (the last change: %s); the "
                                     "test program stops\n",
                             3 * watchMs, watchMs, last.empty() ? "none" : last.c_str());
            std::fflush(stderr);
            std::_Exit(1);
        }

        std::mutex mutex_;
        std::condition_variable changed_;
        std::uint64_t settle_ = 0;
        int watchMs_ = 0;
        const RoundOfEvents* round_ = nullptr;
    };

    // Made once and never destroyed: its thread waits on it until the program ends.
    static Watcher& watcher()
    {
        static Watcher* const w = new Watcher;
        return *w;
    }
};

class ProgramOnScreen {
public:
    ProgramOnScreen(int languageIndex, bool superUser) : t(languageIndex)
    {
        if (const ::testing::AssertionResult started = startOnCom1(sim, t); !started)
            throw std::runtime_error(started.message());
        ctx.state.ModoSuperUser = superUser;
        // No re-read offer: the windows show the image as it stands.
        ctx.state.RiletturaNecessaria = false;
        ctx.endProgram = [] {};
        fillEcuMemoryMap(ctx);
        registerForms(ctx);
        main = ctx.forms.load(QStringLiteral("frmMDImain"));
        if (!main) throw std::runtime_error("no main window");
        ctx.mainWindow = main;
        main->setGeometry(0, 0, 1366, 768);
        main->show();
        settle();
    }

    ~ProgramOnScreen()
    {
        if (main) {
            // Gone without the unload's pauses and end-of-session command.
            main->setAttribute(Qt::WA_DeleteOnClose, false);
            delete main.data();
        }
        qunsetenv("VELMARO_COM1");
    }

    // Lets queued events (layouts, deferred closes) run until the windows are still: no
    // window, page or work area moved, changed its size, state, stacking or visibility, and
    // no page left anything for later (WindowChanges), in the last two rounds. Windows that
    // never get still (pages fighting the work area over their size, a layout that asks for
    // itself without end) fail the test when the rounds run out, instead of hanging it; the
    // answer says whether they got still. The limit is in rounds, not in time: the program's
    // windows get still within a few rounds, and a busy machine makes each round slower, not
    // the windows' changes more.
    //
    // A round waits for nothing but events: it takes what the window system has answered
    // to every request made so far (an X server sends a window's configure and expose
    // events back, which the sync waits for until they are in hand: WindowSystemSync.h),
    // then runs the events in hand until none is left, and the deferred deletes. So a settle
    // of windows that are already still takes three quick rounds, not a fixed pause each; a
    // round that keeps finding events (a flood) ends after kRoundCapMs and counts as one.
    static bool settle(int roundLimit = kSettleRounds, int watchMs = kSettleWatchMs)
    {
        RoundOfEvents round;
        const SettleWatchdog watchdog(watchMs, round);
        const WindowChanges changes(round);
        QElapsedTimer clock;
        clock.start();
        int rounds = 0, still = 0;
        while (rounds < 3 || still < 2) {
            if (rounds >= roundLimit) {
                ADD_FAILURE() << "the windows were still changing after " << rounds << " rounds of events ("
                              << clock.elapsed() << " ms): " << round.last().toStdString();
                return false;
            }
            round.begin();
            if (!syncWithTheWindowSystem(watchMs)) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, kRoundCapMs);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ++rounds;
            still = round.changes() == 0 ? still + 1 : 0;
        }
        return true;
    }
    static constexpr int kRoundCapMs = 10;
    static constexpr int kSettleRounds = 200;
    static constexpr int kSettleWatchMs = 10000;

    QMdiArea* mdiArea() const { return main ? main->findChild<QMdiArea*>() : nullptr; }

    // The main window made as wide as gives its work area that width, at the height of the
    // screen it fills; false (with the failure said) when the area did not get that width.
    bool makeWorkArea(int width, int screenHeight)
    {
        const int frame = main->width() - mdiArea()->viewport()->width();
        main->resize(width + frame, screenHeight);
        if (!settle()) return false;
        EXPECT_EQ(mdiArea()->viewport()->width(), width) << "the main window is " << main->width() << " wide";
        return mdiArea()->viewport()->width() == width;
    }

    // A menu entry of the main window, as the user chooses it, and what it leaves to run.
    void choose(const char* entry)
    {
        auto* action = main ? main->findChild<QAction*>(QLatin1String(entry)) : nullptr;
        ASSERT_NE(action, nullptr) << entry;
        action->trigger();
        settle();
    }

    // The panel's polling and the link supervision off: only what the test does talks to the ECU.
    void stopPolling()
    {
        auto* window = qobject_cast<frmMDImain*>(main.data());
        ASSERT_NE(window, nullptr);
        window->timerSens->setEnabled(false);
        window->TimerLink->setEnabled(false);
    }

    // Opens the window as a menu does; nullptr when it has no factory.
    QWidget* open(const QString& name)
    {
        QWidget* w = ctx.forms.show(name);
        settle();
        return w;
    }

    ecusim::SimulatedEcu sim;
    TestContext t;
    AppContext& ctx = t.ctx;
    QPointer<QWidget> main;
};

}  // namespace velmaro::test
