/*
 * Moves the simulated engine along a list of points, using reads of the MAP cell as its clock.
 * install builds the route, writes the first point and hooks the reads; place then derives the
 * position from the poll count alone. The simulator runs the hook before fetching the value, so a
 * read already returns the new point's MAP.
 */
#include "DriveScript.h"

#include <algorithm>

#include "EcuSimulator.h"

namespace ecusim {

namespace {
constexpr int kCellMap = 4, kCellRpm = 6, kCellPetrolTime = 9, kCellStatus = 11;
constexpr std::uint32_t kBitGas = 4;
constexpr int kRpmBreakpoints = 21, kMapBreakpoints = 37;
// The map rows and columns whose breakpoints are the advanced calibration's levels.
constexpr int kLevelRows[] = {3, 5, 7, 9};
constexpr int kLevelColumns[] = {3, 5, 8, 11};
}  // namespace

// At least one poll per point, because place divides by it.
DriveScript::DriveScript(std::vector<DrivePoint> route, int pollsPerPoint)
    : route_(std::move(route)), pollsPerPoint_(std::max(1, pollsPerPoint))
{
}

std::vector<DrivePoint> DriveScript::levelRoute(const EcuSimulator& ecu)
{
    std::vector<DrivePoint> route;
    for (int m = 0; m < 4; ++m)
        for (int r = 0; r < 4; ++r) {
            DrivePoint p;
            // Rows and columns count from 1: row 3 is cell 37 + 3 - 1 = 39.
            p.map = static_cast<int>(ecu.cell(kMapBreakpoints + kLevelRows[m] - 1));
            p.rpm = static_cast<int>(ecu.cell(kRpmBreakpoints + kLevelColumns[r] - 1));
            p.petrolTicks = 16 * (10 + 3 * m);
            // The shared factor keeps the ratio exact in integers: m = 1, r = 2 gives 247 against
            // 208, or 19/16.
            p.gasTicks = (10 + 3 * m) * (16 + m + r);
            route.push_back(p);
        }
    return route;
}

std::shared_ptr<DriveScript> DriveScript::install(EcuSimulator& ecu, int pollsPerPoint)
{
    auto script = std::make_shared<DriveScript>(levelRoute(ecu), pollsPerPoint);
    script->place(ecu, 0);
    ecu.setReadHook(kCellMap, [script](EcuSimulator& e, int) { script->onPoll(e); });
    return script;
}

void DriveScript::onPoll(EcuSimulator& ecu) { place(ecu, ++polls_); }

void DriveScript::place(EcuSimulator& ecu, int polls) const
{
    if (route_.empty()) return;
    // The first poll finds the engine at the first point.
    const int step = polls > 0 ? (polls - 1) / pollsPerPoint_ : 0;
    // At 20 polls per point, polls 1 to 20 give step 0, poll 21 step 1, and poll 321 step 16,
    // which wraps a 16-point route to its start.
    const DrivePoint& p = route_[static_cast<std::size_t>(step) % route_.size()];
    const bool gas = (ecu.cell(kCellStatus) & kBitGas) != 0;
    ecu.setCell(kCellMap, static_cast<std::uint32_t>(p.map));
    ecu.setCell(kCellRpm, static_cast<std::uint32_t>(p.rpm));
    ecu.setCell(kCellPetrolTime, static_cast<std::uint32_t>(gas ? p.gasTicks : p.petrolTicks));
}

}  // namespace ecusim
