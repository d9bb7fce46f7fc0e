#pragma once
// The engine driven through the advanced calibration's working points, so that a whole
// calibration run takes real samples: MAP (cell 4) and RPM (cell 6) held at one point for
// a number of polls, then moved to the next point, round and round, and at each point
// the petrol injection time (cell 9) that the car's own petrol ECU commands, on petrol
// and, longer as the gas mixture asks for more, on gas (status word bit 4, cell 11).
//
// A poll is a read of the MAP cell: the program's polling loop reads it once per tick,
// before RPM and the petrol time, so the three values of one poll belong to one point.
// The live multiplier (cell 19) stays as it is (16000 unless a test changes it).
//
// The route: the 16 working points of the advanced calibration on the ECU's breakpoints
// as they are when the script is installed, MAP levels at map rows 3, 5, 7, 9 (cells
// 39, 41, 43, 45), RPM levels at map columns 3, 5, 8, 11 (cells 23, 25, 28, 31); MAP
// level by MAP level, the RPM levels inside each. At MAP level index m and RPM level
// index r (0..3) the petrol time is 16 x (10 + 3m) ticks on petrol and (16 + m + r) / 16
// times that on gas: with the live multiplier at 16000 a run computes the theoretical
// multipliers 16000 + 1000 x (m + r), from 16000 at the lowest point to 22000 at the
// highest.
//
// Thread-safety: the hook runs on the simulator's thread with the simulator's lock held
// (a recursive one: the hook sets the live cells through the simulator); the poll count
// is touched only there.

#include <memory>
#include <vector>

namespace ecusim {

class EcuSimulator;

// One point of the route: the live values the ECU reports there.
struct DrivePoint {
    int map = 0;          // kPa
    int rpm = 0;
    int petrolTicks = 0;  // petrol time measured on petrol
    int gasTicks = 0;     // petrol time measured on gas
};

class DriveScript {
public:
    // Three polls to settle on a point, fifteen samples and two to spare: the
    // acquisition fills a point in one visit. At 500 ms a poll, ten seconds a point.
    static constexpr int kPollsPerPoint = 20;

    DriveScript(std::vector<DrivePoint> route, int pollsPerPoint);

    // The advanced calibration's 16 working points on the ECU's breakpoints now.
    static std::vector<DrivePoint> levelRoute(const EcuSimulator& ecu);

    // Installs the read hook of the MAP cell with the level route and puts the engine at
    // its first point.
    static std::shared_ptr<DriveScript> install(EcuSimulator& ecu, int pollsPerPoint = kPollsPerPoint);

    const std::vector<DrivePoint>& route() const { return route_; }

private:
    // The hook: one more poll; sets MAP, RPM and petrol time.
    void onPoll(EcuSimulator& ecu);
    // Sets the live values of the point the engine is at after `polls` polls.
    void place(EcuSimulator& ecu, int polls) const;

    std::vector<DrivePoint> route_;
    int pollsPerPoint_;
    int polls_ = 0;
};

}  // namespace ecusim
