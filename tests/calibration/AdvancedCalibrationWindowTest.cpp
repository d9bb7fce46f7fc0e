// The advanced calibration window against the ECU simulator: opened by name as the
// main window's dispatcher opens it, driven by the program's polling tick, its timers
// and its buttons; frames checked in the simulator's log.
#include "CalibrationFixture.h"
#include "calibration/CalibrationForms.h"
#include "calibration/frmTaraturaAvanzata.h"
#include "main_window/ProgramEnd.h"
#include "maps/frmMappe.h"
#include "support/QStringPrinter.h"
#include "widgets/FlexGrid.h"
#include "widgets/Led.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace velmaro::test {

using ecusim::Fault;
using ecusim::Request;

namespace {
constexpr int kRead = 0, kPresence = 2, kToPetrol = 12, kToGas = 13;
constexpr int kCellTrid = 2, kCellMap = 4, kCellRpm = 6, kCellTbenz = 9, kCellStatus = 11, kCellMolt = 19;
constexpr std::uint32_t kStatusGas = 0x4004, kStatusPetrol = 0x4000;

struct Sent {
    int command;
    int cell;
    bool operator==(const Sent&) const = default;
};
void PrintTo(const Sent& s, std::ostream* os) { *os << "{cmd " << s.command << ", cell " << s.cell << "}"; }

// A frame seen as its command and cell (a view for FrameLog.h).
Sent sentOf(const Request& r) { return {r.command, r.cell}; }
}  // namespace

class AdvancedWindowTest : public CalibrationTest {
protected:
    AdvancedWindowTest()
    {
        registerCalibrationForms(t.ctx);
        // The sensors window is loaded (hidden) for the whole run, the polling timer runs.
        sensori.setObjectName(QStringLiteral("frmSensori"));
        t.ctx.forms.add(&sensori);
        main.timerSens->setEnabled(true);
        main.show();
    }
    ~AdvancedWindowTest() override
    {
        if (QWidget* w = t.ctx.forms.find(QStringLiteral("frmTaraturaAvanzata"))) delete w;
    }

    // As the dispatcher's event 3: load, and close again at once unless the load left
    // TaraturaAvanzataAttiva set.
    frmTaraturaAvanzata* open()
    {
        tick();  // the program has been polling before
        line.ecu().clearLog();
        const QString name = QStringLiteral("frmTaraturaAvanzata");
        auto* w = qobject_cast<frmTaraturaAvanzata*>(t.ctx.forms.load(name));
        EXPECT_NE(w, nullptr);
        if (!t.ctx.state.TaraturaAvanzataAttiva) {
            closeForm(t.ctx, name);
            flushDeletes();
            return nullptr;
        }
        t.ctx.forms.show(name);
        return w;
    }

    // Most tests skip the whole-image read, as after a map set was just downloaded.
    frmTaraturaAvanzata* openAfterMapLoad()
    {
        // The breakpoints of the set just loaded (the simulator's own).
        image.VettIntervalliMap = {0, 20, 30, 40, 50, 60, 70, 85, 100};
        image.VettIntervalliRpm = {0, 1000, 1500, 2000, 2500, 3000, 3500, 4000, 4500, 5500, 6500};
        t.ctx.state.MappaAppenaCaricata = true;
        return open();
    }

    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Every point complete at 200 ticks on petrol and 250 on gas: every slope is 1.25, the
    // whole map goes from 16000 to 20000.
    static void completeEveryPoint(frmTaraturaAvanzata& w)
    {
        for (int r = 2; r <= 5; ++r)
            for (int c = 2; c <= 5; ++c) {
                CellaTaratura& p = w.motore().cella(r, c);
                p.TbenzBenzMedio = 200;
                p.TbenzGasMedio = 250;
                p.MoltMedio = 16000;
                p.Stato = 3;
            }
    }

    // What the ECU received since the log was last cleared: one entry per exchange, the
    // program's retries after a late reply folded into it (FrameLog.h).
    std::vector<Sent> sent() const { return viewOf(line.exchanges(), sentOf); }
    int countSent(int command) const
    {
        int n = 0;
        for (const Exchange& e : line.exchanges()) n += e.command == command;
        return n;
    }
    // Whether the ECU received exactly these exchanges (a frame expected once and sent
    // twice fails), with these attempts each when given.
    ::testing::AssertionResult received(const std::vector<Sent>& expected, const std::vector<int>& attempts = {}) const
    {
        return sameExchanges(line.frames(), sentOf, expected, attempts);
    }

    // The live status word as the next tick will read it.
    void setStatus(std::uint32_t word) { line.ecu().setCell(kCellStatus, word); }

    QWidget sensori;
};

// ------------------------------------------------------------------ load

