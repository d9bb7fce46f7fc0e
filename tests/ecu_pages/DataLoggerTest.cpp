// The data logger: the texts of its log lines, the file it writes byte for byte in each
// run and file mode, its settings in the language file, the demo source, the chart, and
// the live feed of the real main window on the ECU simulator.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QTemporaryDir>
#include <QChartView>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QTest>
#include <QValueAxis>
#include <deque>

#include "EcuSimulator.h"
#include "core/PrivateProfile.h"
#include "ecu_link/EcuImage.h"
#include "ecu_pages/DataLog.h"
#include "ecu_pages/frmDataLogger.h"
#include "main_window/MainWindowForms.h"
#include "main_window/frmMDImain.h"
#include "platform/VbTimer.h"
#include "support/FileSizeLimit.h"
#include "support/LocaleScope.h"
#include "support/QStringPrinter.h"
#include "support/SimulatedEcuLine.h"
#include "support/TestContext.h"
#include "widgets/Led.h"

using namespace velmaro;

// ---- Texts of a log line ----------------------------------------------------------

TEST(DataLogTexts, PointHashZeroUnderBothSeparators)
{
    // The float casts check that a single-precision value widened to double still reads as typed:
    // 4.1f is slightly under 4.1 and must give 4.10. Halves round away from zero on the decimal
    // digits, so 0.125 gives .13, and 2.675 gives 2.68 although its binary value lies just below
    // the half. 0.004 rounds to zero and keeps both decimals.
    const std::pair<double, const char*> cases[] = {
        {0.98, ".98"},   {static_cast<double>(0.98f), ".98"}, {12, "12.00"},   {3.456, "3.46"},
        {0.5, ".50"},    {0, ".00"},                           {1234.5, "1234.50"}, {-3.456, "-3.46"},
        {0.125, ".13"},  {2.675, "2.68"},                      {0.004, ".00"},     {99.995, "100.00"},
        {static_cast<double>(4.1f), "4.10"}};
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(datalog::formatPointHashZero(value, test::decimalPointLocale()), QString::fromLatin1(text))
            << value;
        // Swapping the point for the comma is enough to get the second expectation because no
        // grouping separator is written: 1234.5 stays 1234.50 without a thousands mark.
        EXPECT_EQ(datalog::formatPointHashZero(value, test::decimalCommaLocale()),
                  QString::fromLatin1(text).replace('.', ','))
            << value;
    }
}

