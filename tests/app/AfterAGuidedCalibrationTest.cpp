// A guided calibration changes the ECU's own data: the injectors it finds (parameters 0 to
// 8), the offset and the minimum petrol time it measures (parameter 18, cell 418, and
// parameter 22, cell 12), the multiplier map with its petrol-time targets and the
// breakpoints they stand on. Until a whole read brings them, the program does not hold
// them: the save refuses with "KoSalvaInc" from whatever window and however often it is
// asked, and the download leaves them as the ECU holds them. Here the ECU goes silent as
// the technician presses Fine, so that the save window's own read at the calibration's end
// brings nothing.
// The whole program on the simulator with the ECU's side of the calibration, from a fresh
// start: the ECU found, Dati > "Carica tutti i dati da ECU", then the calibration.
#include "GuidedCalibrationSteps.h"

#include "CalibrationScript.h"
#include "calibration/frmTaratura.h"
#include "mapsets/MapSetReader.h"
#include "support/FrameLog.h"
#include "support/QStringPrinter.h"
#include "support/SimulatedEcuLine.h"

#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace velmaro;
using namespace velmaro::test;

namespace {

// What the ECU's calibration leaves in its cells, besides the offset the simulator's
// minimum phase writes (cell 418: -10, 0xFFF6).
constexpr int kMultiplierCell = 69 + 11 * 3 + 5;  // map row 4, column 6
constexpr std::uint32_t kCalibratedMultiplier = 17250;
constexpr int kTargetCell = 190 + 11 * 3 + 5;      // its petrol-time target
constexpr std::uint32_t kCalibratedTarget = 177;
constexpr int kMinimumPetrolTimeCell = 12;         // parameter 22
constexpr std::uint32_t kCalibratedMinimum = 95;
constexpr int kOffsetCell = 418;                   // parameter 18
constexpr std::uint32_t kCalibratedOffset = 0xFFF6;

class AfterAGuidedCalibration : public GuidedCalibrationOnTheSimulator {
protected:
    QString text(const char* key) const { return program.ctx.languageText(QLatin1String(key)); }

    // The ECU found and read whole; then Strumenti -> "Taratura", "Avvia taratura", and
    // half a second later the dispatcher opens the guided calibration.
    void startTheCalibration()
    {
        ASSERT_NO_FATAL_FAILURE(askForTheCalibration());
        ASSERT_FALSE(calibration.isNull());
        ASSERT_TRUE(program.ctx.state.TaraturaInCorso);
    }

    void askForTheCalibration() { calibration = askForTheGuidedCalibration(program); }

    void followTo(int step) { followTheCalibrationTo(program, calibration, step); }

    // On the final panel (step 14) Fine comes with the ECU's next answer.
    void waitForFine()
    {
        for (int tick = 0; tick < 5 && calibration && !calibration->cmdNext->isEnabled(); ++tick)
            fireOnce(program, mainWindow()->timerSens);
        ASSERT_FALSE(calibration.isNull());
        ASSERT_TRUE(calibration->cmdNext->isEnabled()) << "no Fine on the final panel";
    }

    // What the ECU's calibration has put into its cells by now.
    void ecuCalibrates()
    {
        ecu().setCell(kMultiplierCell, kCalibratedMultiplier);
        ecu().setCell(kTargetCell, kCalibratedTarget);
        ecu().setCell(kMinimumPetrolTimeCell, kCalibratedMinimum);
        ASSERT_EQ(ecu().cell(kOffsetCell), kCalibratedOffset);
    }

    // The calibration followed up to Fine; the ECU has written its results meanwhile, and
    // goes silent as Fine is pressed. The save window that follows reads nothing
    // ("KoUpSer"); the ECU answers again afterwards.
    void calibrateWithTheReadAtTheEndFailing()
    {
        ASSERT_NO_FATAL_FAILURE(startTheCalibration());
        ASSERT_NO_FATAL_FAILURE(followTo(14));
        ASSERT_NO_FATAL_FAILURE(waitForFine());
        ASSERT_NO_FATAL_FAILURE(ecuCalibrates());

        ecu().setLinkUp(false);
        dialogs.clear();
        calibration->cmdNext->click();  // Fine
        program.settle();
        ASSERT_TRUE(calibration.isNull()) << "Fine did not end the calibration";
        ASSERT_TRUE(mainWindow()->TimerEventi->fire()) << "no save window asked for";
        program.settle();
        ASSERT_NE(saveWindowOf(program), nullptr);
        ASSERT_EQ(dialogs.texts(), QStringList{text("KoUpSer")});
        ecu().setLinkUp(true);
    }

