// The main window's first showing on the X display in DISPLAY, as a program of its own, for
// tests that give it a display of their own (with or without a window manager). It loads
// the main window against the ECU simulator as start-up does, shows it and prints:
//   normal X Y W H        the geometry it has before it is first shown
//   shown X Y W H         its geometry once it is on screen and what its showing queued has run
// With the argument "restore" it then waits until a window manager has maximised it,
// restores it as the title bar's button does, and prints, once the frame has settled:
//   restored X Y W H FX FY FW FH    its geometry and its frame's
// and "available X Y W H", the screen's available area. Exit status 0 when all went as
// asked; otherwise 1 with the reason on standard error.
#include "EcuSimulator.h"
#include "support/SimulatedEcuLine.h"
#include "app/Forms.h"
#include "platform/EventWait.h"
#include "platform/VbTimer.h"
#include "support/TestContext.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <cstdio>
#include <stdlib.h>

namespace {

void print(const char* what, const QRect& r)
{
    std::printf("%s %d %d %d %d", what, r.x(), r.y(), r.width(), r.height());
}

int fail(const char* why)
{
    std::fprintf(stderr, "%s\n", why);
    return 1;
}

int run(bool restore)
{
    using namespace velmaro;
    ecusim::SimulatedEcu sim;
    test::TestContext t;
    if (const ::testing::AssertionResult started = test::startOnCom1(sim, t); !started) return fail(started.message());
    registerForms(t.ctx);
    t.ctx.endProgram = [] {};
    QPointer<QWidget> window = t.ctx.forms.load(QStringLiteral("frmMDImain"));
    if (!window) return fail("no main window");
    t.ctx.mainWindow = window;
    const QRect normal = window->geometry();
    print("normal", normal);
    std::printf("\n");

    window->show();
    if (!QTest::qWaitForWindowExposed(window, 20000)) return fail("the main window did not come on screen in 20 s");
    // What the showing queued, and what that queued in turn.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    print("shown", window->geometry());
    std::printf("\n");

    int status = 0;
    if (restore) {
        // A window manager has maximised it once the window covers more than its normal
        // geometry and its frame is known.
        const bool maximised = waitWithEvents(20000, [&] {
            return window->isMaximized() && window->geometry() != normal && window->frameGeometry() != window->geometry();
        });
        if (!maximised) {
            status = fail("no window manager maximised the main window within 20 s");
        } else {
            window->showNormal();
            // Restored: the normal geometry back, with the manager's frame around it.
            waitWithEvents(20000, [&] {
                return !window->isMaximized() && window->geometry() == normal &&
                       window->frameGeometry() != window->geometry();
            });
            waitWithEvents(500);  // what the window manager still sends
            print("restored", window->geometry());
            std::printf(" %d %d %d %d\n", window->frameGeometry().x(), window->frameGeometry().y(),
                        window->frameGeometry().width(), window->frameGeometry().height());
        }
        print("available", window->screen()->availableGeometry());
        std::printf("\n");
    }
    std::fflush(stdout);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    delete window.data();
    qunsetenv("VELMARO_COM1");
    return status;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QByteArray runtimeDir = QDir::tempPath().toLocal8Bit() + "/velmaro-first-show-XXXXXX";
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && mkdtemp(runtimeDir.data())) qputenv("XDG_RUNTIME_DIR", runtimeDir);
    else runtimeDir.clear();
    int status = 0;
    {
        QApplication app(argc, argv);
        velmaro::VbTimer::setDrivenManually(true);
        status = run(argc > 1 && QByteArray(argv[1]) == "restore");
    }
    if (!runtimeDir.isEmpty()) QDir(QString::fromLocal8Bit(runtimeDir)).removeRecursively();
    return status;
}
