// The main window on the real serial path, against the ECU simulator on a
// pseudo-terminal named as COM1: supervision frames, the settings window's probe
// of the link's own port, and the end-of-session command at exit.
#include "EcuSimulator.h"
#include "core/AppContext.h"
#include "ecu_link/ConnSeriale.h"
#include "main_window/MainWindowForms.h"
#include "main_window/frmImpostazioni.h"
#include "main_window/frmMDImain.h"
#include "platform/VbTimer.h"
#include "support/SimulatedEcuLine.h"
#include "support/TestContext.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace velmaro::test {

class MainWindowOnSimulator : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(startOnCom1(sim, t));
        t.ctx.endProgram = [this] { ++ends; };
        registerMainWindowForms(t.ctx);
        window = static_cast<frmMDImain*>(t.ctx.forms.load(QStringLiteral("frmMDImain")));
        ASSERT_NE(window, nullptr);
        ASSERT_NE(t.ctx.link, nullptr);
        writes = std::make_unique<ProgramWrites>(*t.ctx.link, sim);
        window->timerSens->setEnabled(false);
    }
    void TearDown() override
    {
        if (window) {
            window->setAttribute(Qt::WA_DeleteOnClose, false);
            delete window.data();
        }
        qunsetenv("VELMARO_COM1");
    }

    ecusim::SimulatedEcu sim;
    TestContext t;
    std::unique_ptr<ProgramWrites> writes;  // the frames with the program's times of writing
    QPointer<frmMDImain> window;
    int ends = 0;
};

TEST_F(MainWindowOnSimulator, SupervisionReconnectsAndExitEndsTheSession)
{
    ASSERT_TRUE(t.ctx.link->PortOpen());
    EXPECT_EQ(t.ctx.link->Settings(), "38400,N,8,1");
    EXPECT_TRUE(window->TimerLink->Enabled());
    EXPECT_TRUE(t.dialogs.messages.empty());

    // The first supervision tick finds the ECU.
    ASSERT_TRUE(window->TimerLink->fire());
    EXPECT_EQ(t.ctx.state.EcuConnessa, 1);
    EXPECT_EQ(window->ComunicazioneSeriale->text(), t.ctx.message("MESS_OKCOMSER"));
    EXPECT_FALSE(window->TimerLink->Enabled());
    EXPECT_EQ(commandsOf(exchanges(writes->frames())), std::vector<int>{2});

    // A silent ECU: three presence frames, the image marked stale, the timer re-armed.
    sim.ecu.setLinkUp(false);
    t.ctx.state.RiletturaNecessaria = false;
    window->TimerLink->setEnabled(true);
    ASSERT_TRUE(window->TimerLink->fire());
    EXPECT_TRUE(sameExchanges(writes->frames(), commandOf, std::vector<int>{2, 2}, {0, 3}));
    EXPECT_TRUE(t.ctx.state.RiletturaNecessaria);
    EXPECT_TRUE(window->TimerLink->Enabled());
    EXPECT_EQ(window->supervisor().failures(), 1);

    // The settings window lists the link's own port and leaves it open.
    sim.ecu.setLinkUp(true);
    auto* settings = qobject_cast<frmImpostazioni*>(t.ctx.forms.show(QStringLiteral("frmImpostazioni")));
    ASSERT_NE(settings, nullptr);
    EXPECT_GE(settings->cmbCommPort->findText("COM1"), 0);
    EXPECT_EQ(settings->cmbCommPort->currentText(), "COM1");
    EXPECT_TRUE(t.ctx.link->PortOpen());
    // While it is open supervision sends nothing.
    const std::size_t framesBefore = writes->frames().size();
    ASSERT_TRUE(window->TimerLink->fire());
    EXPECT_EQ(writes->frames().size(), framesBefore);
    settings->cmdEsci_Click();  // asks; the scripted answer is Yes
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(t.ctx.forms.isLoaded(QStringLiteral("frmImpostazioni")));
    EXPECT_EQ(ends, 0);

    // Exit with the link up: one end-of-session command, then the port is closed.
    window->close();
    EXPECT_TRUE(sameExchanges(writes->frames(), commandOf, std::vector<int>{2, 2, 3}, {0, 3, 0}));
    ASSERT_NE(t.ctx.link, nullptr);
    EXPECT_FALSE(t.ctx.link->PortOpen());
    EXPECT_EQ(ends, 1);
}

// The panel's fuel switch acts as the sensors window's: petrol on gas, gas on petrol, a
// box when the ECU does not acknowledge; while a calibration has the menus locked it is
// disabled and sends nothing.
TEST_F(MainWindowOnSimulator, ThePanelsFuelSwitchFollowsTheGasBitAndWaitsOutACalibration)
{
    constexpr int kCellaStato = 11;  // the status word
    window->show();
    auto click = [this] { QTest::mouseClick(window->CmdCommuta, Qt::LeftButton); };
    // Forgets what the ECU received so far, once the line has caught up.
    auto forget = [this] {
        (void)writes->frames();
        sim.ecu.clearLog();
    };
    forget();

    t.ctx.image->SensValori[10] = 0x4004;  // on gas
    sim.ecu.setCell(kCellaStato, 0x4004);
    click();
    EXPECT_EQ(commandsOf(exchanges(writes->frames())), std::vector<int>{12});
    EXPECT_EQ(sim.ecu.cell(kCellaStato) & 4u, 0u);

    t.ctx.image->SensValori[10] = 0x4000;  // on petrol
    click();
    EXPECT_EQ(commandsOf(exchanges(writes->frames())), (std::vector<int>{12, 13}));
    EXPECT_EQ(sim.ecu.cell(kCellaStato) & 4u, 4u);
    EXPECT_TRUE(t.dialogs.messages.empty());

    sim.ecu.setCommandFault(13, ecusim::Fault::NoReply);
    click();
    ASSERT_EQ(t.dialogs.messages.size(), 1u);
    EXPECT_EQ(t.dialogs.last().text, t.ctx.message("MESS_ERR_SER1"));
    EXPECT_EQ(t.dialogs.last().title, t.ctx.message("INT_ERR_SER1"));
    EXPECT_EQ(t.dialogs.last().style & vbExclamation, vbExclamation);
    sim.ecu.clearFaults();

    window->BloccaMenu();
    EXPECT_FALSE(window->CmdCommuta->isEnabled());
    forget();
    click();
    EXPECT_TRUE(writes->frames().empty());
    window->SbloccaMenu();
    EXPECT_TRUE(window->CmdCommuta->isEnabled());
    click();
    EXPECT_EQ(commandsOf(exchanges(writes->frames())), std::vector<int>{13});
}

}  // namespace velmaro::test