// Channels 0, 4 and 6 go through the two-decimal format when their value is a number. The other
// channels keep a text unchanged and write a number with as many digits as it needs.
TEST(DataLogTexts, EachChannelInItsOwnForm)
{
    const QLocale comma = test::decimalCommaLocale();
    struct Case {
        int channel;
        LooseValue value;
        const char* text;
    };
    // Two precisions meet here. The doubles in channels 1 and 2 are cut at 15 significant digits,
    // while the float product in channel 3, about 11.7283945, is expected with seven, 11,72839, so
    // the noise from widening it to double does not reach the log.
    const Case cases[] = {
        {0, 3.456, "3,46"},
        {4, "12", "12,00"},                         // a text that is a number: formatted too
        {6, 0.98, ",98"},
        {1, "98", "98"},                            // panel texts as they are
        {5, "-273", "-273"},
        {1, 62.35462080395729, "62,3546208039573"},  // demo numbers, shortest form
        {2, 1382.4994972760096, "1382,49949727601"},
        {3, static_cast<double>(2.3456789f * 5), "11,72839"},
        {5, 9.0, "9"},
        {0, LooseValue(), ""},                      // never sampled
        {3, LooseValue(), ""},
        {6, "n/a", "n/a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(datalog::channelText(c.channel, c.value, comma), QString::fromLatin1(c.text)) << c.channel;
}

TEST(DataLogTexts, StampIsTheShortDateAndTheTimeWithSecondsWithoutZone)
{
    // One moment under three locales: the order of day and month, the digits of the year and the
    // AM mark come from the locale passed in, so a log's stamps follow the user's regional
    // settings.
    const QDateTime when(QDate(2011, 3, 21), QTime(10, 15, 32));
    EXPECT_EQ(datalog::stamp(when, QLocale(QLocale::English, QLocale::UnitedKingdom)), "21/03/2011, 10:15:32");
    EXPECT_EQ(datalog::stamp(when, QLocale(QLocale::Italian, QLocale::Italy)), "21/03/11, 10:15:32");
    EXPECT_EQ(datalog::stamp(when, QLocale(QLocale::English, QLocale::UnitedStates)), "3/21/11, 10:15:32 AM");
}

// ---- The window and its file ------------------------------------------------------

namespace {

// 21/03/11 10:15:32 under the tests' Italian settings.
const char kStamp1[] = "21/03/11, 10:15:32";
// One second after the first stamp, which is how far sample() moves the clock between two records.
const char kStamp2[] = "21/03/11, 10:15:33";
// Three tabs lead the titles, but a record has one tab after its stamp. With tab stops every eight
// characters both end at column 24, since the stamp is 18 characters long, so the titles stand
// above their values.
const char kColumns[] = "\t\t\tTbenz\tPmap\tRPM\tPrail\tTgas\tTrail\tLambda\r\n";

// A file that cannot be opened reads as empty, the same as one with no bytes. Tests that need to
// know a file is absent ask QFile::exists instead.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Opened without text mode, so line ends reach the disk exactly as given. A failed ASSERT leaves
// this helper but not the test that called it.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The block that comes before the first record of a new file. Append mode puts an empty line ahead
// of it, even when the file did not exist; overwrite mode does not.
QByteArray header(const char* stamp, bool leadingEmptyLine)
{
    // The first operand is made a QByteArray so that each following + joins bytes; two plain
    // literals could not be added.
    return QByteArray(leadingEmptyLine ? "\r\n" : "") + "VELMARO - Data Logger\r\n" + stamp + "\r\n\r\n" + kColumns + "\r\n";
}

// Gives each test a temporary home folder, its own context and a clock that stands still until the
// test moves it, so whole files can be compared byte for byte. Settings must be stored before
// open(), because the window takes them over while it loads.
class Logger : public ::testing::Test {
protected:
    Logger()
    {
        // Relative log names go to the home folder: a temporary one.
        savedHome_ = qgetenv("HOME");
        qputenv("HOME", home.path().toLocal8Bit());
        registerDataLogger(ctx);
        // Numbers and panel texts are mixed on purpose: channels 0, 4 and 6 hold numbers to be
        // formatted, the rest texts to be copied. Together they produce the values of kRecord1 and
        // kRecord2.
        ctx.state.DatiLogger = {3.456, QStringLiteral("98"), QStringLiteral("2500"), QStringLiteral("120"),
                                static_cast<double>(4.1f), QStringLiteral("45"), static_cast<double>(0.98f)};
    }
    // The window goes first, while the context it works on still exists; the members are destroyed
    // after this body. Tests may have deleted it already, in which case the QPointer is null and
    // the delete does nothing.
    ~Logger() override
    {
        delete w.data();
        qputenv("HOME", savedHome_);
    }

    // Loads the window through the form registry and replaces its clock with the fixture's. The
    // lambda reads the member at each call, so later changes to now are seen by a window that is
    // already open.
    void open()
    {
        w = qobject_cast<frmDataLogger*>(ctx.forms.load(QStringLiteral("frmDataLogger")));
        ASSERT_NE(w, nullptr);
        w->Now = [this] { return now; };
    }
    // A stored file name (as the language file holds it) in the temporary home folder.
    QString storeName(const QString& name)
    {
        // The setting receives the name as given, while the caller gets the full path to read
        // back. This is what proves that a relative name is resolved against the home folder.
        t.setSetting("Italiano", "frmDataLoggerFileName", name);
        return home.filePath(name);
    }
    QString languageFile() const { return ctx.ini.fileForSection(QStringLiteral("Italiano")); }
    // Takes one sample directly, without a timer, and then moves the clock. The first call is
    // therefore stamped with the current second and the next one with the second after it.
    void sample()
    {
        w->EsecChart();
        now = now.addSecs(1);
    }
    // Brings the data source to the wanted side, then presses the start button. A freshly opened
    // window is on real data with that switch hidden, so a demo run first needs the double click
    // that reveals it. When the switch already stands right it is left alone.
    void start(bool real)
    {
        if (w->RealData->Value() != real) {
            QTest::mouseDClick(w->lblDataTempo, Qt::LeftButton);
            QTest::mouseClick(w->RealData, Qt::LeftButton);
        }
        QTest::mouseClick(w->cmdStartStop, Qt::LeftButton);
        ASSERT_TRUE(w->cmdStartStop->Value());
    }
    // The same button starts and stops, so this must be called during a run; otherwise it would
    // start one and the check would fail.
    void stop()
    {
        QTest::mouseClick(w->cmdStartStop, Qt::LeftButton);
        ASSERT_FALSE(w->cmdStartStop->Value());
    }
    // Random numbers for the demo, in the order they are drawn.
    void script(std::initializer_list<float> draws)
    {
        // The queue is shared so that copies of the function draw from the same numbers. Each demo
        // tick takes five, for channels 0, 3, 4, 5 and 6 in that order. There is no check for an
        // empty queue, so a script must hold enough draws for all its ticks.
        auto queue = std::make_shared<std::deque<float>>(draws);
        w->Rnd = [queue] {
            const float r = queue->front();
            queue->pop_front();
            return r;
        };
    }

    // Declared before the context and so removed after it, which keeps the folder in place while
    // the context is being taken down.
    QTemporaryDir home;
    test::TestContext t;
    AppContext& ctx = t.ctx;
    QPointer<frmDataLogger> w;
    QDateTime now{QDate(2011, 3, 21), QTime(10, 15, 32)};
    QByteArray savedHome_;
};

const QByteArray kRecord1 = QByteArray(kStamp1) + "\t3,46\t98\t2500\t120\t4,10\t45\t,98\r\n";
const QByteArray kRecord2 = QByteArray(kStamp2) + "\t3,46\t98\t2500\t120\t4,10\t45\t,98\r\n";

}  // namespace

TEST_F(Logger, OpeningSetsItsControlsFromTheLanguageFile)
{
    open();
    EXPECT_EQ(w->windowTitle(), "Data Logger");
    EXPECT_EQ(w->txtFileName->text(), "VelmaroLog.txt");  // a bare name, in the home folder
    EXPECT_EQ(w->txtFileName->toolTip(), "VelmaroLog.txt");
    EXPECT_EQ(w->logPath(), home.filePath("VelmaroLog.txt"));
    // Set while the next record still has to be preceded by a header block. Several tests below
    // use it to tell a continued file from a new one.
    EXPECT_TRUE(w->NuovoFile);
    EXPECT_TRUE(w->RealData->Value());
    EXPECT_TRUE(w->RealData->isHidden());
    EXPECT_FALSE(w->Overwrite->Value());
    EXPECT_TRUE(w->chkLogFile->isChecked());
    EXPECT_FALSE(w->chkPoints->isChecked());
    // With these settings channels 0, 3 and 6 are drawn and the other four start hidden.
    const std::vector<bool> shown{true, false, false, true, false, false, true};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(w->chkPlots[i]->isChecked(), shown[i]) << i;
        EXPECT_EQ(w->plots[i]->isVisible(), shown[i]) << i;
        EXPECT_FALSE(w->plots[i]->pointsVisible()) << i;
    }
    EXPECT_EQ(w->cmdStartStop->shownText(), "Avvia");
    EXPECT_EQ(w->puntiMemoria(), 500);
    EXPECT_EQ(w->puntiVisibili(), 500);
    EXPECT_EQ(w->xAxis->min(), 0);
    EXPECT_EQ(w->xAxis->max(), 500);
    // The delivered ranges; Lambda keeps 0 to 5.
    const std::pair<double, double> ranges[7] = {{0, 20}, {0, 120}, {0, 7000}, {0, 300}, {0, 20}, {-20, 120}, {0, 5}};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(w->yAxes[i]->min(), ranges[i].first) << i;
        EXPECT_EQ(w->yAxes[i]->max(), ranges[i].second) << i;
    }
    EXPECT_TRUE(t.dialogs.messages.empty());
}

