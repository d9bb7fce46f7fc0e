#pragma once
// The calibration against the ECU simulator: a context on the delivered language files,
// the real serial link on the simulator's pseudo-terminal with the ECU's calibration
// script (every phase one poll long), and a double of the main window, frmMDImain, that
// offers what the calibration reaches by name: the polling tick timerSens_Timer (the program's
// own polling loop: every sensor, the flags and version words and the time unit, then
// the calibration steps of the open windows, and with the link down the link indication
// that arms the guided calibration's time-out), TimerEventi, BloccaMenu and SbloccaMenu.
// The guided calibration runs in its window, which the tick reaches by name.

#include "CalibrationScript.h"
#include "calibration/CalibrationCodes.h"
#include "calibration/GuidedCalibration.h"
#include "calibration/frmTaratura.h"
#include "core/AppContext.h"
#include "ecu_link/EcuImage.h"
#include "main_window/LinkSupervisor.h"
#include "main_window/PollingLoop.h"
#include "platform/VbTimer.h"
#include "support/SimulatedEcuLine.h"
#include "support/TestContext.h"

#include <QMdiArea>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace velmaro::test {

namespace doubles {

class frmMDImain : public QWidget {
    Q_OBJECT
public:
    explicit frmMDImain(AppContext& ctx)
        : timerSens(new VbTimer(this, 500, false)), TimerLink(new VbTimer(this, 300, false)),
          TimerEventi(new VbTimer(this, 500, false)),
          polling_(ctx, flags_, *TimerLink,
                   PollingLoop::Panel{[] {}, [](float, int, int) {}, [this](bool up) { linkLamp = up; }})
    {
        setObjectName(QStringLiteral("frmMDImain"));
        timerSens->setObjectName(QStringLiteral("timerSens"));
        TimerLink->setObjectName(QStringLiteral("TimerLink"));
        TimerEventi->setObjectName(QStringLiteral("TimerEventi"));
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QMdiArea(this));  // child windows go here
        resize(1000, 700);
    }

    int blocca = 0, sblocca = 0, ticks = 0;
    bool linkLamp = false;  // what the tick last showed of the link

public slots:
    void timerSens_Timer()
    {
        ++ticks;
        polling_.timerSens_Timer();
    }
    void BloccaMenu() { ++blocca; }
    void SbloccaMenu() { ++sblocca; }

public:
    VbTimer* timerSens;
    VbTimer* TimerLink;
    VbTimer* TimerEventi;

private:
    MainWindowFlags flags_;
    PollingLoop polling_;
};

}  // namespace doubles

class CalibrationTest : public ::testing::Test {
protected:
    CalibrationTest() : line(t.ctx.state, image), main(t.ctx)
    {
        t.ctx.image = &image;
        t.ctx.link = &line.link;
        t.ctx.mainWindow = &main;
        t.ctx.forms.add(&main);
        line.link.setPollingTimer(main.timerSens);
        t.ctx.state.EcuConnessa = 1;
        script = ecusim::CalibrationScript::install(line.ecu(), ecusim::CalibrationScript::brevi());
        script->setPressureScript({99, 109, 119});
    }
    ~CalibrationTest() override { window.reset(); }

    // A guided calibration window on this context (its creation runs the load: command 6);
    // its machine's unload requests are counted. A window made before goes first.
    GuidedCalibration& newMachine()
    {
        window.reset();
        window = std::make_unique<frmTaratura>(t.ctx);
        t.ctx.forms.add(window.get());
        QObject::connect(&window->macchina(), &GuidedCalibration::unloadRequested, [this] { ++unloads; });
        return window->macchina();
    }

    // A machine loaded as the dispatcher's event 1 leaves it: command 6 acknowledged.
    GuidedCalibration& startedMachine()
    {
        GuidedCalibration& m = newMachine();
        EXPECT_TRUE(t.ctx.state.TaraturaInCorso);
        return m;
    }

    void tick() { main.timerSens_Timer(); }

    // One tick whose per-poll step runs onFrame at every reply frame of its ECU
    // exchanges, that is inside its waits, where clicks and timer ticks land. The step
    // begins with the calibration poll (command 8); the tick's reads before it do not count.
    void duringPoll(GuidedCalibration&, const std::function<void()>& onFrame)
    {
        bool inStep = false;
        auto c = QObject::connect(&line.link, &ConnSeriale::frameReceived, [&] {
            inStep = inStep || frameWord(line.link.FrameInvio) >> 10 == taratura::CmdPollTaratura;
            if (inStep) onFrame();
        });
        tick();
        QObject::disconnect(c);
    }

    // Plays the run the way a technician follows it (the auto-advance when armed, Next
    // when offered, else the next tick) until the step is reached.
    void runUntilStep(GuidedCalibration& m, int target, int maxActions = 80)
    {
        for (int i = 0; i < maxActions && m.PassoTaratura != target && !m.scaricata(); ++i) {
            if (m.tmrStep->Enabled()) m.tmrStep->fire();
            else if (m.display.nextEnabled) m.cmdNext_Click();
            else tick();
        }
        ASSERT_EQ(m.PassoTaratura, target);
    }

    // The values the program wrote to the calibration register, one per exchange, in order.
    std::vector<int> requestsWritten() const
    {
        std::vector<int> out;
        for (const auto& e : line.exchanges())
            if (e.command == 1 && e.cell == 485) out.push_back(static_cast<int>(e.data & 0xFF));
        return out;
    }
    // The last of them; -1 when the program wrote none.
    int lastRequestWritten() const
    {
        const std::vector<int> all = requestsWritten();
        return all.empty() ? -1 : all.back();
    }

    QString text(const char* key) const { return t.ctx.languageText(QLatin1String(key)); }
    FakeDialogs& dialogs() { return t.dialogs; }

    TestContext t;
    EcuImage image;
    SimulatedEcuLine line;
    doubles::frmMDImain main;
    std::shared_ptr<ecusim::CalibrationScript> script;
    std::unique_ptr<frmTaratura> window;
    int unloads = 0;
};

}  // namespace velmaro::test
