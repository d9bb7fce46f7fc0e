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

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>
#include <chrono>
#include <condition_variable>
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

// Counts the changes of place, size, state, stacking and visibility of the windows, of the
// pages of the work area and of the area's viewport, while it lives.
class WindowChanges : public QObject {
public:
    WindowChanges() { QCoreApplication::instance()->installEventFilter(this); }
    ~WindowChanges() override { QCoreApplication::instance()->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MetaCall:
            // What a window left for later, such as a page that maximises itself once the
            // change under way is over.
            if (watched->isWidgetType()) {
                ++count;
                last_ = QStringLiteral("a queued call to %1 (%2)")
                            .arg(watched->objectName(), QLatin1String(watched->metaObject()->className()));
            }
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowStateChange:
        case QEvent::ZOrderChange:
        case QEvent::Show:
        case QEvent::Hide:
            if (auto* w = qobject_cast<QWidget*>(watched);
                w && (w->isWindow() || qobject_cast<QMdiSubWindow*>(w) ||
                      (w->parentWidget() && qobject_cast<QMdiArea*>(w->parentWidget())))) {
                ++count;
                last_ = QStringLiteral("%1 (%2) event %3")
                            .arg(w->objectName(), QLatin1String(w->metaObject()->className()))
                            .arg(int(event->type()));
                if (auto* sub = qobject_cast<QMdiSubWindow*>(w); sub && sub->widget())
                    last_ += QStringLiteral(", page ") + sub->widget()->objectName();
            }
            break;
        default: break;
        }
        return false;
    }
    QString last() const { return last_; }

    int count = 0;

private:
    QString last_;
};

// Windows that flood the event queue may keep even one round of events from returning, so
// that the settle never looks at its clock again: this ends the test program, with what
// happened, once the settle has run that long.
class SettleWatchdog {
public:
    explicit SettleWatchdog(int limitMs)
        : thread_([this, limitMs] {
              std::unique_lock<std::mutex> lock(mutex_);
              if (!ended_.wait_for(lock, std::chrono::milliseconds(limitMs), [this] { return over_; })) {
                  std::fprintf(stderr, "the windows were still changing after %d ms, and a round of their events "
                                       "never ended: the test program stops\n", limitMs);
                  std::fflush(stderr);
                  std::_Exit(1);
              }
          })
    {
    }
    ~SettleWatchdog()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            over_ = true;
        }
        ended_.notify_all();
        thread_.join();
    }
    SettleWatchdog(const SettleWatchdog&) = delete;
    SettleWatchdog& operator=(const SettleWatchdog&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable ended_;
    bool over_ = false;
    std::thread thread_;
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
    // window, page or work area moved, changed its size, state, stacking or visibility in
    // the last two rounds. Windows that never get still (pages fighting the work area over
    // their size) fail the test when the limit runs out, instead of hanging it; the answer
    // says whether they got still.
    static bool settle(int roundMs = 10, int limitMs = kSettleLimitMs)
    {
        const SettleWatchdog watchdog(limitMs * 3);
        WindowChanges changes;
        QElapsedTimer clock;
        clock.start();
        int rounds = 0, still = 0;
        while (rounds < 3 || still < 2) {
            if (clock.hasExpired(limitMs)) {
                ADD_FAILURE() << "the windows were still changing after " << limitMs << " ms: "
                              << changes.last().toStdString();
                return false;
            }
            changes.count = 0;
            QApplication::processEvents();
            QTest::qWait(roundMs);
            ++rounds;
            still = changes.count == 0 ? still + 1 : 0;
        }
        return true;
    }
    static constexpr int kSettleLimitMs = 10000;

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
