// Cell access through the real serial path, against the ECU simulator on a
// pseudo-terminal: frames on the wire, values, acknowledges, retries and faults.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include <QCoreApplication>
#include <QMetaObject>
#include <QPushButton>
#include <QTest>

#include "support/SimulatedEcuLine.h"
#include "support/WindowSystemInput.h"
#include "platform/EventWait.h"
#include "platform/VbTimer.h"

using namespace velmaro;
using ecusim::Fault;

namespace {

QByteArray hex(const char* h) { return QByteArray::fromHex(h); }

QByteArray bytesOf(const ecusim::Request& r)
{
    return QByteArray(reinterpret_cast<const char*>(r.bytes.data()), 9);
}

// Runs `f` from the event loop, i.e. inside the next wait of whatever runs then.
template <typename F>
void postToEventLoop(F f)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(f), Qt::QueuedConnection);
}

class CellAccess : public ::testing::Test {
protected:
    ProgramState state;
    EcuImage image;
    SimulatedEcuLine line{state, image};
    ConnSeriale& link = line.link;
    ecusim::EcuSimulator& ecu = line.ecu();

    // (cell, command) of every exchange with the ECU, in order, and the attempts of each.
    std::vector<std::pair<int, int>> words(test::Repeats repeats = test::Repeats::AfterTheReplyWindow) const
    {
        return test::viewOf(line.exchanges(repeats), test::cellAndCommandOf);
    }
    std::vector<int> attempts(test::Repeats repeats = test::Repeats::AfterTheReplyWindow) const
    {
        return test::viewOf(line.exchanges(repeats), [](const test::Exchange& e) { return e.attempts; });
    }
};

using Words = std::vector<std::pair<int, int>>;
constexpr auto AtOnceToo = test::Repeats::AtOnceToo;

}  // namespace

TEST_F(CellAccess, ReadSendsTheFrameAndComposesTheValue)
{
    EXPECT_EQ(link.LeggiIndirizzo(441, 2), 0x196);
    ASSERT_EQ(line.exchanges().size(), 1u);
    EXPECT_EQ(bytesOf(line.exchanges()[0]), hex("F5B90100000000BA5F"));

    ecu.setCell(300, 0x0000012A);
    EXPECT_EQ(link.LeggiIndirizzo(300, 4), 298);
    ecu.setCell(69, 0xFFFFFFFF);
    EXPECT_EQ(link.LeggiIndirizzo(69, 4), 4294967295.0);
    EXPECT_EQ(link.LeggiElemento(2, 3, 69, 11, 4), 16000);
    EXPECT_EQ(line.exchanges().back().cell, 82);
}

TEST_F(CellAccess, WriteSendsTheValuesLowBytesAndIsAcknowledged)
{
    struct Case { int cell, width; double value; const char* data; std::uint32_t stored; };
    const Case cases[] = {
        {415, 2, -2, "FEFF0000", 0xFFFE},
        {416, 2, 70000, "70110000", 0x1170},
        {414, 1, 2.5, "02000000", 2},
        {414, 1, 3.5, "04000000", 4},
        {460, 4, 4294967295.0, "FFFFFFFF", 0xFFFFFFFF},
        {325, 4, static_cast<double>(CodificaFloat(-2.0f)), "000000C0", 0xC0000000},
    };
    for (const Case& c : cases) {
        ecu.clearLog();
        EXPECT_TRUE(link.ScriviIndirizzo(c.cell, c.width, c.value)) << c.value;
        const auto frames = line.exchanges();
        ASSERT_EQ(frames.size(), 1u) << c.value;
        const auto& r = frames[0];
        EXPECT_EQ(r.command, 1);
        EXPECT_EQ(r.cell, c.cell);
        EXPECT_EQ(bytesOf(r).mid(3, 4), hex(c.data)) << c.value;
        EXPECT_EQ(ecu.cell(c.cell), c.stored) << c.value;
    }
}

TEST_F(CellAccess, ACommandWithoutDataRepeatsTheWritesDataByte)
{
    ASSERT_TRUE(link.ScriviIndirizzo(414, 1, 300));
    ASSERT_TRUE(link.InviaComando(0, 2));
    const auto f = line.exchanges();
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(bytesOf(f[0]), hex("F59E052C000000CF5F"));
    EXPECT_EQ(bytesOf(f[1]), hex("F500082C000000345F"));
}

