/*
 * Checks the small helpers that carry Visual Basic and Windows behaviour over to Qt: rounding,
 * code page text, file names, timers and waiting with events. Most tests call a helper directly
 * and compare the result with fixed values. The timer and wait tests also depend on the Qt event
 * loop, which runs only inside waitWithEvents. Two settings outlive a test, the timers' manual
 * driving and the VELMARO_DRIVE_ROOT variable, so the tests that change them put them back.
 */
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
    // An exact half goes to the even side, so 2.5 gives 2 while 3.5 gives 4. The values just
    // beside 2.5 show that only the exact half is treated so.
    struct Case { double in; int out; };
    for (const auto& c : std::vector<Case>{{0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-2.5, -2},
                                           {-3.5, -4}, {2.4999, 2}, {2.5001, 3}, {-0.5, 0}}) {
        EXPECT_EQ(CLng(c.in), c.out) << c.in;
    }
}

TEST(Rounding, OverflowIsReportedPerTarget)
{
    // The range is checked after rounding, not before: 32767.4 lies above the largest 16-bit value
    // but rounds down to 32767 and fits.
    EXPECT_EQ(CInt(32767.4), 32767);
    EXPECT_THROW(CInt(32767.5), VbOverflow);  // rounds to 32768
    EXPECT_EQ(CInt(-32768.5), -32768);        // even neighbour stays in range
    EXPECT_EQ(CByte(255.0), 255);
    // -0.6 rounds to -1, below a byte's range, while -0.5 rounds to the even 0 and is accepted.
    EXPECT_THROW(CByte(-0.6), VbOverflow);
    EXPECT_EQ(CByte(-0.5), 0);
    EXPECT_THROW(CLng(1e12), VbOverflow);
}

TEST(AnsiText, RoundTripsEveryByte)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b) all.append(static_cast<char>(b));
    EXPECT_EQ(toAnsi(fromAnsi(all)), all);
    EXPECT_EQ(toAnsi(fromAnsi(all, CodePage::Windows1250), CodePage::Windows1250), all);
    EXPECT_EQ(fromAnsi("KNR\xB0Valvole"), QString::fromUtf8("KNR°Valvole"));
    EXPECT_EQ(fromAnsi("\x80"), QString(QChar(0x20AC)));
    // A character without a byte in the code page becomes one question mark. The snowman does so
    // here, while the euro sign has its own byte, 0x80.
    EXPECT_EQ(toAnsi(QString::fromUtf8("€ ☃")), QByteArray("\x80 ?"));
}

TEST(AnsiText, EachCodePageReadsAndWritesItsOwnLetters)
{
    struct Case {
        const char* bytes;
        CodePage codePage;
        const char* text;  // UTF-8
    };
    // The literal with "d" is split in two because a hex escape takes in every hex digit that
    // follows, and "\xF3d" would be read as one escape.
    const Case cases[] = {
        // The upper half of Windows-1250 is not Latin-1.
        {"\xB3", CodePage::Windows1250, "ł"},
        {"\xA3\xF3" "d\x9F", CodePage::Windows1250, "Łódź"},
        {"\xF5\xFB\xD5\xDB", CodePage::Windows1250, "őűŐŰ"},
        {"\x8C\x9C\xAF\xBF\xA5\xB9\xCA\xEA", CodePage::Windows1250, "ŚśŻżĄąĘę"},
        {"\xE1\xE9\xED\xF3\xF6\xFA\xFC", CodePage::Windows1250, "áéíóöúü"},
        {"\x80\x84\x96\xA0\xB0", CodePage::Windows1250, "€„–\u00A0°"},
        {"\xA1\xFF", CodePage::Windows1250, "ˇ˙"},
        // The same bytes in Windows-1252.
        {"\xB3", CodePage::Windows1252, "³"},
        {"\xF5\xFB", CodePage::Windows1252, "õû"},
        {"\xE7\xF1\xEA\xE3\xDF", CodePage::Windows1252, "çñêãß"},
        {"\x8C\x9C\x9F", CodePage::Windows1252, "ŒœŸ"},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(fromAnsi(c.bytes, c.codePage), text) << c.text;
        EXPECT_EQ(toAnsi(text, c.codePage), QByteArray(c.bytes)) << c.text;
    }
}

