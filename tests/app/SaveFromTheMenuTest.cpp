// File -> "Salva dati su DataBase" saves the PC-side image as a map set only from values
// the program holds: right after start the image holds zeros, after a read that missed
// values it holds zeros (or -1) where they belong, and after a set shorter than the image
// loaded at a fresh start it holds nobody's values beyond the set's counts; a set saved
// from any of them would later carry them into a car. The save button then says so in one
// box, writes no file and keeps the window with its description. A per-injector word the
// read missed beside its partner's is read again at the save, under the hourglass, and
// the set holds what the ECU answers; while the link is known to be down nothing is read.
// A set's 0 word is its "not fitted", saved again as 0. Opening the window writes the
// ECU's calibration marks (cell 412) on top of the ECU's own bits of it.
// The whole program on the simulator, each row from a fresh start.
#include "MapSetSteps.h"

#include "core/MousePointer.h"
#include "main_window/frmMDImain.h"
#include "mapsets/MapSetFile.h"
#include "mapsets/MapSetReader.h"
#include "mapsets/frmSalvaConfigurazione.h"
#include "platform/VbTimer.h"
#include "support/FrameLog.h"
#include "support/QStringPrinter.h"
#include "support/SimulatedEcuLine.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <optional>

using namespace velmaro;
using namespace velmaro::test;

// The file's own names (its cells, its table of cases, its fixture) keep to it in a batch of
// the unity build, where other files of the program use the same names.
namespace save_menu {

namespace {

constexpr int kInjectorCell = 168;                        // injectors 1 (low word) and 3 (high word), point 1
constexpr std::uint32_t kEcuInjectorPair = 0x3E803E80u;   // 16000 for both
constexpr int kLastMoltTrailCell = 324 + 16;              // read near the end of the whole read
constexpr int kMarksCell = 412;
constexpr std::uint32_t kEcuMarks = 0x34;                 // bits of the ECU's own, and "edited by hand"
constexpr int kInjectorStateCell = 400;                   // parameter 0, which the download never writes

enum class Before {
    Nothing,
    WholeRead,
    ReadMissingOneInjectorWord,         // injector 1's read of cell 168 goes unanswered, injector 3's is answered
    ReadMissingOneInjectorWordForGood,  // ... and the ECU does not answer that cell at the save either
    ReadMissingOneInjectorWordLinkDown, // ... and a tick of the panel has found the link down since
    WholeReadThenAReadFailingPartWay,   // a good read, then one the ECU stops answering near its end
    ReadFailingPartWay,                 // the first read since start-up, which the ECU stops answering
    ReadMissingAValueNeverWrittenBack,  // the read misses parameter 0 (cell 400) only
    ShorterSetAtAFreshStart,            // a set of 30 parameters and 10 Trail points, from the vehicle window
    ShorterSetAfterAWholeRead,          // the same set after a whole read
    SetWithAnInjectorNotFitted,         // a whole set whose injector 1 is 0 at point 1, from the vehicle window
};

struct SaveCase {
    const char* name;
    Before before;
    const char* refusal;  // language key of the box that refuses; nullptr: saved without a box
    int injectorReadsAtTheSave;  // read exchanges of cell 168 the save makes
    // Line 9 of the set saved: injector 1's point 1 (field 0) and injector 3's (field 22).
    const char* injector1;
    const char* injector3;
};

void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }

const SaveCase kCases[] = {
    {"FreshStart", Before::Nothing, "KoSalvaVuota", 0, nullptr, nullptr},
    {"AfterAWholeRead", Before::WholeRead, nullptr, 0, "0000016000", "0000016000"},
    {"AfterAReadThatMissedOneInjectorWord", Before::ReadMissingOneInjectorWord, nullptr, 1, "0000016000",
     "0000016000"},
    {"AfterAReadThatMissedOneInjectorWordTheEcuStillDoesNotAnswer", Before::ReadMissingOneInjectorWordForGood,
     "KoSalvaInc", 1, nullptr, nullptr},
    // The word is not asked for while the link is known to be down.
    {"AfterAReadThatMissedOneInjectorWordWithTheLinkKnownDown", Before::ReadMissingOneInjectorWordLinkDown,
     "KoSalvaInc", 0, nullptr, nullptr},
    {"AfterAWholeReadThenAReadThatFailedPartWay", Before::WholeReadThenAReadFailingPartWay, "KoSalvaInc", 0,
     nullptr, nullptr},
    // Nothing filled the image either: the box says what the read missed and what to do.
    {"AfterAFirstReadThatFailedPartWay", Before::ReadFailingPartWay, "KoSalvaInc", 0, nullptr, nullptr},
    // A value the download never writes back, which a set carries all the same.
    {"AfterAReadThatMissedAValueTheDownloadNeverWrites", Before::ReadMissingAValueNeverWrittenBack, "KoSalvaInc", 0,
     nullptr, nullptr},
    {"AShorterSetAtAFreshStart", Before::ShorterSetAtAFreshStart, "KoSalvaInc", 0, nullptr, nullptr},
    {"AShorterSetAfterAWholeRead", Before::ShorterSetAfterAWholeRead, nullptr, 0, "0000016001", "0000016003"},
    // The set's 0 is saved as such, nothing read in its place.
    {"ASetWithAnInjectorNotFitted", Before::SetWithAnInjectorNotFitted, nullptr, 0, "0000000000", "0000016003"},
};

// The shorter set's Trail points 1 to 10 (the ECU holds 1.0 in all 16).
constexpr float kSetTrail = 1.5f;

class SaveFromTheMenu : public ::testing::Test {
protected:
    SaveFromTheMenu()
    {
        program.stopPolling();
        QDir().mkpath(program.t.folder.file(QStringLiteral("GPLMaps/StandardMaps")));  // as installed
        ecu().setCell(kInjectorCell, kEcuInjectorPair);
        ecu().setCell(kMarksCell, kEcuMarks);
    }