// The Tbenz and Tgas axes label their ticks in the regional ".#0" format: two decimals,
// the user's decimal separator and nothing before it below 1.
class LoggerTicks : public Logger, public ::testing::WithParamInterface<QLocale> {};

TEST_P(LoggerTicks, TbenzAndTgasTicksReadInTheRegionalFormat)
{
    // In force before the window is built and until the test ends, so the axes are both set up and
    // painted under the locale being tested.
    velmaro::test::LocaleScope locale(GetParam());
    for (const char* channel : {"Tbenz", "Tgas"}) {
        t.setSetting("Italiano", QStringLiteral("frmDataLoggerMin%1").arg(channel), "0");
        t.setSetting("Italiano", QStringLiteral("frmDataLoggerMax%1").arg(channel), "2");
    }
    open();
    // Channel 4 starts hidden, and its axis with it. setChecked() does not emit clicked(), so the
    // handler is called by hand to carry the tick over to the chart.
    w->chkPlots[4]->setChecked(true);
    w->chkPlots_Click(4);
    w->resize(1000, 700);
    w->show();
    // The tick labels drawn in an axis' colour (an empty one shows nothing).
    auto drawn = [this](int axis) {
        QStringList out;
        // The scene holds the labels of every axis as loose text items, with no link back to their
        // axis. The label colour is what tells one axis from another.
        for (QGraphicsItem* item : w->CWGraph1->scene()->items(Qt::AscendingOrder)) {
            auto* text = dynamic_cast<QGraphicsTextItem*>(item);
            if (text && text->isVisible() && !text->toPlainText().isEmpty() &&
                text->defaultTextColor() == w->yAxes[axis]->labelsColor())
                out << text->toPlainText();
        }
        out.sort();
        return out;
    };
    const QString sep = GetParam().decimalPoint();
    // A range of 0 to 2 with five ticks gives steps of 0.5. The list is in sorted order, as
    // drawn() returns it: both separators sort before the digits, so the labels below 1 come
    // first.
    const QStringList expected{sep + "00", sep + "50", "1" + sep + "00", "1" + sep + "50", "2" + sep + "00"};
    // Once the chart has laid its axes out.
    (void)QTest::qWaitFor([&] { return drawn(0) == expected && drawn(4) == expected; });  // the checks below say what was drawn
    EXPECT_EQ(drawn(0), expected);
    EXPECT_EQ(drawn(4), expected);
}

INSTANTIATE_TEST_SUITE_P(Locales, LoggerTicks, ::testing::ValuesIn(velmaro::test::bothDecimalLocales()),
                         velmaro::test::decimalLocaleName);

// Append mode on a missing and on an existing file: what was there stays in front, and two records
// share one block.
TEST_F(Logger, AStoredNameAppendsAnEmptyLineTheHeaderBlockAndTheRecords)
{
    for (bool existed : {false, true}) {
        SCOPED_TRACE(existed ? "file there" : "no file");
        const QString path = storeName(existed ? "old.txt" : "new.txt");
        if (existed) writeFile(path, "old\r\n");
        open();
        start(true);
        EXPECT_TRUE(w->SensTrack);
        sample();
        sample();
        EXPECT_EQ(readFile(path), QByteArray(existed ? "old\r\n" : "") + header(kStamp1, true) + kRecord1 + kRecord2);
        EXPECT_EQ(w->DateTimeLabel->text(), kStamp2);
        // Closing down between passes makes the second one load its own file name, and setting the
        // clock back by the two samples lets both passes expect the same stamps.
        delete w.data();
        now = now.addSecs(-2);
    }
    EXPECT_TRUE(t.dialogs.messages.empty());
}

