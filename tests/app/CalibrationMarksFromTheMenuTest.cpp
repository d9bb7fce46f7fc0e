// The ECU's cell 412 holds the three calibration marks the program sets (1 automatic, 2
// advanced, 4 edited by hand) and bits of the ECU's own. Whatever writes the marks (the
// download after a set is loaded, the save window opening on a current set, the map
// editor's hand edit) writes them on top of what the ECU holds: while the program has not
// read the cell, it reads it first. A read that failed (-1 in the image) never takes marks.
// What the program read of the cell holds only while the link holds: an ECU found after the
// link was lost may be another car's, and the marks go on top of what that one holds.
// The whole program on the simulator, its version read (2.22, which keeps the marks), each
// row from a fresh start.
#include "MapSetSteps.h"

#include "maps/frmMappe.h"
#include "support/FrameLog.h"
#include "support/QStringPrinter.h"
#include "support/SimulatedEcuLine.h"
#include "widgets/FlexGrid.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace velmaro;
using namespace velmaro::test;

namespace {

constexpr int kMarksCell = 412;
constexpr int kRead = 0, kWrite = 1;

enum class Path {
    SetLoadedAtAFreshStart,          // the vehicle window finds a set and loads it; the download follows
    SaveWindowAfterAReadThatMissed,  // a read that missed 412, the save window opened and closed, then the set loaded
    HandEditAtAFreshStart,           // the map editor's new value
    SetLoadedOnAnotherEcu,           // a whole read, the link lost, another ECU found, then the set loaded
};

struct MarksCase {
    const char* name;
    Path path;
    std::uint32_t ecuHolds;  // cell 412 before
    // The exchanges with cell 412 after the ECU was found (and after the whole read that
    // missed it): (command, data), the data of a read not compared (0).
    CellExchanges exchanges;
    std::uint32_t ecuHoldsAfter;
};

void PrintTo(const MarksCase& c, std::ostream* os) { *os << c.name; }

// The set the rows load: guided calibration only, so its marks are 1: 0x34 becomes 0x31
// (the ECU's 0x30 kept, the hand-edit mark cleared, the guided one set).
const MarksCase kCases[] = {
    {"ASetLoadedAtAFreshStart", Path::SetLoadedAtAFreshStart, 0x34, {{kRead, 0}, {kWrite, 0x31}}, 0x31},
    // The window's marks (guided, none advanced) go on top of the ECU's bits; the set's
    // after them; never 0xF9, the marks on a failed read's -1.
    {"AfterAReadThatMissedTheCellAndTheSaveWindow", Path::SaveWindowAfterAReadThatMissed, 0x34,
     {{kRead, 0}, {kWrite, 0x35}, {kWrite, 0x31}}, 0x31},
    // 0x30 here, so that the hand-edit mark shows.
    {"AHandEditAtAFreshStart", Path::HandEditAtAFreshStart, 0x30, {{kRead, 0}, {kWrite, 0x34}}, 0x34},
    // The first ECU's 0x34 was read; the second holds kOtherEcuHolds: never 0x31, the first
    // one's own bits written into the second.
    {"ASetLoadedOnAnotherEcuFoundAfterTheLinkWasLost", Path::SetLoadedOnAnotherEcu, 0x34,
     {{kRead, 0}, {kWrite, 0x71}}, 0x71},
};

constexpr std::uint32_t kOtherEcuHolds = 0x70;  // cell 412 of the ECU found after the link was lost

class CalibrationMarksFromTheMenu : public ::testing::TestWithParam<MarksCase> {
protected:
    CalibrationMarksFromTheMenu()
    {
        program.stopPolling();
        QDir().mkpath(program.t.folder.file(QStringLiteral("GPLMaps/StandardMaps")));  // as installed
        installTheBaseSetPunto(program);  // guided calibration only (marks 1)
    }

    ecusim::EcuSimulator& ecu() { return program.sim.ecu; }
    QString text(const char* key) const { return program.ctx.languageText(QLatin1String(key)); }

    // The vehicle window's search tab finds the set; its load button loads it and writes it.
    void loadTheSetFound()
    {
        ASSERT_NO_FATAL_FAILURE(searchFromTheVehicleWindow(program, QStringLiteral("Fiat")));
        ASSERT_FALSE(program.ctx.state.PercorsoMappaCorrente.isEmpty());
        vehicleWindowOf(program)->ComCarica->click();  // every question answered Yes
        program.settle();
        ASSERT_EQ(dialogs.last().text, text("OkDown"));
    }

