#pragma once
// The program's serial link opened on the ECU simulator's pseudo-terminal, for tests
// that drive the real serial path. Header only: a test program that includes it links
// velmaro_ecu_link and velmaro_ecu_sim.
//
//   ProgramState state; EcuImage image;
//   SimulatedEcuLine line(state, image);
//   line.link.LeggiIndirizzo(441, 2);      // through QSerialPort and the pseudo-terminal
//   line.ecu().setLinkUp(false);           // fault switches, cells
//   line.ecu().log();                      // the frames the ECU received, in order
//   test::exchanges(line.frames());        // the same, each exchange once (FrameLog.h)
//
// The frames carry the time the program wrote them (ProgramWrites), which the
// comparisons of FrameLog.h measure the program's retries by.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>

#include "EcuSimulator.h"
#include "core/ProgramState.h"
#include "ecu_link/ConnSeriale.h"
#include "ecu_link/EcuImage.h"
#include "support/FrameLog.h"
#include "support/TestContext.h"

namespace velmaro {

// Tells the simulator when the program writes on its line, so that every frame in the
// log carries the program's own time of the write, and gives the log once the line has
// handed over everything the program wrote (a frame nobody answers may still be on its
// way when the program has given up on it). For a test that runs a link of the
// program's (the main window's) against a simulator of its own; SimulatedEcuLine has one.
class ProgramWrites {
public:
    ProgramWrites(ConnSeriale& link, ecusim::SimulatedEcu& sim) : sim_(sim)
    {
        replyConnection_ = QObject::connect(&link, &ConnSeriale::frameReceived, &link,
                                            [this] { replies_.push_back(ecusim::Clock::now()); });
        connection_ = QObject::connect(&link, &ConnSeriale::aboutToWrite, &link,
                                       [this, ecu = sim.ecuPtr](const QByteArray& bytes) {
                                           written_ += static_cast<std::uint64_t>(bytes.size());
                                           ecu->noteWriting(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                                            static_cast<std::size_t>(bytes.size()),
                                                            ecusim::Clock::now());
                                       });
    }
    ~ProgramWrites()
    {
        QObject::disconnect(connection_);
        QObject::disconnect(replyConnection_);
    }
    ProgramWrites(const ProgramWrites&) = delete;
    ProgramWrites& operator=(const ProgramWrites&) = delete;

    // The frames the ECU received, in order, after the line has caught up (at most a
    // few seconds; a simulator that stopped reading fails the comparison instead).
    std::vector<ecusim::Request> frames() const
    {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (sim_.pty.bytesRead() < written_ && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return sim_.ecu.log();
    }

    // For each write of a cell after the first in the log (one per exchange), how long
    // the program let pass from the last reply it took before the write to the write
    // itself: after an acknowledge the link waits 10 ms, and a pause between writes adds
    // to that. Both times are the program's own.
    std::vector<std::chrono::microseconds> quietBeforeWrites() const
    {
        std::vector<std::chrono::microseconds> out;
        bool first = true;
        for (const test::Exchange& e : test::exchanges(frames())) {
            if (e.command != 1) continue;
            if (first) {
                first = false;
                continue;
            }
            const auto after = std::lower_bound(replies_.begin(), replies_.end(), e.sent);
            if (after == replies_.begin()) continue;  // no reply before it: nothing to measure
            out.push_back(std::chrono::duration_cast<std::chrono::microseconds>(e.sent - *std::prev(after)));
        }
        return out;
    }

private:
    ecusim::SimulatedEcu& sim_;
    std::uint64_t written_ = 0;
    std::vector<ecusim::Clock::time_point> replies_;  // when the program took each valid reply
    QMetaObject::Connection connection_;
    QMetaObject::Connection replyConnection_;
};

namespace test {

// Starts the simulator and lets the program find it as its serial port COM1: the
// environment variable VELMARO_COM1 names its pseudo-terminal, and the settings of the
// test's program folder choose COM1 at 38400 baud. For a test that loads the main window
// (which opens its own link) on it; the test unsets VELMARO_COM1 at its end.
inline ::testing::AssertionResult startOnCom1(ecusim::SimulatedEcu& sim, TestContext& t)
{
    std::string error;
    if (!sim.start(&error)) return ::testing::AssertionFailure() << "ECU simulator: " << error;
    qputenv("VELMARO_COM1", QByteArray::fromStdString(sim.path()));
    t.setSetting(QStringLiteral("Impostazioni"), QStringLiteral("PortaSeriale"), QStringLiteral("1"));
    t.setSetting(QStringLiteral("Impostazioni"), QStringLiteral("BaudRate"), QStringLiteral("5"));
    return ::testing::AssertionSuccess();
}

}  // namespace test

class SimulatedEcuLine {
public:
    SimulatedEcuLine(ProgramState& state, EcuImage& image) : link(state, image)
    {
        std::string error;
        if (!sim.start(&error)) throw std::runtime_error("ECU simulator: " + error);
        link.setDeviceOverride(QString::fromStdString(sim.path()));
        const int rc = link.setPortOpen(true);
        if (rc != comOpenOk) throw std::runtime_error("cannot open the simulator's line: " + std::to_string(rc));
    }
    ~SimulatedEcuLine() { link.setPortOpen(false); }

    ecusim::EcuSimulator& ecu() { return sim.ecu; }
    std::vector<ecusim::Request> frames() const { return writes.frames(); }
    // The frames as exchanges, retries folded (see FrameLog.h).
    std::vector<test::Exchange> exchanges(test::Repeats repeats = test::Repeats::AfterTheReplyWindow) const
    {
        return test::exchanges(frames(), repeats);
    }

    ecusim::SimulatedEcu sim;
    ConnSeriale link;
    ProgramWrites writes{link, sim};
};

}  // namespace velmaro