// Follows one file through a first run, a continued real-data run and a demo run to show when the
// old content is dropped.
TEST_F(Logger, OverwriteReplacesTheFileOnlyAtTheFirstRecordOfANewFile)
{
    const QString path = storeName("run.txt");
    writeFile(path, "old\r\n");
    open();
    QTest::mouseClick(w->Overwrite, Qt::LeftButton);
    ASSERT_TRUE(w->Overwrite->Value());
    start(true);
    sample();
    EXPECT_EQ(readFile(path), header(kStamp1, false) + kRecord1);

    // Stopped and started again on real data: the records go on under the same block.
    stop();
    start(true);
    sample();
    EXPECT_EQ(readFile(path), header(kStamp1, false) + kRecord1 + kRecord2);

    // A demo run is a new file: replaced again.
    stop();
    // Five halves are one demo tick: 5,00 from a range of 10, then 10, 8,50, 9 and 7,50 from 20,
    // 17, 18 and 15. The sine channels use n = 1, since the real samples before did not advance
    // the demo counter.
    script({0.5f, 0.5f, 0.5f, 0.5f, 0.5f});
    start(false);
    EXPECT_FALSE(w->SensTrack);
    ASSERT_TRUE(w->Timer1->fire());
    EXPECT_EQ(readFile(path), header("21/03/11, 10:15:34", false) +
                                  "21/03/11, 10:15:34\t5,00\t62,3546208039573\t1382,49949727601\t10\t8,50\t9\t7,50\r\n");
}

TEST_F(Logger, TheFileIsInTheCodePageOfTheLanguageInUse)
{
    // Polish: Windows-1250, where "ł" is 0xB3 and "ś" 0x9C (neither is in Windows-1252).
    ctx.state.SezioneLingua = QStringLiteral("Polacco");
    // The language is switched before the window opens, and name and caption are stored in the
    // Polish section, which is where the window then looks for them.
    t.setSetting("Polacco", "frmDataLoggerFileName", "pl.txt");
    t.setSetting("Polacco", "frmDataLoggerCaption", QString::fromUtf8("Rejestrator ł"));
    ctx.state.DatiLogger[5] = QString::fromUtf8("ś");
    open();
    start(true);
    sample();
    // Both places where foreign letters can enter the file are covered: the caption in the header
    // line and a panel text in the record. Each letter must come out as a single byte.
    EXPECT_EQ(readFile(home.filePath("pl.txt")), QByteArray("\r\nVELMARO - Rejestrator \xB3\r\n") + kStamp1 + "\r\n\r\n" +
                                                    kColumns + "\r\n" + kStamp1 +
                                                    "\t3,46\t98\t2500\t120\t4,10\t\x9C\t,98\r\n");
    EXPECT_TRUE(t.dialogs.messages.empty());
}

// A demo start marks the file as new here too, but in append mode that adds a second block below
// the earlier records instead of replacing them.
TEST_F(Logger, InAppendModeADemoStartAddsAHeaderBlock)
{
    const QString path = storeName("run.txt");
    open();
    start(true);
    sample();
    stop();
    script({0.5f, 0.5f, 0.5f, 0.5f, 0.5f});
    start(false);
    ASSERT_TRUE(w->Timer1->fire());
    EXPECT_EQ(readFile(path), header(kStamp1, true) + kRecord1 + header(kStamp2, true) + kStamp2 +
                                  "\t5,00\t62,3546208039573\t1382,49949727601\t10\t8,50\t9\t7,50\r\n");
}

TEST_F(Logger, ADemoRunNeedsNoEcuAndSamplesAtEveryTick)
{
    // No link is up, so the records below can come from nothing but the demo source.
    ctx.state.EcuConnessa = 0;
    const QString path = storeName("demo.txt");
    open();
    EXPECT_TRUE(w->RealData->isHidden());
    QTest::mouseDClick(w->lblDataTempo, Qt::LeftButton);
    EXPECT_FALSE(w->RealData->isHidden());
    // Fifteen draws cover exactly three ticks: two before the stop and one after the restart.
    script({0.5f, 0.25f, 0.75f, 0.125f, 0.875f, 0.1f, 0.2f, 0.3f, 0.4f, 0.6f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f});
    start(false);
    EXPECT_TRUE(w->Timer1->Enabled());
    EXPECT_EQ(w->Timer1->Interval(), 200);
    EXPECT_FALSE(w->chkLogFile->isEnabled());
    EXPECT_FALSE(w->cmdSfoglia->isEnabled());
    // The tick is fired by hand, so the test does not wait for the 200 ms interval and the clock
    // moves only between ticks.
    ASSERT_TRUE(w->Timer1->fire());
    now = now.addSecs(1);
    ASSERT_TRUE(w->Timer1->fire());
    now = now.addSecs(1);
    EXPECT_EQ(readFile(path),
              header(kStamp1, true) +
                  // n = 1: 0.5 x 10, 40 sin(1/20 x 6.28) + 50, 1000 sin(1/16 x 6.28) + 1000, 0.25 x 20, 0.75 x 17,
                  // 0.125 x 18, 0.875 x 15
                  kStamp1 + "\t5,00\t62,3546208039573\t1382,49949727601\t5\t12,75\t2,25\t13,13\r\n" +
                  // n = 2: 0.1 x 10, ..., 0.2 x 20, 0.3 x 17, 0.4 x 18, 0.6 x 15
                  kStamp2 + "\t1,00\t73,5011010285557\t1706,82518110537\t4\t5,10\t7,2\t9,00\r\n");

    // Stopped and started again: the sine waves go on from n = 3, under a new block.
    stop();
    EXPECT_FALSE(w->Timer1->Enabled());
    EXPECT_EQ(w->Timer1->Interval(), 0);
    EXPECT_TRUE(w->chkLogFile->isEnabled());
    start(false);
    ASSERT_TRUE(w->Timer1->fire());
    // The counter outlives the stop, so the third tick has n = 3: 40 sin(3/20 x 6.28) + 50 gives
    // 82,35 in channel 1.
    EXPECT_EQ(w->ContatoreDemo, 3);
    EXPECT_TRUE(readFile(path).endsWith(header("21/03/11, 10:15:34", true) +
                                        "21/03/11, 10:15:34\t9,00\t82,3494424221252\t1923,65081194681\t18\t15,30"
                                        "\t16,2\t13,50\r\n"));
    EXPECT_TRUE(t.dialogs.messages.empty());
}

