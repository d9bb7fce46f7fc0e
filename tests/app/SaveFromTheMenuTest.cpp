// File -> "Salva dati su DataBase" saves the PC-side image as a map set only from values
// the program holds: right after start the image holds zeros, and after a read that missed
// values it holds zeros (or -1) where they belong, which a set would later carry into a
// car. The save button then says so in one box, writes no file and keeps the window with
// its description. A per-injector word the read missed beside its partner's is read again
// at the save, and the set holds what the ECU answers. Opening the window writes the
// ECU's calibration marks (cell 412) only while the image holds the ECU's own bits of it.
// The whole program on the simulator, each row from a fresh start.
#include "ProgramOnScreen.h"

#include "main_window/frmMDImain.h"
#include "mapsets/MapSetFile.h"
#include "mapsets/MapSetReader.h"
#include "mapsets/frmConfigCentralina.h"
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
#include <QTabWidget>
#include <QTest>

using namespace velmaro;
using namespace velmaro::test;

namespace {

constexpr int kInjectorCell = 168;                        // injectors 1 (low word) and 3 (high word), point 1
constexpr std::uint32_t kEcuInjectorPair = 0x3E803E80u;   // 16000 for both
constexpr int kLastMoltTrailCell = 324 + 16;              // read near the end of the whole read
constexpr int kMarksCell = 412;
constexpr std::uint32_t kEcuMarks = 0x34;                 // bits of the ECU's own, and "edited by hand"

enum class Before {
    Nothing,
    WholeRead,
    ReadMissingOneInjectorWord,         // injector 1's read of cell 168 goes unanswered, injector 3's is answered
    ReadMissingOneInjectorWordForGood,  // ... and the ECU does not answer that cell at the save either
    WholeReadThenAReadFailingPartWay,   // a good read, then one the ECU stops answering near its end
    ReadFailingPartWay,                 // the first read since start-up, which the ECU stops answering
};

struct SaveCase {
    const char* name;
    Before before;
    const char* refusal;  // language key of the box that refuses; nullptr: saved without a box
    int injectorReadsAtTheSave;  // read exchanges of cell 168 the save makes
};

void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }

const SaveCase kCases[] = {
    {"FreshStart", Before::Nothing, "KoSalvaVuota", 0},
    {"AfterAWholeRead", Before::WholeRead, nullptr, 0},
    {"AfterAReadThatMissedOneInjectorWord", Before::ReadMissingOneInjectorWord, nullptr, 1},
    {"AfterAReadThatMissedOneInjectorWordTheEcuStillDoesNotAnswer", Before::ReadMissingOneInjectorWordForGood,
     "KoSalvaInc", 1},
    {"AfterAWholeReadThenAReadThatFailedPartWay", Before::WholeReadThenAReadFailingPartWay, "KoSalvaInc", 0},
    // Nothing filled the image either: the box says what the read missed and what to do.
    {"AfterAFirstReadThatFailedPartWay", Before::ReadFailingPartWay, "KoSalvaInc", 0},
};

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
    frmMDImain* mainWindow() const { return qobject_cast<frmMDImain*>(program.main.data()); }

    frmSalvaConfigurazione* saveWindow() const
    {
        return qobject_cast<frmSalvaConfigurazione*>(program.ctx.forms.find(QStringLiteral("frmSalvaConfigurazione")));
    }

    // Dati -> "Carica tutti i dati da ECU", "ReqUp" answered Yes; the box it ends with.
    QString readEverything()
    {
        program.choose("mnuUploadECU");
        return dialogs.messages.empty() ? QString() : dialogs.last().text;
    }

    // One round of a timer of the main window that the fixture keeps stopped.
    void fireOnce(VbTimer* timer)
    {
        timer->setEnabled(true);
        timer->fire();
        timer->setEnabled(false);
        program.settle();
    }

    // File -> "Salva dati su DataBase": the menu item leaves the window to the
    // pending-event timer, 500 ms later.
    frmSalvaConfigurazione* openTheSaveWindow()
    {
        program.choose("mnuSalvaDB");
        if (mainWindow()->TimerEventi->Enabled()) mainWindow()->TimerEventi->fire();
        program.settle();
        return saveWindow();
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
        ecu().setCellFault(kInjectorCell, ecusim::Fault::NoReply, 3);  // the three attempts of the first read
        ASSERT_EQ(readEverything(), text("KoUp") + QStringLiteral(" 1"));
        break;
    case Before::WholeReadThenAReadFailingPartWay:
    case Before::ReadFailingPartWay:
        if (c.before == Before::WholeReadThenAReadFailingPartWay) ASSERT_EQ(readEverything(), text("OkUp"));
        // The adapter drops out near the end of the read, and is back before the save.
        ecu().setReadHook(kLastMoltTrailCell, [](ecusim::EcuSimulator& e, int) { e.setLinkUp(false); });
        ASSERT_TRUE(readEverything().startsWith(text("KoUp")));
        ecu().setReadHook(kLastMoltTrailCell, {});
        ecu().setLinkUp(true);
        break;
    }
    if (c.before == Before::ReadMissingOneInjectorWordForGood) ecu().setCellFault(kInjectorCell, ecusim::Fault::NoReply);
    else ecu().clearFaults();
    dialogs.clear();

    frmSalvaConfigurazione* w = openTheSaveWindow();
    ASSERT_NE(w, nullptr);
    QTest::keyClicks(w->TextNomeMappa, QStringLiteral("Car"));
    (void)writes.frames();
    ecu().clearLog();
    w->ComSalva->click();
    program.settle();

    int injectorReads = 0;
    for (const Exchange& e : exchanges(writes.frames())) injectorReads += e.command == 0 && e.cell == kInjectorCell;
    EXPECT_EQ(injectorReads, c.injectorReadsAtTheSave);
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
    EXPECT_EQ(lines.at(8).mid(0, 10), QStringLiteral("0000016000"));
    EXPECT_EQ(lines.at(8).mid(22 * 10, 10), QStringLiteral("0000016000"));
}

