// The program's own exchanges with the ECU (the panel's polling tick, the link check, the
// guided calibration's poll) are nobody's press: a press that lands in one of their waits is
// neither handled inside it nor lost. It is taken right after the exchange, once, and its
// command goes out after the exchange's frames, each of which goes out once. A technician's
// exchange, in turn, is never joined by the polling tick or the link check.
// The whole program on the simulator at a real line's pace, every gesture as the technician
// makes it.
#include "GuidedCalibrationSteps.h"
#include "InTheWait.h"

#include "calibration/CalibrationCodes.h"
#include "main_window/frmMDImain.h"
#include "support/FrameLog.h"
#include "support/QStringPrinter.h"
#include "support/WindowSystemInput.h"

#include <QAbstractButton>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <functional>

using namespace velmaro;
using namespace velmaro::test;

// The file's own names (its cells, its table of cases, its fixture) keep to it in a batch of
// the unity build, where other files of the program use the same names.
namespace press_during_a_poll {

namespace {

constexpr int kLineBaud = 38400;

// The frames as (cell, command), one per exchange.
std::vector<std::pair<int, int>> shapeOf(const std::vector<Exchange>& sent) { return viewOf(sent, cellAndCommandOf); }

// The calibration requests written (cell 485) in order, where the first of them stands among
// the exchanges, and where the last calibration poll does.
struct CalibrationRequests {
    std::vector<int> requests;
    std::size_t firstRequest;
    std::size_t lastPoll;
};
CalibrationRequests calibrationRequests(const std::vector<Exchange>& sent)
{
    CalibrationRequests found{{}, sent.size(), 0};
    for (std::size_t i = 0; i < sent.size(); ++i) {
        if (sent[i].command == taratura::CmdPollTaratura) found.lastPoll = i;
        if (sent[i].command == 1 && sent[i].cell == 485) {
            found.requests.push_back(static_cast<int>(sent[i].data & 0xFF));
            found.firstRequest = std::min(found.firstRequest, i);
        }
    }
    return found;
}

class PressDuringAPoll : public ::testing::Test {
public:
    PressDuringAPoll()
    {
        program.stopPolling();
        ecu.setWireTiming(kLineBaud);
        findTheEcu(program);
        // A tick as every later one goes (the first after the link came back also re-reads the
        // ECU's version), kept as the pattern of the ticks to come.
        ecu.clearLog();
        (void)writes.frames();
        fireOnce(program, mainWindow()->timerSens);
        oneTick = shapeOf(exchanges(writes.frames()));
        dialogs.clear();
        ecu.clearLog();
    }

    frmMDImain* mainWindow() const { return mainWindowOf(program); }
    QString message(const char* name) const { return program.ctx.message(QLatin1String(name)); }

    // The next tick of the panel, with the gesture made in the wait for the answer to its
    // third frame (a read of a live value); then what follows from it.
    void gestureInsideAPollingRead(const std::function<void()>& gesture)
    {
        InTheNextWait during(*program.ctx.link, gesture, 2);
        fireOnce(program, mainWindow()->timerSens);
        ASSERT_TRUE(during.ran()) << "the tick sent fewer than three frames";
    }

