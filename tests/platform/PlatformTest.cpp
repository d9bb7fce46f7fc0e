#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>

#include "platform/AnsiText.h"
#include "platform/EventWait.h"
#include "platform/Paths.h"
#include "platform/VbRound.h"
#include "platform/VbTimer.h"

using namespace velmaro;

TEST(Rounding, HalvesGoToTheEvenNeighbour)
{
    struct Case { double in; int out; };
    for (const auto& c : std::vector<Case>{{0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-2.5, -2},
                                           {-3.5, -4}, {2.4999, 2}, {2.5001, 3}, {-0.5, 0}}) {
        EXPECT_EQ(CLng(c.in), c.out) << c.in;
    }
}

TEST(Rounding, OverflowIsReportedPerTarget)
{
    EXPECT_EQ(CInt(32767.4), 32767);
    EXPECT_THROW(CInt(32767.5), VbOverflow);  // rounds to 32768
    EXPECT_EQ(CInt(-32768.5), -32768);        // even neighbour stays in range
    EXPECT_EQ(CByte(255.0), 255);
    EXPECT_THROW(CByte(-0.6), VbOverflow);
    EXPECT_EQ(CByte(-0.5), 0);
    EXPECT_THROW(CLng(1e12), VbOverflow);
}

TEST(AnsiText, RoundTripsEveryByte)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b) all.append(static_cast<char>(b));
    EXPECT_EQ(toAnsi(fromAnsi(all)), all);
    EXPECT_EQ(fromAnsi("KNR\xB0Valvole"), QString::fromUtf8("KNR°Valvole"));
    EXPECT_EQ(fromAnsi("\x80"), QString(QChar(0x20AC)));
    EXPECT_EQ(toAnsi(QString::fromUtf8("€ ☃")), QByteArray("\x80 ?"));
}

TEST(Paths, WindowsNamesBecomePathsUnderTheirRoots)
{
    const Paths p("/opt/velmaro/", "/home/tech");
    EXPECT_EQ(p.programFolder(), "/opt/velmaro");
    EXPECT_EQ(p.resolve("\\VELMARO.INI"), "/opt/velmaro/VELMARO.INI");
    EXPECT_EQ(p.resolve("\\GPLMaps\\StandardMaps\\"), "/opt/velmaro/GPLMaps/StandardMaps/");
    EXPECT_EQ(p.resolve("c:\\Quor_Temp_Gpl"), "/home/tech/Quor_Temp_Gpl");
    EXPECT_EQ(p.resolve("C:\\"), "/home/tech");
    EXPECT_EQ(p.resolve("/tmp/x.tab"), "/tmp/x.tab");
}

TEST(VbTimer, ArmedByEnablingAndNeverAtZeroInterval)
{
    VbTimer t(nullptr, 0, true);
    int fired = 0;
    QObject::connect(&t, &VbTimer::Timer, [&] { ++fired; });
    EXPECT_FALSE(t.fire());  // interval 0 never fires
    t.setInterval(500);
    EXPECT_TRUE(t.fire());
    t.setEnabled(false);
    EXPECT_FALSE(t.fire());
    EXPECT_EQ(fired, 1);
}

TEST(VbTimer, OneShotSwitchesItselfOff)
{
    VbTimer t(nullptr, 800, true);
    int fired = 0;
    QObject::connect(&t, &VbTimer::Timer, [&] { ++fired; t.setEnabled(false); });
    t.fire();
    t.fire();
    EXPECT_EQ(fired, 1);
}

TEST(VbTimer, RealTimingFiresAfterTheInterval)
{
    VbTimer::setDrivenManually(false);
    VbTimer t(nullptr, 20, false);
    int fired = 0;
    QObject::connect(&t, &VbTimer::Timer, [&] { ++fired; t.setEnabled(false); });
    t.setEnabled(true);
    waitWithEvents(2000, [&] { return fired > 0; });
    VbTimer::setDrivenManually(true);
    EXPECT_EQ(fired, 1);
}

TEST(EventWait, ReturnsAsSoonAsDoneAndRunsEventsMeanwhile)
{
    bool flag = false;
    QTimer::singleShot(30, [&] { flag = true; });
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(waitWithEvents(5000, [&] { return flag; }));
    EXPECT_LT(clock.elapsed(), 4000);
}

TEST(EventWait, GivesUpAtTheDeadline)
{
    EXPECT_FALSE(waitWithEvents(40, [] { return false; }));
}

TEST(Paths, DriveRootComesFromTheEnvironmentElseTheHomeFolder)
{
    const QByteArray saved = qgetenv("VELMARO_DRIVE_ROOT");
    qputenv("VELMARO_DRIVE_ROOT", "/srv/drive");
    EXPECT_EQ(Paths::fromEnvironment().resolve("c:\\Quor_Temp_Gpl"), "/srv/drive/Quor_Temp_Gpl");
    qunsetenv("VELMARO_DRIVE_ROOT");
    EXPECT_EQ(Paths::fromEnvironment().driveRoot(), QDir::homePath());
    EXPECT_EQ(Paths::fromEnvironment().programFolder(), QCoreApplication::applicationDirPath());
    if (!saved.isEmpty()) qputenv("VELMARO_DRIVE_ROOT", saved);
}