TEST_F(Logger, ASeededDemoSourceRepeatsItsDraws)
{
    open();
    // The ticks are called without a started run. Logging is off to keep the disk out of it, and
    // real data is off because otherwise the tick would repeat the stored values instead of
    // drawing.
    w->chkLogFile->setChecked(false);
    w->RealData->setValue(false);
    const double ranges[7] = {10, 0, 0, 20, 17, 18, 15};  // the drawn channels' ranges (1 and 2 are sines)
    // Seeds the generator, runs four ticks and collects the 20 drawn values. The sine channels are
    // left out: they depend on the counter, which seeding does not reset, so they would differ
    // between equal seeds.
    auto run = [&](quint32 seed) {
        w->Randomize(seed);
        std::vector<double> drawn;
        for (int k = 0; k < 4; ++k) {
            w->Timer1_Timer();
            for (int i : {0, 3, 4, 5, 6}) {
                const double v = ctx.state.DatiLogger[i].number();
                EXPECT_GE(v, 0) << i;
                EXPECT_LT(v, ranges[i]) << i;
                drawn.push_back(v);
            }
        }
        return drawn;
    };
    const std::vector<double> first = run(7);
    EXPECT_EQ(run(7), first);
    EXPECT_NE(run(8), first);
    // Three runs of four ticks each, counted on across the reseeding.
    EXPECT_EQ(w->ContatoreDemo, 12);
}

TEST_F(Logger, RealDataSwitchedOnDuringADemoRunRepeatsTheValues)
{
    const QString path = storeName("demo.txt");
    open();
    // Enough for one tick and no more, so the second tick must log without drawing.
    script({0.5f, 0.5f, 0.5f, 0.5f, 0.5f});
    start(false);
    ASSERT_TRUE(w->Timer1->fire());
    QTest::mouseClick(w->RealData, Qt::LeftButton);
    ASSERT_TRUE(w->RealData->Value());
    now = now.addSecs(1);
    ASSERT_TRUE(w->Timer1->fire());
    // Both records carry these same values: the tick made with real data on leaves the channels
    // untouched and logs them again under the new stamp.
    const QByteArray values = "\t5,00\t62,3546208039573\t1382,49949727601\t10\t8,50\t9\t7,50\r\n";
    EXPECT_EQ(readFile(path), header(kStamp1, true) + kStamp1 + values + kStamp2 + values);
    EXPECT_EQ(w->ContatoreDemo, 1);

    // Switched off during a real-data run: the run goes on with the live refresh.
    stop();
    // The source of a run is fixed when it starts. The switch is already on here, so start()
    // presses just the button, and the click that follows changes the switch without handing the
    // run to the demo timer.
    start(true);
    QTest::mouseClick(w->RealData, Qt::LeftButton);
    ASSERT_FALSE(w->RealData->Value());
    EXPECT_TRUE(w->SensTrack);
    EXPECT_FALSE(w->Timer1->Enabled());
}

TEST_F(Logger, AnUntickedLogBoxLeavesTheFileAloneButTheChartAndStampGoOn)
{
    const QString path = storeName("none.txt");
    open();
    // The click is aimed at the tick box itself near the left edge, since the middle of a wide
    // check box may lie beyond its label and would then not toggle it.
    QTest::mouseClick(w->chkLogFile, Qt::LeftButton, {}, QPoint(4, 4));
    ASSERT_FALSE(w->chkLogFile->isChecked());
    start(true);
    sample();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(w->DateTimeLabel->text(), kStamp1);
    EXPECT_EQ(w->plots[2]->count(), 1);
    // The first point stands at x = 0, and the panel text 2500 is charted as a number.
    EXPECT_EQ(w->plots[2]->at(0), QPointF(0, 2500));
    EXPECT_FLOAT_EQ(static_cast<float>(w->plots[6]->at(0).y()), 0.98f);
}

TEST_F(Logger, AnEmptyChannelLogsNothingAndChartsNothing)
{
    const QString path = storeName("empty.txt");
    ctx.state.DatiLogger = {};
    ctx.state.DatiLogger[2] = QStringLiteral("850");
    open();
    start(true);
    sample();
    // An empty channel still writes its tab, so the line has seven tabs whatever is missing and
    // 850 stays in the third column.
    EXPECT_EQ(readFile(path), header(kStamp1, true) + kStamp1 + "\t\t\t850\t\t\t\t\r\n");
    // An empty value adds no point at all; charting it as 0 would draw a false drop.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(w->plots[i]->count(), i == 2 ? 1 : 0) << i;
}

