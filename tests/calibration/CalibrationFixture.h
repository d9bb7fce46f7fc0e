#pragma once
// The guided calibration against the ECU simulator: a context on the delivered language
// files, the real serial link on the simulator's pseudo-terminal with the ECU's
// calibration script (every phase one poll long), and a stand-in for the main window
// that offers what the calibration reaches by name: the polling tick timerSens_Timer,
// TimerEventi, BloccaMenu and SbloccaMenu.
//
// The stand-in tick does what the polling loop does for the calibration: it returns at
// once while a tick runs; it runs when the link is up and no frame is being sent, or in
// test-message mode; outside that mode it reads the live values the calibration uses
// (reducer temperature, rail pressure, RPM, status word); with the link up and
// TaraturaInCorso it runs the per-poll step; with the link down it arms the time-out.

#include "CalibrationScript.h"
#include "calibration/GuidedCalibration.h"
#include "core/AppContext.h"
#include "ecu_link/EcuImage.h"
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

class MainWindowStandIn : public QWidget {
    Q_OBJECT
public:
    MainWindowStandIn(AppContext& ctx) : ctx_(ctx), TimerEventi(new VbTimer(this, 500, false))
    {
        setObjectName(QStringLiteral("frmMDImain"));
        TimerEventi->setObjectName(QStringLiteral("TimerEventi"));
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QMdiArea(this));  // child windows go here
        resize(1000, 700);
    }

    // What the tick calls while a calibration runs (default: the window by name).
    std::function<void()> perPoll;
    int blocca = 0, sblocca = 0, ticks = 0;

public slots:
    void timerSens_Timer()
    {
        if (inTick_) return;
        ProgramState& s = ctx_.state;
        if (!((s.EcuConnessa == 1 && !ctx_.link->InvioInCorso) || s.ModoMessaggiTest)) return;
        inTick_ = true;
        ++ticks;
        if (!s.ModoMessaggiTest)
            for (int e : {1, 2, 5, 10}) {
                const double v = ctx_.link->LeggiIndirizzo(ctx_.image->SensIndirizzi[e], ctx_.image->SensDimensioni[e]);
                ctx_.image->SensValori[e] = static_cast<std::int32_t>(v);
            }
        if (s.EcuConnessa == 1 && s.TaraturaInCorso) {
            if (perPoll) perPoll();
            else ctx_.forms.call(QStringLiteral("frmTaratura"), "ControllaStatoTaratura");
        }
        if (s.EcuConnessa == 0 && s.TaraturaInCorso && !s.TimeoutComTaratura) {
            s.TimeoutComTaratura = true;
            if (QWidget* w = ctx_.forms.find(QStringLiteral("frmTaratura")))
                if (auto* t = w->findChild<VbTimer*>(QStringLiteral("tmrToComTar"))) {
                    t->setEnabled(false);
                    t->setInterval(5000);
                    t->setEnabled(true);
                }
        }
        inTick_ = false;
    }
    void BloccaMenu() { ++blocca; }
    void SbloccaMenu() { ++sblocca; }

private:
    AppContext& ctx_;
    bool inTick_ = false;

public:
    VbTimer* TimerEventi;
};

class CalibrationTest : public ::testing::Test {
protected:
    CalibrationTest() : line(t.ctx.state, image), main(t.ctx)
    {
        t.ctx.image = &image;
        t.ctx.link = &line.link;
        t.ctx.mainWindow = &main;
        t.ctx.forms.add(&main);
        t.ctx.state.EcuConnessa = 1;
        script = ecusim::CalibrationScript::install(line.ecu(), ecusim::CalibrationScript::brevi());
        script->setPressureScript({99, 109, 119});
    }

    // A machine on this context; its unload requests are counted.
    GuidedCalibration& newMachine()
    {
        machine = std::make_unique<GuidedCalibration>(t.ctx);
        QObject::connect(machine.get(), &GuidedCalibration::unloadRequested, [this] { ++unloads; });
        main.perPoll = [this] { machine->ControllaStatoTaratura(); };
        return *machine;
    }

    // A machine loaded as the dispatcher's event 1 leaves it: command 6 acknowledged.
    GuidedCalibration& startedMachine()
    {
        GuidedCalibration& m = newMachine();
        m.Form_Load();
        EXPECT_TRUE(t.ctx.state.TaraturaInCorso);
        return m;
    }

    void tick() { main.timerSens_Timer(); }

    // One tick whose per-poll step runs onFrame at every reply frame of its ECU
    // exchanges, that is inside its waits, where clicks and timer ticks land.
    void duringPoll(GuidedCalibration& m, const std::function<void()>& onFrame)
    {
        main.perPoll = [&] {
            auto c = QObject::connect(&line.link, &ConnSeriale::frameReceived, onFrame);
            m.ControllaStatoTaratura();
            QObject::disconnect(c);
        };
        tick();
        main.perPoll = [&m] { m.ControllaStatoTaratura(); };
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

    QString text(const char* key) const { return t.ctx.languageText(QLatin1String(key)); }
    FakeDialogs& dialogs() { return t.dialogs; }

    TestContext t;
    EcuImage image;
    SimulatedEcuLine line;
    MainWindowStandIn main;
    std::shared_ptr<ecusim::CalibrationScript> script;
    std::unique_ptr<GuidedCalibration> machine;
    int unloads = 0;
};

}  // namespace velmaro::test