    // The calibration cut short by the technician in its minimum phase: Chiudi, "Yes" to
    // the question, then Fine on the truncation's final panel. No save window follows.
    void calibrateAndCutShort()
    {
        ASSERT_NO_FATAL_FAILURE(startTheCalibration());
        ASSERT_NO_FATAL_FAILURE(followTo(6));
        ASSERT_NO_FATAL_FAILURE(ecuCalibrates());
        dialogs.clear();
        calibration->cmdChiudi->click();  // MESS_INTERRTAR answered Yes
        program.settle();
        ASSERT_EQ(dialogs.texts(), QStringList{program.ctx.message(QStringLiteral("MESS_INTERRTAR"))});
        ASSERT_NO_FATAL_FAILURE(waitForFine());
        calibration->cmdNext->click();
        program.settle();
        ASSERT_TRUE(calibration.isNull()) << "Fine did not end the calibration";
        EXPECT_FALSE(mainWindow()->TimerEventi->Enabled()) << "a save window asked for after a truncation";
    }

    // The ECU does not take the calibration (command 6 unanswered): the window says so and
    // goes; the ECU changed nothing.
    void calibrationRefused()
    {
        ecu().setCommandFault(6, ecusim::Fault::NoReply);
        ASSERT_NO_FATAL_FAILURE(askForTheCalibration());
        ecu().clearFaults();
        ASSERT_EQ(program.ctx.forms.find(QStringLiteral("frmTaratura")), nullptr);
        ASSERT_FALSE(program.ctx.state.TaraturaInCorso);
        ASSERT_EQ(dialogs.texts(), QStringList{program.ctx.message(QStringLiteral("MESS_ERR_SER1"))});
    }

    // The save window's name typed and Salva pressed; the boxes it showed.
    QStringList save(frmSalvaConfigurazione* w)
    {
        dialogs.clear();
        w->TextNomeMappa->clear();
        QTest::keyClicks(w->TextNomeMappa, QStringLiteral("Car"));
        w->ComSalva->click();
        program.settle();
        return dialogs.texts();
    }
};

}  // namespace

// Refused in the window that follows the calibration and again in one opened from the File
// menu later; saved, with what the calibration put into the ECU, after a whole read.
TEST_F(AfterAGuidedCalibration, TheSaveWaitsForAWholeRead)
{
    ASSERT_NO_FATAL_FAILURE(calibrateWithTheReadAtTheEndFailing());
    // LPG, no current set: a redefined set.
    const QString saved = program.t.folder.file(QStringLiteral("GPLMaps/Car.tab"));

    frmSalvaConfigurazione* w = saveWindowOf(program);
    EXPECT_EQ(save(w), QStringList{text("KoSalvaInc")});
    EXPECT_FALSE(QFile::exists(saved));
    ASSERT_EQ(saveWindowOf(program), w);
    w->cmdEsc->click();
    program.settle();
    ASSERT_EQ(saveWindowOf(program), nullptr);

    // File -> "Salva dati su DataBase": nothing is read on opening, nothing saved.
    (void)writes.frames();
    ecu().clearLog();
    w = openTheSaveWindow(program);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(writes.frames().empty()) << "the ECU received" << framelog::describe(writes.frames());
    EXPECT_EQ(save(w), QStringList{text("KoSalvaInc")});
    EXPECT_FALSE(QFile::exists(saved));
    ASSERT_EQ(saveWindowOf(program), w);

    // Dati -> "Carica tutti i dati da ECU", with the window open; then Salva again.
    program.choose("mnuUploadECU");
    ASSERT_EQ(dialogs.last().text, text("OkUp"));
    EXPECT_EQ(save(w), QStringList{});
    EXPECT_EQ(saveWindowOf(program), nullptr);
    const QStringList lines = readMapSetFile(saved, program.ctx.dataCodePage()).value_or(QStringList());
    ASSERT_EQ(lines.size(), 31);
    // Line 6, five characters a parameter: 18 the offset, 22 the minimum petrol time.
    EXPECT_EQ(lines.at(5).mid(18 * 5, 5), QStringLiteral("65526"));
    EXPECT_EQ(lines.at(5).mid(22 * 5, 5), QStringLiteral("00095"));
    // Line 8, ten characters a multiplier; line 16, eight a petrol-time target; row 4, column 6.
    EXPECT_EQ(lines.at(7).mid((11 * 3 + 5) * 10, 10), QStringLiteral("0000017250"));
    EXPECT_EQ(lines.at(15).mid((11 * 3 + 5) * 8, 8), QStringLiteral("00000177"));
}

// Dati -> "Scarica tutti i dati su ECU" writes the rest of the image, and leaves the cells
// the calibration changed as the ECU holds them: after a calibration completed whose read at
// the end failed, and after one the technician cut short. A calibration the ECU never took
// changed nothing: the image goes whole.
namespace {

enum class End { CompletedTheReadFailing, CutShort, RefusedByTheEcu };

struct DownloadCase {
    const char* name;
    End end;
    std::size_t writes;                  // the download's cell writes
    std::size_t calibratedCellsWritten;  // ... to cells a calibration changes
};

void PrintTo(const DownloadCase& c, std::ostream* os) { *os << c.name; }

class DownloadAfterAGuidedCalibration : public AfterAGuidedCalibration,
                                        public ::testing::WithParamInterface<DownloadCase> {};

}  // namespace

TEST_P(DownloadAfterAGuidedCalibration, LeavesWhatTheCalibrationChanged)
{
    const DownloadCase& c = GetParam();
    switch (c.end) {
    case End::CompletedTheReadFailing: {
        ASSERT_NO_FATAL_FAILURE(calibrateWithTheReadAtTheEndFailing());
        frmSalvaConfigurazione* w = saveWindowOf(program);
        w->cmdEsc->click();
        program.settle();
        ASSERT_EQ(saveWindowOf(program), nullptr);
        break;
    }
    case End::CutShort: ASSERT_NO_FATAL_FAILURE(calibrateAndCutShort()); break;
    case End::RefusedByTheEcu: ASSERT_NO_FATAL_FAILURE(calibrationRefused()); break;
    }
    const bool ecuCalibrated = c.end != End::RefusedByTheEcu;

    (void)writes.frames();
    ecu().clearLog();
    dialogs.clear();
    program.choose("mnuDownloadECU");  // every question answered Yes

    EXPECT_EQ(dialogs.texts(), (QStringList{text("ReqDown"), text("OkDown")}));
    const CellWrites written = writesOf(writes.frames());
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written.front().first, 414);
    std::vector<int> toCalibratedCells;
    for (const auto& [cell, value] : written) {
        const bool calibrated = (cell >= 400 && cell <= 408) || cell == kOffsetCell || cell == kMinimumPetrolTimeCell ||
                                (cell >= 21 && cell <= 31) || (cell >= 37 && cell <= 45) ||  // the breakpoints
                                (cell >= 69 && cell < 69 + 99) || (cell >= 190 && cell < 190 + 99);  // map, targets
        if (calibrated) toCalibratedCells.push_back(cell);
    }
    EXPECT_EQ(toCalibratedCells.size(), c.calibratedCellsWritten);
    EXPECT_EQ(written.size(), c.writes);
    if (ecuCalibrated) {
        EXPECT_EQ(ecu().cell(kMultiplierCell), kCalibratedMultiplier);
        EXPECT_EQ(ecu().cell(kTargetCell), kCalibratedTarget);
        EXPECT_EQ(ecu().cell(kMinimumPetrolTimeCell), kCalibratedMinimum);
        EXPECT_EQ(ecu().cell(kOffsetCell), kCalibratedOffset);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, DownloadAfterAGuidedCalibration,
                         // The version (2.22) passes the gate: 371 writes, of which the 99
                         // multipliers, the 99 targets, the 20 breakpoints and parameters 18
                         // and 22 go to cells a calibration changes.
                         ::testing::Values(DownloadCase{"AfterACalibrationWhoseReadAtTheEndFailed",
                                                        End::CompletedTheReadFailing, 371 - 220, 0},
                                           DownloadCase{"AfterACalibrationCutShort", End::CutShort, 371 - 220, 0},
                                           DownloadCase{"AfterACalibrationTheEcuRefused", End::RefusedByTheEcu, 371,
                                                        220}),
                         [](const auto& info) { return std::string(info.param.name); });
