// The main window on screen: on a bare X server (no window manager grants the maximised
// state, as on a workshop kiosk or the test display) it still fills the screen's available
// area, under a window manager the manager maximises it and its first restore gives back
// its normal geometry, and it fits a laptop's screen.
#include <gtest/gtest.h>

#include "EcuSimulator.h"
#include "ProgramOnScreen.h"
#include "app/Forms.h"
#include "platform/EventWait.h"
#include "support/OwnXServer.h"
#include "support/TestContext.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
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
    test::TestContext t;
    ASSERT_TRUE(test::startOnCom1(sim, t));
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

// The first showing on an X display of the test's own (1280x1024, nothing docked), in a
// program of its own (first_show/FirstShow.cpp): without a window manager the main window
// fills the screen itself; with one it leaves the maximising to the manager, even while
// the manager has not yet framed it (announced on the display, it frames nothing here), so
// that the first restore gives back its normal geometry, which openbox then frames on the
// screen.
TEST(MainWindowScreen, FirstShowingFillsTheScreenOnlyWithoutAWindowManager)
{
    enum class Manager { None, AnnouncedNotFraming, Openbox };
    struct Row {
        const char* what;
        Manager manager;
        const char* shown;     // geometry once on screen: "X Y W H"
        const char* restored;  // after the first restore; nullptr: not restored
    };
    const char* normal = "64 51 1152 921";  // 1280x1024 a tenth smaller, centred
    const Row rows[] = {
        {"no window manager", Manager::None, "0 0 1280 1024", nullptr},
        {"a window manager that has not framed it yet", Manager::AnnouncedNotFraming, normal, nullptr},
        {"openbox", Manager::Openbox, nullptr, normal},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        test::OwnXServer x;
        ASSERT_EQ(x.error(), "");
        std::string why;
        switch (row.manager) {
        case Manager::None: break;
        case Manager::AnnouncedNotFraming: {
            const xcb_window_t check = x.newWindow();
            x.announce(check, check);
            x.announce(x.root(), check);
            x.sync();
            break;
        }
        case Manager::Openbox: {
            xcb_window_t check = 0;
            ASSERT_TRUE(x.startOpenbox(&check, &why)) << why;
            break;
        }
        }
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), x.display());
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(VELMARO_FIRST_SHOW_PROGRAM), row.restored ? QStringList{QStringLiteral("restore")} : QStringList{});
        ASSERT_TRUE(program.waitForFinished(120000)) << "the program did not end within 120 s";
        const QString out = QString::fromLatin1(program.readAllStandardOutput());
        ASSERT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString() << out.toStdString();
        auto line = [&out](const QString& what) {
            const QRegularExpressionMatch m =
                QRegularExpression(QStringLiteral("^") + what + QStringLiteral(" (.*)$"), QRegularExpression::MultilineOption)
                    .match(out);
            return m.hasMatch() ? m.captured(1).toStdString() : "(none) in: " + out.toStdString();
        };
        EXPECT_EQ(line(QStringLiteral("normal")), normal);
        if (row.shown) {
            EXPECT_EQ(line(QStringLiteral("shown")), row.shown);
        }
        if (row.restored) {
            // The geometry, then the frame, which lies wholly on the screen.
            const QStringList restored = QString::fromStdString(line(QStringLiteral("restored"))).split(QLatin1Char(' '));
            ASSERT_EQ(restored.size(), 8) << out.toStdString();
            EXPECT_EQ(restored.mid(0, 4).join(QLatin1Char(' ')).toStdString(), row.restored);
            const QRect frame(restored[4].toInt(), restored[5].toInt(), restored[6].toInt(), restored[7].toInt());
            EXPECT_TRUE(QRect(0, 0, 1280, 1024).contains(frame)) << out.toStdString();
            EXPECT_GT(frame.height(), 921) << "no title bar above it: " << out.toStdString();
        }
    }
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
