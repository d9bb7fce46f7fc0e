// The polling tick of the main window through the real serial path (QSerialPort on a
// pseudo-terminal) against the ECU simulator keeping the timing of a 38400-baud line.
//   RATIO tick  : the time of one linked tick over the wire limit of its frames
//                 (18 bytes of 10 bits per exchange).
//   cpu figures : the share of one processor used while the timers poll for real
//                 (500 ms tick, 300 ms link supervision) a live ECU and a silent one,
//                 from getrusage: the whole process (the simulator's thread included)
//                 and the program's own thread alone.
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <string>
#include <sys/resource.h>

#include "EcuSimulator.h"
#include "core/AppContext.h"
#include "ecu_link/ConnSeriale.h"
#include "ecu_link/EcuImage.h"
#include "main_window/PollingLoop.h"
#include "main_window/SerialLinkPort.h"
#include "main_window/frmMDImain.h"
#include "main_window/frmSensori.h"
#include "platform/EventWait.h"
#include "platform/VbTimer.h"
#include "BenchSupport.h"

namespace {

double seconds(const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; }

struct CpuSample {
    double process = 0, thread = 0;
    static CpuSample now()
    {
        rusage p{}, t{};
        getrusage(RUSAGE_SELF, &p);
        getrusage(RUSAGE_THREAD, &t);
        return {seconds(p.ru_utime) + seconds(p.ru_stime), seconds(t.ru_utime) + seconds(t.ru_stime)};
    }
};

// Lets the timers run for real for `ms` and prints the CPU share used meanwhile.
void measureIdle(const char* what, int ms)
{
    const CpuSample before = CpuSample::now();
    QElapsedTimer clock;
    clock.start();
    velmaro::waitWithEvents(ms);
    const double wall = clock.nsecsElapsed() / 1e9;
    const CpuSample after = CpuSample::now();
    std::printf("cpu while polling a %s ECU: process %.2f %%, program thread %.2f %% of one processor over %.1f s\n",
                what, 100.0 * (after.process - before.process) / wall, 100.0 * (after.thread - before.thread) / wall,
                wall);
    std::printf("RATIO cpu_%s %.4f\n", what, (after.process - before.process) / wall);
}

}  // namespace

int main(int argc, char** argv)
{
    keepOnOneProcessor();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    constexpr int baud = 38400;
    constexpr int ticks = 40;

    ecusim::SimulatedEcu sim;
    sim.ecu.setWireTiming(baud);
    if (!startSimulator(sim)) return 1;

    QTemporaryDir folder;
    AnsweringDialogs dialogs;
    velmaro::AppContext ctx(velmaro::Paths(folder.path(), folder.path()), dialogs);
    velmaro::EcuImage image;
    velmaro::ConnSeriale link(ctx.state, image);
    ctx.image = &image;
    ctx.link = &link;
    if (!openOnSimulator(link, sim)) return 1;
    velmaro::SerialLinkPort port(link);
    velmaro::registerSensorWindows(ctx);
    velmaro::frmMDImain window(ctx, port);
    ctx.mainWindow = &window;
    ctx.forms.add(&window);
    link.setPollingTimer(window.timerSens);
    ctx.forms.load(QStringLiteral("frmSensori"));  // the panel refreshes while it is loaded
    ctx.state.EcuConnessa = 1;

    // --- one linked tick against the wire limit ---
    window.timerSens_Timer();  // warm-up: the first tick also re-reads the version
    sim.ecu.clearLog();
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < ticks; ++i) window.timerSens_Timer();
    const double measured = clock.nsecsElapsed() / 1e9;
    const std::size_t frames = sim.ecu.logSize();
    const double limit = frames * 18.0 * 10.0 / baud;
    std::printf("ticks %d, frames %zu (%.1f a tick), link %s\n", ticks, frames, double(frames) / ticks,
                ctx.state.EcuConnessa == 1 ? "up" : "down");
    std::printf("per tick: measured %.1f ms, wire limit %.1f ms\n", measured / ticks * 1e3, limit / ticks * 1e3);
    std::printf("RATIO tick %.3f\n", measured / limit);

    // --- CPU while the timers poll for real ---
    window.timerSens->setInterval(500);
    window.timerSens->setEnabled(true);
    measureIdle("live", 5000);

    sim.ecu.setLinkUp(false);  // the next tick loses it; then supervision retries every 300 ms
    measureIdle("silent", 8000);
    const bool down = ctx.state.EcuConnessa == 0;
    std::printf("link after the silent run: %s\n", down ? "down" : "up");

    window.timerSens->setEnabled(false);
    window.TimerLink->setEnabled(false);
    link.setPortOpen(false);
    sim.stop();
    return frames >= std::size_t(ticks) * 20 && down ? 0 : 1;
}
