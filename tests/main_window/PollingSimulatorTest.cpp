// The polling tick and the live-value panel on the real serial path, against the ECU
// simulator on a pseudo-terminal named as COM1. Ticks are called directly (the timer
// stays off); the windows that follow the engine are recording stand-ins.
#include "EcuSimulator.h"
#include "core/AppContext.h"
#include "core/frmProgress.h"
#include "ecu_link/ConnSeriale.h"
#include "ecu_link/EcuImage.h"
#include "main_window/LinkSupervisor.h"
#include "main_window/MainWindowForms.h"
#include "main_window/PollingLoop.h"
#include "main_window/frmMDImain.h"
#include "platform/EventWait.h"
#include "platform/VbTimer.h"
#include "FollowingWindows.h"
#include "support/QStringPrinter.h"
#include "support/SimulatedEcuLine.h"
#include "support/TestContext.h"
#include "widgets/Led.h"
#include "widgets/RpmBar.h"
#include "widgets/Slide.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QTest>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QLineEdit>
#include <QTimer>
#include <cstring>
#include <gtest/gtest.h>

namespace velmaro::test {

namespace {
constexpr int kVersionCell = 441;
constexpr int kUnitCell = 399;

// A frame as these tests compare it: the cell of a read, minus the number of a command.
int readCell(const ecusim::Request& r) { return r.command == 0 ? r.cell : -r.command; }

// The reads and commands of the log, one per exchange.
std::vector<int> readCells(const std::vector<ecusim::Request>& log) { return viewOf(exchanges(log), readCell); }

// The order counts as well as the cells: sameExchanges compares the frames of a tick with this
// sequence. Cells 12 to 14 are not read, so the list has 17 entries, as many as the sensor values
// the lost-link test checks for zero.
std::vector<int> sensorCells() { return {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 15, 16, 17, 18, 19, 320}; }

// The link label after a failure: the title and the text of the delivered Italian
// message, joined by ". ".
const QString kLinkFailureText =
    QStringLiteral("Errore di comunicazione. La centralina non risponde. Controllare il collegamento.");

// Packs a version as the ECU's cell holds it: major plus 10 from bit 5 up, minor in the five bits
// below, and 0x1000 for eight cylinders. 2.22 gives (12 << 5) | 22 = 406, or 4502 with eight
// cylinders. The minor must stay below 32, or it would run into the major.
std::uint32_t versionWord(int major, int minor, bool eightCylinders = false)
{
    return std::uint32_t(((major + 10) << 5) | minor | (eightCylinders ? 0x1000 : 0));
}
}  // namespace

// Runs the real main window and serial link against the simulator, one tick at a time by direct
// call. Around them stand recording windows that add their calls to hooks, a dialog recorder in
// the test context, and ends, which counts the requests to end the program. SetUp leaves the link
// marked as up, so the first tick of a test is linked tick 1.
class PollingOnSimulator : public ::testing::Test {
protected:
    // The order matters: the serial line must stand before the main window is loaded, and the
    // forms must be registered before anything loads them. If an ASSERT stops this part way, the
    // test body is skipped but TearDown still runs, so TearDown has to cope with a missing window.
    void SetUp() override
    {
        ASSERT_TRUE(startOnCom1(sim, t));
        // Ending the program is only counted here, so a test can go on and look at the state that
        // is left behind.
        t.ctx.endProgram = [this] { ++ends; };
        registerMainWindowForms(t.ctx);
        registerFollowingWindows(t.ctx.forms, hooks,
                                 {"frmMappe", "frmVettoriMoltInj", "frmTaraturaAvanzata", "frmTaratura", "frmDataLogger"});
        frmProgress::registra(t.ctx);  // the program's own progress window
        window = static_cast<frmMDImain*>(t.ctx.forms.load(QStringLiteral("frmMDImain")));
        ASSERT_NE(window, nullptr);
        ASSERT_NE(t.ctx.link, nullptr);
        // Needs both ends of the line, the program's link and the simulator, so it comes after the
        // check that the link exists.
        writes = std::make_unique<ProgramWrites>(*t.ctx.link, sim);
        // Both timers stay off, or one could start work of its own while events are processed and
        // add frames to those a test compares.
        window->timerSens->setEnabled(false);
        window->TimerLink->setEnabled(false);
        // Marks the link as up without a connection procedure. With 0 here a tick would read
        // nothing.
        t.ctx.state.EcuConnessa = 1;
        sim.ecu.clearLog();
    }
    // The windows the tests open go first and the main window after them.
    void TearDown() override
    {
        for (const char* name : {"frmMappe", "frmVettoriMoltInj", "frmTaraturaAvanzata", "frmTaratura", "frmDataLogger",
                                 "frmProgress"})
            delete t.ctx.forms.find(QLatin1String(name));
        if (window) {
            // With the attribute off, the delete below is the only one the window gets, even if it
            // is closed on the way.
            window->setAttribute(Qt::WA_DeleteOnClose, false);
            delete window.data();
        }
        // The environment belongs to the whole process, so the port name is taken out again before
        // the next test.
        qunsetenv("VELMARO_COM1");
    }