    ecusim::EcuSimulator& ecu() { return program.sim.ecu; }
    QString text(const char* key) const { return program.ctx.languageText(QLatin1String(key)); }
    frmMDImain* mainWindow() const { return mainWindowOf(program); }
    frmSalvaConfigurazione* saveWindow() const { return saveWindowOf(program); }

    // Dati -> "Carica tutti i dati da ECU", "ReqUp" answered Yes; the box it ends with.
    QString readEverything()
    {
        program.choose("mnuUploadECU");
        return dialogs.messages.empty() ? QString() : dialogs.last().text;
    }

    // A redefined LPG set, "Set.tab", for the vehicle window: every per-injector word 16001
    // (injector 3's 16003), Trail points 1.5; with `shorter` its header counts 30 parameters
    // and 10 Trail and Prail points; with `notFitted` injector 1's word at point 1 is 0.
    void writeSet(bool shorter, bool notFitted)
    {
        EcuImage set;
        for (auto& injector : set.VettMoltInj) injector.fill(16001);
        set.VettMoltInj[2].fill(16003);
        if (notFitted) set.VettMoltInj[0][0] = 0;
        set.VettMoltTrail.fill(kSetTrail);
        set.VettMoltPrail.fill(1.0f);
        set.VettMoltPortata.fill(1.0f);
        set.ParamValori[30] = 999;  // beyond the shorter set's 30 parameters
        const QStringList lines = shorter ? shorterSetLines(set) : mapSetLines(set, DatiMappa{}, decimalSeparatorOf());
        writeAnsiLines(program.t.folder.file(QStringLiteral("GPLMaps/Set.tab")), lines, program.ctx.dataCodePage());
    }

    ProgramOnScreen program{0, false};
    ProgramWrites writes{*program.ctx.link, program.sim};
    FakeDialogs& dialogs = program.t.dialogs;
};

class SaveFromTheMenuRows : public SaveFromTheMenu, public ::testing::WithParamInterface<SaveCase> {};

}  // namespace