    ProgramOnScreen program{0, true};
    ProgramWrites writes{*program.ctx.link, program.sim};
    FakeDialogs& dialogs = program.t.dialogs;
    ecusim::EcuSimulator& ecu = program.sim.ecu;
    std::vector<std::pair<int, int>> oneTick;
};

struct PressRow {
    const char* name;
    std::function<void(PressDuringAPoll&)> open;    // what the technician has open first
    std::function<void(PressDuringAPoll&)> press;   // the press, in a polling read's wait
    int command;                                     // the command it sends (cell 0)
    const char* box;                                 // the box it ends with ("" none)
};

void PrintTo(const PressRow& row, std::ostream* os) { *os << row.name; }

class PressDuringAPollingRead : public PressDuringAPoll, public ::testing::WithParamInterface<PressRow> {};

// The fuel switch on the main window's bottom row, the sensors window's own and File >
// "Controllo comunicazione" by its shortcut: the tick's frames each go out once and whole,
// and the command once, after them.
TEST_P(PressDuringAPollingRead, SendsItsCommandOnceAfterTheTick)
{
    const PressRow& row = GetParam();
    ASSERT_FALSE(oneTick.empty());
    if (row.open) {
        row.open(*this);
        dialogs.clear();
        ecu.clearLog();
        (void)writes.frames();
    }
    ASSERT_NO_FATAL_FAILURE(gestureInsideAPollingRead([this, &row] { row.press(*this); }));

    std::vector<std::pair<int, int>> expected = oneTick;
    expected.emplace_back(0, row.command);
    EXPECT_EQ(shapeOf(exchanges(writes.frames())), expected) << framelog::describe(writes.frames());
    if (*row.box) EXPECT_EQ(dialogs.texts(), QStringList{message(row.box)});
    else EXPECT_EQ(dialogs.texts(), QStringList{});
}

void openTheSensorsWindow(PressDuringAPoll& t)
{
    t.program.choose("mnuSensori");
    ASSERT_NE(t.program.ctx.forms.find(QStringLiteral("frmSensori")), nullptr);
}

void pressTheSensorsFuelSwitch(PressDuringAPoll& t)
{
    QWidget* sensors = t.program.ctx.forms.find(QStringLiteral("frmSensori"));
    ASSERT_NE(sensors, nullptr);
    auto* fuelSwitch = sensors->findChild<QAbstractButton*>(QStringLiteral("CmdCommuta"));
    ASSERT_NE(fuelSwitch, nullptr);
    ASSERT_TRUE(fuelSwitch->isVisible() && fuelSwitch->isEnabled());
    queueClick(fuelSwitch);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PressDuringAPollingRead,
    ::testing::Values(
        PressRow{"MainFuelSwitch", nullptr,
                 [](PressDuringAPoll& t) { queueClick(t.mainWindow()->CmdCommuta); },
                 // The simulator's ECU runs on gas: the switch asks for petrol.
                 12, ""},
        // (Its Reset shows only in the factory's jig mode, a start-up switch.)
        PressRow{"SensorsFuelSwitch", openTheSensorsWindow, pressTheSensorsFuelSwitch, 12, ""},
        PressRow{"LinkCheckByItsShortcut", nullptr,
                 [](PressDuringAPoll& t) {
                     t.program.main->activateWindow();
                     queueKey(t.program.main, Qt::Key_C, Qt::ControlModifier);
                 },
                 2, ""}),
    [](const ::testing::TestParamInfo<PressRow>& info) { return std::string(info.param.name); });

// The polling tick and the link check fall due while the technician's own exchange waits for
// its answer: they skip their turn, and nothing of theirs goes out inside it.
TEST_F(PressDuringAPoll, TheTickAndTheLinkCheckSkipTheirTurnInsideATechniciansExchange)
{
    bool inside = false, ticked = false, checked = false;
    InTheNextWait during(*program.ctx.link, [&] {
        inside = program.ctx.link->exchangeRunning();
        for (VbTimer* timer : {mainWindow()->timerSens, mainWindow()->TimerLink}) {
            timer->setEnabled(true);
            (timer == mainWindow()->timerSens ? ticked : checked) = timer->fire();
        }
    });
    QTest::mouseClick(mainWindow()->CmdCommuta, Qt::LeftButton);
    program.settle();
    ASSERT_TRUE(during.ran());
    ASSERT_TRUE(inside && ticked && checked);
    EXPECT_EQ(shapeOf(exchanges(writes.frames())), (std::vector<std::pair<int, int>>{{0, 12}}))
        << framelog::describe(writes.frames());
    EXPECT_EQ(dialogs.texts(), QStringList{});
}

// The guided calibration waits for Avanti at the RPM factor; the technician presses it as the
// calibration's poll (twice a second) begins: the press before the poll and the release in
// its wait, or both in its wait. The click is taken once, right after the poll.
class AvantiDuringTheCalibrationsPoll : public GuidedCalibrationOnTheSimulator,
                                        public ::testing::WithParamInterface<bool> {};

TEST_P(AvantiDuringTheCalibrationsPoll, IsTakenOnceAfterThePoll)
{
    const bool pressedBefore = GetParam();
    calibration = askForTheGuidedCalibration(program);
    ASSERT_FALSE(calibration.isNull());
    ASSERT_NO_FATAL_FAILURE(followTheCalibrationTo(program, calibration, 4));
    ASSERT_TRUE(calibration->cmdNext->isEnabled()) << "Avanti is not offered at the RPM factor";
    ecu().setWireTiming(kLineBaud);
    (void)writes.frames();
    ecu().clearLog();

    QPushButton* avanti = calibration->cmdNext;
    // Scrolled into view, as the technician scrolls the work area of a small screen.
    ASSERT_TRUE(scrolledIntoView(avanti));
    if (pressedBefore) {
        queuePress(avanti);
        ASSERT_TRUE(waitWithEvents(2000, [avanti] { return avanti->isDown(); }));
    }
    bool inThePoll = false;
    QMetaObject::Connection poll;
    poll = QObject::connect(program.ctx.link, &ConnSeriale::aboutToWrite, program.ctx.link, [&](const QByteArray& bytes) {
        if (bytes.size() < 3) return;
        const int word = static_cast<quint8>(bytes[2]) * 256 + static_cast<quint8>(bytes[1]);
        if (word >> 10 != taratura::CmdPollTaratura) return;
        QObject::disconnect(poll);
        QMetaObject::invokeMethod(program.ctx.link, [&, avanti, pressedBefore] {
            inThePoll = program.ctx.link->exchangeRunning();
            if (!pressedBefore) queuePress(avanti);
            queueRelease(avanti);
        }, Qt::QueuedConnection);
    });
    fireOnce(program, mainWindow()->timerSens);
    QObject::disconnect(poll);
    ASSERT_TRUE(inThePoll) << "the release was not made inside the calibration's poll";

    ASSERT_FALSE(calibration.isNull());
    EXPECT_EQ(calibration->passoTaratura(), 5);
    // The first sampling's request (70), once, after the poll's frames.
    const auto [requests, firstRequest, lastPoll] = calibrationRequests(exchanges(writes.frames()));
    EXPECT_EQ(requests, std::vector<int>{70}) << framelog::describe(writes.frames());
    EXPECT_GT(firstRequest, lastPoll + 1) << "the request went out inside the poll";
    EXPECT_EQ(dialogs.texts(), QStringList{});
}

// Enter on the focused Avanti presses it, as Space does (the calibration gives it the focus
// when it turns green).
TEST_F(GuidedCalibrationOnTheSimulator, EnterOnTheFocusedAvantiPressesIt)
{
    calibration = askForTheGuidedCalibration(program);
    ASSERT_FALSE(calibration.isNull());
    ASSERT_NO_FATAL_FAILURE(followTheCalibrationTo(program, calibration, 4));
    ASSERT_TRUE(calibration->cmdNext->isEnabled());
    calibration->cmdNext->setFocus();
    QTest::keyClick(calibration->cmdNext, Qt::Key_Return);
    program.settle();
    ASSERT_FALSE(calibration.isNull());
    EXPECT_EQ(calibration->passoTaratura(), 5);
}

// The calibration's automatic advance falls due while a read of the panel's tick waits for
// its answer: it waits for the tick, and its request goes out after the tick's frames, none of
// which goes out twice.
TEST_F(GuidedCalibrationOnTheSimulator, AnAutomaticAdvanceDueInAPollingReadComesAfterTheTick)
{
    calibration = askForTheGuidedCalibration(program);
    ASSERT_FALSE(calibration.isNull());
    ASSERT_NO_FATAL_FAILURE(followTheCalibrationTo(program, calibration, 2));
    // The polls at the injectors' step find them ready and arm its automatic advance.
    for (int tick = 0; tick < 5 && calibration && !calibration->tmrStep->Enabled(); ++tick)
        fireOnce(program, mainWindow()->timerSens);
    ASSERT_FALSE(calibration.isNull());
    ASSERT_EQ(calibration->passoTaratura(), 2);
    ASSERT_TRUE(calibration->tmrStep->Enabled()) << "no automatic advance armed at the injectors' step";
    ecu().setWireTiming(kLineBaud);
    (void)writes.frames();
    ecu().clearLog();

    bool inside = false, firedInside = true;
    InTheNextWait during(*program.ctx.link, [&] {
        inside = program.ctx.link->exchangeRunning();
        firedInside = calibration->tmrStep->fire();
    }, 2);
    fireOnce(program, mainWindow()->timerSens);
    ASSERT_TRUE(during.ran() && inside) << "the advance did not fall inside a read";
    EXPECT_FALSE(firedInside) << "the advance ran inside the read";

    ASSERT_FALSE(calibration.isNull());
    EXPECT_EQ(calibration->passoTaratura(), 3);
    const auto [requests, firstRequest, lastPoll] = calibrationRequests(exchanges(writes.frames()));
    // The advance's request (30), once.
    EXPECT_EQ(requests, std::vector<int>{30}) << framelog::describe(writes.frames());
    EXPECT_GT(firstRequest, lastPoll) << "the request went out inside the tick: " << framelog::describe(writes.frames());
}

INSTANTIATE_TEST_SUITE_P(Presses, AvantiDuringTheCalibrationsPoll, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "PressedBeforeReleasedInside" : "PressedAndReleasedInside");
                         });

}  // namespace

}  // namespace press_during_a_poll