TEST_F(CellAccess, CommandsAreAcknowledgedAndCarryTheirData)
{
    EXPECT_TRUE(link.InviaComandoDati(0, 16, hex("E803C800")));
    EXPECT_EQ(bytesOf(line.exchanges().back()).mid(1, 6), hex("0040E803C800"));
    ecu.setCell(11, 0);
    EXPECT_TRUE(link.InviaComando(0, 13));  // to gas: the ECU sets its status bit
    EXPECT_EQ(ecu.cell(11) & 4u, 4u);
    EXPECT_FALSE(link.InviaComando(0, 5));  // not a command the ECU answers
    EXPECT_EQ(test::commandsOf(line.exchanges()), (std::vector<int>{16, 13, 5}));
    EXPECT_EQ(line.exchanges().back().attempts, 3);
}

TEST_F(CellAccess, SilentEcu)
{
    ecu.setLinkUp(false);
    state.EcuConnessa = 1;
    EXPECT_EQ(link.LeggiIndirizzo(441, 2), -1);
    EXPECT_EQ(state.EcuConnessa, 0);
    EXPECT_EQ(words(), (Words{{441, 0}, {0, 2}}));
    EXPECT_EQ(attempts(), (std::vector<int>{3, 3}));

    ecu.clearLog();
    state.EcuConnessa = 1;
    EXPECT_FALSE(link.ScriviIndirizzo(414, 1, 7));
    EXPECT_EQ(words(), (Words{{414, 1}}));
    EXPECT_EQ(attempts(), std::vector<int>{3});
    EXPECT_EQ(state.EcuConnessa, 1);  // a write does not touch the link state

    // The ECU comes back: the presence check is acknowledged and reads work again.
    ecu.setLinkUp(true);
    EXPECT_TRUE(link.InviaComando(0, 2));
    EXPECT_EQ(link.LeggiIndirizzo(6, 2), 850);
}

TEST_F(CellAccess, AFailedReadWithTheEcuPresentMarksTheLinkUp)
{
    ecu.setCellFault(5, Fault::NoReply);
    state.EcuConnessa = 0;
    EXPECT_EQ(link.LeggiIndirizzo(5, 2), -1);
    EXPECT_EQ(state.EcuConnessa, 1);
    EXPECT_EQ(words(), (Words{{5, 0}, {0, 2}}));
    EXPECT_EQ(attempts().front(), 3);
}

TEST_F(CellAccess, FaultsTheRetriesOvercome)
{
    // count = -1: every reply has the fault and is still taken (stray bytes, split,
    // two frames); count = 1: the first reply is refused, the next attempt gets the value.
    // A wrong echo or acknowledge is refused as it comes, the others after the window.
    struct Case { Fault fault; int count; test::Repeats repeats; };
    const Case cases[] = {
        {Fault::NoReply, 1, test::Repeats::AfterTheReplyWindow},
        {Fault::BadChecksum, 1, test::Repeats::AfterTheReplyWindow},
        {Fault::WrongEcho, 1, AtOnceToo},
        {Fault::Acknowledge, 1, AtOnceToo},
        {Fault::StrayBytes, -1, test::Repeats::AfterTheReplyWindow},
        {Fault::Split, -1, test::Repeats::AfterTheReplyWindow},
        {Fault::TwoFrames, -1, test::Repeats::AfterTheReplyWindow},
        {Fault::Late, 1, test::Repeats::AfterTheReplyWindow},  // last: its late reply lands after the others have run
    };
    for (const Case& c : cases) {
        ecu.clearLog();
        ecu.clearFaults();
        ecu.setCellFault(441, c.fault, c.count);
        EXPECT_EQ(link.LeggiIndirizzo(441, 2), 0x196) << static_cast<int>(c.fault);
        EXPECT_EQ(words(c.repeats), (Words{{441, 0}})) << static_cast<int>(c.fault);
        if (c.count == 1) {
            EXPECT_GE(attempts(c.repeats).front(), 2) << static_cast<int>(c.fault);
        }
    }
}

