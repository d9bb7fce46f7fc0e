// The calibration marks (cell 412: 1 automatic, 2 advanced, 4 by hand, beside bits of the
// ECU's own) go on top of what the ECU holds there. What the program read of the cell holds
// for one ECU only: after the technician points the program at another port, or checks the
// line by hand after the adapter moved to another car (the polling paused meanwhile, so that
// nothing saw the link go), the marks go on top of what the ECU on the line holds, read
// first, never on top of the first ECU's bits.
// The whole program on the simulator, on the offscreen platform; the panel's polling and the
// link supervision run only when the test fires them.
#include "MapSetSteps.h"

#include "support/FrameLog.h"
#include "support/QStringPrinter.h"

#include <QComboBox>
#include <QDir>
#include <QPushButton>

using namespace velmaro;
using namespace velmaro::test;

namespace {

constexpr int kMarksCell = 412;
constexpr int kRead = 0, kWrite = 1;
constexpr std::uint32_t kFirstEcuHolds = 0x30;

enum class NewLine {
    AnotherPortInTheSettingsWindow,  // Impostazioni > "Parametri comunicazione", COM2, Aggiorna
    LineCheckedByHandAfterTheMove,   // the adapter moved, File > "Controllo comunicazione"
};

struct NewLineCase {
    const char* name;
    NewLine path;
    std::uint32_t newEcuHolds;  // cell 412 of the ECU on the line afterwards
    // The exchanges with cell 412 of the ECU on the line while the set is loaded:
    // (command, data), the data of a read not compared (0).
    CellExchanges exchanges;
    std::uint32_t newEcuHoldsAfter;
};

void PrintTo(const NewLineCase& c, std::ostream* os) { *os << c.name; }

// The set loaded is tuned by a guided calibration only: its marks are 1, kept beside the
// new ECU's own bits (0xC0 becomes 0xC1); never 0x31, the first ECU's bits.
const NewLineCase kCases[] = {
    {"AnotherPortChosenInTheSettingsWindow", NewLine::AnotherPortInTheSettingsWindow, 0xC0,
     {{kRead, 0}, {kWrite, 0xC1}}, 0xC1},
    {"TheLineCheckedByHandAfterTheAdapterMoved", NewLine::LineCheckedByHandAfterTheMove, 0xC0,
     {{kRead, 0}, {kWrite, 0xC1}}, 0xC1},
};

class CalibrationMarksOnANewLine : public ::testing::TestWithParam<NewLineCase> {
protected:
    CalibrationMarksOnANewLine()
    {
        program.stopPolling();
        QDir().mkpath(program.t.folder.file(QStringLiteral("GPLMaps/StandardMaps")));  // as installed
        installTheBaseSetPunto(program);  // guided calibration only (marks 1)
    }
    ~CalibrationMarksOnANewLine() override { qunsetenv("VELMARO_COM2"); }

    QString text(const char* key) const { return program.ctx.languageText(QLatin1String(key)); }

    // Impostazioni > "Parametri comunicazione": COM2 chosen, Aggiorna, Esci; the link
    // supervision finds the ECU there.
    void chooseCom2InTheSettingsWindow()
    {
        program.choose("mnuParametri");
        QWidget* settings = program.ctx.forms.find(QStringLiteral("frmImpostazioni"));
        ASSERT_NE(settings, nullptr);
        auto* ports = settings->findChild<QComboBox*>(QStringLiteral("cmbCommPort"));
        ASSERT_NE(ports, nullptr);
        ports->setCurrentIndex(ports->findText(QStringLiteral("COM2")));
        ASSERT_GE(ports->currentIndex(), 0) << "COM2 is not offered";
        settings->findChild<QPushButton*>(QStringLiteral("cmdAggiorna"))->click();
        program.settle();
        settings->findChild<QPushButton*>(QStringLiteral("cmdEsci"))->click();
        program.settle();
        ASSERT_EQ(program.ctx.forms.find(QStringLiteral("frmImpostazioni")), nullptr);
        fireOnce(program, mainWindowOf(program)->TimerLink);
    }

    ProgramOnScreen program{0, false};
    FakeDialogs& dialogs = program.t.dialogs;
};

}  // namespace

TEST_P(CalibrationMarksOnANewLine, GoOnTopOfWhatTheEcuOnTheLineHolds)
{
    const NewLineCase& c = GetParam();
    ecusim::SimulatedEcu second;  // the other car's ECU, on COM2
    std::string error;
    ASSERT_TRUE(second.start(&error)) << error;
    qputenv("VELMARO_COM2", QByteArray::fromStdString(second.path()));
    program.sim.ecu.setCell(kMarksCell, kFirstEcuHolds);
    second.ecu.setCell(kMarksCell, c.newEcuHolds);

    // The first ECU found and read whole: the program knows its cell 412.
    findTheEcu(program);
    program.choose("mnuUploadECU");
    ASSERT_EQ(dialogs.last().text, text("OkUp"));
    ASSERT_TRUE(program.ctx.image->calibrationMarksKnown);
    ASSERT_EQ(program.ctx.image->ParamValori[12], static_cast<std::int32_t>(kFirstEcuHolds));

    ecusim::EcuSimulator* onTheLine = &program.sim.ecu;
    switch (c.path) {
    case NewLine::AnotherPortInTheSettingsWindow:
        ASSERT_NO_FATAL_FAILURE(chooseCom2InTheSettingsWindow());
        onTheLine = &second.ecu;
        break;
    case NewLine::LineCheckedByHandAfterTheMove:
        // Unplugged, plugged into the other car: nothing talked to the ECU meanwhile.
        program.sim.ecu.setLinkUp(false);
        program.sim.ecu.setCell(kMarksCell, c.newEcuHolds);
        program.sim.ecu.setLinkUp(true);
        program.choose("mnuConCom");
        break;
    }
    ASSERT_EQ(program.ctx.state.EcuConnessa, 1);
    ProgramWrites writes{*program.ctx.link, onTheLine == &second.ecu ? second : program.sim};
    (void)writes.frames();
    onTheLine->clearLog();

    ASSERT_NO_FATAL_FAILURE(searchFromTheVehicleWindow(program, QStringLiteral("Fiat")));
    dialogs.clear();
    vehicleWindowOf(program)->ComCarica->click();  // every question answered Yes
    program.settle();
    EXPECT_EQ(dialogs.last().text, text("OkDown"));

    EXPECT_EQ(exchangesWith(writes.frames(), kMarksCell), c.exchanges);
    EXPECT_EQ(onTheLine->cell(kMarksCell), c.newEcuHoldsAfter);
    EXPECT_EQ(program.ctx.image->ParamValori[12], static_cast<std::int32_t>(c.newEcuHoldsAfter));
    if (onTheLine != &program.sim.ecu) {
        EXPECT_EQ(program.sim.ecu.cell(kMarksCell), kFirstEcuHolds) << "the first ECU's cell was written";
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, CalibrationMarksOnANewLine, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });
