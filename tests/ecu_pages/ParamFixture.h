#pragma once
// A program context with the delivered settings, an ECU image and the program's serial
// link opened on the ECU simulator, with the link marked up: what the parameter table
// and page need. frames() lists what the ECU received since the last clear().

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "core/AppContext.h"
#include "ecu_link/EcuImage.h"
#include "support/SimulatedEcuLine.h"
#include "support/TestContext.h"

namespace velmaro::test {

// One frame as the ECU received it: cell, command and the data bytes used.
struct Frame {
    int cell;
    int command;
    QByteArray data;
    bool operator==(const Frame&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Frame& f)
{
    return os << "{cell " << f.cell << ", command " << f.command << ", " << f.data.toHex().toStdString() << "}";
}

class ParamFixture : public ::testing::Test {
protected:
    ParamFixture()
    {
        ctx.image = &image;
        ctx.link = &line.link;
        ctx.state.EcuConnessa = 1;
        ctx.iniettori.CaricaCostantiIniettori(ctx.ini);  // as start-up does
        // Version 2.22, 4-cylinder family: new software.
        image.DiagValori[1] = (12 << 5) | 22;
        ctx.state.SogliaComparatore1 = 100;
        ctx.state.SogliaComparatore2 = 150;
        ctx.state.SogliaComparatore3 = 200;
        ctx.state.SogliaComparatore4 = 250;
        ctx.state.SogliaComparatore5 = 300;
    }

    static int versionWord(int major, int minor, bool eightCylinders = false)
    {
        return ((major + 10) << 5) | minor | (eightCylinders ? 0x1000 : 0);
    }

    // A frame with the data bytes its kind carries: reads none, writes `width` bytes of
    // the cell, commands all four (a view for the comparisons of FrameLog.h).
    static Frame frameOf(const ecusim::Request& r)
    {
        QByteArray data(reinterpret_cast<const char*>(r.bytes.data()) + 3, 4);
        if (r.command == 0) data.clear();
        if (r.command == 1) data.truncate(ecusim::EcuSimulator::width(r.cell));
        return {r.cell, r.command, data};
    }
    // Frames received since the last clear, one per exchange.
    std::vector<Frame> frames(bool withReads = false) const
    {
        std::vector<Frame> out;
        for (const auto& r : line.exchanges())
            if (r.command != 0 || withReads) out.push_back(frameOf(r));
        return out;
    }
    // The attempts of each exchange of this command since the last clear, in order; with a
    // cell, only those with that cell (a command's cell is 0).
    std::vector<int> attemptsOf(int command, std::optional<int> cell = std::nullopt) const
    {
        std::vector<int> out;
        for (const auto& e : line.exchanges())
            if (e.command == command && (!cell || e.cell == *cell)) out.push_back(e.attempts);
        return out;
    }
    void clearFrames() { line.ecu().clearLog(); }

    static QByteArray hex(const char* h) { return QByteArray::fromHex(h); }

    TestContext t;
    AppContext& ctx = t.ctx;
    FakeDialogs& dialogs = t.dialogs;
    EcuImage image;
    SimulatedEcuLine line{ctx.state, image};
    ecusim::EcuSimulator& ecu = line.ecu();
};

}  // namespace velmaro::test
