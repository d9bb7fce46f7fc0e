// ecu-sim: the simulated gas ECU on a pseudo-terminal.
//   ecu-sim [--link PATH] [--baud N] [--bootloader INI] [--drive]
//   ecu-sim --make-firmware OUT.cpt BYTES INI
// Prints the slave device on standard output (and links PATH to it), then answers
// frames until interrupted. --baud N makes it keep the timing of a real line at N baud.
// --bootloader INI: the ECU is in its bootloader monitor instead, with the firmware key
// of that settings file. --drive: the engine goes round the advanced calibration's 16
// working points, 20 polls at each (DriveScript.h). --make-firmware writes a test
// firmware of about BYTES bytes enciphered with the key of INI.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "BootMonitor.h"
#include "CalibrationScript.h"
#include "DriveScript.h"
#include "EcuSimulator.h"
#include "FirmwareMaker.h"

namespace {
volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) { g_stop = 1; }
}  // namespace

int main(int argc, char** argv)
{
    std::string link;
    int baud = 0;
    std::string bootIni;
    bool drive = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--link" && i + 1 < argc) link = argv[++i];
        else if (a == "--baud" && i + 1 < argc) baud = std::atoi(argv[++i]);
        else if (a == "--bootloader" && i + 1 < argc) bootIni = argv[++i];
        else if (a == "--drive") drive = true;
        else if (a == "--make-firmware" && i + 3 < argc)
            return ecusim::writeTestFirmware(argv[i + 1], std::strtoul(argv[i + 2], nullptr, 10), argv[i + 3]) ? 0 : 1;
        else {
            std::fprintf(stderr, "usage: %s [--link PATH] [--baud N] [--bootloader INI] [--drive]\n"
                                 "       %s --make-firmware OUT.cpt BYTES INI\n", argv[0], argv[0]);
            return 2;
        }
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::signal(SIGHUP, onSignal);

    ecusim::SimulatedEcu sim;
    sim.ecu.setWireTiming(baud);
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
    return 0;
}