    ProgramOnScreen program{0, false};
    ProgramWrites writes{*program.ctx.link, program.sim};
    FakeDialogs& dialogs = program.t.dialogs;
};

}  // namespace

TEST_P(CalibrationMarksFromTheMenu, GoOnTopOfWhatTheEcuHolds)
{
    const MarksCase& c = GetParam();
    ecu().setCell(kMarksCell, c.ecuHolds);
    findTheEcu(program);
    ASSERT_EQ(program.ctx.state.EcuConnessa, 1);

    if (c.path == Path::SaveWindowAfterAReadThatMissed) {
        ecu().setCellFault(kMarksCell, ecusim::Fault::NoReply, 3);  // the read's three attempts
        program.choose("mnuUploadECU");
        ASSERT_EQ(dialogs.last().text, text("KoUp") + QStringLiteral(" 1"));
        ASSERT_EQ(program.ctx.image->ParamValori[12], -1);
    }
    if (c.path == Path::SetLoadedOnAnotherEcu) {
        program.choose("mnuUploadECU");
        ASSERT_EQ(dialogs.last().text, text("OkUp"));
        ASSERT_EQ(program.ctx.image->ParamValori[12], static_cast<std::int32_t>(c.ecuHolds));
        // The ECU goes silent: a tick of the panel finds the link down. Another ECU is
        // plugged in, which the link supervision finds.
        ecu().setLinkUp(false);
        fireOnce(program, mainWindowOf(program)->timerSens);
        ASSERT_EQ(program.ctx.state.EcuConnessa, 0);
        ecu().setCell(kMarksCell, kOtherEcuHolds);
        ecu().setLinkUp(true);
        fireOnce(program, mainWindowOf(program)->TimerLink);
        ASSERT_EQ(program.ctx.state.EcuConnessa, 1);
    }
    (void)writes.frames();
    ecu().clearLog();

    dialogs.clear();
    switch (c.path) {
    case Path::SetLoadedAtAFreshStart: ASSERT_NO_FATAL_FAILURE(loadTheSetFound()); break;
    case Path::SetLoadedOnAnotherEcu:
        ASSERT_NO_FATAL_FAILURE(loadTheSetFound());
        // No whole read on the way, which would have read the cell in any case.
        EXPECT_FALSE(dialogs.texts().contains(text("OkUp"))) << dialogs.texts().join(" | ").toStdString();
        break;
    case Path::SaveWindowAfterAReadThatMissed: {
        ASSERT_NO_FATAL_FAILURE(searchFromTheVehicleWindow(program, QStringLiteral("Fiat")));
        frmSalvaConfigurazione* w = openTheSaveWindow(program);
        ASSERT_NE(w, nullptr);
        w->cmdEsc->click();
        program.settle();
        ASSERT_EQ(saveWindowOf(program), nullptr);
        ASSERT_NO_FATAL_FAILURE(loadTheSetFound());
        break;
    }
    case Path::HandEditAtAFreshStart: {
        // Dati -> "Moltiplicatori RPM/MAP": 1000 into the multiplier of row 4, column 6.
        program.choose("mnuMoltiplicatori");
        auto* maps = qobject_cast<frmMappe*>(program.ctx.forms.find(QStringLiteral("frmMappe")));
        ASSERT_NE(maps, nullptr);
        maps->tbsOptions->setCurrentIndex(0);
        maps->Griglia1[0]->setRowCol(3, 5);
        maps->txtNewVal->setText(QStringLiteral("1000"));
        maps->cmdNewval->click();
        program.settle();
        ASSERT_EQ(ecu().cell(69 + 3 * 11 + 5), 16000u);  // the cell went out
        break;
    }
    }

    EXPECT_EQ(exchangesWith(writes.frames(), kMarksCell), c.exchanges);
    EXPECT_EQ(ecu().cell(kMarksCell), c.ecuHoldsAfter);
    EXPECT_EQ(program.ctx.image->ParamValori[12], static_cast<std::int32_t>(c.ecuHoldsAfter));
}

INSTANTIATE_TEST_SUITE_P(Rows, CalibrationMarksFromTheMenu, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });
