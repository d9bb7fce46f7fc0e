// The calibration marks go to the ECU's cell 412 only on top of what the ECU holds there,
// read first while the program has not read it. When the ECU does not answer that read, its
// -1 is no value of the cell: nothing made of it (the marks folded into -1, 0xF9 for the
// guided mark) is written into 412, nor into the image's entry 12, nor into a map set saved
// afterwards. The whole program on the simulator, from a fresh start, its version read
// (2.22, which keeps the marks).
#include "MapSetSteps.h"

#include "mapsets/MapSetReader.h"
#include "support/FrameLog.h"
#include "support/QStringPrinter.h"
#include "support/SimulatedEcuLine.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace velmaro;
using namespace velmaro::test;

// The file's own names (its cells, its table of cases, its fixture) keep to it in a batch of
// the unity build, where other files of the program use the same names.
namespace calibration_marks_unread {

namespace {

constexpr int kMarksCell = 412;
constexpr std::uint32_t kEcuMarks = 0x34;  // bits of the ECU's own, and "edited by hand"
constexpr int kRead = 0;

class CalibrationMarksUnread : public ::testing::Test {
protected:
    CalibrationMarksUnread()
    {
        program.stopPolling();
        QDir().mkpath(program.t.folder.file(QStringLiteral("GPLMaps/StandardMaps")));  // as installed
        installTheBaseSetPunto(program);  // guided calibration only (marks 1)
    }

    ecusim::EcuSimulator& ecu() { return program.sim.ecu; }
    QString text(const char* key) const { return program.ctx.languageText(QLatin1String(key)); }

    // What went to cell 412 since the last look, and what the ECU and the image hold there.
    void expectNothingFromTheFailedRead(const char* step)
    {
        SCOPED_TRACE(step);
        EXPECT_EQ(exchangesWith(writes.frames(), kMarksCell), (CellExchanges{{kRead, 0u}}));
        ecu().clearLog();
        EXPECT_EQ(ecu().cell(kMarksCell), kEcuMarks);
        EXPECT_EQ(program.ctx.image->ParamValori[12], 0);  // as at the start: nobody's value, no marks
        EXPECT_FALSE(program.ctx.image->calibrationMarksKnown);
    }

    ProgramOnScreen program{0, false};
    ProgramWrites writes{*program.ctx.link, program.sim};
    FakeDialogs& dialogs = program.t.dialogs;
};

}  // namespace

TEST_F(CalibrationMarksUnread, AReadOfTheCellThatFailsPutsNothingIntoItNorIntoTheSetSaved)
{
    ecu().setCell(kMarksCell, kEcuMarks);
    findTheEcu(program);
    ASSERT_EQ(program.ctx.state.EcuConnessa, 1);
    ecu().setCellFault(kMarksCell, ecusim::Fault::NoReply);  // from now on, every read of 412
    (void)writes.frames();
    ecu().clearLog();

    // The vehicle window finds the set and loads it; the download reads 412 for the marks.
    ASSERT_NO_FATAL_FAILURE(searchFromTheVehicleWindow(program, QStringLiteral("Fiat")));
    vehicleWindowOf(program)->ComCarica->click();  // every question answered Yes
    program.settle();
    EXPECT_EQ(dialogs.last().text, text("KoDown"));  // the cell's read counts as a failed write
    expectNothingFromTheFailedRead("the download");

    // File -> "Salva dati su DataBase": the window, opening on the current set, reads 412
    // for its marks again; the set is saved all the same.
    dialogs.clear();
    frmSalvaConfigurazione* w = openTheSaveWindow(program);
    ASSERT_NE(w, nullptr);
    expectNothingFromTheFailedRead("the save window's opening");
    w->TextNomeMappa->clear();
    QTest::keyClicks(w->TextNomeMappa, QStringLiteral("Car"));
    w->ComSalva->click();
    program.settle();
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.texts().join(" | ").toStdString();
    ASSERT_EQ(saveWindowOf(program), nullptr);

    // Line 6, five characters a parameter: entry 12 as the image held it, no marks on a -1.
    const QStringList lines = readMapSetFile(program.t.folder.file(QStringLiteral("GPLMaps/Car.tab")),
                                             program.ctx.dataCodePage())
                                  .value_or(QStringList());
    ASSERT_EQ(lines.size(), 31);
    EXPECT_EQ(lines.at(5).mid(12 * 5, 5), QStringLiteral("00000"));
    EXPECT_EQ(exchangesWith(writes.frames(), kMarksCell), CellExchanges{});
    EXPECT_EQ(ecu().cell(kMarksCell), kEcuMarks);
}

}  // namespace calibration_marks_unread
