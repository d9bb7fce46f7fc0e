// The guided calibration's step machine against the simulated ECU: the frames on the
// wire (requests on cell 485), the panels and buttons the window would show, the
// messages, the hand-off to the save window.
#include "CalibrationFixture.h"
#include "calibration/CalibrationCodes.h"
#include "ecu_link/ConnSeriale.h"
#include "platform/EventWait.h"
#include "support/QStringPrinter.h"

#include <QPushButton>
#include <QSignalSpy>

namespace velmaro::test {

namespace {
const std::vector<int> kNormalRun{20, 30, 60, 70, 241, 90, 100, 90, 110, 90, 120, 132, 230};
}

TEST_F(CalibrationTest, NormalRunFollowsTheEcuAndHandsOverToTheSaveWindow)
{
    GuidedCalibration& m = startedMachine();
    EXPECT_EQ(script->commandsSix(), 1);
    EXPECT_EQ(main.blocca, 1);
    EXPECT_EQ(m.display.pannello, 0);
    EXPECT_FALSE(m.display.nextEnabled);
    EXPECT_EQ(m.display.sogliaTermometro, 30);  // 303 K

    tick();  // 19: Next ready, auto-advance armed
    EXPECT_EQ(m.PassoTaratura, 1);
    EXPECT_TRUE(m.display.nextEnabled);
    EXPECT_EQ(m.display.nextColor, GuidedCalibration::ColoreVerde);
    EXPECT_TRUE(m.tmrStep->Enabled());
    EXPECT_EQ(m.tmrStep->Interval(), 8000);
    EXPECT_EQ(m.display.lblStatoTar, "19 -- 0");

    ASSERT_TRUE(m.tmrStep->fire());  // advance 1
    EXPECT_EQ(m.PassoTaratura, 2);
    EXPECT_EQ(m.display.pannello, 1);
    EXPECT_FALSE(m.display.nextEnabled);
    EXPECT_EQ(m.display.nextColor, GuidedCalibration::ColoreBottone);

    tick();  // 29: reducer warm enough
    EXPECT_TRUE(m.display.semaforoVerde);
    EXPECT_EQ(m.display.lblTridOk, text("frmTaraturalblTridOk_OK"));
    EXPECT_EQ(m.display.txtTrid, "60");
    ASSERT_TRUE(m.tmrStep->fire());
    EXPECT_EQ(m.display.pannello, 2);

    tick();  // 59, with the injectors read
    EXPECT_EQ((std::array<bool, 8>{true, true, true, true, false, false, false, false}), m.display.ledInjActive);
    EXPECT_EQ(m.display.txtGroupInj[3], "3");
    ASSERT_TRUE(m.tmrStep->fire());  // advance 3: the knob shows parameter 13 (6 -> position 3)
    EXPECT_EQ(m.PassoTaratura, 4);
    EXPECT_EQ(m.display.fattRPM, 3);
    EXPECT_TRUE(m.display.nextEnabled);
    EXPECT_FALSE(m.tmrStep->Enabled());  // no auto-advance on the RPM-factor panel

    tick();
    EXPECT_EQ(m.display.lblRPM, "850");
    m.cmdNext_Click();  // advance 4: first timed phase
    EXPECT_EQ(m.display.pannello, 4);
    EXPECT_TRUE(m.tmrTimeout->Enabled());

    runUntilStep(m, 6);
    EXPECT_EQ(m.display.pannello, 5);
    tick();  // status bit 0x20: the idle prompt, nothing else
    EXPECT_TRUE(m.display.lblText[5].endsWith(QLatin1Char('\r') + text("frmTaraturafrmPortarsiMin")));
    EXPECT_FALSE(m.display.nextEnabled);
    tick();  // 99
    EXPECT_EQ(m.display.txtCorDiretto, "-10");
    ASSERT_TRUE(m.tmrStep->fire());
    EXPECT_EQ(m.PassoTaratura, 7);
    EXPECT_EQ(m.display.pannello, 6);
    tick();
    EXPECT_EQ(m.display.lblIndPressS7, "120");

    runUntilStep(m, 9);  // 90, 109, 110, 90, 119, 120
    EXPECT_EQ(m.display.pannello, 8);
    runUntilStep(m, 14);
    EXPECT_TRUE(m.TaraturaCompletata);
    EXPECT_EQ(m.display.nextCaption, text("frmTaraturacmdFine"));
    EXPECT_FALSE(m.display.chiudiEnabled);
    tick();  // 229 with status bit 0x10: Fine
    EXPECT_EQ(m.display.lblText[10], text("frmTaraturalblText10"));
    ASSERT_TRUE(m.display.nextEnabled);

    m.cmdNext_Click();
    EXPECT_EQ(unloads, 1);
    EXPECT_FALSE(t.ctx.state.TaraturaInCorso);
    EXPECT_EQ(t.ctx.state.EventoPendente, 2);
    EXPECT_TRUE(main.TimerEventi->Enabled());
    EXPECT_TRUE(t.ctx.state.FlagAutoTaratura);
    EXPECT_TRUE(t.ctx.state.LeggiPrimaDiSalvare);
    EXPECT_EQ(main.sblocca, 1);
    EXPECT_EQ(requestsWritten(), kNormalRun);
    EXPECT_EQ(script->requests(), kNormalRun);
    EXPECT_TRUE(dialogs().messages.empty());
}

TEST_F(CalibrationTest, SecondTimedPhaseRepeats120OnlyWhile119Persists)
{
    script->setPressureScript({119});
    script->setRepeat119(2);
    GuidedCalibration& m = startedMachine();
    runUntilStep(m, 9);
    for (int i = 0; i < 3; ++i) tick();  // 119, 119, then 129
    EXPECT_TRUE(m.display.nextEnabled);
    runUntilStep(m, 10);
    const std::vector<int> expected{20, 30, 60, 70, 241, 90, 120, 120, 120, 132};
    EXPECT_EQ(requestsWritten(), expected);
}

TEST_F(CalibrationTest, WithoutTheIdleBitTheRunWaitsInStepSix)
{
    script->setIdleBit(false);
    GuidedCalibration& m = startedMachine();
    runUntilStep(m, 6);
    for (int i = 0; i < 4; ++i) tick();
    EXPECT_EQ(m.PassoTaratura, 6);
    EXPECT_FALSE(m.display.nextEnabled);
    EXPECT_TRUE(m.display.chiudiEnabled);
    EXPECT_EQ(lastRequestWritten(), 90);
}

TEST_F(CalibrationTest, PollRightAfterARequestReadsTheRequestItself)
{
    script->setDelays({2, 2, 2, 2});
    GuidedCalibration& m = startedMachine();
    runUntilStep(m, 2);
    tick();
    EXPECT_EQ(image.MsgTaratura[0], 20);
    EXPECT_FALSE(m.display.nextEnabled);
    EXPECT_EQ(m.display.lblStatoTar, "20 -- 2");
    tick();
    EXPECT_TRUE(m.display.nextEnabled);
}

// ---------------- interruption and resume ----------------

struct ResumeCase {
    int step;          // where the ECU interrupts
    int panel;         // the panel on display then
    int resumeRequest; // the request repeated after Continua
    int stepAfter;
};

class ResumeTest : public CalibrationTest, public ::testing::WithParamInterface<ResumeCase> {};

TEST_P(ResumeTest, InterruptionShowsPanel11AndContinuaResumesThePhase)
{
    const ResumeCase c = GetParam();
    GuidedCalibration& m = startedMachine();
    runUntilStep(m, c.step);
    const auto before = requestsWritten();

    script->interrupt();
    tick();
    EXPECT_EQ(m.PassoTaratura, 15);
    EXPECT_EQ(m.PassoPrimaErrore, c.step);
    EXPECT_EQ(m.display.pannello, 11);
    EXPECT_FALSE(m.display.nextEnabled);
    EXPECT_FALSE(m.display.chiudiEnabled);

    tick();  // 199 again in step 15: ignored
    EXPECT_EQ(m.PassoTaratura, 15);

    m.cmdContinua_Click();
    EXPECT_EQ(m.PassoTaratura, 16);
    EXPECT_EQ(m.display.pannello, c.panel);
    tick();  // the ECU answers the ready state of the phase; the advance repeats its request
    EXPECT_EQ(m.PassoTaratura, c.stepAfter);
    EXPECT_EQ(m.display.pannello, c.panel);

    auto expected = before;
    expected.push_back(220);
    expected.push_back(c.resumeRequest);
    EXPECT_EQ(requestsWritten(), expected);
}

INSTANTIATE_TEST_SUITE_P(Steps, ResumeTest,
                         ::testing::Values(ResumeCase{2, 1, 20, 2}, ResumeCase{5, 4, 70, 5},
                                           ResumeCase{6, 5, 90, 6}, ResumeCase{9, 8, 120, 9},
                                           ResumeCase{10, 9, 130, 10}));

TEST_F(CalibrationTest, ColdReducerHoldsTheContinueUntilItWarms)
{
    GuidedCalibration& m = startedMachine();
    runUntilStep(m, 5);
    script->interrupt();
    tick();
    ASSERT_EQ(m.PassoTaratura, 15);

    line.ecu().setCell(2, 290);  // 17 degrees, threshold 30
    m.cmdContinua_Click();
    tick();  // first cold poll: nothing yet
    EXPECT_EQ(image.MsgTaratura[0], 220);
    EXPECT_EQ(m.ContaRidFreddo, 1);
    EXPECT_TRUE(m.display.barreVisibili);
    EXPECT_EQ(m.display.lblText[4], text("frmTaraturalblText4"));
    tick();  // second: the cold-reducer texts, bars hidden
    EXPECT_EQ(m.ContaRidFreddo, 2);
    EXPECT_FALSE(m.display.barreVisibili);
    EXPECT_EQ(m.display.lblText[4], text("frmTaraturalblTextRidFreddo"));
    tick();
    EXPECT_EQ(m.PassoTaratura, 16);

    line.ecu().setCell(2, 333);
    tick();  // warm: texts and bars back, the ECU resumes with 69
    EXPECT_TRUE(m.display.barreVisibili);
    EXPECT_EQ(m.display.lblText[4], text("frmTaraturalblText4"));
    EXPECT_EQ(m.PassoTaratura, 5);
    EXPECT_EQ(lastRequestWritten(), 70);
}

TEST_F(CalibrationTest, InterruptionWhileResumingContinuesFromPanelZero)
{
    GuidedCalibration& m = startedMachine();
    runUntilStep(m, 3);
    script->interrupt();
    tick();
    line.ecu().setCell(2, 290);  // cold: the ECU keeps 220
    m.cmdContinua_Click();
    tick();
    ASSERT_EQ(m.PassoTaratura, 16);
    script->interrupt();
    tick();
    EXPECT_EQ(m.PassoPrimaErrore, 16);
    EXPECT_EQ(m.display.pannello, 11);
    m.cmdContinua_Click();
    EXPECT_EQ(m.PassoPrimaErrore, 0);
    EXPECT_EQ(m.display.pannello, 0);
}

// ---------------- truncations ----------------

TEST_F(CalibrationTest, DisconnectedInjectorsTruncateTheRunWithoutHandOff)
{
    script->setInjectorsDisconnected(true);
    GuidedCalibration& m = startedMachine();
    runUntilStep(m, 5);
    tick();  // 225
    EXPECT_EQ(m.PassoTaratura, 14);
    EXPECT_EQ(m.display.pannello, 10);
    EXPECT_EQ(m.display.lblTextInjNonCollegati, text("frmTaraturaInjSconnessi"));
    EXPECT_EQ(m.display.lblText[10], text("frmTaraturalblText10Tronc"));
    EXPECT_FALSE(m.display.nextEnabled);
    EXPECT_EQ(lastRequestWritten(), 210);

    tick();  // 229 after a truncation: Fine without the status bit, and no promise of a save
    EXPECT_TRUE(m.display.nextEnabled);
    EXPECT_EQ(m.display.lblText[10], text("frmTaraturalblText10Interr"));
    m.cmdNext_Click();
    EXPECT_EQ(unloads, 1);
    EXPECT_EQ(lastRequestWritten(), 230);
    EXPECT_EQ(t.ctx.state.EventoPendente, 0);
    EXPECT_FALSE(main.TimerEventi->Enabled());
    EXPECT_FALSE(t.ctx.state.FlagAutoTaratura);
}

// Chiudi asks whether to stop, and the technician takes his time: the automatic advance
// falls due and the panel keeps polling while the question is open. The calibration stands
// still under it: no advance, no request. "No" goes on from the same step, whose automatic
// advance waits its time again.
TEST_F(CalibrationTest, TheCalibrationStandsStillUnderTheStopQuestion)
{
    GuidedCalibration& m = startedMachine();
    tick();
    ASSERT_EQ(m.PassoTaratura, 1);
    ASSERT_TRUE(m.tmrStep->Enabled());
    const std::vector<int> before = requestsWritten();
    std::vector<int> underTheQuestion;
    int stepUnderTheQuestion = -1;
    dialogs().queueAnswer(vbNo);
    dialogs().whileShown = [&](const ShownMessage&) {
        m.tmrStep->fire();
        for (int i = 0; i < 3; ++i) tick();
        underTheQuestion = requestsWritten();
        stepUnderTheQuestion = m.PassoTaratura;
    };
    window->cmdChiudi->click();
    dialogs().whileShown = nullptr;

    EXPECT_EQ(dialogs().texts(), QStringList{t.ctx.message("MESS_INTERRTAR")});
    EXPECT_EQ(underTheQuestion, before);
    EXPECT_EQ(stepUnderTheQuestion, 1);
    EXPECT_EQ(m.PassoTaratura, 1);
    EXPECT_EQ(requestsWritten(), before);
    ASSERT_TRUE(m.tmrStep->Enabled()) << "the step's automatic advance was dropped";
    m.tmrStep->fire();
    EXPECT_EQ(m.PassoTaratura, 2);
    ASSERT_FALSE(requestsWritten().empty());
    EXPECT_EQ(requestsWritten().back(), 20);
}

// The ECU moves on while the question whether to stop is open: each poll under the question
// reads the register and shows it, and acts on nothing: the step stays, no request goes to
// the ECU, no box opens over the question. "No" goes on, and the next poll does what the
// ECU's state asks.
struct UnderTheQuestionCase {
    const char* name;
    int step;                    // where Chiudi is pressed
    bool injectorsDisconnected;  // the first timed phase ends with 225
    enum { Nothing, Interrupt, Cancel } ecu;  // what the ECU does once the question is open
    const char* shown;           // the state line under the question
    int stepAfter;               // after "No" and one poll
    std::vector<int> requestsAfter;  // written after "No" and one poll
    bool endsAfter;              // the calibration ends (its failure box, the window unloaded)
};

void PrintTo(const UnderTheQuestionCase& c, std::ostream* os) { *os << c.name; }

class UnderTheStopQuestionTest : public CalibrationTest,
                                 public ::testing::WithParamInterface<UnderTheQuestionCase> {};

TEST_P(UnderTheStopQuestionTest, PollsShowTheEcuButNeitherAdvanceNorWrite)
{
    const UnderTheQuestionCase& c = GetParam();
    script->setInjectorsDisconnected(c.injectorsDisconnected);
    GuidedCalibration& m = startedMachine();
    if (c.step > 0) runUntilStep(m, c.step);
    ASSERT_FALSE(m.tmrStep->Enabled());  // only the polls could move the calibration
    const int panel = m.display.pannello;
    const bool nextEnabled = m.display.nextEnabled;
    const std::vector<int> before = requestsWritten();

    struct Seen {
        int step = -1, panel = -1, unloads = -1;
        bool nextEnabled = false;
        QString shown;
        std::vector<int> requests;
        QStringList boxes;
    } seen;
    bool asked = false;
    dialogs().queueAnswer(vbNo);
    dialogs().whileShown = [&](const ShownMessage& shown) {
        if (asked || shown.text != t.ctx.message("MESS_INTERRTAR")) return;
        asked = true;
        if (c.ecu == UnderTheQuestionCase::Interrupt) script->interrupt();
        if (c.ecu == UnderTheQuestionCase::Cancel) script->cancel();
        for (int i = 0; i < 3; ++i) tick();
        seen = {m.PassoTaratura, m.display.pannello, unloads, m.display.nextEnabled, m.display.lblStatoTar,
                requestsWritten(), dialogs().texts()};
    };
    window->cmdChiudi->click();
    dialogs().whileShown = nullptr;
    ASSERT_TRUE(asked);

    EXPECT_EQ(seen.shown.toStdString(), c.shown) << "the state line under the question";
    EXPECT_EQ(seen.step, c.step);
    EXPECT_EQ(seen.panel, panel);
    EXPECT_EQ(seen.nextEnabled, nextEnabled);
    EXPECT_EQ(seen.requests, before);
    EXPECT_EQ(seen.unloads, 0);
    EXPECT_EQ(seen.boxes.join(QStringLiteral(" | ")).toStdString(), t.ctx.message("MESS_INTERRTAR").toStdString());
    EXPECT_EQ(m.PassoTaratura, c.step);

    tick();
    std::vector<int> requestsAfter = before;
    requestsAfter.insert(requestsAfter.end(), c.requestsAfter.begin(), c.requestsAfter.end());
    EXPECT_EQ(requestsWritten(), requestsAfter);
    EXPECT_EQ(unloads, c.endsAfter ? 1 : 0);
    if (c.endsAfter)
        EXPECT_EQ(dialogs().texts(), (QStringList{t.ctx.message("MESS_INTERRTAR"), t.ctx.message("MESS_ERRCOMTAR")}));
    else
        EXPECT_EQ(m.PassoTaratura, c.stepAfter);
}

INSTANTIATE_TEST_SUITE_P(
    EcuStates, UnderTheStopQuestionTest,
    ::testing::Values(
        // Ready for the reducer phase: the poll would make Next ready (step 1).
        UnderTheQuestionCase{"ReadyForTheReducer", 0, false, UnderTheQuestionCase::Nothing, "19 -- 0", 1, {}, false},
        // The first timed phase ends with the injectors disconnected: the poll would
        // truncate the run (request 210).
        UnderTheQuestionCase{"InjectorsDisconnected", 5, true, UnderTheQuestionCase::Nothing, "225 -- 5", 14, {210},
                             false},
        // The ECU interrupts the reducer phase: the poll would show panel 11 (step 15).
        UnderTheQuestionCase{"Interrupted", 2, false, UnderTheQuestionCase::Interrupt, "199 -- 2", 15, {}, false},
        // The ECU cancels: the poll would end the calibration with its box over the question.
        UnderTheQuestionCase{"Cancelled", 2, false, UnderTheQuestionCase::Cancel, "240 -- 2", -1, {}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CalibrationTest, ChiudiAsksAndTruncatesOrClosesWhenTheLinkIsDown)
{
    GuidedCalibration& m = startedMachine();
    runUntilStep(m, 3);
    dialogs().queueAnswer(vbNo);
    m.cmdChiudi_Click();
    EXPECT_EQ(m.PassoTaratura, 3);
    ASSERT_EQ(dialogs().messages.size(), 1u);
    EXPECT_EQ(dialogs().last().text, t.ctx.message("MESS_INTERRTAR"));
    EXPECT_EQ(dialogs().last().style, vbYesNo | vbQuestion);

    dialogs().queueAnswer(vbYes);
    m.cmdChiudi_Click();
    EXPECT_EQ(m.PassoPrimaErrore, 3);
    EXPECT_EQ(m.PassoTaratura, 14);
    EXPECT_EQ(m.display.lblText[10], text("frmTaraturalblText10Tronc"));
    EXPECT_EQ(lastRequestWritten(), 210);
    tick();  // 229: Fine closes the window and says so; no save window follows
    EXPECT_TRUE(m.display.nextEnabled);
    EXPECT_EQ(m.display.lblText[10], text("frmTaraturalblText10Interr"));
    m.cmdNext_Click();
    EXPECT_TRUE(m.scaricata());
    EXPECT_EQ(t.ctx.state.EventoPendente, 0);

    // A second run, truncated with the link down: no request, no message.
    m.Form_Unload();
    GuidedCalibration& m2 = startedMachine();
    runUntilStep(m2, 2);
    const auto before = requestsWritten();
    t.ctx.state.EcuConnessa = 0;
    dialogs().clear();
    dialogs().queueAnswer(vbYes);
    m2.cmdChiudi_Click();
    EXPECT_TRUE(m2.scaricata());
    EXPECT_EQ(requestsWritten(), before);
    EXPECT_EQ(dialogs().messages.size(), 1u);  // only the question
}

// ---------------- ends and time-out ----------------

TEST_F(CalibrationTest, CancelledOrEmptyRegisterEndsWithTheCommunicationMessage)
{
    struct Case {
        bool testMode;
        int state;
        bool ends;
    };
    for (const Case c : {Case{false, 240, true}, Case{false, 0, true}, Case{true, 240, true}, Case{true, 0, false}}) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << " test mode " << c.testMode);
        dialogs().clear();
        unloads = 0;
        GuidedCalibration& m = startedMachine();
        runUntilStep(m, 14);  // a completed run...
        t.ctx.state.ModoMessaggiTest = c.testMode;
        if (c.testMode) image.MsgTaratura[0] = c.state;
        else if (c.state == 240) script->cancel();
        else script->clearRegister();
        t.ctx.state.EventoPendente = 0;
        tick();
        EXPECT_EQ(unloads, c.ends ? 1 : 0);
        EXPECT_EQ(t.ctx.state.TaraturaInCorso, !c.ends);
        if (c.ends) {
            ASSERT_EQ(dialogs().messages.size(), 1u);
            EXPECT_EQ(dialogs().last().text, t.ctx.message("MESS_ERRCOMTAR"));
            EXPECT_EQ(dialogs().last().title, t.ctx.message("INT_ERRCOMTAR"));
            EXPECT_EQ(dialogs().last().style, vbExclamation);
            // ...that did not end with Fine: no hand-off to the save window.
            EXPECT_EQ(t.ctx.state.EventoPendente, 0);
        }
        t.ctx.state.ModoMessaggiTest = false;
        m.Form_Unload();
    }
}

TEST_F(CalibrationTest, FailedRegisterReadsArmTheTimeOutAndAGoodReadDisarmsIt)
{
    GuidedCalibration& m = startedMachine();
    runUntilStep(m, 2);
    line.ecu().setCellFault(485, ecusim::Fault::NoReply);
    tick();
    EXPECT_EQ(image.MsgTaratura[0], -1);
    EXPECT_TRUE(t.ctx.state.TimeoutComTaratura);
    EXPECT_TRUE(m.tmrToComTar->Enabled());
    EXPECT_EQ(m.tmrToComTar->Interval(), 5000);
    EXPECT_EQ(m.display.lblStatoTar, "-1 -- 2");

    line.ecu().clearFaults();
    tick();
    EXPECT_FALSE(t.ctx.state.TimeoutComTaratura);
    EXPECT_FALSE(m.tmrToComTar->fire());
    EXPECT_EQ(unloads, 0);

    line.ecu().setCellFault(485, ecusim::Fault::NoReply);
    tick();
    ASSERT_TRUE(m.tmrToComTar->fire());  // five seconds without a good read
    EXPECT_EQ(unloads, 1);
    EXPECT_FALSE(t.ctx.state.TaraturaInCorso);
    EXPECT_FALSE(t.ctx.state.TimeoutComTaratura);
    ASSERT_EQ(dialogs().messages.size(), 1u);
    EXPECT_EQ(dialogs().last().text, t.ctx.message("MESS_ERRCOMTAR"));
}

TEST_F(CalibrationTest, ATickWithTheLinkDownArmsTheTimeOutThatEndsTheRun)
{
    GuidedCalibration& m = startedMachine();
    runUntilStep(m, 2);
    t.ctx.state.EcuConnessa = 0;  // link supervision found the ECU silent
    line.ecu().clearLog();
    tick();
    EXPECT_TRUE(line.frames().empty());  // nothing is read with the link down
    EXPECT_FALSE(main.linkLamp);
    EXPECT_TRUE(t.ctx.state.TimeoutComTaratura);
    EXPECT_TRUE(m.tmrToComTar->Enabled());
    EXPECT_EQ(m.tmrToComTar->Interval(), 5000);
    tick();  // armed once: a second tick does not restart it
    EXPECT_TRUE(m.tmrToComTar->Enabled());
    ASSERT_TRUE(m.tmrToComTar->fire());
    EXPECT_EQ(unloads, 1);
    EXPECT_FALSE(t.ctx.state.TaraturaInCorso);
    EXPECT_EQ(dialogs().texts(), QStringList{t.ctx.message("MESS_ERRCOMTAR")});
}

TEST_F(CalibrationTest, EachTickReadsTheLiveValuesBeforeTheCalibrationPoll)
{
    startedMachine();
    line.ecu().clearLog();
    tick();
    // (cell, command): the sensors, the flags byte and the version word, the version
    // word again (the first tick re-reads it), the time unit; the guided step comes last:
    // the calibration poll, then the register. Each exchange once.
    std::vector<std::pair<int, int>> expected;
    for (int cell : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 15, 16, 17, 18, 19, 320}) expected.emplace_back(cell, 0);
    expected.insert(expected.end(), {{449, 0}, {441, 0}, {441, 0}, {399, 0}, {0, 8}, {485, 0}});
    EXPECT_TRUE(sameExchanges(line.frames(), cellAndCommandOf, expected));
    EXPECT_TRUE(main.linkLamp);
}