TEST_F(AdvancedWindowTest, LoadAfterAMapLoadSkipsTheUploadButReadsThresholdAndUnit)
{
    line.ecu().setCell(423, 320);
    line.ecu().clearLog();
    frmTaraturaAvanzata* w = openAfterMapLoad();
    ASSERT_NE(w, nullptr);

    EXPECT_TRUE(received({{kRead, 423}, {kRead, 399}, {kPresence, 0}}));
    EXPECT_FALSE(t.ctx.state.MappaAppenaCaricata);
    EXPECT_TRUE(t.ctx.state.TaraturaAvanzataAttiva);
    EXPECT_EQ(image.ParamValori[31], 320);
    EXPECT_EQ(main.blocca, 1);
    EXPECT_TRUE(dialogs().messages.empty());
    auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(sub->isMaximized());

    EXPECT_EQ(w->windowTitle(), text("frmTaraturaAvanzataCaption"));
    EXPECT_EQ(w->cmdEsc->text(), text("frmTaraturaAvanzataCmdEsc"));
    EXPECT_EQ(w->CmdApplica->text(), text("frmTaraturaAvanzataCmdApplica"));
    EXPECT_EQ(w->LblMoltTeo->text(), text("frmTaraturaAvanzataLblMoltTeo"));
    EXPECT_EQ(w->lblTbenz->text(), "Tbenz:");
    // Headers from the breakpoints (MAP rows 3, 5, 7, 9; RPM columns 3, 5, 8, 11).
    EXPECT_EQ(w->Griglia1->TextMatrix(1, 1), "Map\\RPM");
    EXPECT_EQ(w->Griglia1->TextMatrix(2, 1), "30");
    EXPECT_EQ(w->Griglia1->TextMatrix(5, 1), "100");
    EXPECT_EQ(w->Griglia1->TextMatrix(1, 2), "1500");
    EXPECT_EQ(w->Griglia1->TextMatrix(1, 5), "6500");
    // The simulator runs on gas.
    EXPECT_EQ(w->LabelGasBenz->text(), text("frmTaraturaAvanzataLabelGasBenzGas"));
    EXPECT_EQ(w->coloreGasBenz(), 0xC000u);
    EXPECT_FALSE(w->PictureGreen->isHidden());
    EXPECT_TRUE(w->PictureRed->isHidden());
    // The load stopped the polling and started it again with the cursor.
    EXPECT_TRUE(w->TimerSensFermato());
    EXPECT_TRUE(w->CursoreAttivo());
    EXPECT_TRUE(main.timerSens->Enabled());
    EXPECT_FALSE(w->pctSemVerde->isHidden());
    EXPECT_TRUE(w->pctSemRosso->isHidden());
    // Buttons of a loaded window.
    EXPECT_TRUE(w->CmdStart->isEnabled());
    EXPECT_FALSE(w->CmdStop->isEnabled());
    EXPECT_TRUE(w->CmdReset->isEnabled());
    EXPECT_FALSE(w->CmdCalcola->isEnabled());
    EXPECT_FALSE(w->CmdApplica->isEnabled());
    EXPECT_FALSE(w->ComAcqImmediata->isEnabled());
    EXPECT_FALSE(w->FrameModifica->isEnabled());
    EXPECT_TRUE(w->TimerControlloTRid->Enabled());
    EXPECT_EQ(w->TimerControlloTRid->Interval(), 3000);
    EXPECT_FALSE(w->TimerAttesaCommutazione->Enabled());
    EXPECT_EQ(w->TimerAttesaCommutazione->Interval(), 1000);

    // The live panel's box and the per-poll step, by name.
    EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("txtTbenz")), w->txtTbenz);
    line.ecu().setCell(kCellMap, 50);
    line.ecu().setCell(kCellRpm, 2500);
    tick();
    EXPECT_EQ(w->xCellaAtt(), 3);
    EXPECT_EQ(w->yCellaAtt(), 3);
    EXPECT_EQ(w->Griglia1->CellBackColorAt(3, 3), 0x00FFFFu);
}

TEST_F(AdvancedWindowTest, LoadReadsTheWholeImageFirst)
{
    line.ecu().setCell(69, 12345);  // map row 1, column 1
    line.ecu().setCell(kCellMap, 50);
    line.ecu().setCell(kCellRpm, 2500);
    // A polling tick that falls due while the load still runs reaches the window's step.
    t.dialogs.whileShown = [this](const ShownMessage& m) {
        if (m.text == text("OkUp")) tick();
    };
    line.ecu().clearLog();
    frmTaraturaAvanzata* w = open();
    t.dialogs.whileShown = nullptr;
    ASSERT_NE(w, nullptr);
    // The levels were still 0 then: the live point lay above all of them.
    EXPECT_EQ(w->xCellaAtt(), 5);
    EXPECT_EQ(w->yCellaAtt(), 5);
    const auto s = sent();
    ASSERT_GT(s.size(), 400u);
    EXPECT_EQ(s.front(), (Sent{kPresence, 0}));  // the upload's presence check
    EXPECT_EQ(std::vector<Sent>(s.end() - 3, s.end()), (std::vector<Sent>{{kRead, 423}, {kRead, 399}, {kPresence, 0}}));
    EXPECT_EQ(image.VettIntervalliRpm[10], 6500);
    EXPECT_EQ(w->Griglia1->TextMatrix(1, 5), "6500");
    EXPECT_EQ(image.Mappa(1, 1).Molt, 12345);
    EXPECT_EQ(dialogs().texts(), QStringList{text("OkUp")});
    EXPECT_TRUE(main.timerSens->Enabled());
}

struct UnitCase {
    const char* name;
    std::uint32_t cell399;
    bool fails;
    float unit;
};

class AdvancedWindowUnitTest : public AdvancedWindowTest, public ::testing::WithParamInterface<UnitCase> {};