TEST_F(CellAccess, FaultsThatMakeEveryAttemptFail)
{
    const std::pair<Fault, test::Repeats> faults[] = {{Fault::BadChecksum, test::Repeats::AfterTheReplyWindow},
                                                       {Fault::WrongEcho, AtOnceToo},
                                                       {Fault::Acknowledge, AtOnceToo}};
    for (const auto& [fault, repeats] : faults) {
        ecu.clearLog();
        ecu.clearFaults();
        ecu.setCellFault(441, fault);
        EXPECT_EQ(link.LeggiIndirizzo(441, 2), -1) << static_cast<int>(fault);
        EXPECT_EQ(words(repeats), (Words{{441, 0}, {0, 2}})) << static_cast<int>(fault);
        EXPECT_EQ(attempts(repeats).front(), 3) << static_cast<int>(fault);
        EXPECT_EQ(state.EcuConnessa, 1);
    }
    ecu.clearLog();
    ecu.clearFaults();
    ecu.setCommandFault(2, Fault::WrongEcho);
    EXPECT_FALSE(link.InviaComando(0, 2));
    EXPECT_EQ(words(AtOnceToo), (Words{{0, 2}}));
    EXPECT_EQ(attempts(AtOnceToo), std::vector<int>{3});
}

TEST_F(CellAccess, AWriteAcknowledgedForAnotherCellCounts)
{
    ecu.setCellFault(414, Fault::Acknowledge);
    EXPECT_TRUE(link.ScriviIndirizzo(414, 1, 9));
    EXPECT_EQ(words(), (Words{{414, 1}}));
    // A write answered with its own word (no acknowledge) fails after 3 attempts.
    ecu.setCellFault(414, Fault::WrongEcho);
    ecu.clearLog();
    EXPECT_FALSE(link.ScriviIndirizzo(414, 1, 9));
    EXPECT_EQ(words(AtOnceToo), (Words{{414, 1}}));
    EXPECT_EQ(attempts(AtOnceToo), std::vector<int>{3});
}

TEST_F(CellAccess, AWritePausesTheRunningPollingTimerAndRestoresIt)
{
    VbTimer timerSens(nullptr, 500, true);
    link.setPollingTimer(&timerSens);
    bool enabledDuringWrite = true;
    postToEventLoop([&] { enabledDuringWrite = timerSens.Enabled(); });
    EXPECT_TRUE(link.ScriviIndirizzo(414, 1, 1));
    EXPECT_FALSE(enabledDuringWrite);
    EXPECT_TRUE(timerSens.Enabled());

    ecu.setLinkUp(false);  // restored after a failed write too
    EXPECT_FALSE(link.ScriviIndirizzo(414, 1, 1));
    EXPECT_TRUE(timerSens.Enabled());

    ecu.setLinkUp(true);
    timerSens.setEnabled(false);  // a stopped timer stays stopped
    EXPECT_TRUE(link.ScriviIndirizzo(414, 1, 1));
    EXPECT_FALSE(timerSens.Enabled());
}

TEST_F(CellAccess, AWriteStartedInsideAWriteIsRefused)
{
    bool innerResult = true;
    bool innerRan = false;
    postToEventLoop([&] {
        innerRan = true;
        innerResult = link.ScriviIndirizzo(415, 2, 5);
    });
    ecu.setCellFault(414, Fault::Late, 1);  // keeps the outer write waiting
    EXPECT_TRUE(link.ScriviIndirizzo(414, 1, 1));
    ASSERT_TRUE(innerRan);
    EXPECT_FALSE(innerResult);
    for (const auto& [cell, cmd] : words()) EXPECT_EQ(cell, 414);
}

TEST_F(CellAccess, AReadInsideAReadsWaitTakesTheLineAndTheOuterReadTriesAgain)
{
    double inner = 0;
    postToEventLoop([&] { inner = link.LeggiIndirizzo(6, 2); });
    ecu.setCellFault(441, Fault::Late, 1);
    EXPECT_EQ(link.LeggiIndirizzo(441, 2), 0x196);
    EXPECT_EQ(inner, 850);
    EXPECT_EQ(words(), (Words{{441, 0}, {6, 0}, {441, 0}}));
}