// ---------------- re-entry ----------------


TEST_F(CalibrationTest, NextAndAutoAdvanceDuringAPollRunOnceAfterIt)
{
    GuidedCalibration& m = startedMachine();
    tick();
    ASSERT_EQ(m.PassoTaratura, 1);
    ASSERT_TRUE(m.display.nextEnabled);

    // In the middle of the next poll's ECU wait the technician clicks Next twice and the
    // auto-advance falls due.
    bool clicked = false;
    duringPoll(m, [&] {
        if (clicked) return;
        clicked = true;
        m.cmdNext_Click();
        m.cmdNext_Click();
        m.tmrStep->fire();
        EXPECT_EQ(m.PassoTaratura, 1);  // nothing ran inside the poll
    });
    ASSERT_TRUE(clicked);
    EXPECT_EQ(m.PassoTaratura, 2);
    EXPECT_EQ(m.display.pannello, 1);
    EXPECT_EQ(requestsWritten(), std::vector<int>{20});
}

TEST_F(CalibrationTest, DeferredNextIsDroppedWhenThePollsOwnAdvanceTookNextAway)
{
    script->setInjectorsDisconnected(true);
    GuidedCalibration& m = startedMachine();
    runUntilStep(m, 5);
    m.display.nextEnabled = true;  // as if Next were still offered when the 225 arrives
    bool clicked = false;
    duringPoll(m, [&] {  // 225: truncation at once; the click must not run advance 14
        if (!clicked) m.cmdNext_Click();
        clicked = true;
    });
    ASSERT_TRUE(clicked);
    EXPECT_EQ(m.PassoTaratura, 14);
    EXPECT_FALSE(m.scaricata());
    EXPECT_EQ(lastRequestWritten(), 210);
}

