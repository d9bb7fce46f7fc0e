// ecu-sim: the simulated gas ECU on a pseudo-terminal.
//   ecu-sim [--link PATH] [--baud N] [--bootloader INI] [--drive] [--cell N=VALUE ...]
//           [--no-reply N:COUNT ...] [--log FILE]
//   ecu-sim --make-firmware OUT.cpt BYTES INI
// Prints the slave device on standard output (and links PATH to it), then answers
// frames until interrupted. --baud N makes it keep the timing of a real line at N baud.
// --bootloader INI: the ECU is in its bootloader monitor instead, with the firmware key
// of that settings file. --drive: the engine goes round the advanced calibration's 16
// working points, 20 polls at each (DriveScript.h). --cell N=VALUE starts cell N (0..1023)
// with VALUE (decimal, or hexadecimal after 0x) instead of its default, as a trial against
// an ECU holding something else there needs. --no-reply N:COUNT leaves the next COUNT frames
// for cell N unanswered (a read that misses a value). --log FILE writes, when it ends, every
// frame it received, in order, one a line: milliseconds since the first, cell, command, data
// (hexadecimal), the program's retries included. --make-firmware writes a test
// firmware of about BYTES bytes enciphered with the key of INI.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "BootMonitor.h"
#include "CalibrationScript.h"
#include "DriveScript.h"
#include "EcuSimulator.h"
#include "FirmwareMaker.h"

namespace {
volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) { g_stop = 1; }

// "N<sep>VALUE" as a cell and a value; false for anything else.
bool parseCellValue(const std::string& text, char sep, std::pair<int, std::uint32_t>& out)
{
    const std::size_t at = text.find(sep);
    if (at == std::string::npos || at == 0 || at + 1 == text.size()) return false;
    char* end = nullptr;
    const long cell = std::strtol(text.c_str(), &end, 10);
    if (end != text.c_str() + at || cell < 0 || cell >= ecusim::NumCells) return false;
    const char* value = text.c_str() + at + 1;
    const unsigned long long v = std::strtoull(value, &end, 0);
    if (*end != '\0' || v > 0xFFFFFFFFull) return false;
    out = {static_cast<int>(cell), static_cast<std::uint32_t>(v)};
    return true;
}

// The frames received, one a line (see above).
bool writeFrameLog(const std::vector<ecusim::Request>& log, const std::string& file)
{
    std::FILE* out = std::fopen(file.c_str(), "w");
    if (!out) return false;
    const auto start = log.empty() ? ecusim::Clock::time_point{} : log.front().arrival;
    for (const ecusim::Request& r : log) {
        const auto ms = std::chrono::duration_cast<std::chrono::microseconds>(r.arrival - start).count() / 1000.0;
        std::fprintf(out, "%.3f %d %d %08X\n", ms, r.cell, r.command, static_cast<unsigned>(r.data));
    }
    return std::fclose(out) == 0;
}
}  // namespace

int main(int argc, char** argv)
{
    std::string link;
    int baud = 0;
    std::string bootIni, logFile;
    bool drive = false;
    std::vector<std::pair<int, std::uint32_t>> cells, unanswered;
    for (int i = 1; i < argc; ++i) {
        std::pair<int, std::uint32_t> cell;
        const std::string a = argv[i];
        if (a == "--link" && i + 1 < argc) link = argv[++i];
        else if (a == "--baud" && i + 1 < argc) baud = std::atoi(argv[++i]);
        else if (a == "--bootloader" && i + 1 < argc) bootIni = argv[++i];
        else if (a == "--drive") drive = true;
        else if (a == "--log" && i + 1 < argc) logFile = argv[++i];
        else if (a == "--cell" && i + 1 < argc && parseCellValue(argv[i + 1], '=', cell)) {
            cells.push_back(cell);
            ++i;
        } else if (a == "--no-reply" && i + 1 < argc && parseCellValue(argv[i + 1], ':', cell) && cell.second > 0 &&
                   cell.second < 1000000) {
            unanswered.push_back(cell);
            ++i;
        }
        else if (a == "--make-firmware" && i + 3 < argc)
            return ecusim::writeTestFirmware(argv[i + 1], std::strtoul(argv[i + 2], nullptr, 10), argv[i + 3]) ? 0 : 1;
        else {
            std::fprintf(stderr, "usage: %s [--link PATH] [--baud N] [--bootloader INI] [--drive] [--cell N=VALUE ...]\n"
                                 "       [--no-reply N:COUNT ...] [--log FILE]\n"
                                 "       %s --make-firmware OUT.cpt BYTES INI\n", argv[0], argv[0]);
            return 2;
        }
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::signal(SIGHUP, onSignal);

    ecusim::SimulatedEcu sim;
    sim.ecu.setWireTiming(baud);
    for (const auto& [n, value] : cells) sim.ecu.setCell(n, value);
    for (const auto& [n, count] : unanswered) sim.ecu.setCellFault(n, ecusim::Fault::NoReply, static_cast<int>(count));
    // The guided calibration's states on cell 485, with the real durations.
    const auto calibration = ecusim::CalibrationScript::install(sim.ecu);
    if (drive) ecusim::DriveScript::install(sim.ecu);  // the simulator's hook keeps it
    std::string error;
    if (!sim.start(&error)) {
        std::fprintf(stderr, "ecu-sim: %s\n", error.c_str());
        return 1;
    }
    if (!link.empty() && !sim.pty.linkTo(link)) {
        std::fprintf(stderr, "ecu-sim: cannot link %s: %s\n", link.c_str(), std::strerror(errno));
        return 1;
    }
    if (!bootIni.empty()) {
        const std::string key = ecusim::firmwareKeyFromSettings(bootIni);
        if (key.empty()) {
            std::fprintf(stderr, "ecu-sim: no firmware key in %s\n", bootIni.c_str());
            return 1;
        }
        auto monitor = std::make_shared<ecusim::BootMonitor>(key);
        monitor->setWireTiming(baud);
        sim.pty.setHandler(monitor);
    }
    std::printf("%s\n", sim.path().c_str());
    std::fflush(stdout);
    while (!g_stop) usleep(100000);
    sim.stop();
    if (!logFile.empty() && !writeFrameLog(sim.ecu.log(), logFile)) {
        std::fprintf(stderr, "ecu-sim: cannot write %s: %s\n", logFile.c_str(), std::strerror(errno));
        return 1;
    }
    return 0;
}
