// Reads 400 cells through the real serial path (QSerialPort on a pseudo-terminal)
// against the ECU simulator keeping the timing of a 38400-baud line, and prints the
// ratio of the measured time to the wire limit: 18 bytes of 10 bits per exchange.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>
#include <string>

#include "EcuSimulator.h"
#include "core/ProgramState.h"
#include "ecu_link/ConnSeriale.h"
#include "ecu_link/EcuImage.h"
#include "BenchSupport.h"

int main(int argc, char** argv)
{
    keepOnOneProcessor();
    QCoreApplication app(argc, argv);
    constexpr int baud = 38400;
    constexpr int reads = 400;

    ecusim::SimulatedEcu sim;
    sim.ecu.setWireTiming(baud);
    sim.ecu.setPerBytePacing(argc > 1 && std::string(argv[1]) == "--per-byte");
    if (!startSimulator(sim)) return 1;
    velmaro::ProgramState state;
    velmaro::EcuImage image;
    velmaro::ConnSeriale link(state, image);
    if (!openOnSimulator(link, sim)) return 1;
    link.LeggiIndirizzo(441, 2);  // warm-up
    sim.ecu.clearLog();

    int failed = 0;
    QElapsedTimer clock;
    clock.start();
    std::vector<double> each;  // microseconds per exchange
    for (int i = 0; i < reads; ++i) {
        const int cell = 1 + i % 399;
        const qint64 t0 = clock.nsecsElapsed();
        if (link.LeggiIndirizzo(cell, velmaro::ecumap::larghezzaCella(cell)) < 0) ++failed;
        each.push_back((clock.nsecsElapsed() - t0) / 1e3);
    }
    const double measured = clock.nsecsElapsed() / 1e9;
    const double limit = reads * 18.0 * 10.0 / baud;
    std::printf("reads %d, failed %d, frames seen by the ECU %zu\n", reads, failed, sim.ecu.logSize());
    std::sort(each.begin(), each.end());
    std::printf("per exchange: min %.0f us, median %.0f us, max %.0f us (wire %.0f us)\n", each.front(),
                each[each.size() / 2], each.back(), 18.0 * 10.0 / baud * 1e6);
    std::printf("measured %.4f s, wire limit %.4f s\n", measured, limit);
    std::printf("RATIO read %.3f\n", measured / limit);
    link.setPortOpen(false);
    sim.stop();
    return failed == 0 ? 0 : 1;
}