TEST_F(CalibrationTest, ChiudiDuringAPollWaitsForItAndTruncatesTheStepOfThatMoment)
{
    GuidedCalibration& m = startedMachine();
    runUntilStep(m, 2);
    bool clicked = false;
    duringPoll(m, [&] {
        if (clicked) return;
        clicked = true;
        dialogs().queueAnswer(vbYes);
        m.cmdChiudi_Click();
        EXPECT_EQ(m.PassoTaratura, 2);
    });
    ASSERT_TRUE(clicked);
    EXPECT_EQ(m.PassoPrimaErrore, 2);
    EXPECT_EQ(m.PassoTaratura, 14);
    EXPECT_EQ(lastRequestWritten(), 210);
}

TEST_F(CalibrationTest, PollDuringAnAdvanceIsSkippedAndATimeOutDuringAPollWaitsForIt)
{
    GuidedCalibration& m = startedMachine();
    tick();
    ASSERT_EQ(m.PassoTaratura, 1);
    auto polls = [&] {
        int n = 0;
        for (const auto& e : line.exchanges()) n += e.command == 8;
        return n;
    };
    const int before = polls();
    bool polled = false;
    auto c = QObject::connect(&line.link, &ConnSeriale::frameReceived, [&] {
        if (polled) return;
        polled = true;
        m.ControllaStatoTaratura();  // a tick in the middle of the request write
    });
    m.cmdNext_Click();
    QObject::disconnect(c);
    ASSERT_TRUE(polled);
    EXPECT_EQ(polls(), before);
    EXPECT_EQ(m.PassoTaratura, 2);

    // The communication time-out falls due inside the next poll: it waits for the poll. A poll
    // whose register read is answered disarms it, and the run goes on; one whose read goes
    // unanswered leaves it armed, and it ends the run after the tick, once a press held during
    // it (none here) was taken: a stop asked for goes first.
    for (const bool answered : {true, false}) {
        SCOPED_TRACE(answered ? "register read answered" : "register read unanswered");
        if (!answered) line.ecu().setCellFault(485, ecusim::Fault::NoReply, 3);
        m.tmrToComTar->setInterval(5000);
        m.tmrToComTar->setEnabled(true);
        bool fired = false, firedInside = true;
        duringPoll(m, [&] {
            if (fired) return;
            fired = true;
            firedInside = m.tmrToComTar->fire();
            EXPECT_FALSE(m.scaricata());
        });
        ASSERT_TRUE(fired);
        EXPECT_FALSE(firedInside) << "the time-out ran inside the poll";
        EXPECT_FALSE(m.scaricata());
        EXPECT_EQ(waitWithEvents(500, [&] { return m.scaricata(); }), !answered);
        EXPECT_EQ(unloads, answered ? 0 : 1);
        EXPECT_EQ(dialogs().texts(), answered ? QStringList{} : QStringList{t.ctx.message("MESS_ERRCOMTAR")});
    }
}

