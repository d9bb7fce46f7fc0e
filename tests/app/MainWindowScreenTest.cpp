// The main window on screen: on a bare X server (no window manager grants the maximised
// state, as on a workshop kiosk or the test display) it still fills the screen's available
// area, and it fits a laptop's screen.
#include <gtest/gtest.h>

#include "EcuSimulator.h"
#include "ProgramOnScreen.h"
#include "app/Forms.h"
#include "platform/EventWait.h"
#include "support/TestContext.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QToolBar>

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

    QPointer<QWidget> window = t.ctx.forms.load(QStringLiteral("frmMDImain"));
    ASSERT_NE(window, nullptr);
    t.ctx.mainWindow = window;
    // Before it is first shown, the geometry a window manager gives back at the first
    // restore: inside the available area, with room for a title bar above it and borders.
    const QRect room = window->screen()->availableGeometry().adjusted(8, 32, -8, -8);
    EXPECT_TRUE(room.contains(window->geometry()))
        << "normal geometry " << window->x() << "," << window->y() << " " << window->width() << "x" << window->height();
    window->show();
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

// Workshop laptops have 1366x768 screens: the main window with its panel fits one (a task
// bar of 40 pixels included), in every delivered language and mode, and long texts of the
// link and status labels wrap or shorten instead of widening it.
class MainWindowFits : public ::testing::TestWithParam<std::pair<int, bool>> {};

TEST_P(MainWindowFits, ALaptopScreenWhateverTheLabelsSay)
{
    const auto [language, superUser] = GetParam();
    test::ProgramOnScreen program(language, superUser);
    auto* main = qobject_cast<QMainWindow*>(program.main.data());
    ASSERT_NE(main, nullptr);
    const QSize laptop(1366, 768 - 40);
    // What asks for the room, for the message of a failure.
    auto parts = [main] {
        std::string out;
        for (QToolBar* bar : main->findChildren<QToolBar*>())
            out += bar->objectName().toStdString() + " " + std::to_string(bar->minimumSizeHint().width()) + "x" +
                   std::to_string(bar->minimumSizeHint().height()) + "; ";
        const QSize c = main->centralWidget()->minimumSizeHint();
        return out + "work area " + std::to_string(c.width()) + "x" + std::to_string(c.height());
    };
    SCOPED_TRACE(parts());
    EXPECT_LE(main->minimumSizeHint().width(), laptop.width());
    EXPECT_LE(main->minimumSizeHint().height(), laptop.height());
    EXPECT_LE(main->minimumWidth(), laptop.width());
    EXPECT_LE(main->minimumHeight(), laptop.height());

    const QString longText = QStringLiteral("Errore di comunicazione seriale. ").repeated(8);
    for (const char* name : {"ComunicazioneSeriale", "LabelNomeMappa"}) {
        auto* label = main->findChild<QLabel*>(QLatin1String(name));
        ASSERT_NE(label, nullptr) << name;
        label->setText(longText);
        program.settle();
        SCOPED_TRACE(parts());
        EXPECT_LE(main->minimumSizeHint().width(), laptop.width()) << name;
        EXPECT_LE(main->minimumSizeHint().height(), laptop.height()) << name;
    }
}

static std::vector<std::pair<int, bool>> everyLanguageAndMode()
{
    std::vector<std::pair<int, bool>> out;
    for (const test::DeliveredLanguage& l : test::deliveredLanguages())
        for (bool superUser : {false, true}) out.emplace_back(l.index, superUser);
    return out;
}

INSTANTIATE_TEST_SUITE_P(Modes, MainWindowFits, ::testing::ValuesIn(everyLanguageAndMode()));
