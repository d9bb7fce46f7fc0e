// ecu-sim: the simulated gas ECU on a pseudo-terminal.
//   ecu-sim [--link PATH] [--baud N]
// Prints the slave device on standard output (and links PATH to it), then answers
// frames until interrupted. --baud N makes it keep the timing of a real line at N baud.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "EcuSimulator.h"

namespace {
volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) { g_stop = 1; }
}  // namespace

int main(int argc, char** argv)
{
    std::string link;
    int baud = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--link" && i + 1 < argc) link = argv[++i];
        else if (a == "--baud" && i + 1 < argc) baud = std::atoi(argv[++i]);
        else {
            std::fprintf(stderr, "usage: %s [--link PATH] [--baud N]\n", argv[0]);
            return 2;
        }
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::signal(SIGHUP, onSignal);

    ecusim::SimulatedEcu sim;
    sim.ecu.setWireTiming(baud);
    std::string error;
    if (!sim.start(&error)) {
        std::fprintf(stderr, "ecu-sim: %s\n", error.c_str());
        return 1;
    }
    if (!link.empty() && !sim.pty.linkTo(link)) {
        std::fprintf(stderr, "ecu-sim: cannot link %s: %s\n", link.c_str(), std::strerror(errno));
        return 1;
    }
    std::printf("%s\n", sim.path().c_str());
    std::fflush(stdout);
    while (!g_stop) usleep(100000);
    sim.stop();
    return 0;
}
