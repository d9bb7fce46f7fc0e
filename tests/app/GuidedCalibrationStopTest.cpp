// The guided calibration stopped by the technician while the ECU no longer answers: Chiudi,
// "Yes" to "interrupt the calibration?", and the window goes, without a word more and
// without the truncation request (210), which an ECU that does not answer cannot take. The
// calibration's communication time-out (5 s from the moment the program finds no answer)
// may run out while the stop is being asked: while the question is open, or while the
// calibration's own exchange with the silent ECU runs its attempts and the stop waits for
// it. Once asked, the stop goes first: no "Errore di taratura" over it.
// The whole program on the simulator with the ECU's side of the calibration, from a fresh
// start; the calibration stands at the RPM-factor step (the injectors' request, 30, taken).
#include "GuidedCalibrationSteps.h"
#include "InTheWait.h"

#include "calibration/CalibrationCodes.h"
#include "support/FrameLog.h"
#include "support/QStringPrinter.h"
#include "support/SimulatedEcuLine.h"
#include "support/WindowSystemInput.h"

#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <functional>

using namespace velmaro;
using namespace velmaro::test;

// The file's own names (its cells, its table of cases, its fixture) keep to it in a batch of
// the unity build, where other files of the program use the same names.
namespace guided_calibration_stop {

namespace {

constexpr int kCalibrationRegister = 485;

class GuidedCalibrationStop : public GuidedCalibrationOnTheSimulator {
protected:
    QString message(const char* name) const { return program.ctx.message(QLatin1String(name)); }

    void startAndFollowToTheRpmFactor()
    {
        calibration = askForTheGuidedCalibration(program);
        ASSERT_FALSE(calibration.isNull());
        ASSERT_TRUE(program.ctx.state.TaraturaInCorso);
        ASSERT_NO_FATAL_FAILURE(followTheCalibrationTo(program, calibration, 3));
    }

    // The ECU goes silent and the panel's next tick finds the link down: the calibration's
    // time-out is armed.
    void linkFoundDown()
    {
        ecu().setLinkUp(false);
        fireOnce(program, mainWindow()->timerSens);
        ASSERT_EQ(program.ctx.state.EcuConnessa, 0);
        ASSERT_TRUE(program.ctx.state.TimeoutComTaratura);
        ASSERT_TRUE(calibration->tmrToComTar->Enabled());
    }

    // The calibration's time-out runs out (its timer falls due).
    void timeOutRunsOut() { calibration->tmrToComTar->fire(); }

    // The requests written to the calibration register since the log was cleared.
    std::vector<int> requestsWritten() const
    {
        std::vector<int> out;
        for (const auto& e : exchanges(writes.frames()))
            if (e.command == 1 && e.cell == kCalibrationRegister) out.push_back(static_cast<int>(e.data & 0xFF));
        return out;
    }

    // What a stop with the link down leaves: the question asked, nothing else said, no
    // request written, the calibration over and its window gone.
    void stoppedWithoutAWord()
    {
        program.settle();
        EXPECT_EQ(dialogs.texts(), QStringList{message("MESS_INTERRTAR")});
        EXPECT_EQ(requestsWritten(), std::vector<int>{});
        EXPECT_TRUE(calibration.isNull()) << "the calibration window is still open";
        EXPECT_FALSE(program.ctx.state.TaraturaInCorso);
        EXPECT_FALSE(program.ctx.state.TimeoutComTaratura);
    }