TEST_F(CellAccess, AnAcknowledgeCountsOnlyForTheFrameItAnswers)
{
    // The ECU never takes the outer frame's first attempt (lost on the line); an exchange
    // started inside its wait gets its own acknowledge, which is no answer to the outer one:
    // the outer frame goes out again.
    struct Case {
        const char* what;
        std::function<void(ecusim::EcuSimulator&)> loseTheFirst;
        std::function<bool(ConnSeriale&)> outer, inner;
        bool outerDone, innerDone;
        Words exchanged;
        std::vector<int> attemptsOfEach;
        std::uint32_t cell414;
    };
    const Case cases[] = {
        {"a write, with a presence check in its wait",
         [](ecusim::EcuSimulator& e) { e.setCellFault(414, Fault::NoReply, 1); },
         [](ConnSeriale& l) { return l.ScriviIndirizzo(414, 1, 7); },
         [](ConnSeriale& l) { return l.InviaComando(0, 2); },
         true, true, Words{{414, 1}, {0, 2}, {414, 1}}, {1, 1, 1}, 7},
        {"a command the ECU never answers, with a write in its wait",
         [](ecusim::EcuSimulator& e) { e.setCommandFault(11, Fault::NoReply); },
         [](ConnSeriale& l) { return l.InviaComando(0, 11); },
         [](ConnSeriale& l) { return l.ScriviIndirizzo(414, 1, 9); },
         false, true, Words{{0, 11}, {414, 1}, {0, 11}}, {1, 1, 2}, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ecu.clearFaults();
        ecu.clearLog();
        c.loseTheFirst(ecu);
        bool innerDone = false;
        // The inner exchange as the first event the outer one's wait lets through.
        QMetaObject::Connection once;
        once = QObject::connect(&link, &ConnSeriale::aboutToWrite, &link, [&] {
            QObject::disconnect(once);
            postToEventLoop([&] { innerDone = c.inner(link); });
        });
        EXPECT_EQ(c.outer(link), c.outerDone);
        QObject::disconnect(once);
        EXPECT_EQ(innerDone, c.innerDone);
        EXPECT_EQ(words(), c.exchanged);
        EXPECT_EQ(attempts(), c.attemptsOfEach);
        EXPECT_EQ(ecu.cell(414), c.cell414);
    }
}

TEST_F(CellAccess, AnyWaitForAReplyIsAnExchangeUnderWay)
{
    // The frame tester sends its own frame and waits for the reply: the polling and the link
    // supervision, which look at this, skip their turn in that wait as in a read's.
    EXPECT_FALSE(link.exchangeRunning());
    bool duringTheRead = false, duringAPlainWait = false;
    postToEventLoop([&] { duringTheRead = link.exchangeRunning(); });
    EXPECT_EQ(link.LeggiIndirizzo(441, 2), 0x196);
    ecu.setCellFault(441, Fault::NoReply, 1);
    link.InviaFrame(441, QByteArray(), 0);
    postToEventLoop([&] { duringAPlainWait = link.exchangeRunning(); });
    EXPECT_FALSE(link.AttendiRisposta());
    EXPECT_TRUE(duringTheRead);
    EXPECT_TRUE(duringAPlainWait);
    EXPECT_FALSE(link.exchangeRunning());
}

// A click the technician makes while a read, a write or a command waits for its reply (and
// waits again, when the reply does not come) is taken once the exchange is over, never inside
// it: whatever the click starts does not go out between a frame and its answer.
TEST_F(CellAccess, AClickDuringAnExchangeIsTakenAfterIt)
{
    struct Row {
        const char* name;
        std::function<void()> fault;
        std::function<void(ConnSeriale&)> exchange;
    };
    const Row rows[] = {
        {"read", [] {}, [](ConnSeriale& l) { l.LeggiIndirizzo(441, 2); }},
        {"read unanswered twice", [this] { ecu.setCellFault(441, Fault::NoReply, 2); },
         [](ConnSeriale& l) { l.LeggiIndirizzo(441, 2); }},
        {"write", [] {}, [](ConnSeriale& l) { l.ScriviIndirizzo(414, 2, 7); }},
        {"command", [] {}, [](ConnSeriale& l) { l.InviaComando(0, 2); }},
    };
    QWidget window;
    auto* button = new QPushButton(QStringLiteral("Reset"), &window);
    button->resize(120, 40);
    window.resize(200, 80);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 2000));
    std::vector<bool> clickedInside;
    QObject::connect(button, &QPushButton::clicked, [&] { clickedInside.push_back(link.exchangeRunning()); });
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        clickedInside.clear();
        row.fault();
        postToEventLoop([button] { test::queueClick(button); });
        row.exchange(link);
        EXPECT_EQ(clickedInside, std::vector<bool>{}) << "taken inside the exchange";
        ASSERT_TRUE(waitWithEvents(2000, [&] { return !clickedInside.empty(); }));
        EXPECT_EQ(clickedInside, std::vector<bool>{false});
    }
}