INSTANTIATE_TEST_SUITE_P(Rows, SaveFromTheMenuRows, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Opening the save window with a current set puts the calibration marks into parameter 12
// and writes it to cell 412; the cell's other bits are the ECU's own. A vehicle search
// alone makes a current set: then the image's entry was never read, and nothing goes to
// the ECU. After a whole read the entry is the ECU's, and the marks go on top of its bits.
TEST_F(SaveFromTheMenu, OpeningTheWindowWritesTheCalibrationMarksOnlyOnTopOfWhatTheEcuHolds)
{
    // A base set the search finds: guided calibration, no advanced one.
    const QString set = program.t.folder.file(QStringLiteral("GPLMaps/StandardMaps/Punto.tab"));
    writeAnsiLines(set,
                   mapSetLines(EcuImage{}, DatiMappa{}, QLatin1Char('.')).mid(0, 16) +
                       QStringList{"BASE", "Fiat", "Punto", "188A4", "1242", "44", "4", "8", "1", "Ostven 3.2", "",
                                   "0", "1", "0", "0"},
                   program.ctx.dataCodePage());
    // The link supervision finds the ECU, and one tick of the panel reads its version word:
    // 2.22, which keeps the marks.
    fireOnce(mainWindow()->TimerLink);
    fireOnce(mainWindow()->timerSens);
    ASSERT_EQ(program.ctx.image->DiagValori[1], (12 << 5) | 22);

    for (const bool wholeReadFirst : {false, true}) {
        SCOPED_TRACE(wholeReadFirst ? "after a whole read" : "after a search alone");
        if (wholeReadFirst) ASSERT_EQ(readEverything(), text("OkUp"));
        program.choose("mnuTaratura");
        auto* vehicle =
            qobject_cast<frmConfigCentralina*>(program.ctx.forms.find(QStringLiteral("frmConfigCentralina")));
        ASSERT_NE(vehicle, nullptr);
        vehicle->SSTabConfCen->setCurrentIndex(2);
        vehicle->TextMarca[2]->clear();
        QTest::keyClicks(vehicle->TextMarca[2], QStringLiteral("Fiat"));
        vehicle->ComTrova->click();
        ASSERT_EQ(program.ctx.state.PercorsoMappaCorrente, set);
        (void)writes.frames();
        ecu().clearLog();
        dialogs.clear();

        frmSalvaConfigurazione* w = openTheSaveWindow();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->TextNomeMappa->text(), "Punto");
        const CellWrites marks = [&] {
            CellWrites out;
            for (const auto& write : writesOf(writes.frames()))
                if (write.first == kMarksCell) out.push_back(write);
            return out;
        }();
        if (wholeReadFirst) {
            EXPECT_EQ(marks, (CellWrites{{kMarksCell, kEcuMarks | 1u}}));
            EXPECT_EQ(ecu().cell(kMarksCell), kEcuMarks | 1u);
        } else {
            EXPECT_EQ(marks, CellWrites{});
            EXPECT_EQ(ecu().cell(kMarksCell), kEcuMarks);
        }
        EXPECT_TRUE(dialogs.messages.empty()) << dialogs.texts().join(" | ").toStdString();
        w->cmdEsc->click();
        program.settle();
        ASSERT_EQ(saveWindow(), nullptr);
    }
}