TEST(AnsiText, UndefinedBytesStayControlsAndMissingLettersBecomeQuestionMarks)
{
    // These bytes have no letter in Windows-1250. Each becomes the control character of the same
    // number, so 0x81 reads as U+0081 and can be written back as 0x81.
    for (const char b : {'\x81', '\x83', '\x88', '\x90', '\x98'}) {
        const QByteArray one(1, b);
        EXPECT_EQ(fromAnsi(one, CodePage::Windows1250), QString(QChar(static_cast<uchar>(b))));
        EXPECT_EQ(toAnsi(fromAnsi(one, CodePage::Windows1250), CodePage::Windows1250), one);
    }
    for (const char b : {'\x81', '\x8D', '\x8F', '\x90', '\x9D'})
        EXPECT_EQ(fromAnsi(QByteArray(1, b)), QString(QChar(static_cast<uchar>(b))));
    // Bytes defined in one code page only.
    EXPECT_EQ(fromAnsi("\x83\x88", CodePage::Windows1252), QString::fromUtf8("ƒˆ"));
    EXPECT_EQ(fromAnsi("\x8D\x8F", CodePage::Windows1250), QString::fromUtf8("ŤŹ"));

    EXPECT_EQ(toAnsi(QString::fromUtf8("Español"), CodePage::Windows1250), QByteArray("Espa?ol"));
    EXPECT_EQ(toAnsi(QString::fromUtf8("Português"), CodePage::Windows1250), QByteArray("Portugu?s"));
    EXPECT_EQ(toAnsi(QString::fromUtf8("Łódź"), CodePage::Windows1252), QByteArray("?\xF3" "d?"));
    EXPECT_EQ(toAnsi(QString::fromUtf8("Győr"), CodePage::Windows1252), QByteArray("Gy?r"));
}

TEST(AnsiText, CodePagesByTheirWindowsNumbers)
{
    EXPECT_EQ(codePageOfNumber(1252), CodePage::Windows1252);
    EXPECT_EQ(codePageOfNumber(1250), CodePage::Windows1250);
    // A number without a supported code page gives no value rather than a default, so the caller
    // has to choose what to do.
    EXPECT_EQ(codePageOfNumber(1251), std::nullopt);
    EXPECT_EQ(codePageOfNumber(0), std::nullopt);
}

TEST(Paths, WindowsNamesBecomePathsUnderTheirRoots)
{
    const Paths p("/opt/velmaro/", "/home/tech");
    EXPECT_EQ(p.programFolder(), "/opt/velmaro");
    // A leading backslash means the program folder and a drive letter, in either case, means the
    // drive root. A path that already starts with a slash is left as it is.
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
    // The timer was created enabled, so a nonzero interval is enough to arm it, without a second
    // setEnabled.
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
    // The handler switches the timer off from within its own signal, so the second fire() must
    // emit nothing.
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
    // The wait ends at the first tick, or after 2 seconds if none comes. The check on the count
    // then fails instead of the test hanging.
    waitWithEvents(2000, [&] { return fired > 0; });
    VbTimer::setDrivenManually(true);
    EXPECT_EQ(fired, 1);
}

TEST(EventWait, ReturnsAsSoonAsDoneAndRunsEventsMeanwhile)
{
    bool flag = false;
    // The flag can change only if the wait runs the event loop, since nothing else handles the
    // single shot.
    QTimer::singleShot(30, [&] { flag = true; });
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(waitWithEvents(5000, [&] { return flag; }));
    // Finishing under 4000 ms shows that the condition ended the wait, not the 5000 ms deadline.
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
    // The variable was removed above, so one that was not set before stays unset.
    if (!saved.isEmpty()) qputenv("VELMARO_DRIVE_ROOT", saved);
}
