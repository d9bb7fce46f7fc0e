// Streams a 64 KiB test firmware through the bootloader monitor of the simulator, with
// the line timed as a real one at 38400 baud, the way the firmware window does it: one
// byte per write, each record waiting for its acknowledgement.
//
// Prints RATIO firmware <elapsed / wire limit of the bytes sent> (1.0 is the line's own
// speed), and what the byte-per-write rule costs on the PC's side.
#include "BootMonitor.h"
#include "EcuSimulator.h"
#include "FirmwareMaker.h"
#include "core/ProgramState.h"
#include "ecu_link/BootLoaderDialogue.h"
#include "ecu_link/ConnSeriale.h"
#include "ecu_link/EcuImage.h"
#include "platform/EventWait.h"
#include "BenchSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

using namespace velmaro;

int main(int argc, char** argv)
{
    keepOnOneProcessor();
    QCoreApplication app(argc, argv);
    constexpr int baud = 38400;
    // A key of the benchmark's own: the file and the monitor share it.
    const std::string key = "bench-firmware-key-0123456789!";

    ecusim::SimulatedEcu sim;
    if (!startSimulator(sim)) return 1;
    ProgramState state;
    EcuImage image;
    ConnSeriale link(state, image);
    link.setRThreshold(1);
    if (!openOnSimulator(link, sim)) return 1;
    state.ModoBootLoader = true;

    qint64 writes = 0;
    qint64 writeNs = 0;
    BootLoaderDialogue::Environment env;
    env.send = [&](const QByteArray& bytes) {
        QElapsedTimer t;
        t.start();
        link.Output(bytes);
        writeNs += t.nsecsElapsed();
        ++writes;
    };
    env.text = [](const QString& k) { return k; };
    env.firmwareKeySetting = [&] { return QString::fromStdString(key); };
    BootLoaderDialogue dialogue(std::move(env), link.BufferRicezione);
    link.setBootLoaderHandler([&](QByteArray&) { dialogue.GestioneBootLoader(); });

    auto monitor = std::make_shared<ecusim::BootMonitor>(key);
    monitor->setWireTiming(baud);
    dialogue.start();
    sim.pty.setHandler(monitor);
    if (!waitWithEvents(10000, [&] { return dialogue.StatoBootLoader() == 6; })) {
        std::fprintf(stderr, "the monitor did not become ready\n");
        return 1;
    }

    const auto records = ecusim::testFirmwareRecords(64 * 1024);
    const auto file = ecusim::makeFirmware(records, key);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench_4CIL.cpt"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) return 1;
        f.write(reinterpret_cast<const char*>(file.data()), static_cast<qint64>(file.size()));
    }
    dialogue.cmdSfoglia(path, 40);

    const qint64 bytesSent = static_cast<qint64>(file.size()) - 2 * static_cast<qint64>(records.size());
    writes = 0;
    writeNs = 0;
    QElapsedTimer clock;
    clock.start();
    dialogue.cmdInvia();
    const bool done = waitWithEvents(600000, [&] {
        return dialogue.StatoBootLoader() == 6 && dialogue.display().comment == QLatin1String("frmBootLoaderLabelDLOK");
    });
    const double elapsed = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    if (!done || monitor->flashed() != records) {
        std::fprintf(stderr, "the download did not complete: %s\n", qPrintable(dialogue.display().comment));
        return 1;
    }
    const double wire = static_cast<double>(bytesSent) * 10.0 / baud;
    std::printf("file %zu bytes, %zu records, %lld bytes sent in %lld writes\n", file.size(), records.size(),
                static_cast<long long>(bytesSent), static_cast<long long>(writes));
    std::printf("elapsed %.3f s, wire limit %.3f s\n", elapsed, wire);
    std::printf("byte-per-write cost: %.2f us a write, %.3f s in all (%.1f %% of the wire time)\n",
                static_cast<double>(writeNs) / 1e3 / static_cast<double>(writes), static_cast<double>(writeNs) / 1e9,
                100.0 * static_cast<double>(writeNs) / 1e9 / wire);
    std::printf("RATIO firmware %.3f\n", elapsed / wire);
    return 0;
}