TEST_P(AdvancedWindowUnitTest, TickUnitFromCell399)
{
    const UnitCase c = GetParam();
    line.ecu().setCell(399, c.cell399);
    if (c.fails) line.ecu().setCellFault(399, Fault::NoReply);
    frmTaraturaAvanzata* w = openAfterMapLoad();
    ASSERT_NE(w, nullptr);
    EXPECT_FLOAT_EQ(w->motore().UnitaTbenz, c.unit);
}

INSTANTIATE_TEST_SUITE_P(Cases, AdvancedWindowUnitTest,
                         ::testing::Values(UnitCase{"Zero", 0, false, 16.0f}, UnitCase{"Fails", 8, true, 16.0f},
                                           UnitCase{"Five", 5, false, 5.3333f}, UnitCase{"Four", 4, false, 4.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdvancedWindowTest, PresenceRefusedGivesTheBoxAndNoWindow)
{
    line.ecu().setCommandFault(kPresence, Fault::NoReply);
    EXPECT_EQ(openAfterMapLoad(), nullptr);
    EXPECT_EQ(t.ctx.forms.find(QStringLiteral("frmTaraturaAvanzata")), nullptr);
    ASSERT_EQ(dialogs().messages.size(), 1u);
    EXPECT_EQ(dialogs().last().text, t.ctx.message(QStringLiteral("MESS_ERR_SER1")));
    EXPECT_EQ(dialogs().last().title, t.ctx.message(QStringLiteral("INT_ERR_SER1")));
    EXPECT_EQ(msgIcon(dialogs().last().style), vbExclamation);
    EXPECT_FALSE(t.ctx.state.TaraturaAvanzataAttiva);
    EXPECT_EQ(main.blocca, 1);
    EXPECT_EQ(main.sblocca, 1);
}

struct FailedUploadCase {
    const char* name;
    bool noPresence;  // else a map cell the download writes back does not answer
};

class AdvancedWindowFailedUploadTest : public AdvancedWindowTest,
                                       public ::testing::WithParamInterface<FailedUploadCase> {};

TEST_P(AdvancedWindowFailedUploadTest, OnlyTheUploadsBoxAndNothingSentAfterIt)
{
    const FailedUploadCase c = GetParam();
    if (c.noPresence) line.ecu().setCommandFault(kPresence, Fault::NoReply);
    else line.ecu().setCellFault(69 + 50, Fault::NoReply);
    line.ecu().clearLog();

    EXPECT_EQ(open(), nullptr);

    const auto s = sent();
    ASSERT_FALSE(s.empty());
    if (c.noPresence) {
        EXPECT_TRUE(received({{kPresence, 0}}, {3}));  // one presence check, all its attempts
        EXPECT_EQ(dialogs().texts(), QStringList{text("KoUpSer")});
    } else {
        // The upload's last read (cell 17) is the last frame: no threshold, unit or
        // presence command of the load.
        EXPECT_EQ(s.back(), (Sent{kRead, 17}));
        EXPECT_GT(countSent(kRead), 400);
        ASSERT_EQ(dialogs().messages.size(), 1u);
        EXPECT_TRUE(dialogs().last().text.startsWith(text("KoUp")));
    }
    EXPECT_FALSE(t.ctx.state.TaraturaAvanzataAttiva);
    EXPECT_EQ(t.ctx.forms.find(QStringLiteral("frmTaraturaAvanzata")), nullptr);
    EXPECT_EQ(main.sblocca, 1);
    EXPECT_TRUE(main.timerSens->Enabled());
}

INSTANTIATE_TEST_SUITE_P(Cases, AdvancedWindowFailedUploadTest,
                         ::testing::Values(FailedUploadCase{"NoPresence", true},
                                           FailedUploadCase{"ImageIncomplete", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------ reducer watch

TEST_F(AdvancedWindowTest, WatchEnablesTheGridOnlyAboveTheThresholdWithTheLinkUp)
{
    line.ecu().setCell(423, 330);
    line.ecu().setCell(kCellTrid, 330);  // at the threshold
    frmTaraturaAvanzata* w = openAfterMapLoad();
    ASSERT_NE(w, nullptr);
    tick();

    struct Step {
        const char* what;
        std::uint32_t trid;
        bool linkUp;
        bool enabled;
        bool tooCold;  // the too-cold text shown
    };
    const Step steps[] = {
        {"at the threshold", 330, true, false, true},
        {"one kelvin above", 331, true, true, false},
        {"link down", 331, false, false, false},
        {"link back, still warm", 331, true, true, false},
        {"cold again", 329, true, false, true},
    };
    const VbColor windowColour = fromQColor(QApplication::palette().color(QPalette::Base));
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        line.ecu().setCell(kCellTrid, s.trid);
        tick();
        t.ctx.state.EcuConnessa = s.linkUp ? 1 : 0;
        w->TimerControlloTRid->fire();
        EXPECT_EQ(w->Griglia1->isEnabled(), s.enabled);
        EXPECT_EQ(w->FrameCalcola->isEnabled(), s.enabled);
        EXPECT_EQ(w->GrigliaAbilitata(), s.enabled);
        EXPECT_EQ(w->Griglia1->BackColor(), s.enabled ? windowColour : 0xE0E0E0u);
        EXPECT_EQ(!w->LabelRid->isHidden(), s.tooCold);
        EXPECT_EQ(w->LabelRid->text(), s.tooCold ? text("frmTaraturaAvanzataLabelRid") : QString());
    }

    // While the grid stays enabled the watch leaves another writer's text alone.
    line.ecu().setCell(kCellTrid, 331);
    tick();
    w->TimerControlloTRid->fire();
    ASSERT_TRUE(w->GrigliaAbilitata());
    w->CmdStart_Click();
    w->TimerControlloTRid->fire();
    EXPECT_FALSE(w->LabelRid->isHidden());
    EXPECT_EQ(w->LabelRid->text(), text("frmTaraturaAvanzataLabelAcquisizioneInCorso"));
}

TEST_F(AdvancedWindowTest, AFailedThresholdReadKeepsTheImagesThreshold)
{
    image.ParamValori[31] = 350;
    line.ecu().setCell(kCellTrid, 340);
    line.ecu().setCellFault(423, Fault::NoReply, 3);  // the read's three attempts
    frmTaraturaAvanzata* w = openAfterMapLoad();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(image.ParamValori[31], 350);
    tick();
    w->TimerControlloTRid->fire();
    EXPECT_FALSE(w->Griglia1->isEnabled());
    EXPECT_EQ(w->LabelRid->text(), text("frmTaraturaAvanzataLabelRid"));
    line.ecu().setCell(kCellTrid, 351);
    tick();
    w->TimerControlloTRid->fire();
    EXPECT_TRUE(w->Griglia1->isEnabled());

    // A threshold the ECU never gave: only the link counts.
    image.ParamValori[31] = -1;
    line.ecu().setCell(kCellTrid, 0);
    tick();
    t.ctx.state.EcuConnessa = 1;
    w->ControlloTempRiduttore();
    EXPECT_TRUE(w->Griglia1->isEnabled());
}

// ------------------------------------------------------------------ editing

TEST_F(AdvancedWindowTest, NuovoValoreFillsTheSelectionWithinTheLimit)
{
    frmTaraturaAvanzata* w = openAfterMapLoad();
    ASSERT_NE(w, nullptr);
    w->cmdStartStop_Click();  // the cursor stops: so does the polling
    EXPECT_FALSE(w->CursoreAttivo());
    EXPECT_FALSE(main.timerSens->Enabled());
    auto select2x2 = [&] {
        w->Griglia1->setRow(3);
        w->Griglia1->setCol(3);
        w->Griglia1->setRowSel(2);
        w->Griglia1->setColSel(2);
    };
    auto molt = [&](int r, int c) { return w->motore().cella(r, c).MoltTeorico; };

    select2x2();
    w->TxtMoltTeorico->setText(QStringLiteral("4095"));
    w->CmdNewVal_Click();
    EXPECT_TRUE(dialogs().messages.empty());
    for (auto [r, c] : {std::pair{2, 2}, {2, 3}, {3, 2}, {3, 3}}) EXPECT_EQ(molt(r, c), 65520) << r << "," << c;
    for (auto [r, c] : {std::pair{4, 4}, {2, 4}, {4, 2}, {5, 5}}) EXPECT_EQ(molt(r, c), 0) << r << "," << c;
    EXPECT_EQ(w->Griglia1->Row(), 3);
    EXPECT_EQ(w->Griglia1->Col(), 3);
    EXPECT_TRUE(w->Griglia1->TextMatrix(2, 2).contains(QStringLiteral("#4095")));
    // The polling this window stopped runs again.
    EXPECT_TRUE(w->CursoreAttivo());
    EXPECT_TRUE(main.timerSens->Enabled());

    struct Refused {
        const char* text;
        bool normMolt16000;
    };
    for (const Refused& r : {Refused{"4096", false}, Refused{"", false}, Refused{"abc", false},
                             Refused{"1e20", false}, Refused{"-1", false}, Refused{"65536", true}}) {
        SCOPED_TRACE(r.text);
        t.ctx.state.MoltNormale16000 = r.normMolt16000;
        dialogs().clear();
        select2x2();
        w->TxtMoltTeorico->setText(QString::fromLatin1(r.text));
        w->CmdNewVal_Click();
        ASSERT_EQ(dialogs().messages.size(), 1u);
        EXPECT_EQ(dialogs().last().text, t.ctx.message(QStringLiteral("MESS_ERR_VAL")));
        EXPECT_EQ(dialogs().last().title, t.ctx.message(QStringLiteral("INT_ERR_VAL")));
        EXPECT_EQ(molt(2, 2), 65520);
        EXPECT_EQ(molt(3, 3), 65520);
    }

    // With "NormMolt" 16000 the top of the range passes as it stands; "0" gives 0.
    dialogs().clear();
    t.ctx.state.MoltNormale16000 = true;
    select2x2();
    w->TxtMoltTeorico->setText(QStringLiteral("65535"));
    w->CmdNewVal_Click();
    EXPECT_EQ(molt(2, 3), 65535);
    w->Griglia1->setRow(2);
    w->Griglia1->setCol(3);
    w->TxtMoltTeorico->setText(QStringLiteral("0"));
    w->CmdNewVal_Click();
    EXPECT_EQ(molt(2, 3), 0);
    EXPECT_EQ(molt(3, 3), 65535);
    EXPECT_TRUE(dialogs().messages.empty());
}

TEST_F(AdvancedWindowTest, HeaderEditOffersTheBreakpointsBetweenTheNeighbours)
{
    frmTaraturaAvanzata* w = openAfterMapLoad();
    ASSERT_NE(w, nullptr);
    auto doubleClick = [&](int r, int c) {
        w->Griglia1->setRow(r);
        w->Griglia1->setCol(c);
        w->Griglia1_Click();
        w->Griglia1_DblClick();
    };
    auto items = [](QComboBox* c) {
        QStringList out;
        for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
        return out;
    };
    const auto& d = w->motore().dati();

    // The last RPM header: from the previous header (4000) up.
    doubleClick(1, 5);
    EXPECT_FALSE(w->CursoreAttivo());
    EXPECT_FALSE(main.timerSens->Enabled());
    EXPECT_FALSE(w->pctSemRosso->isHidden());
    EXPECT_EQ(w->RigaModifica(), 1);
    EXPECT_FALSE(w->ComboRPM->isHidden());
    EXPECT_EQ(items(w->ComboRPM), (QStringList{"4000", "4500", "5500", "6500"}));
    EXPECT_EQ(w->ComboRPM->currentText(), "6500");
    w->ComboRPM->setCurrentIndex(2);
    w->Griglia1->setRow(3);  // the next move takes the edit
    EXPECT_TRUE(w->ComboRPM->isHidden());
    EXPECT_EQ(w->Griglia1->TextMatrix(1, 5), "5500");
    EXPECT_EQ(d.RpmTaratura, (std::array<std::int16_t, 5>{1500, 2500, 4000, 5500, 6500}));

    // The first MAP header: up to the next header (50).
    doubleClick(2, 1);
    EXPECT_EQ(items(w->ComboMap), (QStringList{"0", "20", "30", "40", "50"}));
    w->ComboMap->setCurrentIndex(1);
    w->Griglia1->setCol(2);
    EXPECT_EQ(w->Griglia1->TextMatrix(2, 1), "20");
    EXPECT_EQ(d.MapTaratura, (std::array<std::int16_t, 5>{20, 50, 70, 100, 100}));

    // A middle MAP header, both bounds included; a list with nothing chosen changes nothing.
    doubleClick(3, 1);
    EXPECT_EQ(items(w->ComboMap), (QStringList{"20", "30", "40", "50", "60", "70"}));
    w->ComboMap->setCurrentIndex(-1);
    w->Griglia1->setCol(2);
    EXPECT_TRUE(w->ComboMap->isHidden());
    EXPECT_EQ(w->Griglia1->TextMatrix(3, 1), "50");
    EXPECT_EQ(d.MapTaratura[1], 50);

    // A data cell or the corner: the multiplier box is emptied.
    w->TxtMoltTeorico->setText(QStringLiteral("12"));
    doubleClick(1, 1);
    EXPECT_EQ(w->TxtMoltTeorico->text(), "");
    EXPECT_TRUE(w->ComboMap->isHidden());
    EXPECT_TRUE(w->ComboRPM->isHidden());
}

// ------------------------------------------------------------------ fuel switch

TEST_F(AdvancedWindowTest, CommutaIsRefusedOnlyInTheCellBeingSampled)
{
    line.ecu().setCell(kCellMap, 50);
    line.ecu().setCell(kCellRpm, 2500);
    line.ecu().setCell(kCellMolt, 16000);
    frmTaraturaAvanzata* w = openAfterMapLoad();
    ASSERT_NE(w, nullptr);
    w->CmdStart_Click();
    for (int i = 0; i < 4; ++i) tick();  // three stable polls, then a sample
    ASSERT_TRUE(w->motore().cella(3, 3).InAcquisizione);
    line.ecu().clearLog();
    w->CmdCommuta_Click();
    EXPECT_TRUE(received({}));
    EXPECT_TRUE(dialogs().messages.empty());
    EXPECT_FALSE(w->TimerAttesaCommutazione->Enabled());

    // After Stop the half-sampled cell keeps its mark, but the switch goes.
    w->CmdStop_Click();
    EXPECT_TRUE(w->motore().cella(3, 3).InAcquisizione);
    w->CmdCommuta_Click();
    EXPECT_TRUE(received({{kToPetrol, 0}}));
    EXPECT_TRUE(w->TimerAttesaCommutazione->Enabled());
    EXPECT_EQ(w->LabelRid->text(), text("frmTaraturaAvanzataLabelRidAttesa"));
    EXPECT_FALSE(w->LabelRid->isHidden());
}

TEST_F(AdvancedWindowTest, CommutaWithTheCursorStoppedRestartsThePollingFirst)
{
    frmTaraturaAvanzata* w = openAfterMapLoad();
    ASSERT_NE(w, nullptr);
    w->cmdStartStop_Click();
    ASSERT_FALSE(main.timerSens->Enabled());
    line.ecu().clearLog();
    bool pollingAtCommand = false;
    auto c = QObject::connect(&line.link, &ConnSeriale::frameReceived, [&] { pollingAtCommand = main.timerSens->Enabled(); });
    w->CmdCommuta_Click();
    QObject::disconnect(c);
    EXPECT_TRUE(pollingAtCommand);
    EXPECT_TRUE(w->CursoreAttivo());
    EXPECT_FALSE(w->pctSemVerde->isHidden());
    EXPECT_TRUE(received({{kToPetrol, 0}}));
}

TEST_F(AdvancedWindowTest, RefusedSwitchGivesTheBoxAndNoWait)
{
    frmTaraturaAvanzata* w = openAfterMapLoad();
    ASSERT_NE(w, nullptr);
    line.ecu().setCommandFault(kToPetrol, Fault::NoReply);
    w->CmdCommuta_Click();
    ASSERT_EQ(dialogs().messages.size(), 1u);
    EXPECT_EQ(dialogs().last().text, t.ctx.message(QStringLiteral("MESS_ERR_SER1")));
    EXPECT_EQ(dialogs().last().title, t.ctx.message(QStringLiteral("INT_ERR_SER1")));
    EXPECT_FALSE(w->TimerAttesaCommutazione->Enabled());
    EXPECT_TRUE(w->LabelRid->isHidden());
    EXPECT_EQ(w->LabelGasBenz->text(), text("frmTaraturaAvanzataLabelGasBenzGas"));
}

struct WaitCase {
    const char* name;
    int readsUntilSwitch;  // status-word reads after the command until the ECU shows the fuel; 0 at once, -1 never
    bool acquiring;
    int ticksToEnd;          // of the wait timer
    bool reached;
};

class AdvancedWindowWaitTest : public AdvancedWindowTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(AdvancedWindowWaitTest, TheWaitEndsOnTheTargetFuelOrAtTheSixthTick)
{
    const WaitCase c = GetParam();
    frmTaraturaAvanzata* w = openAfterMapLoad();
    ASSERT_NE(w, nullptr);
    if (c.readsUntilSwitch != 0) {
        // The ECU acknowledges but does not switch at once.
        line.ecu().setCommandHandler(kToPetrol, [](ecusim::EcuSimulator&, const Request&) { return true; });
        if (c.readsUntilSwitch > 0) {
            auto reads = std::make_shared<int>(0);
            line.ecu().setReadHook(kCellStatus, [reads, n = c.readsUntilSwitch](ecusim::EcuSimulator& e, int cell) {
                if (++*reads == n) e.setCell(cell, e.cell(cell) & ~4u);
            });
        }
    }
    if (c.acquiring) w->CmdStart_Click();
    w->CommutaBenzina();
    ASSERT_TRUE(w->TimerAttesaCommutazione->Enabled());
    EXPECT_FALSE(w->CommutaVersoGas());

    int fired = 0;
    while (w->TimerAttesaCommutazione->Enabled() && fired < 10) {
        tick();  // one status-word read each
        // The watch does not correct the fuel label during a wait.
        w->TimerControlloTRid->fire();
        if (c.reached && fired + 1 < c.ticksToEnd) {
            EXPECT_EQ(w->coloreGasBenz(), 0xC000u);
        }
        w->TimerAttesaCommutazione->fire();
        ++fired;
        if (w->TimerAttesaCommutazione->Enabled()) {
            EXPECT_EQ(w->ContaAttesa(), fired);
        }
    }
    EXPECT_EQ(fired, c.ticksToEnd);
    EXPECT_EQ(w->ContaAttesa(), 0);
    if (c.reached) {
        EXPECT_EQ(w->LabelGasBenz->text(), text("frmTaraturaAvanzataLabelGasBenzBenz"));
        EXPECT_EQ(w->coloreGasBenz(), 192u);
        EXPECT_TRUE(w->PictureGreen->isHidden());
        EXPECT_FALSE(w->PictureRed->isHidden());
    } else {
        EXPECT_EQ(w->LabelGasBenz->text(), text("frmTaraturaAvanzataLabelGasBenzGas"));
    }
    EXPECT_EQ(!w->LabelRid->isHidden(), c.acquiring);
    if (c.acquiring) {
        EXPECT_EQ(w->LabelRid->text(), text("frmTaraturaAvanzataLabelAcquisizioneInCorso"));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, AdvancedWindowWaitTest,
                         ::testing::Values(WaitCase{"AtOnce", 0, false, 1, true},
                                           WaitCase{"AtOnceWhileAcquiring", 0, true, 1, true},
                                           WaitCase{"AfterThreeReads", 3, false, 3, true},
                                           WaitCase{"AtTheSixthRead", 6, false, 6, true},
                                           WaitCase{"Never", -1, false, 6, false},
                                           WaitCase{"NeverWhileAcquiring", -1, true, 6, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdvancedWindowTest, TheEcusOwnSwitchShowsAtTheNextWatch)
{
    frmTaraturaAvanzata* w = openAfterMapLoad();
    ASSERT_NE(w, nullptr);
    setStatus(kStatusPetrol);
    tick();
    EXPECT_FALSE(w->LedGas->Value());  // the LEDs follow at the poll
    EXPECT_TRUE(w->LedBenz->Value());
    EXPECT_EQ(w->LabelGasBenz->text(), text("frmTaraturaAvanzataLabelGasBenzGas"));
    w->TimerControlloTRid->fire();
    EXPECT_EQ(w->LabelGasBenz->text(), text("frmTaraturaAvanzataLabelGasBenzBenz"));
    EXPECT_EQ(w->coloreGasBenz(), 192u);

    setStatus(kStatusGas);
    tick();
    w->TimerControlloTRid->fire();
    EXPECT_EQ(w->LabelGasBenz->text(), text("frmTaraturaAvanzataLabelGasBenzGas"));
    EXPECT_FALSE(w->PictureGreen->isHidden());
}

// ------------------------------------------------------------------ closing

struct CloseCase {
    const char* name;
    bool applied;
    bool cursorStopped;
};

class AdvancedWindowCloseTest : public AdvancedWindowTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(AdvancedWindowCloseTest, ClosingHandsOverOnlyAfterApplicaAndRestartsThePolling)
{
    const CloseCase c = GetParam();
    frmTaraturaAvanzata* w = openAfterMapLoad();
    ASSERT_NE(w, nullptr);
    QPointer<frmTaraturaAvanzata> guard = w;
    if (c.cursorStopped) w->cmdStartStop_Click();
    EXPECT_EQ(main.timerSens->Enabled(), !c.cursorStopped);
    w->CmdStart_Click();  // the unload ends the acquisition
    w->motore().MappaApplicata = c.applied;
    QTest::mouseClick(w->cmdEsc, Qt::LeftButton);
    flushDeletes();
    EXPECT_TRUE(guard.isNull());
    EXPECT_FALSE(t.ctx.state.AcquisizioneInCorso);
    EXPECT_FALSE(t.ctx.state.TaraturaAvanzataAttiva);
    EXPECT_EQ(main.sblocca, 1);
    EXPECT_TRUE(main.timerSens->Enabled());
    EXPECT_EQ(t.ctx.state.FlagTaraturaAvanzata, c.applied);
    EXPECT_EQ(t.ctx.state.EventoPendente, c.applied ? 2 : 0);
    EXPECT_EQ(main.TimerEventi->Enabled(), c.applied);
}

INSTANTIATE_TEST_SUITE_P(Cases, AdvancedWindowCloseTest,
                         ::testing::Values(CloseCase{"Plain", false, false}, CloseCase{"CursorStopped", false, true},
                                           CloseCase{"Applied", true, false}, CloseCase{"AppliedCursorStopped", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Chiudi, and Applica again, while Applica writes the map: the second Applica never runs,
// the first writes its 99 cells once each and hands over as an applied calibration, and only
// then does the window close.
TEST_F(AdvancedWindowTest, ClosedWhileApplicaWritesItClosesAfterTheLastCell)
{
    frmTaraturaAvanzata* w = openAfterMapLoad();
    ASSERT_NE(w, nullptr);
    QPointer<frmTaraturaAvanzata> guard = w;
    setStatus(kStatusPetrol);  // no switch to petrol first
    tick();
    w->TimerControlloTRid->fire();
    QTest::mouseClick(w->CmdStart, Qt::LeftButton);
    QTest::mouseClick(w->CmdStop, Qt::LeftButton);
    completeEveryPoint(*w);
    QTest::mouseClick(w->CmdCalcola, Qt::LeftButton);
    ASSERT_TRUE(w->CmdApplica->isEnabled());
    main.timerSens->setEnabled(false);  // only Applica talks to the ECU
    line.ecu().clearLog();

    bool openDuringTheWrites = false;
    QMetaObject::Connection once;
    once = QObject::connect(t.ctx.link, &ConnSeriale::aboutToWrite, w, [&] {
        QObject::disconnect(once);
        QMetaObject::invokeMethod(w, [&] {
            QTest::mouseClick(w->CmdApplica, Qt::LeftButton);
            QTest::mouseClick(w->cmdEsc, Qt::LeftButton);
            openDuringTheWrites = guard && w->isVisible();
        }, Qt::QueuedConnection);
    });
    QTest::mouseClick(w->CmdApplica, Qt::LeftButton);

    EXPECT_TRUE(openDuringTheWrites);
    std::vector<Sent> applica;
    for (int cell = 69; cell <= 167; ++cell) applica.push_back({1, cell});
    EXPECT_TRUE(received(applica));
    ASSERT_TRUE(guard);
    EXPECT_TRUE(w->motore().MappaApplicata);
    EXPECT_TRUE(dialogs().messages.empty()) << dialogs().texts().join(" | ").toStdString();
    // The close asked during the writes is carried out from the event loop.
    QCoreApplication::processEvents();
    flushDeletes();
    EXPECT_TRUE(guard.isNull());
    EXPECT_TRUE(t.ctx.state.FlagTaraturaAvanzata);
    EXPECT_EQ(t.ctx.state.EventoPendente, 2);
}

// ------------------------------------------------------------------ the map editor

TEST_F(AdvancedWindowTest, CalcolaRedrawsAnOpenMapEditorWithTheTransferredMap)
{
    registerMapsForms(t.ctx);
    t.ctx.state.RiletturaNecessaria = false;
    for (auto& riga : image.MappaMolt)
        for (CellaMappaMolt& c : riga) c.Molt = 16000;
    frmTaraturaAvanzata* w = openAfterMapLoad();
    ASSERT_NE(w, nullptr);
    // The map editor opened by name while the calibration runs: it shows the map as it was
    // (multipliers in display units, 16000 as 1000; grid cell (r, c) is map cell (r + 1, c + 1)).
    const std::unique_ptr<frmMappe> mappe(qobject_cast<frmMappe*>(t.ctx.forms.load(QStringLiteral("frmMappe"))));
    ASSERT_NE(mappe, nullptr);
    FlexGrid& molt = *mappe->Griglia1[0];
    ASSERT_EQ(molt.TextMatrix(8, 10), "1000");

    // The map goes from 16000 to 20000, shown as 1250.
    completeEveryPoint(*w);
    w->CmdCalcola_Click();
    ASSERT_EQ(image.Mappa(9, 11).Molt, 20000);
    for (auto [r, c] : {std::pair{1, 1}, {2, 4}, {4, 6}, {8, 10}}) EXPECT_EQ(molt.TextMatrix(r, c), "1250") << r << "," << c;
    EXPECT_TRUE(dialogs().messages.empty());
}

// ------------------------------------------------------------------ a whole run

TEST_F(AdvancedWindowTest, AcquisitionOnPetrolAndGasThenCalcolaApplicaAndCloseOverScriptedLiveValues)
{
    line.ecu().setCell(kCellMap, 50);    // MAP level 2: grid row 3
    line.ecu().setCell(kCellRpm, 4000);  // RPM level 3: grid column 4
    line.ecu().setCell(kCellMolt, 16000);
    setStatus(kStatusPetrol);
    // Petrol times: 200 ticks on petrol, 250 on gas; the first sample of each set is left
    // out of the mean.
    line.ecu().setCell(kCellTbenz, 200);
    frmTaraturaAvanzata* w = openAfterMapLoad();
    ASSERT_NE(w, nullptr);
    tick();
    w->TimerControlloTRid->fire();
    ASSERT_TRUE(w->FrameCalcola->isEnabled());

    QTest::mouseClick(w->CmdStart, Qt::LeftButton);
    EXPECT_TRUE(t.ctx.state.AcquisizioneInCorso);
    for (int i = 0; i < 3 + 15; ++i) tick();
    const CellaTaratura& p = w->motore().cella(3, 4);
    EXPECT_EQ(p.NumCampioniBenz, 15);
    EXPECT_EQ(p.TbenzBenzMedio, 200);
    EXPECT_EQ(p.Stato, 2);

    // On to gas: the switch goes (the point is full), the wait ends at the next poll.
    line.ecu().setCell(kCellTbenz, 250);
    QTest::mouseClick(w->CmdCommuta, Qt::LeftButton);
    EXPECT_EQ(countSent(kToGas), 1);
    tick();
    w->TimerAttesaCommutazione->fire();
    EXPECT_FALSE(w->TimerAttesaCommutazione->Enabled());
    EXPECT_EQ(w->LabelGasBenz->text(), text("frmTaraturaAvanzataLabelGasBenzGas"));
    EXPECT_EQ(w->LabelRid->text(), text("frmTaraturaAvanzataLabelAcquisizioneInCorso"));
    for (int i = 0; i < 3 + 15; ++i) tick();
    EXPECT_EQ(p.NumCampioniGas, 15);
    EXPECT_EQ(p.TbenzGasMedio, 250);
    EXPECT_EQ(p.MoltMedio, 16000);
    EXPECT_EQ(p.Stato, 3);

    QTest::mouseClick(w->CmdStop, Qt::LeftButton);
    EXPECT_FALSE(t.ctx.state.AcquisizioneInCorso);
    EXPECT_TRUE(w->CmdCalcola->isEnabled());
    EXPECT_TRUE(w->LabelRid->isHidden());
    // The cell shows both times in milliseconds (16 us a tick), in the Italian format.
    EXPECT_TRUE(w->Griglia1->TextMatrix(3, 4).startsWith(QStringLiteral("3,20#0\r4,00 ! 1000")))
        << w->Griglia1->TextMatrix(3, 4).toStdString();

    // Calcola: 250 / 200 x 16000 at the complete point.
    QTest::mouseClick(w->CmdCalcola, Qt::LeftButton);
    EXPECT_EQ(p.MoltTeorico, 20000);
    EXPECT_TRUE(w->FrameModifica->isEnabled());
    EXPECT_TRUE(w->Griglia1->TextMatrix(3, 4).contains(QStringLiteral("#1250")));

    // Applica on gas: the switch to petrol through the window, then the 99 map cells in order.
    w->motore().Pausa = [](int) {};
    line.ecu().clearLog();
    QTest::mouseClick(w->CmdApplica, Qt::LeftButton);
    EXPECT_TRUE(dialogs().messages.empty());
    EXPECT_TRUE(w->TimerAttesaCommutazione->Enabled());
    EXPECT_FALSE(w->CommutaVersoGas());
    std::vector<Sent> applica{{kToPetrol, 0}};
    for (int cell = 69; cell <= 167; ++cell) applica.push_back({1, cell});
    EXPECT_TRUE(received(applica));
    EXPECT_EQ(line.ecu().cell(69 + 11 * 4 + 7),
              static_cast<std::uint32_t>(image.Mappa(5, 8).ParteAlta) * 65536u + static_cast<std::uint32_t>(image.Mappa(5, 8).Molt));
    EXPECT_TRUE(w->motore().MappaApplicata);

    // Closing after Applica asks the dispatcher for the save window.
    QTest::mouseClick(w->cmdEsc, Qt::LeftButton);
    flushDeletes();
    EXPECT_EQ(t.ctx.state.EventoPendente, 2);
    EXPECT_TRUE(main.TimerEventi->Enabled());
    EXPECT_TRUE(t.ctx.state.FlagTaraturaAvanzata);
    EXPECT_EQ(main.sblocca, 1);
}

}  // namespace velmaro::test