TEST_P(SaveFromTheMenuRows, SavesOnlyValuesTheProgramHolds)
{
    const SaveCase& c = GetParam();
    switch (c.before) {
    case Before::Nothing: break;
    case Before::WholeRead: ASSERT_EQ(readEverything(), text("OkUp")); break;
    case Before::ReadMissingOneInjectorWord:
    case Before::ReadMissingOneInjectorWordForGood:
    case Before::ReadMissingOneInjectorWordLinkDown:
        ecu().setCellFault(kInjectorCell, ecusim::Fault::NoReply, 3);  // the three attempts of the first read
        ASSERT_EQ(readEverything(), text("KoUp") + QStringLiteral(" 1"));
        if (c.before == Before::ReadMissingOneInjectorWordLinkDown) {
            ecu().setLinkUp(false);
            fireOnce(program, mainWindow()->timerSens);
            ASSERT_EQ(program.ctx.state.EcuConnessa, 0);
            ecu().setLinkUp(true);  // back, but nobody has looked
        }
        break;
    case Before::WholeReadThenAReadFailingPartWay:
    case Before::ReadFailingPartWay:
        if (c.before == Before::WholeReadThenAReadFailingPartWay) {
            ASSERT_EQ(readEverything(), text("OkUp"));
        }
        // The adapter drops out near the end of the read, and is back before the save.
        ecu().setReadHook(kLastMoltTrailCell, [](ecusim::EcuSimulator& e, int) { e.setLinkUp(false); });
        ASSERT_TRUE(readEverything().startsWith(text("KoUp")));
        ecu().setReadHook(kLastMoltTrailCell, {});
        ecu().setLinkUp(true);
        break;
    case Before::ReadMissingAValueNeverWrittenBack:
        ecu().setCellFault(kInjectorStateCell, ecusim::Fault::NoReply, 3);
        ASSERT_EQ(readEverything(), text("KoUp") + QStringLiteral(" 1"));
        break;
    case Before::ShorterSetAtAFreshStart:
    case Before::ShorterSetAfterAWholeRead:
    case Before::SetWithAnInjectorNotFitted:
        if (c.before == Before::ShorterSetAfterAWholeRead) {
            ASSERT_EQ(readEverything(), text("OkUp"));
        }
        writeSet(c.before != Before::SetWithAnInjectorNotFitted, c.before == Before::SetWithAnInjectorNotFitted);
        ASSERT_NO_FATAL_FAILURE(loadAndWriteFromTheVehicleWindow(program, QStringLiteral("Set.tab")));
        ASSERT_EQ(dialogs.last().text, text("OkDown"));
        break;
    }
    if (c.before == Before::ReadMissingOneInjectorWordForGood) ecu().setCellFault(kInjectorCell, ecusim::Fault::NoReply);
    else ecu().clearFaults();
    dialogs.clear();

    frmSalvaConfigurazione* w = openTheSaveWindow(program);
    ASSERT_NE(w, nullptr);
    w->TextNomeMappa->clear();
    QTest::keyClicks(w->TextNomeMappa, QStringLiteral("Car"));
    (void)writes.frames();
    ecu().clearLog();
    // The pointer while the save waits for the ECU: a call left for the first round of
    // events, which runs inside the save's first wait when it reads.
    std::optional<bool> hourglassInTheWait;
    QTimer::singleShot(0, w, [&] { hourglassInTheWait = screenHourglass(); });
    w->ComSalva->click();
    program.settle();

    int injectorReads = 0;
    for (const Exchange& e : exchanges(writes.frames())) injectorReads += e.command == 0 && e.cell == kInjectorCell;
    EXPECT_EQ(injectorReads, c.injectorReadsAtTheSave);
    if (c.injectorReadsAtTheSave > 0) {
        EXPECT_EQ(hourglassInTheWait, std::optional<bool>(true));
    }
    EXPECT_FALSE(screenHourglass());
    // LPG (entry 38 is 0 whether read or not), no current set: a redefined set.
    const QString saved = program.t.folder.file(QStringLiteral("GPLMaps/Car.tab"));
    if (c.refusal) {
        ASSERT_EQ(dialogs.messages.size(), 1u) << dialogs.texts().join(" | ").toStdString();
        EXPECT_EQ(dialogs.last().text, text(c.refusal));
        EXPECT_EQ(dialogs.last().style, vbOKOnly | vbExclamation);
        EXPECT_FALSE(QFile::exists(saved));
        EXPECT_EQ(saveWindow(), w);
        EXPECT_EQ(w->TextNomeMappa->text(), "Car");
        return;
    }
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.texts().join(" | ").toStdString();
    EXPECT_EQ(saveWindow(), nullptr);
    EXPECT_EQ(mainWindow()->LabelNomeMappa->text(), "Car");
    // Line 9, ten characters a word: injector 1's point 1 is field 0, injector 3's field 22.
    const QStringList lines = readMapSetFile(saved, program.ctx.dataCodePage()).value_or(QStringList());
    ASSERT_EQ(lines.size(), 31);
    EXPECT_EQ(lines.at(8).mid(0, 10), QString::fromLatin1(c.injector1));
    EXPECT_EQ(lines.at(8).mid(22 * 10, 10), QString::fromLatin1(c.injector3));
    if (c.before == Before::ShorterSetAfterAWholeRead) {
        // The set's values where it has them, the ECU's where it does not: parameter 30
        // (cell 422) and Trail points 11 to 16.
        EXPECT_EQ(lines.at(5).mid(30 * 5, 5), QStringLiteral("00303"));
        EXPECT_EQ(lines.at(12).mid(9 * 10, 10), QStringLiteral("00000001") + decimalSeparatorOf() + QLatin1Char('5'));
        for (int k = 10; k < 16; ++k) EXPECT_EQ(lines.at(12).mid(k * 10, 10), QStringLiteral("0000000001")) << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, SaveFromTheMenuRows, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Opening the save window with a current set puts the calibration marks into parameter 12
// and writes it to cell 412 on top of the ECU's own bits of the cell. A vehicle search
// alone makes a current set: then the image's entry was never read, and the window reads
// the cell first; after a whole read the entry is the ECU's already.
TEST_F(SaveFromTheMenu, OpeningTheWindowWritesTheCalibrationMarksOnTopOfWhatTheEcuHolds)
{
    // A base set the search finds: guided calibration, no advanced one.
    const QString set = program.t.folder.file(QStringLiteral("GPLMaps/StandardMaps/Punto.tab"));
    writeAnsiLines(set,
                   mapSetLines(EcuImage{}, DatiMappa{}, QLatin1Char('.')).mid(0, 16) +
                       QStringList{"BASE", "Fiat", "Punto", "188A4", "1242", "44", "4", "8", "1", "Ostven 3.2", "",
                                   "0", "1", "0", "0"},
                   program.ctx.dataCodePage());
    // 2.22, which keeps the marks.
    findTheEcu(program);
    ASSERT_EQ(program.ctx.image->DiagValori[1], (12 << 5) | 22);

    for (const bool wholeReadFirst : {false, true}) {
        SCOPED_TRACE(wholeReadFirst ? "after a whole read" : "after a search alone");
        ecu().setCell(kMarksCell, kEcuMarks);
        if (wholeReadFirst) {
            ASSERT_EQ(readEverything(), text("OkUp"));
        }
        ASSERT_NO_FATAL_FAILURE(searchFromTheVehicleWindow(program, QStringLiteral("Fiat")));
        ASSERT_EQ(program.ctx.state.PercorsoMappaCorrente, set);
        (void)writes.frames();
        ecu().clearLog();
        dialogs.clear();

        frmSalvaConfigurazione* w = openTheSaveWindow(program);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->TextNomeMappa->text(), "Punto");
        // The exchanges with cell 412: (command, data), a read's data taken as 0.
        const CellExchanges expected = wholeReadFirst ? CellExchanges{{1, kEcuMarks | 1u}}
                                                      : CellExchanges{{0, 0u}, {1, kEcuMarks | 1u}};
        EXPECT_EQ(exchangesWith(writes.frames(), kMarksCell), expected);
        EXPECT_EQ(ecu().cell(kMarksCell), kEcuMarks | 1u);
        EXPECT_EQ(program.ctx.image->ParamValori[12], static_cast<std::int32_t>(kEcuMarks | 1u));
        EXPECT_TRUE(dialogs.messages.empty()) << dialogs.texts().join(" | ").toStdString();
        w->cmdEsc->click();
        program.settle();
        ASSERT_EQ(saveWindow(), nullptr);
    }
}

}  // namespace save_menu