// ---------------- load: threshold, command 6, knob ----------------

TEST_F(CalibrationTest, UnreadThresholdFallsBackToTheImageOrSwitchesTheColdTestOff)
{
    struct Case {
        std::int32_t inImage;
        bool valid;
        double pointer;
    };
    for (const Case c : {Case{313, true, 40}, Case{0, false, DisplayTaratura::TermometroMin}}) {
        SCOPED_TRACE(c.inImage);
        line.ecu().setCellFault(423, ecusim::Fault::NoReply);
        image.ParamValori[31] = c.inImage;
        GuidedCalibration& m = startedMachine();
        line.ecu().clearFaults();
        EXPECT_EQ(m.sogliaValida(), c.valid);
        EXPECT_EQ(m.display.sogliaTermometro, c.pointer);
        // A cold reducer while the register holds 220.
        line.ecu().setCell(2, 290);
        line.ecu().setCell(485, 220);
        tick();
        tick();
        EXPECT_EQ(m.ContaRidFreddo, c.valid ? 2 : 0);
        EXPECT_EQ(m.display.barreVisibili, !c.valid);
        m.Form_Unload();
    }
}

TEST_F(CalibrationTest, UnacknowledgedStartShowsTheMessageAndRunsNothing)
{
    line.ecu().setCommandFault(6, ecusim::Fault::NoReply);
    line.ecu().setCell(414, 5);
    GuidedCalibration& m = newMachine();  // the window's load
    EXPECT_FALSE(t.ctx.state.TaraturaInCorso);
    ASSERT_EQ(dialogs().messages.size(), 1u);
    EXPECT_EQ(dialogs().last().text, t.ctx.message("MESS_ERR_SER1"));
    EXPECT_EQ(dialogs().last().title, t.ctx.message("INT_INTERRTAR"));
    EXPECT_EQ(dialogs().last().style, vbExclamation);
    EXPECT_EQ(m.display.sogliaTermometro, 30);
    EXPECT_EQ(m.display.ripart, 5);  // parameter 14 read while the link is up
}