TEST_F(Logger, ChoosingTheFile)
{
    const QString first = storeName("first.txt");
    open();
    start(true);
    sample();
    stop();
    // Kept to compare byte for byte after the cancelled and the repeated choice, which shows that
    // neither stored anything.
    const QByteArray languageBefore = readFile(languageFile());

    // Cancel: nothing changes.
    t.dialogs.queueSaveFile(QString());
    QTest::mouseClick(w->cmdSfoglia, Qt::LeftButton);
    ASSERT_EQ(t.dialogs.fileDialogs.size(), 1u);
    EXPECT_EQ(t.dialogs.fileDialogs[0].filter, "File di testo (*.txt);;Tutti i file (*.*)");
    EXPECT_EQ(t.dialogs.fileDialogs[0].folder, home.path());
    EXPECT_EQ(w->txtFileName->text(), "first.txt");
    EXPECT_EQ(w->txtFileName->toolTip(), "first.txt");
    EXPECT_EQ(readFile(languageFile()), languageBefore);

    // The same file again: no new block, nothing stored.
    t.dialogs.queueSaveFile(first);
    // Choosing the current file again must not mark it as new, or the next record would open a
    // second block in the middle of a continuing log.
    QTest::mouseClick(w->cmdSfoglia, Qt::LeftButton);
    EXPECT_FALSE(w->NuovoFile);
    EXPECT_EQ(readFile(languageFile()), languageBefore);
    start(true);
    sample();
    EXPECT_EQ(readFile(first), header(kStamp1, true) + kRecord1 + kRecord2);
    stop();

    // Another file: stored, shown in the tooltip, and its first record starts a block.
    const QString second = home.filePath("sub dir/second.txt");
    ASSERT_TRUE(QDir(home.path()).mkpath("sub dir"));
    t.dialogs.queueSaveFile(second);
    QTest::mouseClick(w->cmdSfoglia, Qt::LeftButton);
    EXPECT_EQ(w->txtFileName->text(), second);
    EXPECT_EQ(w->txtFileName->toolTip(), second);
    EXPECT_EQ(PrivateProfile::Find(languageFile(), "Italiano", "frmDataLoggerFileName"), second);
    EXPECT_TRUE(w->NuovoFile);
    start(true);
    sample();
    // sizeof counts the closing zero of the stamp, hence the minus one: the first 18 characters of
    // kRecord1 are dropped and the values kept behind the new stamp.
    EXPECT_EQ(readFile(second), header("21/03/11, 10:15:34", true) + "21/03/11, 10:15:34" +
                                    QByteArray(kRecord1).mid(int(sizeof kStamp1) - 1));
    EXPECT_EQ(readFile(first), header(kStamp1, true) + kRecord1 + kRecord2);
    EXPECT_TRUE(t.dialogs.messages.empty());
}