TEST_F(CellAccess, AReplyThatCameInTimeCountsWhenAnEventInTheWaitOutlastsTheWindow)
{
    // An event handled while the link waits keeps the program busy past the reply window
    // (the 3-D chart drawn by the processor on a machine without a graphics card), and the
    // ECU's reply came in time and waits on the line: one attempt, no second write.
    const auto busyUntilTheReplyIsWaiting = [this](bool& replyWaiting) {
        const std::uint64_t before = line.sim.pty.bytesWritten();
        postToEventLoop([this, before, &replyWaiting] {
            const auto start = std::chrono::steady_clock::now();
            while (line.sim.pty.bytesWritten() < before + 9 &&
                   std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            replyWaiting = line.sim.pty.bytesWritten() >= before + 9;
            std::this_thread::sleep_until(start + std::chrono::milliseconds(2 * ConnSeriale::TimeoutRispostaMs));
        });
    };
    bool replyWaiting = false;
    busyUntilTheReplyIsWaiting(replyWaiting);
    EXPECT_TRUE(link.ScriviIndirizzo(414, 1, 7));
    EXPECT_TRUE(replyWaiting);
    EXPECT_EQ(ecu.cell(414), 7u);
    EXPECT_EQ(words(AtOnceToo), (Words{{414, 1}}));
    EXPECT_EQ(attempts(AtOnceToo), std::vector<int>{1});

    ecu.clearLog();
    replyWaiting = false;
    busyUntilTheReplyIsWaiting(replyWaiting);
    EXPECT_EQ(link.LeggiIndirizzo(441, 2), 0x196);
    EXPECT_TRUE(replyWaiting);
    EXPECT_EQ(words(AtOnceToo), (Words{{441, 0}}));
    EXPECT_EQ(attempts(AtOnceToo), std::vector<int>{1});
}

TEST_F(CellAccess, CalibrationRegisterIsCopiedInTestMessageMode)
{
    state.ModoMessaggiTest = true;
    EXPECT_TRUE(link.ScriviIndirizzo(485, 1, 120));
    EXPECT_EQ(image.MsgTaratura[0], 120);
    EXPECT_EQ(ecu.cell(485), 120u);  // still sent
    state.ModoMessaggiTest = false;
    EXPECT_TRUE(link.ScriviIndirizzo(485, 1, 7));
    EXPECT_EQ(image.MsgTaratura[0], 120);
}

TEST_F(CellAccess, BootLoaderModeLeavesTheLineToTheFirmwareDialogue)
{
    // A stand-in monitor answers every byte with the prompt.
    struct Monitor : ecusim::ByteHandler {
        void onBytes(const std::uint8_t*, std::size_t, ecusim::Clock::time_point, ecusim::SimOutput& out) override
        {
            out.sendNow({'\n', '\r', '>'});
        }
    };
    line.sim.pty.setHandler(std::make_shared<Monitor>());
    QByteArray received;
    link.setBootLoaderHandler([&](QByteArray& buffer) {
        received = buffer;
        if (buffer == "\n\r>") buffer.clear();
    });
    link.setRThreshold(1);
    state.ModoBootLoader = true;
    EXPECT_EQ(link.LeggiIndirizzo(441, 2), -1);  // nothing goes out
    link.Output(QByteArray(1, '\x1B'));
    EXPECT_TRUE(waitWithEvents(2000, [&] { return received == "\n\r>"; }));
    EXPECT_TRUE(link.BufferRicezione.isEmpty());

    state.ModoBootLoader = false;
    link.setRThreshold(9);
    line.sim.restoreEcuHandler();
    EXPECT_EQ(link.LeggiIndirizzo(441, 2), 0x196);
    EXPECT_EQ(words(), (Words{{441, 0}}));  // the ESC is not a frame; the bootloader-mode read never went out
}

TEST_F(CellAccess, AnErrorEventReopensThePort)
{
    // The port's device now names another line: the open port stays on the first one
    // until it is closed and opened again.
    ecusim::SimulatedEcu other;
    std::string error;
    ASSERT_TRUE(other.start(&error)) << error;
    other.ecu.setCell(441, 0x1234);
    link.setDeviceOverride(QString::fromStdString(other.path()));
    EXPECT_EQ(link.LeggiIndirizzo(441, 2), 0x196);
    ecu.clearLog();

    for (int event : {comEventFrame, comEventOverrun, comEventTxFull}) {
        SCOPED_TRACE(event);
        other.ecu.clearLog();
        link.Comm1_OnComm(event);
        EXPECT_TRUE(link.PortOpen());
        EXPECT_EQ(link.LeggiIndirizzo(441, 2), 0x1234);
        EXPECT_EQ(test::cellsOf(test::exchanges(other.ecu.log())), std::vector<int>{441});
        // Back to the first line for the next event.
        link.setDeviceOverride(QString::fromStdString(line.sim.path()));
        link.Comm1_OnComm(event);
        EXPECT_EQ(link.LeggiIndirizzo(441, 2), 0x196);
        link.setDeviceOverride(QString::fromStdString(other.path()));
    }
    link.setPortOpen(false);  // before the other line goes
}

TEST_F(CellAccess, PortControl)
{
    EXPECT_EQ(link.setPortOpen(true), comPortAlreadyOpen);
    EXPECT_EQ(link.Settings(), "38400,N,8,1");
    EXPECT_FALSE(link.setSettings("fast,N,8,1"));
    EXPECT_EQ(link.Settings(), "38400,N,8,1");
    EXPECT_TRUE(link.setSettings("9600,N,8,1"));
    EXPECT_EQ(link.baudRate(), 9600);
    EXPECT_EQ(link.LeggiIndirizzo(441, 2), 0x196);

    ProgramState s2;
    EcuImage i2;
    ConnSeriale other(s2, i2);
    other.setDeviceOverride("/nonexistent/ttyVelmaro");
    EXPECT_EQ(other.setPortOpen(true), comInvalidPortNumber);
    EXPECT_FALSE(other.PortOpen());
}

TEST_F(CellAccess, SimulatorTakesBehaviourFromOutside)
{
    // A cell-write hook (e.g. calibration states on the register) and a command handler.
    ecu.setWriteHook(485, [](ecusim::EcuSimulator& e, int, std::uint32_t value) {
        if (value == 120) e.setCell(485, 130);
    });
    ecu.setCommandHandler(7, [](ecusim::EcuSimulator&, const ecusim::Request&) { return false; });
    EXPECT_TRUE(link.ScriviIndirizzo(485, 1, 120));
    EXPECT_EQ(link.LeggiIndirizzo(485, 1), 130);
    EXPECT_FALSE(link.InviaComando(0, 7));
    EXPECT_TRUE(link.InviaComando(0, 9));  // the others keep their built-in behaviour

    // A cell-read hook: the status word shows gas from the third read on; a read that
    // gets no reply does not count.
    int reads = 0;
    ecu.setCell(11, 0x4000);
    ecu.setReadHook(11, [&reads](ecusim::EcuSimulator& e, int cell) {
        if (++reads == 3) e.setCell(cell, e.cell(cell) | 4u);
    });
    EXPECT_EQ(link.LeggiIndirizzo(11, 2), 0x4000);
    ecu.setCellFault(11, ecusim::Fault::NoReply, 1);
    EXPECT_EQ(link.LeggiIndirizzo(11, 2), 0x4000);  // its second attempt is answered
    EXPECT_EQ(link.LeggiIndirizzo(11, 2), 0x4004);
    EXPECT_EQ(reads, 3);
}