    // One tick; returns the frames the ECU received during it.
    std::vector<ecusim::Request> tick()
    {
        // Clearing first limits the result to this tick: frames from earlier ticks or from loading
        // the window would otherwise be counted too.
        sim.ecu.clearLog();
        window->timerSens_Timer();
        return writes->frames();
    }
    FollowingWindow* open(const char* name)
    {
        // The cast is unchecked, so it holds only for the names SetUp gave to
        // registerFollowingWindows. The progress window and the main window are of other types.
        return static_cast<FollowingWindow*>(t.ctx.forms.load(QLatin1String(name)));
    }
    EcuImage& image() { return *t.ctx.image; }
    VbColor linkLamp() const { return window->PictureLedComunicazioneSeriale->BackColor(); }

    // The simulator and the context are declared before writes, which is built on both, and so are
    // destroyed after it.
    ecusim::SimulatedEcu sim;
    TestContext t;
    std::unique_ptr<ProgramWrites> writes;  // the frames with the program's times of writing
    // Becomes null by itself if the window is deleted during a test, which is what TearDown checks
    // before it deletes.
    QPointer<frmMDImain> window;
    QStringList hooks;
    int ends = 0;
};

TEST_F(PollingOnSimulator, OneLinkedTickReadsItsCellsInOrderAndShowsThem)
{
    // A full tick is the 17 sensor cells, then 449, the version and the time unit. The second
    // version entry is the re-read that linked tick 1 adds.
    std::vector<int> expected = sensorCells();
    expected.insert(expected.end(), {449, kVersionCell, kVersionCell, kUnitCell});
    const auto first = tick();
    EXPECT_TRUE(sameExchanges(first, readCell, expected));  // the first linked tick re-reads the version
    for (const auto& r : first) {
        EXPECT_TRUE(r.checksumOk);
        EXPECT_EQ(r.bytes[0], 0xF5);
        EXPECT_EQ(r.bytes[8], 0x5F);
        // The cell number travels in bytes 1 and 2, low byte first: 441 is 0x1B9, sent as B9 01.
        EXPECT_EQ(r.bytes[1] | (r.bytes[2] << 8), r.cell);
    }
    // Removes one of the two version entries, the one just before the time unit, which leaves the
    // sequence of a tick without a re-read.
    expected.erase(expected.end() - 2);
    EXPECT_TRUE(sameExchanges(tick(), readCell, expected));  // the next one reads it once

    // The simulator's idle engine: 303 K, 333 K, 120 kPa, 35 kPa, 450 mV, 850 rpm,
    // 50 %, gas 150 and petrol 160 counts of 16 us, multiplier 16000, status gas + sensors ok.
    EXPECT_EQ(window->txtTrail->text(), "30");
    // Temperatures arrive in kelvin and are shown less 273: 333 gives 60, as 303 gives 30 above.
    EXPECT_EQ(window->txtTrid->text(), "60");
    EXPECT_EQ(window->txtPrail->text(), "120");
    EXPECT_EQ(window->txtPmap->text(), "35");
    EXPECT_EQ(window->txtLambda->text(), "0,45");
    EXPECT_EQ(window->txtRPM->text(), "850");
    EXPECT_EQ(window->txtLevel->text(), "50");
    // Counts times the time unit, in milliseconds with a decimal comma: 150 x 16 us = 2,40, and
    // 160 x 16 us = 2,56 below.
    EXPECT_EQ(window->txtTgas->text(), "2,40");
    EXPECT_EQ(window->txtTbenz->text(), "2,56");
    EXPECT_EQ(window->txtMolt->text(), "1000");
    EXPECT_TRUE(window->LedGas->Value());
    EXPECT_TRUE(window->LedSensOk->Value());
    EXPECT_FALSE(window->LedCutoff->Value());
    EXPECT_FALSE(window->LedSafety->Value());
    EXPECT_TRUE(window->chkAbilDiag->isChecked());
    EXPECT_TRUE(t.ctx.state.AbilDiagDaCodice);
    EXPECT_EQ(linkLamp(), vbGreen);
    EXPECT_EQ(window->ComunicazioneSeriale->text(), t.ctx.message("MESS_OKCOMSER"));
    EXPECT_FALSE(window->polling().TickInCorso());
    EXPECT_EQ(t.ctx.state.TipoECU, 40);
    EXPECT_EQ(t.ctx.state.TipoECUFirmware, 40);
    EXPECT_TRUE(t.ctx.state.GplMetanoAbilitato);
    EXPECT_TRUE(t.dialogs.messages.empty());
}

// The gaps between re-reads grow from 21 ticks to 41 and then 61, where they stay: 1, 22, 63, 124,
// 185. The loop runs to 185 so that the longest gap is seen twice.
TEST_F(PollingOnSimulator, VersionIsHandledOnLinkedTicks1_22_63_124_185)
{
    std::vector<int> once = sensorCells(), twice = sensorCells();
    once.insert(once.end(), {449, kVersionCell, kUnitCell});
    twice.insert(twice.end(), {449, kVersionCell, kVersionCell, kUnitCell});
    std::vector<int> rereads;
    for (int n = 1; n <= 185; ++n) {
        const auto frames = tick();
        EXPECT_TRUE(sameExchanges(frames, readCell, once) || sameExchanges(frames, readCell, twice)) << "tick " << n;
        const auto cells = readCells(frames);
        // Each of these ticks reads the version at least once. Two reads in one tick mark a
        // re-read.
        if (std::count(cells.begin(), cells.end(), kVersionCell) == 2) rereads.push_back(n);
        // Set after tick 1, so ticks 2 to 21 already read the new word in their ordinary version
        // read. The family must still stay 40 until the re-read of tick 22 makes it 80.
        if (n == 1) sim.ecu.setCell(kVersionCell, versionWord(2, 22, true));  // the family changes...
        if (n == 21) { EXPECT_EQ(t.ctx.state.TipoECU, 40); }                      // ...seen only on a re-read
        if (n == 22) { EXPECT_EQ(t.ctx.state.TipoECU, 80); }
    }
    EXPECT_EQ(rereads, (std::vector<int>{1, 22, 63, 124, 185}));
    EXPECT_EQ(window->polling().PassoVersione(), 3);

    // A tick with the link down does not count.
    t.ctx.state.EcuConnessa = 0;
    EXPECT_TRUE(tick().empty());
    EXPECT_EQ(linkLamp(), vbRed);
    EXPECT_TRUE(window->TimerLink->Enabled());
    // The re-read on tick 185 left the counter at zero, and the tick with the link down has not
    // raised it.
    EXPECT_EQ(window->polling().ContaTickVersione(), 0);
}

// A tick lets events run while it waits for the ECU, so another tick can fall due inside it. The
// single shot below uses this: it fires during the wait and calls the tick again in both possible
// ways.
TEST_F(PollingOnSimulator, ATickThatFallsDueDuringATickChangesNothing)
{
    // Blue is neither the green of a good link nor the red of a lost one, so an inner tick that
    // reached the lamp would show.
    window->PictureLedComunicazioneSeriale->setBackColor(vbBlue);
    bool ran = false;
    std::size_t framesBefore = 0, framesAfter = 0;
    VbColor lampInside = 0;
    window->timerSens->setEnabled(true);
    QTimer::singleShot(0, [&] {
        ran = true;
        EXPECT_TRUE(window->polling().TickInCorso());
        framesBefore = writes->frames().size();
        window->timerSens_Timer();   // a direct call (the calibration test tool)...
        window->timerSens->fire();   // ...and the timer itself
        framesAfter = writes->frames().size();
        lampInside = linkLamp();
    });
    const auto frames = tick();
    // Without this the test could pass with the inner calls never made, since its main checks are
    // inside the lambda or on values the lambda sets.
    ASSERT_TRUE(ran);
    EXPECT_EQ(lampInside, vbBlue);
    EXPECT_EQ(framesAfter, framesBefore);  // nothing sent by the calls inside
    std::vector<int> oneTick = sensorCells();  // one tick's frames, the re-read included
    oneTick.insert(oneTick.end(), {449, kVersionCell, kVersionCell, kUnitCell});
    EXPECT_TRUE(sameExchanges(frames, readCell, oneTick));
    // Zero, as one tick with a re-read leaves it.
    EXPECT_EQ(window->polling().ContaTickVersione(), 0);
    EXPECT_EQ(linkLamp(), vbGreen);
}

TEST_F(PollingOnSimulator, TestMessageModeSkipsSensorsAndPanelButRunsTheLinkedPart)
{
    t.ctx.state.ModoMessaggiTest = true;
    t.ctx.state.TaraturaInCorso = true;
    FollowingWindow* guided = open("frmTaratura");
    open("frmMappe");
    const QString rpmBefore = window->txtRPM->text();
    // Of the 21 frames of an ordinary first tick two remain, one version read and the time unit.
    // The sensors and cell 449 are left out.
    EXPECT_EQ(readCells(tick()), (std::vector<int>{kVersionCell, kUnitCell}));
    // The map cursor still moves, but frmMappe.RefreshLiveMappa, which follows it in an ordinary
    // tick, is not called.
    EXPECT_EQ(hooks, (QStringList{"frmMappe.MuoviCursoreMappa", "frmTaratura.ControllaStatoTaratura"}));
    EXPECT_EQ(window->txtRPM->text(), rpmBefore);  // no panel refresh

    // With the link down only the link indication runs, arming the calibration's time-out once.
    hooks.clear();
    t.ctx.state.EcuConnessa = 0;
    EXPECT_TRUE(tick().empty());
    EXPECT_TRUE(hooks.isEmpty());
    EXPECT_EQ(linkLamp(), vbRed);
    EXPECT_EQ(window->ComunicazioneSeriale->text(), kLinkFailureText);
    EXPECT_TRUE(window->TimerLink->Enabled());
    EXPECT_TRUE(t.ctx.state.TimeoutComTaratura);
    EXPECT_TRUE(guided->tmrToComTar->Enabled());
    EXPECT_EQ(guided->tmrToComTar->Interval(), 5000);
    // Switched off by hand while TimeoutComTaratura is still set, so that a second arming by the
    // next tick would show.
    guided->tmrToComTar->setEnabled(false);
    tick();
    EXPECT_FALSE(guided->tmrToComTar->Enabled());  // not re-armed while the flag stays set
}

TEST_F(PollingOnSimulator, HooksRunInOrderAndTheCursorReachesThePanel)
{
    // The windows are opened in another order than the hooks are expected in, so the sequence
    // checked below comes from the tick and not from the order of loading.
    for (const char* name : {"frmTaraturaAvanzata", "frmVettoriMoltInj", "frmDataLogger", "frmTaratura"}) open(name);
    FollowingWindow* editor = open("frmMappe");
    // Takes the place of the map window's own cursor calculation. The tick must pass this 3 and 7
    // on to the live refresh, which works only if the cursor hook runs before it.
    editor->onCursor = [this] {
        t.ctx.state.RigaCursore = 3;
        t.ctx.state.ColonnaCursore = 7;
    };
    t.ctx.state.TaraturaInCorso = true;
    t.ctx.forms.setProperty("frmDataLogger", "SensTrack", true);
    // A value no reading gives, so the 0.45 expected in channel 6 at the end proves that the tick
    // wrote it.
    t.ctx.state.DatiLogger[6] = 9.5;
    // Emptied so that the logger's lambda can only come from a box this tick has filled: the panel
    // is refreshed before the channels are taken.
    window->txtLambda->clear();
    sim.ecu.setCell(kUnitCell, 5);
    tick();
    EXPECT_EQ(hooks, (QStringList{"frmVettoriMoltInj.MuoviCursoreVettoriInj", "frmMappe.MuoviCursoreMappa",
                                  "frmMappe.RefreshLiveMappa", "frmDataLogger.EsecChart",
                                  "frmTaraturaAvanzata.PassoAcquisizioneAvanzata",
                                  "frmTaratura.ControllaStatoTaratura"}));
    EXPECT_EQ(editor->x, 3);
    EXPECT_EQ(editor->y, 7);
    std::uint32_t bits = 0;
    std::memcpy(&bits, &editor->unit, 4);
    // Compared bit by bit because the unit is the float 5.3333 and not 16/3, whose pattern would
    // be 0x40AAAAAB.
    EXPECT_EQ(bits, 0x40AAAA65u);  // the unit code 5
    EXPECT_EQ(open("frmTaraturaAvanzata")->txtTbenz->text(), "0,85");  // 160 counts of 5.3333 us
    // The logger's channels from the panel's boxes.
    const auto& ch = t.ctx.state.DatiLogger;
    // The channel holds the shown text, rounded to two decimals and with a comma, yet it must
    // convert to the number 0.85.
    EXPECT_FLOAT_EQ(float(ch[0].number()), 0.85f);
    EXPECT_EQ(ch[1].text(), "35");
    EXPECT_EQ(ch[2].text(), "850");
    EXPECT_FLOAT_EQ(float(ch[6].number()), 0.45f);
}

// Codes 5, 8 and 16 give 5.3333, 8 and 16 us. Code 0 and a failed read both give 16. The failing
// case keeps 8 in the cell, so its 16 cannot have come from the ECU.
TEST_F(PollingOnSimulator, TimeUnitRule)
{
    FollowingWindow* editor = open("frmMappe");
    struct Case {
        std::uint32_t cell;
        bool fails;
        float unit;
    } cases[] = {{0, false, 16.0f}, {5, false, 5.3333f}, {8, false, 8.0f}, {16, false, 16.0f}, {8, true, 16.0f}};
    for (const Case& c : cases) {
        sim.ecu.setCell(kUnitCell, c.cell);
        // Three missing replies use up the three attempts of one read. The presence check after
        // them is answered, so the link stays up.
        if (c.fails) sim.ecu.setCellFault(kUnitCell, ecusim::Fault::NoReply, 3);
        tick();
        EXPECT_EQ(editor->unit, c.unit) << c.cell << (c.fails ? " failing" : "");
        EXPECT_EQ(t.ctx.state.EcuConnessa, 1);
    }
    // -1 is the value a failed read leaves.
    EXPECT_EQ(UnitaTempo(-1), 16.0f);
    EXPECT_EQ(UnitaTempo(5), 5.3333001f);
}

// A tick that runs while a window's conversation with the ECU waits under one of its
// questions: the report comes once that conversation is over, not over it.
TEST_F(PollingOnSimulator, MismatchFoundDuringAConversationIsReportedAfterIt)
{
    sim.ecu.setCell(kVersionCell, versionWord(3, 5));
    {
        // The conversation lasts as long as this object, so the end of the block is what lets the
        // report through. Inside the block the name hides the fixture's window.
        const EcuConversation window;
        tick();
        EXPECT_TRUE(t.dialogs.messages.empty()) << t.dialogs.texts().join(" | ").toStdString();
    }
    // The report comes through the event loop some time after the block, so events are run for up
    // to 200 x 10 ms, stopping at the first message.
    for (int i = 0; i < 200 && t.dialogs.messages.empty(); ++i) QTest::qWait(10);
    ASSERT_EQ(t.dialogs.messages.size(), 1u);
    EXPECT_EQ(t.dialogs.last().text, "ECU ver. 3.5 --- " + t.ctx.message("MESS_ERR_VER") + " 2.22");
    tick();
    EXPECT_EQ(t.dialogs.messages.size(), 1u);
}

TEST_F(PollingOnSimulator, MismatchIsReportedOnceAndAFailedRereadKeepsTheFamily)
{
    sim.ecu.setCell(kVersionCell, versionWord(3, 5));
    tick();
    ASSERT_EQ(t.dialogs.messages.size(), 1u);
    const auto& box = t.dialogs.messages[0];
    // Only an OK button, since no other build is in the folder here. With one present the box asks
    // Yes or No, as the hand-over test shows.
    EXPECT_EQ(box.style, vbOKOnly | vbCritical);
    EXPECT_EQ(box.title, t.ctx.message("INT_ERR_VER"));
    EXPECT_EQ(box.text, "ECU ver. 3.5 --- " + t.ctx.message("MESS_ERR_VER") + " 2.22");
    EXPECT_FALSE(t.ctx.state.GplMetanoAbilitato);  // minor 5
    // Tick 22 is the first re-read after tick 1, so the mismatch is found again here and must stay
    // silent.
    for (int n = 2; n <= 22; ++n) tick();            // tick 22 re-reads: no second box
    EXPECT_EQ(t.dialogs.messages.size(), 1u);
    EXPECT_EQ(ends, 0);

}

TEST_F(PollingOnSimulator, AFailedVersionRereadKeepsTheFamilyAndTheCapability)
{
    sim.ecu.setCell(kVersionCell, versionWord(2, 22, true));
    // Six missing replies are two reads of three attempts each, so the ordinary read and the
    // re-read of tick 1 both fail. The eight-cylinder word set above never arrives, and TipoECU
    // keeps its 40.
    sim.ecu.setCellFault(kVersionCell, ecusim::Fault::NoReply, 6);  // both reads of the tick
    tick();
    EXPECT_EQ(image().DiagValori[1], -1);
    EXPECT_EQ(t.ctx.state.EcuConnessa, 1);
    EXPECT_EQ(t.ctx.state.TipoECU, 40);
    EXPECT_EQ(t.ctx.state.TipoECUFirmware, 0);
    EXPECT_FALSE(t.ctx.state.GplMetanoAbilitato);
    EXPECT_TRUE(t.dialogs.messages.empty());
}

TEST_F(PollingOnSimulator, MismatchWithTheOtherBuildHandsOverOnYesAndGoesOnAfterNo)
{
    // An empty file is enough: its presence in the Velmaro3 folder turns the plain report into the
    // question whether to hand over.
    ASSERT_TRUE(QDir(t.folder.path()).mkpath("Velmaro3"));
    QFile build(t.folder.file("Velmaro3/velmaro"));
    ASSERT_TRUE(build.open(QIODevice::WriteOnly));
    build.close();
    sim.ecu.setCell(kVersionCell, versionWord(3, 14));

    t.dialogs.queueAnswer(vbNo);
    auto cells = readCells(tick());
    // The time unit is the last read of a tick, so finding it at the end shows that the tick ran
    // to its end after the answer.
    EXPECT_EQ(cells.back(), kUnitCell);  // No: the tick goes on
    ASSERT_EQ(t.dialogs.messages.size(), 1u);
    EXPECT_EQ(t.dialogs.last().style, vbYesNo | vbCritical);
    EXPECT_EQ(t.dialogs.last().text, "ECU ver. 3.14 --- " + t.ctx.message("MESS_ERR_VER") + " 2.22\n" +
                                         t.ctx.message("MESS_CARICA_VELMARO_CORR"));
    EXPECT_TRUE(t.dialogs.launched.empty());

    // Reported again once link supervision has failed a presence check; Yes hands over.
    window->flags().VersioneSegnalata = false;
    for (int n = 2; n < 22; ++n) tick();
    t.dialogs.queueAnswer(vbYes);
    cells = readCells(tick());
    EXPECT_EQ(cells.back(), kVersionCell);  // no time unit: the program ended in the tick
    ASSERT_EQ(t.dialogs.launched.size(), 1u);
    // What is started is Galdrin in the program folder itself, without arguments. The two versions
    // are passed on through the ini file, 2 as the present one and 3 as the next.
    EXPECT_EQ(t.dialogs.launched[0].program, t.folder.file("Galdrin"));
    EXPECT_TRUE(t.dialogs.launched[0].arguments.isEmpty());
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(t.ctx.ini.IniRead("Generale", "VersioneAttuale"), "2");
    EXPECT_EQ(t.ctx.ini.IniRead("Generale", "VersioneFutura"), "3");
    // The tick that ended the program leaves its in-progress mark set, and that mark turns away
    // each later tick.
    EXPECT_TRUE(window->polling().TickInCorso());
    EXPECT_TRUE(tick().empty());  // nothing runs after the end
}

TEST_F(PollingOnSimulator, EcuLostMidLoopZeroesThePanelAndStartsSupervision)
{
    open("frmDataLogger");
    t.ctx.forms.setProperty("frmDataLogger", "SensTrack", true);
    tick();
    ASSERT_EQ(window->txtRPM->text(), "850");
    ASSERT_EQ(hooks, QStringList{"frmDataLogger.EsecChart"});
    ASSERT_EQ(t.ctx.state.DatiLogger[5].text(), "30");
    hooks.clear();
    // From cell 6 on nothing answers, not even the presence check.
    for (int cell : {6, 449, kVersionCell}) sim.ecu.setCellFault(cell, ecusim::Fault::NoReply);
    // Command 2 is the presence check, listed as -2 below. It has to fail as well, or the link
    // would still count as up.
    sim.ecu.setCommandFault(2, ecusim::Fault::NoReply);
    // Each read that finds no answer: three attempts, then a presence check of three.
    EXPECT_TRUE(sameExchanges(tick(), readCell, std::vector<int>{1, 2, 3, 4, 5, 6, -2, 449, -2, kVersionCell, -2},
                              {0, 0, 0, 0, 0, 3, 3, 3, 3, 3, 3}));
    // The sensor loop stops at cell 6, so cells 7 and up are not asked. Cell 449 and one version
    // read still follow, but neither the re-read nor the time unit.
    EXPECT_EQ(t.ctx.state.EcuConnessa, 0);
    // Cells 1 to 5 were answered in this tick, yet their values are zeroed with the rest.
    for (int k = 0; k < 17; ++k) EXPECT_EQ(image().SensValori[k], 0) << k;
    // The zeroed value goes through the usual conversion from kelvin: 0 - 273.
    EXPECT_EQ(window->txtTrail->text(), "-273");
    EXPECT_EQ(window->txtRPM->text(), "0");
    EXPECT_EQ(window->txtTbenz->text(), "0,00");
    EXPECT_EQ(window->txtLambda->text(), "0,00");
    EXPECT_FALSE(window->LedGas->Value());
    EXPECT_FALSE(window->LedSensOk->Value());
    for (int i = 0; i < RpmBar::kSegments; ++i) EXPECT_EQ(window->PictureRPM->SegmentColor(i), RpmBar::kUnlit);
    EXPECT_EQ(linkLamp(), vbRed);
    EXPECT_EQ(window->ComunicazioneSeriale->text(), kLinkFailureText);
    EXPECT_TRUE(window->TimerLink->Enabled());
    // The zeroed panel is no sample: the logger takes nothing from it.
    EXPECT_TRUE(hooks.isEmpty());
    // Channel 5 keeps the 30 of the good tick before.
    EXPECT_EQ(t.ctx.state.DatiLogger[5].text(), "30");
}

struct PanelCase {
    const char* what;
    std::uint32_t rpm, status, tbenz, unitCode;
    const char* txtTbenz;
    const char* txtTgas;
    double gaugeTbenz;
    // Index of the highest lit segment. Each segment stands for 64 rpm and a started one is lit:
    // 64 rpm lights only segment 0, 65 also segment 1, and 850 reaches 13. The bar is full at 63,
    // so 4100 and 9000 look the same.
    int lastLit;  // -1: none
};

TEST_F(PollingOnSimulator, PanelScalingAndRpmBar)
{
    // The rows sit on both sides of each limit: 64/65 for a new segment, 3200/3201 for the change
    // of colour. In the cut-off row the boxes show 0,00 while the gauge still gets 200 x 16 us =
    // 3.2. With unit code 5, 600 x 5.3333 us gives 3.19998, shown as 3,20.
    const PanelCase cases[] = {
        {"64 rpm", 64, 0, 160, 16, "2,56", "2,40", 2.56, 0},
        {"65 rpm", 65, 0, 160, 16, "2,56", "2,40", 2.56, 1},
        {"3200 rpm", 3200, 0, 160, 16, "2,56", "2,40", 2.56, 49},
        {"3201 rpm", 3201, 0, 160, 16, "2,56", "2,40", 2.56, 50},
        {"4100 rpm", 4100, 0, 160, 16, "2,56", "2,40", 2.56, 63},
        {"9000 rpm", 9000, 0, 160, 16, "2,56", "2,40", 2.56, 63},
        {"0 rpm", 0, 0, 160, 16, "2,56", "2,40", 2.56, -1},
        {"cut-off", 850, 2, 200, 16, "0,00", "0,00", 3.2, 13},
        {"unit code 5", 850, 0, 600, 5, "3,20", "0,80", 3.19998, 13},
        {"time unit 0", 850, 0, 600, 0, "9,60", "2,40", 9.6, 13},
    };
    // The gas time stays at 150 counts in all rows, so txtTgas changes only with the time unit and
    // the cut-off.
    sim.ecu.setCell(7, 150);
    for (const PanelCase& c : cases) {
        SCOPED_TRACE(c.what);
        sim.ecu.setCell(6, c.rpm);
        sim.ecu.setCell(11, c.status);
        sim.ecu.setCell(9, c.tbenz);
        sim.ecu.setCell(kUnitCell, c.unitCode);
        tick();
        EXPECT_EQ(window->txtRPM->text(), QString::number(c.rpm));
        EXPECT_EQ(window->txtTbenz->text(), c.txtTbenz);
        EXPECT_EQ(window->txtTgas->text(), c.txtTgas);
        EXPECT_NEAR(window->GaugeTBenzina->Value(), c.gaugeTbenz, 1e-4);
        EXPECT_EQ(window->LedCutoff->Value(), (c.status & 2) != 0);
        for (int i = 0; i < RpmBar::kSegments; ++i) {
            // Segments 0 to 49 have the low colour and those from 50 on the high one, which begins
            // above 50 x 64 = 3200 rpm.
            const VbColor want = i > c.lastLit ? RpmBar::kUnlit : i <= 49 ? RpmBar::kLitLow : RpmBar::kLitHigh;
            ASSERT_EQ(window->PictureRPM->SegmentColor(i), want) << "segment " << i;
        }
    }
}

TEST_F(PollingOnSimulator, WaitNoticeFollowsStatusBit4AndAnUploadFreezesThePanel)
{
    // 16 is bit 4, the one that brings up the notice. It is gone from the status when cell 11 is
    // set to 0 below.
    sim.ecu.setCell(11, 16 | 4);
    tick();
    auto* notice = qobject_cast<frmProgress*>(t.ctx.forms.find("frmProgress"));
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->lblStato->text(), t.ctx.languageText("frmMDImainlblProgress"));
    EXPECT_EQ(notice->ProgressBar->maximum(), 30);
    EXPECT_EQ(notice->ProgressBar->value(), 30);
    EXPECT_FALSE(notice->cmdAnnulla->isVisibleTo(notice));
    EXPECT_EQ(notice->FormChiamante, QStringLiteral("frmMDImain"));
    // Reset so that the true expected at the end can only come from the notice closing.
    window->AnnullaGener = false;
    tick();
    EXPECT_EQ(t.ctx.forms.find("frmProgress"), notice);  // still the same one

    // While an upload runs nothing on the panel changes, the notice included.
    t.ctx.state.CaricamentoInCorso = true;
    sim.ecu.setCell(11, 0);
    sim.ecu.setCell(6, 3000);
    tick();
    // Still the value of the ticks before the upload, although the ECU already gives 3000.
    EXPECT_EQ(window->txtRPM->text(), "850");
    EXPECT_TRUE(notice->isVisible());

    t.ctx.state.CaricamentoInCorso = false;
    QPointer<frmProgress> gone(notice);
    tick();
    // The notice is deleted later through the event queue, and no loop runs here, so the pending
    // deletions are carried out by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
    EXPECT_TRUE(window->AnnullaGener) << "the notice reports its closing to the main window, its caller";
    EXPECT_EQ(window->txtRPM->text(), "3000");
    EXPECT_TRUE(t.dialogs.messages.empty());
}

}  // namespace velmaro::test
