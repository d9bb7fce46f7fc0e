// A whole-image upload and a whole-image download through the real serial path against
// the ECU simulator keeping the timing of a 38400-baud line, run as the program runs
// them (progress window, sensors window loaded, polling timer paused).
//
// Prints for each the ratio of its time to the wire limit of its frames (request and
// reply, 18 bytes of 10 bits per exchange), with the pauses the transfers and the cell
// write must make taken out (10 ms after every write, 10 ms before a write that paused
// polling, 200 ms after parameter entry 14, 5 ms after each per-injector write):
//   RATIO upload <value>
//   RATIO download <value>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTextDocument>

#include <cstdio>
#include <string>

#include "EcuSimulator.h"
#include "core/AppContext.h"
#include "ecu_link/ConnSeriale.h"
#include "ecu_link/EcuImage.h"
#include "ecu_link/ImageTransfer.h"
#include "platform/EventWait.h"
#include "platform/VbTimer.h"
#include "BenchSupport.h"

using namespace velmaro;

namespace {

struct Figure {
    double seconds = 0;      // measured, pauses taken out
    double pauses = 0;       // the pauses taken out
    std::size_t frames = 0;  // requests the ECU received
};

template <typename F>
Figure measure(ecusim::EcuSimulator& ecu, F&& transfer)
{
    ecu.clearLog();
    const std::int64_t slept0 = sleptNanoseconds();
    QElapsedTimer clock;
    clock.start();
    transfer();
    const double total = clock.nsecsElapsed() / 1e9;
    Figure f;
    f.pauses = (sleptNanoseconds() - slept0) / 1e9;
    f.seconds = total - f.pauses;
    f.frames = ecu.logSize();
    return f;
}

}  // namespace

int main(int argc, char** argv)
{
    keepOnOneProcessor();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) qputenv("XDG_RUNTIME_DIR", "/tmp");
    QApplication app(argc, argv);
    constexpr int baud = 38400;

    ecusim::SimulatedEcu sim;
    sim.ecu.setWireTiming(baud);
    if (!startSimulator(sim)) return 1;

    // The delivered texts when the build's program folder is there (they change nothing
    // in the timing).
    const QString folder = QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../velmaro");
    AnsweringDialogs dialogs;
    AppContext ctx(Paths(folder, folder), dialogs);
    if (QFileInfo::exists(folder + "/VELMARO.INI")) {
        ctx.ini.setIniFileName(folder + "/VELMARO.INI");
        ctx.ImpostaLingua(0);
        ctx.CaricaMessaggi();
    }

    EcuImage image;
    ConnSeriale link(ctx.state, image);
    if (!openOnSimulator(link, sim)) return 1;
    ctx.image = &image;
    ctx.link = &link;
    VbTimer timerSens(nullptr, 500, true);
    link.setPollingTimer(&timerSens);
    QWidget sensori;
    sensori.setObjectName(QStringLiteral("frmSensori"));
    ctx.forms.add(&sensori);
    ctx.state.GplMetanoAbilitato = true;

    link.LeggiIndirizzo(441, 2);  // warm-up
    image.DiagValori[1] = static_cast<std::int32_t>(sim.ecu.cell(441));

    dialogs.texts.clear();
    const Figure up = measure(sim.ecu, [&] { ImageTransfer(ctx).ChiediCaricaDatiECU(false); });
    const bool upOk = !ctx.state.RiletturaNecessaria;
    const Figure down = measure(sim.ecu, [&] { ImageTransfer(ctx).ScaricaDatiECU(true); });

    const double perExchange = 18.0 * 10.0 / baud;
    const double upLimit = up.frames * perExchange, downLimit = down.frames * perExchange;
    std::printf("upload: %zu frames, %.3f s without %.3f s of pauses, wire limit %.3f s%s\n", up.frames, up.seconds,
                up.pauses, upLimit, upOk ? "" : " (reads failed)");
    std::printf("download: %zu frames, %.3f s without %.3f s of pauses, wire limit %.3f s\n", down.frames,
                down.seconds, down.pauses, downLimit);
    for (const QString& t : dialogs.texts) std::printf("box: %s\n", qUtf8Printable(t));
    std::printf("RATIO upload %.3f\n", up.seconds / upLimit);
    std::printf("RATIO download %.3f\n", down.seconds / downLimit);
    link.setPortOpen(false);
    sim.stop();
    return upOk ? 0 : 1;
}