TEST_F(CalibrationTest, KnobWritesTheFactorOfItsPositionOnly)
{
    struct Case {
        int tipoEcu;
        int position;
        int written;  // -1: nothing
    };
    const Case cases[] = {{40, 1, 3}, {40, 4, 9}, {40, 5, 12}, {40, 6, -1}, {40, 0, -1},
                          {80, 4, 8}, {80, 6, 18}, {80, 7, 24}, {80, 8, -1}};
    GuidedCalibration& m = startedMachine();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tipoEcu << " position " << c.position);
        t.ctx.state.TipoECU = static_cast<std::int16_t>(c.tipoEcu);
        line.ecu().setCell(413, 1);
        image.ParamValori[13] = 77;
        line.ecu().clearLog();
        m.CWFattRPM_ValoreCambiato(c.position);
        const auto log = line.exchanges();
        if (c.written < 0) {
            EXPECT_TRUE(log.empty());
            EXPECT_EQ(image.ParamValori[13], 77);
        } else {
            ASSERT_EQ(log.size(), 1u);
            EXPECT_EQ(log[0].cell, 413);
            EXPECT_EQ(log[0].bytes[3], c.written);
            EXPECT_EQ(line.ecu().cell(413), static_cast<std::uint32_t>(c.written));
            EXPECT_EQ(image.ParamValori[13], c.written);
        }
    }
    // With the link down nothing is written.
    t.ctx.state.EcuConnessa = 0;
    t.ctx.state.TipoECU = 40;
    line.ecu().clearLog();
    m.CWFattRPM_ValoreCambiato(2);
    EXPECT_TRUE(line.frames().empty());
}

TEST(CalibrationCodes, ResumeAndKnobTables)
{
    using namespace taratura;
    const int states[] = {19, 29, 59, 69, 89, 99, 109, 119, 129};
    const int requests[] = {20, 30, 60, 70, 90, 100, 110, 120, 130};
    for (int i = 0; i < 9; ++i) {
        const auto r = ripresaPerStato(states[i]);
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->pannello, i + 1);
        EXPECT_EQ(r->richiesta, requests[i]);
        EXPECT_EQ(r->passoDopo, i + 2);
    }
    for (int s : {0, 20, 120, 199, 220, 229, 242, -1}) EXPECT_FALSE(ripresaPerStato(s).has_value()) << s;
    for (int tipo : {40, 80})
        for (int p = 1; p <= (tipo == 80 ? 7 : 5); ++p)
            EXPECT_EQ(posizioneDaFattoreRpm(*fattoreRpmDaPosizione(p, tipo), tipo), p);
    EXPECT_FALSE(posizioneDaFattoreRpm(5, 40).has_value());
    EXPECT_FALSE(posizioneDaFattoreRpm(9, 80).has_value());
}

}  // namespace velmaro::test