    // The link lost a moment (the time-out armed) and found again; at the panel's next tick
    // the ECU goes silent as the calibration's poll sends its first frame, and in that
    // frame's wait the time-out runs out and Chiudi is pressed, in the order asked.
    void stopDuringThePoll(bool timeOutFirst)
    {
        ASSERT_NO_FATAL_FAILURE(startAndFollowToTheRpmFactor());
        ASSERT_NO_FATAL_FAILURE(linkFoundDown());
        ecu().setLinkUp(true);
        fireOnce(program, mainWindow()->TimerLink);
        ASSERT_EQ(program.ctx.state.EcuConnessa, 1);
        ASSERT_TRUE(calibration->tmrToComTar->Enabled()) << "the time-out is no longer armed";
        dialogs.clear();
        (void)writes.frames();
        ecu().clearLog();

        ASSERT_TRUE(scrolledIntoView(calibration->cmdChiudi));
        bool pressed = false;
        dialogs.whileShown = [this](const ShownMessage&) { askedInsideAnExchange |= program.ctx.link->exchangeRunning(); };
        QMetaObject::Connection poll;
        poll = QObject::connect(program.ctx.link, &ConnSeriale::aboutToWrite, program.ctx.link,
                                [&](const QByteArray& bytes) {
                                    if (bytes.size() < 3) return;
                                    const int word = static_cast<quint8>(bytes[2]) * 256 + static_cast<quint8>(bytes[1]);
                                    if (word >> 10 != taratura::CmdPollTaratura) return;
                                    QObject::disconnect(poll);
                                    ecu().setLinkUp(false);
                                    QMetaObject::invokeMethod(program.ctx.link, [&, timeOutFirst] {
                                        if (timeOutFirst) timeOutRunsOut();
                                        queueClick(calibration->cmdChiudi);  // "Yes"
                                        if (!timeOutFirst && calibration) timeOutRunsOut();
                                        pressed = true;
                                    }, Qt::QueuedConnection);
                                });
        fireOnce(program, mainWindow()->timerSens);
        QObject::disconnect(poll);
        ASSERT_TRUE(pressed) << "the calibration's poll sent nothing";
    }

    bool askedInsideAnExchange = false;
};

}  // namespace

// The technician reads the question while the time-out runs out, then answers Yes.
TEST_F(GuidedCalibrationStop, TheTimeOutRunningOutUnderTheQuestionSaysNothing)
{
    ASSERT_NO_FATAL_FAILURE(startAndFollowToTheRpmFactor());
    ASSERT_NO_FATAL_FAILURE(linkFoundDown());
    dialogs.clear();
    (void)writes.frames();
    ecu().clearLog();
    dialogs.whileShown = [this](const ShownMessage& shown) {
        if (shown.text == message("MESS_INTERRTAR") && calibration) timeOutRunsOut();
    };

    QTest::mouseClick(calibration->cmdChiudi, Qt::LeftButton);  // "Yes"
    stoppedWithoutAWord();
}

// The ECU goes silent just as the calibration's poll begins (the panel's reads before it
// answered); the technician presses Chiudi while the poll's exchanges run their attempts,
// and the time-out, armed by a silence a moment before, runs out in the same wait: before
// the press or after it.
// The press is held until the poll is over: its question opens inside no exchange.
class GuidedCalibrationStopDuringThePoll : public GuidedCalibrationStop, public ::testing::WithParamInterface<bool> {};

TEST_P(GuidedCalibrationStopDuringThePoll, TheTimeOutRunningOutInThePollYieldsToTheStop)
{
    ASSERT_NO_FATAL_FAILURE(stopDuringThePoll(GetParam()));
    stoppedWithoutAWord();
    EXPECT_FALSE(askedInsideAnExchange);
}

INSTANTIATE_TEST_SUITE_P(TimeOut, GuidedCalibrationStopDuringThePoll, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "BeforeThePress" : "AfterThePress");
                         });

// "No" to the question: the calibration goes on, and the time-out that ran out meanwhile
// ends it then, with its box.
TEST_F(GuidedCalibrationStop, NoToTheQuestionLeavesTheTimeOutToEndTheCalibration)
{
    ASSERT_NO_FATAL_FAILURE(startAndFollowToTheRpmFactor());
    ASSERT_NO_FATAL_FAILURE(linkFoundDown());
    dialogs.clear();
    dialogs.queueAnswer(vbNo);
    dialogs.whileShown = [this](const ShownMessage& shown) {
        if (shown.text == message("MESS_INTERRTAR") && calibration) timeOutRunsOut();
    };

    QTest::mouseClick(calibration->cmdChiudi, Qt::LeftButton);
    program.settle();
    EXPECT_EQ(dialogs.texts(), (QStringList{message("MESS_INTERRTAR"), message("MESS_ERRCOMTAR")}));
    EXPECT_TRUE(calibration.isNull()) << "the calibration window is still open";
    EXPECT_FALSE(program.ctx.state.TaraturaInCorso);
}

}  // namespace guided_calibration_stop
