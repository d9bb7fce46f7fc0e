// The main window on a bare X server (no window manager grants the maximised state, as on
// a workshop kiosk or the test display): it still fills the screen's available area.
#include <gtest/gtest.h>

#include "EcuSimulator.h"
#include "app/Forms.h"
#include "platform/EventWait.h"
#include "support/TestContext.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QTest>

using namespace velmaro;

static void PrintTo(const QRect& r, std::ostream* os)
{
    *os << r.width() << "x" << r.height() << " at " << r.x() << "," << r.y();
}

TEST(MainWindowScreen, FillsTheAvailableScreenWithoutAWindowManager)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "this test needs an X display";
    ecusim::SimulatedEcu sim;
    std::string error;
    ASSERT_TRUE(sim.start(&error)) << error;
    qputenv("VELMARO_COM1", QByteArray::fromStdString(sim.path()));
    test::TestContext t;
    t.setSetting("Impostazioni", "PortaSeriale", "1");
    registerForms(t.ctx);
    t.ctx.endProgram = [] {};

    QPointer<QWidget> window = t.ctx.forms.show(QStringLiteral("frmMDImain"));
    ASSERT_NE(window, nullptr);
    t.ctx.mainWindow = window;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

    // The whole available area, or as much of it as the window's minimum size allows;
    // the X server answers the window's geometry in its own time (a busy one late).
    const QRect available = window->screen()->availableGeometry();
    const QRect expected(available.topLeft(), available.size().expandedTo(window->minimumSizeHint()));
    waitWithEvents(10000, [&] { return window->frameGeometry() == expected; });
    EXPECT_EQ(window->frameGeometry(), expected);
    EXPECT_TRUE(window->windowState().testFlag(Qt::WindowMaximized));

    window->setAttribute(Qt::WA_DeleteOnClose, false);
    delete window.data();
    qunsetenv("VELMARO_COM1");
}