TEST_F(Logger, TheStoredSettingsComeBackAtTheNextOpening)
{
    open();
    const QString chosen = home.filePath("kept.txt");
    t.dialogs.queueSaveFile(chosen);
    QTest::mouseClick(w->cmdSfoglia, Qt::LeftButton);
    QTest::mouseClick(w->chkPoints, Qt::LeftButton, {}, QPoint(4, 4));
    ASSERT_TRUE(w->chkPoints->isChecked());
    for (QLineSeries* s : w->plots) EXPECT_TRUE(s->pointsVisible());
    // The tick is stored at the click, not when the window closes.
    EXPECT_EQ(PrivateProfile::Find(languageFile(), "Italiano", "frmDataLoggerPointPlot"), "1");
    // The main settings file holds neither.
    EXPECT_FALSE(readFile(t.folder.iniPath()).contains("frmDataLogger"));

    // Deleting the window and loading a new one forces every value to come back from the stored
    // settings rather than from a live object.
    delete w.data();
    open();
    EXPECT_EQ(w->txtFileName->text(), chosen);
    EXPECT_EQ(w->txtFileName->toolTip(), chosen);
    EXPECT_TRUE(w->chkPoints->isChecked());
    for (QLineSeries* s : w->plots) EXPECT_TRUE(s->pointsVisible());

    QTest::mouseClick(w->chkPoints, Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_EQ(PrivateProfile::Find(languageFile(), "Italiano", "frmDataLoggerPointPlot"), "0");
    for (QLineSeries* s : w->plots) EXPECT_FALSE(s->pointsVisible());
}

TEST_F(Logger, AFileThatCannotBeWrittenStopsTheRunWithOneMessage)
{
    // The folder does not exist, so the file cannot be created. The name is stored as a full path,
    // and the message must show it whole.
    const QString path = home.filePath("missing folder/log.txt");
    t.setSetting("Italiano", "frmDataLoggerFileName", path);
    for (bool real : {true, false}) {
        SCOPED_TRACE(real ? "real data" : "demo");
        open();
        start(real);
        if (real) {
            sample();
        } else {
            ASSERT_TRUE(w->Timer1->fire());
            // fire() returns false because the failed write has already stopped the timer inside
            // the first tick. Without that a running demo would bring up a new message at each
            // interval.
            EXPECT_FALSE(w->Timer1->fire());  // no second sample, no second message
        }
        ASSERT_EQ(t.dialogs.messages.size(), 1u);
        EXPECT_EQ(t.dialogs.last().text, "Impossibile scrivere o aprire il file di log:\n" + path);
        EXPECT_FALSE(w->cmdStartStop->Value());
        EXPECT_FALSE(w->SensTrack);
        EXPECT_TRUE(w->NuovoFile);  // its header block is still to be written
        EXPECT_TRUE(w->chkLogFile->isEnabled());
        EXPECT_FALSE(QFile::exists(path));
        delete w.data();
        t.dialogs.clear();
    }
}

TEST_F(Logger, AFullDiskStopsTheRunWithOneMessageAndKeepsWhatTheLogHeld)
{
    // Appending crosses the limit part-way; a new file would be larger than the limit.
    struct Case { const char* name; bool overwrite; rlim_t limit; };
    // The header block is 91 bytes with its leading empty line and a record 49. Appending would
    // end at 900 + 140 = 1040 bytes, past 1024, with the header fitting and the record crossing
    // the limit. Overwriting needs 89 + 49 = 138 bytes against a limit of 100.
    for (const Case& c : std::vector<Case>{{"append", false, 1024}, {"overwrite", true, 100}}) {
        SCOPED_TRACE(c.name);
        const QString path = storeName(QStringLiteral("%1.txt").arg(c.name));
        const QByteArray before(900, 'o');
        writeFile(path, before);
        open();
        if (c.overwrite) QTest::mouseClick(w->Overwrite, Qt::LeftButton);
        ASSERT_EQ(w->Overwrite->Value(), c.overwrite);
        start(true);
        {
            // The limit holds for this block alone; it must be gone before the later run, which
            // has to write in full.
            test::FileSizeLimit full(c.limit);
            sample();
        }
        // Nothing of the failed write may remain: the appended part is taken back, and in
        // overwrite mode the old content is not given up before the new one is written.
        EXPECT_EQ(readFile(path), before);
        ASSERT_EQ(t.dialogs.messages.size(), 1u);
        EXPECT_EQ(t.dialogs.last().text, "Impossibile scrivere o aprire il file di log:\n" + path);
        EXPECT_FALSE(w->cmdStartStop->Value());
        EXPECT_TRUE(w->NuovoFile);

        // With room again the next run writes its block whole.
        t.dialogs.clear();
        start(true);
        sample();
        // The failed sample also moved the clock, so the block that succeeds carries the second
        // stamp.
        EXPECT_EQ(readFile(path), (c.overwrite ? QByteArray() : before) + header(kStamp2, !c.overwrite) + kRecord2);
        EXPECT_TRUE(t.dialogs.messages.empty());
        delete w.data();
        now = now.addSecs(-2);
    }
}

TEST_F(Logger, TheViewerGetsTheWholePath)
{
    // Neither the folder nor the file exists, and the name contains spaces: the path is handed
    // over as one piece, without splitting or a check that the file is there.
    const QString spaced = home.filePath("my logs/run 1.txt");
    t.setSetting("Italiano", "frmDataLoggerFileName", spaced);
    open();
    QTest::mouseClick(w->cmdViewFile, Qt::LeftButton);
    EXPECT_EQ(t.dialogs.openedDocuments, QStringList{spaced});
    EXPECT_TRUE(t.dialogs.launched.empty());
    EXPECT_TRUE(t.dialogs.messages.empty());
    delete w.data();

    // A relative name opens from the home folder.
    storeName("VelmaroLog.txt");
    open();
    t.dialogs.openedDocuments.clear();
    w->cmdViewFile_Click();
    EXPECT_EQ(t.dialogs.openedDocuments, QStringList{home.filePath("VelmaroLog.txt")});
    EXPECT_TRUE(t.dialogs.messages.empty());

    // No viewer for it: one message naming the file.
    t.dialogs.setLaunchResult(false);
    w->cmdViewFile_Click();
    ASSERT_EQ(t.dialogs.messages.size(), 1u);
    EXPECT_EQ(t.dialogs.last().text,
              "Nessun programma è impostato per aprire il file di log:\n" + home.filePath("VelmaroLog.txt"));
    delete w.data();

    // No name: nothing to view.
    t.dialogs.clear();
    t.dialogs.openedDocuments.clear();
    storeName("");
    open();
    t.dialogs.clear();  // the settings layer's box for the empty setting
    w->cmdViewFile_Click();
    EXPECT_TRUE(t.dialogs.openedDocuments.empty());
    EXPECT_TRUE(t.dialogs.messages.empty());
}

TEST_F(Logger, TheXAxisSlidesOverTheLastPointsAndKeepsTheChartLength)
{
    // Five points wide on screen and eight kept in memory, small enough for twelve samples to pass
    // both limits. Pmap gets equal minimum and maximum, which stands for no fixed range.
    t.setSetting("Italiano", "frmDataLoggerNpuntiAsseXVis", "5");
    t.setSetting("Italiano", "frmDataLoggerNpuntiAsseXMem", "8");
    t.setSetting("Italiano", "frmDataLoggerMinPmap", "0");
    t.setSetting("Italiano", "frmDataLoggerMaxPmap", "0");
    open();
    w->chkLogFile->setChecked(false);
    for (int k = 0; k < 12; ++k) {
        ctx.state.DatiLogger[1] = QString::number(30 + k);
        w->EsecChart();
        // With five points, x = 0 to 4, the axis has not moved yet.
        if (k == 4) {
            EXPECT_EQ(w->xAxis->min(), 0);
            EXPECT_EQ(w->xAxis->max(), 5);
        }
    }
    // The last point is at x = 11, so the window of five runs from 6 to 11. The eight points kept
    // are x = 4 to 11 with the values 34 to 41; the first four have been dropped.
    EXPECT_EQ(w->xAxis->min(), 6);
    EXPECT_EQ(w->xAxis->max(), 11);
    ASSERT_EQ(w->plots[1]->count(), 8);
    EXPECT_EQ(w->plots[1]->at(0), QPointF(4, 34));
    EXPECT_EQ(w->plots[1]->at(7), QPointF(11, 41));
    // An empty range follows the data kept; a set one stays.
    EXPECT_EQ(w->yAxes[1]->min(), 34);
    EXPECT_EQ(w->yAxes[1]->max(), 41);
    EXPECT_EQ(w->yAxes[2]->max(), 7000);
    EXPECT_EQ(w->yAxes[6]->max(), 5);
}

TEST_F(Logger, ChartLengthAndXRangeStandInForEachOther)
{
    struct Case {
        const char *mem, *vis;
        int wantMem, wantVis;
    };
    // A length that is zero or negative is replaced by the other one: 0 and 300 give 300 for both,
    // 200 and -1 give 200. When neither is positive both become 500, and two positive values are
    // kept even if they differ.
    const Case cases[] = {{"0", "300", 300, 300}, {"200", "-1", 200, 200}, {"-5", "0", 500, 500},
                          {"800", "100", 800, 100}};
    for (const Case& c : cases) {
        t.setSetting("Italiano", "frmDataLoggerNpuntiAsseXMem", c.mem);
        t.setSetting("Italiano", "frmDataLoggerNpuntiAsseXVis", c.vis);
        open();
        EXPECT_EQ(w->puntiMemoria(), c.wantMem) << c.mem << " " << c.vis;
        EXPECT_EQ(w->puntiVisibili(), c.wantVis) << c.mem << " " << c.vis;
        EXPECT_EQ(w->xAxis->max(), c.wantVis);
        delete w.data();
    }
}

TEST_F(Logger, ClosingEndsTheRun)
{
    storeName("close.txt");
    open();
    start(true);
    // The flag is read by form and property name, without holding the window. The same lookup
    // after the window is deleted must give false rather than fail.
    ASSERT_EQ(ctx.forms.property("frmDataLogger", "SensTrack"), QVariant(true));
    w->close();
    // close() ends the run without destroying the object, so the window can still be asked here.
    EXPECT_FALSE(w->SensTrack);
    delete w.data();
    EXPECT_FALSE(ctx.forms.property("frmDataLogger", "SensTrack").toBool());

    open();
    start(false);
    // The close button must also end a demo run, whose timer would otherwise go on sampling.
    w->cmdChiudi_Click();
    EXPECT_FALSE(w->Timer1->Enabled());
    EXPECT_EQ(w->Timer1->Interval(), 0);
}

// ---- Fed by the real main window ---------------------------------------------------

namespace {

// Runs the logger against the real main window and a simulated ECU, so that samples arrive through
// the sensor refresh instead of through sample().
class LoggerOnTheMainWindow : public Logger {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test::startOnCom1(sim, t));
        // Replaced by an empty function, so a request to end the program cannot stop the test run.
        ctx.endProgram = [] {};
        registerMainWindowForms(ctx);
        registerDataLogger(ctx);
        window = static_cast<frmMDImain*>(ctx.forms.load(QStringLiteral("frmMDImain")));
        ASSERT_NE(window, nullptr);
        // Both timers are off so that a sensor read takes place when the test calls for it and not
        // in between, which would add records.
        window->timerSens->setEnabled(false);
        window->TimerLink->setEnabled(false);
        ctx.state.EcuConnessa = 1;
    }
    // Runs before the base destructor. The logger window goes first, then the main window;
    // delete-on-close is switched off so that a close during the deletion cannot schedule a second
    // one. The environment variable belongs to the whole process and would otherwise reach the
    // next test.
    void TearDown() override
    {
        delete w.data();
        if (window) {
            window->setAttribute(Qt::WA_DeleteOnClose, false);
            delete window.data();
        }
        qunsetenv("VELMARO_COM1");
    }

    ecusim::SimulatedEcu sim;
    QPointer<frmMDImain> window;
};

}  // namespace

