// The 3-D map chart as a page of the work area, on the X display (DISPLAY; GL as the
// machine has it, Mesa's llvmpipe on one without a GPU), measured in processor time of the
// whole process (GL's drawing threads included), from getrusage:
//   open        : the page made, loaded, shown and maximised, until its events are over;
//   one drawing : the graph asked to draw once;
//   arrangement : the work area's Cascata, Affianca and the page maximised again, with two
//                 other pages: every page placed around the chart exposes it again;
//   RATIO chart_arrangement : an arrangement over one drawing (how many drawings the
//                 arrangement costs).
// Usage: bench_chart [rounds]
#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QtDataVisualization/Q3DBars>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

#include "core/AppContext.h"
#include "ecu_link/EcuImage.h"
#include "maps/frmGraficoMappa.h"
#include "BenchSupport.h"

namespace {

double processorMs()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// Runs the events for `ms` of wall time, idle between them: long enough for the exposes of
// the X server and the drawings they ask for.
void runEvents(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

template <class Step>
double costOf(Step step)
{
    const double before = processorMs();
    step();
    runEvents(600);
    return processorMs() - before;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

    QTemporaryDir folder;
    AnsweringDialogs dialogs;
    velmaro::AppContext ctx(velmaro::Paths(folder.path(), folder.path()), dialogs);
    velmaro::EcuImage image;
    for (int j = 1; j <= 9; ++j)
        for (int i = 1; i <= 11; ++i) image.Mappa(j, i).Molt = 1000 + 300 * j + 100 * i;
    ctx.image = &image;

    QMdiArea area;
    area.resize(970, 700);
    for (const char* name : {"pagina1", "pagina2"}) {
        auto* page = new QLabel(QString::fromLatin1(name));
        page->setObjectName(QString::fromLatin1(name));
        area.addSubWindow(page)->resize(400, 300);
    }
    area.show();
    runEvents(600);

    double open = 0, drawing = 0, arrangement = 0;
    for (int r = 0; r < rounds; ++r) {
        velmaro::frmGraficoMappa* chart = nullptr;
        open += costOf([&] {
            chart = new velmaro::frmGraficoMappa(ctx);
            chart->Form_Load();
            area.addSubWindow(chart)->show();
        });
        drawing += costOf([&] { chart->Barre->requestUpdate(); });
        arrangement += costOf([&] {
            area.cascadeSubWindows();
            runEvents(200);
            area.tileSubWindows();
            runEvents(200);
            area.setActiveSubWindow(qobject_cast<QMdiSubWindow*>(chart->parentWidget()));
            chart->parentWidget()->showMaximized();
        });
        delete chart->parentWidget();
        runEvents(300);
    }
    std::printf("open        %7.1f ms of processor\n", open / rounds);
    std::printf("one drawing %7.1f ms of processor\n", drawing / rounds);
    std::printf("arrangement %7.1f ms of processor\n", arrangement / rounds);
    std::printf("RATIO chart_arrangement %.2f\n", arrangement / drawing);
    return 0;
}