TEST_F(LoggerOnTheMainWindow, EachLinkedTickIsARecordAndALostLinkIsNone)
{
    const QString path = storeName("live.txt");
    open();
    start(true);
    window->timerSens_Timer();
    now = now.addSecs(1);
    // The simulator's idle engine: 160 petrol counts of 16 us, 35 kPa, 850 rpm, 120 kPa,
    // 150 gas counts, 303 K, 450 mV.
    const QByteArray values = "\t2,56\t35\t850\t120\t2,40\t30\t,45\r\n";
    // The counts arrive converted: 160 x 16 us is 2,56 ms, 150 x 16 us is 2,40 ms, 303 K less 273
    // is 30, and 450 mV is ,45 V. One tick makes exactly one record.
    EXPECT_EQ(readFile(path), header(kStamp1, true) + kStamp1 + values);

    // The ECU stops answering during the sensor reads: the zeroed panel is no sample.
    for (int cell : {6, 449, 441}) sim.ecu.setCellFault(cell, ecusim::Fault::NoReply);
    sim.ecu.setCommandFault(2, ecusim::Fault::NoReply);
    window->timerSens_Timer();
    ASSERT_EQ(ctx.state.EcuConnessa, 0);
    // The -273 is a raw zero less 273, which shows that the panel was zeroed. The unchanged file
    // below proves that this state did not reach the log.
    ASSERT_EQ(window->txtTrail->text(), "-273");
    EXPECT_EQ(readFile(path), header(kStamp1, true) + kStamp1 + values);
}

TEST_F(LoggerOnTheMainWindow, AnEmptyPanelBoxRepeatsItsChannel)
{
    const QString path = storeName("live.txt");
    open();
    start(true);
    window->timerSens_Timer();
    now = now.addSecs(1);
    // Without the sensors window the panel is not filled: the boxes keep their texts.
    delete ctx.forms.find(QStringLiteral("frmSensori"));
    // One box is emptied and one changed: Lambda must repeat its last value ,45, while RPM takes
    // the new 900. An empty box therefore does not clear its channel.
    window->txtLambda->clear();
    window->txtRPM->setText(QStringLiteral("900"));
    window->RefreshSensori(16, 0, 0);
    EXPECT_EQ(readFile(path), header(kStamp1, true) + kStamp1 + "\t2,56\t35\t850\t120\t2,40\t30\t,45\r\n" + kStamp2 +
                                  "\t2,56\t35\t900\t120\t2,40\t30\t,45\r\n");
}
