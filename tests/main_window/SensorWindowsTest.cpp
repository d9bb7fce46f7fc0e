// The sensors window, the reset window and the fuel choice window against the ECU
// simulator on a pseudo-terminal: the frames they send, the cells they change, the
// messages they show, and the jig result they write.
#include "EcuSimulator.h"
#include "core/AppContext.h"
#include "main_window/JigCheck.h"
#include "main_window/ResetAndFuelWindows.h"
#include "main_window/frmSensori.h"
#include "support/LocaleScope.h"
#include "support/QStringPrinter.h"
#include "support/SimulatedEcuLine.h"
#include "support/TestContext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace velmaro::test {

namespace {
constexpr int CellaStato = 11;          // status word (live value 10)
constexpr int CellaFlagDiag = 449;      // diagnostic flags byte
constexpr int CellaTipoCommutazione = 409;  // changeover mode (parameter 9)
constexpr int CellaFattoreRpm = 413;    // RPM factor (parameter 13)
constexpr int CellaCarburante = 472;    // fuel, 0 LPG 1 CNG (parameter 38)
}  // namespace

class SensorWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        line = std::make_unique<SimulatedEcuLine>(t.ctx.state, image);
        t.ctx.link = &line->link;
        t.ctx.image = &image;
        t.ctx.state.EcuConnessa = 1;
        registerSensorWindows(t.ctx);
        caricaDatiEcuSenzaDomanda = [this](AppContext&) { ++uploads; };
    }
    void TearDown() override
    {
        caricaDatiEcuSenzaDomanda = nullptr;
        for (const char* n : {"frmSensori", "frmResetECU", "frmSceltaMetanoGas"})
            if (QWidget* w = t.ctx.forms.find(QLatin1String(n))) {
                w->setProperty("ChiusuraConsentita", true);
                delete w;
            }
    }
    frmSensori* sensori() { return qobject_cast<frmSensori*>(t.ctx.forms.load(QStringLiteral("frmSensori"))); }
    ecusim::EcuSimulator& ecu() { return line->ecu(); }
    // The commands (and other frames) the ECU received, one per exchange.
    std::vector<int> commands() const { return commandsOf(line->exchanges()); }

    TestContext t;
    EcuImage image;
    std::unique_ptr<SimulatedEcuLine> line;
    int uploads = 0;
};

TEST_F(SensorWindows, FuelSwitchFollowsTheGasBitAndReportsARefusal)
{
    frmSensori* w = sensori();
    image.SensValori[10] = 0x4004;  // on gas
    ecu().setCell(CellaStato, 0x4004);
    w->CmdCommuta_Click();
    EXPECT_EQ(commands(), std::vector<int>{12});
    EXPECT_EQ(ecu().cell(CellaStato) & 4u, 0u);

    image.SensValori[10] = 0x4000;  // on petrol
    w->CmdCommuta_Click();
    EXPECT_EQ(commands(), (std::vector<int>{12, 13}));
    EXPECT_EQ(ecu().cell(CellaStato) & 4u, 4u);
    EXPECT_TRUE(t.dialogs.messages.empty());

    ecu().setCommandFault(13, ecusim::Fault::NoReply);
    w->CmdCommuta_Click();
    ASSERT_EQ(t.dialogs.messages.size(), 1u);
    EXPECT_EQ(t.dialogs.last().text, t.ctx.message("MESS_ERR_SER1"));
    EXPECT_EQ(t.dialogs.last().title, t.ctx.message("INT_ERR_SER1"));
    EXPECT_EQ(t.dialogs.last().style & vbExclamation, vbExclamation);
}

// The window's design size, 11040 x 6375 twips; in test-jig mode 7345 twips high, which
// brings the result below the frames into view.
TEST_F(SensorWindows, DesignSizeAndTheJigResultBelowTheFrames)
{
    frmSensori* w = sensori();
    ASSERT_NE(w, nullptr);
    w->show();  // laid out
    EXPECT_EQ(w->size(), QSize(11040 / 15, 6375 / 15));
    const QRect result(w->Label51->mapTo(w, QPoint(0, 0)), w->Label51->size());
    EXPECT_GE(result.top(), w->height()) << "the result's place shows outside test-jig mode";
    for (const char* frame : {"FrameGrafici", "Frame1"}) {
        QWidget* f = w->findChild<QWidget*>(QLatin1String(frame));
        ASSERT_NE(f, nullptr) << frame;
        EXPECT_LE(f->mapTo(w, QPoint(0, f->height())).y(), w->height()) << frame << " is cut at its design size";
    }
    w->setProperty("ChiusuraConsentita", true);
    delete w;

    t.ctx.state.ModoJig = true;
    w = sensori();
    ASSERT_NE(w, nullptr);
    w->show();
    EXPECT_EQ(w->size(), QSize(11040 / 15, 7345 / 15));
    EXPECT_TRUE(w->rect().contains(QRect(w->Label51->mapTo(w, QPoint(0, 0)), w->Label51->size())));
}

// The fuel switch is a picture without caption in every language, its tooltip from the language file.
TEST(SensorsFuelSwitch, APictureWithTheTooltipOfTheLanguage)
{
    for (int language = 0; language < 8; ++language) {
        TestContext t(language);
        registerSensorWindows(t.ctx);
        auto* w = qobject_cast<frmSensori*>(t.ctx.forms.load(QStringLiteral("frmSensori")));
        SCOPED_TRACE(t.ctx.state.SezioneLingua.toStdString());
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->CmdCommuta->text(), QString());
        EXPECT_FALSE(w->CmdCommuta->icon().isNull());
        const QString tip = t.ctx.ini.IniRead(t.ctx.state.SezioneLingua, QStringLiteral("frmSensoriCmdCommuta"));
        EXPECT_FALSE(tip.isEmpty());
        EXPECT_EQ(w->CmdCommuta->toolTip(), tip);
        w->setProperty("ChiusuraConsentita", true);
        delete w;
    }
}

TEST_F(SensorWindows, ResetAsksToCloseWhichOnlyChiudiAllows)
{
    QPointer<frmSensori> w = sensori();
    ecu().setCommandFault(7, ecusim::Fault::NoReply);
    w->CmdReset_Click();
    ASSERT_EQ(t.dialogs.messages.size(), 1u);
    EXPECT_EQ(t.dialogs.last().text, t.ctx.message("MESS_RESETKO"));
    ecu().clearFaults();
    ecu().clearLog();

    w->CmdReset_Click();  // acknowledged, but Chiudi was never used: the window stays
    EXPECT_EQ(t.dialogs.last().text, t.ctx.message("MESS_RESETOK"));
    EXPECT_EQ(t.dialogs.last().style & vbInformation, vbInformation);
    EXPECT_TRUE(t.ctx.forms.isLoaded("frmSensori"));
    EXPECT_FALSE(w->close());

    w->cmdChiudi_Click();
    EXPECT_TRUE(t.ctx.forms.isLoaded("frmSensori"));
    t.ctx.state.RiletturaNecessaria = false;
    EXPECT_TRUE(w->ChiusuraConsentita);
    w->CmdReset_Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_FALSE(t.ctx.forms.isLoaded("frmSensori"));
    // Two resets: the same frame twice.
    EXPECT_TRUE(sameExchanges(line->frames(), commandOf, std::vector<int>{7, 7}));
    EXPECT_FALSE(t.ctx.state.RiletturaNecessaria);  // this reset asks for no re-read
    EXPECT_EQ(uploads, 0);
}

class JigParameters : public SensorWindows, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(JigParameters, WriteChangeoverAndRpmFactorThenUpload)
{
    const auto [tipo, fattore] = GetParam();
    t.ctx.state.TipoECU = static_cast<std::int16_t>(tipo);
    ecu().setCell(CellaTipoCommutazione, 0);
    ecu().setCell(CellaFattoreRpm, 0);
    const auto prima13 = image.ParamValori[13];
    sensori()->ComJig_Click();
    EXPECT_EQ(cellsOf(line->exchanges()), (std::vector<int>{CellaTipoCommutazione, CellaFattoreRpm}));
    EXPECT_EQ(ecu().cell(CellaTipoCommutazione), 1u);
    EXPECT_EQ(ecu().cell(CellaFattoreRpm), static_cast<std::uint32_t>(fattore));
    EXPECT_EQ(image.ParamValori[13], prima13);  // the image learns it from the upload
    EXPECT_EQ(uploads, 1);
}

INSTANTIATE_TEST_SUITE_P(FourAndEightCylinders, JigParameters,
                         ::testing::Values(std::pair{40, 6}, std::pair{80, 12}));

TEST_F(SensorWindows, JigParametersWithTheLinkDownOnlyUpload)
{
    t.ctx.state.EcuConnessa = 0;
    sensori()->ComJig_Click();
    EXPECT_TRUE(ecu().log().empty());
    EXPECT_EQ(uploads, 1);
}

TEST_F(SensorWindows, DiagnosisBitSetClearedAndNothingWrittenAfterAFailedRead)
{
    frmSensori* w = sensori();
    image.DiagValori[9] = 0x11;
    ecu().setCell(CellaFlagDiag, 0x11);

    w->chkAbilDiag->setChecked(true);
    w->chkAbilDiag_Click();  // before the first panel refresh: nothing
    EXPECT_TRUE(ecu().log().empty());

    t.ctx.state.AbilDiagDaCodice = true;
    w->chkAbilDiag_Click();
    EXPECT_EQ(ecu().cell(CellaFlagDiag), 0x15u);
    EXPECT_EQ(image.DiagValori[9], 0x15);
    w->chkAbilDiag->setChecked(false);
    w->chkAbilDiag_Click();
    EXPECT_EQ(ecu().cell(CellaFlagDiag), 0x11u);
    ASSERT_EQ(line->exchanges().size(), 2u);
    EXPECT_EQ(line->exchanges().back().cell, CellaFlagDiag);

    image.DiagValori[9] = -1;  // the last read of the byte failed
    w->chkAbilDiag->setChecked(true);
    w->chkAbilDiag_Click();
    EXPECT_EQ(line->exchanges().size(), 2u);
    EXPECT_EQ(image.DiagValori[9], -1);
    EXPECT_EQ(ecu().cell(CellaFlagDiag), 0x11u);

    image.DiagValori[9] = 0x11;  // link down: only the image changes
    t.ctx.state.EcuConnessa = 0;
    w->chkAbilDiag_Click();
    EXPECT_EQ(image.DiagValori[9], 0x15);
    EXPECT_EQ(line->exchanges().size(), 2u);
}

TEST_F(SensorWindows, JigResultOnTheSensorsWindow)
{
    LocaleScope italian(QLocale(QLocale::Italian, QLocale::Italy));
    ProgramState& s = t.ctx.state;
    s.LimInfJigRpm = 700, s.LimSupJigRpm = 900, s.LimSupJigTBenz = 10, s.LimSupJigTGas = 10, s.LimSupJigTRid = 100,
    s.LimSupJigTRail = 100, s.LimSupJigPRail = 300, s.LimSupJigLambda = 1, s.LimSupJigLevel = 4, s.LimSupJigMap = 100;
    QWidget panel;
    const char* values[] = {"800", "3", "4", "75", "35", "150", "0,45", "2", "45"};
    for (int i = 0; i < NumControlliJig; ++i) {
        auto* box = new QLineEdit(QLatin1String(values[i]), &panel);
        box->setObjectName(QLatin1String(RigheJig[i].box));
    }
    frmSensori* w = sensori();
    auto colour = [w](const char* name) {
        return w->findChild<QLabel*>(QLatin1String(name))->palette().color(QPalette::WindowText);
    };
    TimerJig_Timer(t.ctx, panel);
    EXPECT_TRUE(w->Label51->isVisibleTo(w));
    EXPECT_EQ(w->Label51->text(), "Test OK");
    EXPECT_EQ(colour("Label51"), QColor(0, 255, 0));
    EXPECT_EQ(colour("Label6"), QColor(0, 255, 0));

    panel.findChild<QLineEdit*>("txtRPM")->setText("950");
    TimerJig_Timer(t.ctx, panel);
    EXPECT_EQ(w->Label51->text(), "Test Failed");
    EXPECT_EQ(colour("Label51"), QColor(255, 0, 0));
    EXPECT_EQ(colour("Label6"), QColor(255, 0, 0));
    EXPECT_EQ(colour("Label5"), QColor(0, 255, 0));

    // Link lost: the panel keeps its last texts, the jig fails anyway.
    panel.findChild<QLineEdit*>("txtRPM")->setText("800");
    s.EcuConnessa = 0;
    TimerJig_Timer(t.ctx, panel);
    EXPECT_EQ(w->Label51->text(), "Test Failed");
    EXPECT_EQ(colour("Label5"), QColor(255, 0, 0));
}

TEST_F(SensorWindows, ResetWindowLockedBehindPasswordsAndRereadAfterReset)
{
    {
        auto* r = static_cast<frmResetECU*>(t.ctx.forms.load(QStringLiteral("frmResetECU")));
        EXPECT_TRUE(r->cmdReset->isEnabled());
        EXPECT_FALSE(r->cmdAbilita->isEnabled());
        r->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    t.setSetting("Generale", "Usps", "1");
    t.ctx.state.UsaPassword = true;
    QPointer<frmResetECU> r = static_cast<frmResetECU*>(t.ctx.forms.load(QStringLiteral("frmResetECU")));
    EXPECT_FALSE(r->cmdReset->isEnabled());
    EXPECT_TRUE(r->cmdAbilita->isEnabled());

    QWidget otherLogin;  // a login window already open: the unlock is refused
    otherLogin.setObjectName(QStringLiteral("frmLogin"));
    t.ctx.forms.add(&otherLogin);
    r->cmdAbilita_Click();
    EXPECT_FALSE(r->cmdReset->isEnabled());
    EXPECT_FALSE(t.dialogs.messages.empty());
    t.dialogs.messages.clear();

    ecu().setCommandFault(7, ecusim::Fault::NoReply);
    r->CmdReset_Click();
    EXPECT_EQ(t.dialogs.last().text, t.ctx.message("MESS_RESETKO"));
    EXPECT_FALSE(r.isNull());
    ecu().clearFaults();
    ecu().clearLog();

    t.ctx.state.RiletturaNecessaria = false;
    r->CmdReset_Click();
    EXPECT_EQ(t.dialogs.last().text, t.ctx.message("MESS_RESETOK"));
    EXPECT_TRUE(t.ctx.state.RiletturaNecessaria);  // no editing window open: the flag stays set
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(r.isNull());
    EXPECT_EQ(commands(), std::vector<int>{7});
}

TEST_F(SensorWindows, FuelChoiceWritesOnlyAfterActivation)
{
    const int cella = CellaCarburante;
    image.ParamValori[38] = 2;  // any value but 0 is CNG
    ecu().setCell(cella, 0);
    auto* f = static_cast<frmSceltaMetanoGas*>(t.ctx.forms.load(QStringLiteral("frmSceltaMetanoGas")));
    EXPECT_EQ(f->cmbGplMetano->currentIndex(), 1);
    EXPECT_FALSE(f->isVisible());
    f->cmbGplMetano_Click();
    EXPECT_TRUE(ecu().log().empty());

    f->show();
    EXPECT_TRUE(f->Attivata);
    f->cmbGplMetano_Click();  // the same fuel again writes it again
    EXPECT_EQ(image.ParamValori[38], 1);
    EXPECT_EQ(ecu().cell(cella), 1u);
    f->cmbGplMetano->setCurrentIndex(0);
    f->cmbGplMetano_Click();
    EXPECT_EQ(ecu().cell(cella), 0u);
    EXPECT_EQ(cellsOf(line->exchanges()), (std::vector<int>{cella, cella}));

    t.ctx.state.EcuConnessa = 0;
    f->cmbGplMetano->setCurrentIndex(1);
    f->cmbGplMetano_Click();
    EXPECT_EQ(image.ParamValori[38], 1);
    EXPECT_EQ(line->exchanges().size(), 2u);

    f->cmdAvanti_Click();
    EXPECT_EQ(t.ctx.state.EventoPendente, 1);
}

// The sensors window's diagnosis box and the fuel choice, each pressed as the technician
// does: one cell written per press. A write the ECU leaves unanswered, or the link known
// down (nothing goes out, only the image takes the value), is said once; written, nothing
// is said.
TEST_F(SensorWindows, AChoiceThatDidNotReachTheEcuIsSaid)
{
    enum class Way { Written, Unanswered, LinkDown };
    t.ctx.state.AbilDiagDaCodice = true;
    image.DiagValori[9] = 0x11;
    frmSensori* sensors = sensori();
    sensors->show();
    auto* fuel = static_cast<frmSceltaMetanoGas*>(t.ctx.forms.load(QStringLiteral("frmSceltaMetanoGas")));
    fuel->show();
    struct Control {
        const char* name;
        int cell;
        std::function<void()> press;
        std::function<std::int32_t()> inImage;
    };
    const Control controls[] = {
        {"diagnosis box", CellaFlagDiag,
         [&] { QTest::mouseClick(sensors->chkAbilDiag, Qt::LeftButton, {}, QPoint(6, 6)); },
         [&] { return image.DiagValori[9]; }},
        {"fuel choice", CellaCarburante,
         [&] {
             QComboBox* box = fuel->cmbGplMetano;
             box->setFocus();
             QTest::keyClick(box, box->currentIndex() == 0 ? Qt::Key_Down : Qt::Key_Up);
         },
         [&] { return image.ParamValori[38]; }},
    };
    struct Row {
        Way way;
        std::size_t writes;  // exchanges: the one write, or none
        bool said;
    };
    const Row rows[] = {{Way::Written, 1, false}, {Way::Unanswered, 1, true}, {Way::LinkDown, 0, true}};
    for (const Control& control : controls)
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(control.name) + " " + std::to_string(static_cast<int>(row.way)));
            ecu().clearLog();
            ecu().clearFaults();
            t.dialogs.clear();
            t.ctx.state.EcuConnessa = row.way == Way::LinkDown ? 0 : 1;
            if (row.way == Way::Unanswered) ecu().setCellFault(control.cell, ecusim::Fault::NoReply, 3);
            const std::uint32_t before = ecu().cell(control.cell);
            const std::int32_t imageBefore = control.inImage();
            control.press();
            EXPECT_NE(control.inImage(), imageBefore) << "the press changed nothing";
            const std::vector<Exchange> sent = line->exchanges();
            EXPECT_EQ(sent.size(), row.writes);
            for (const Exchange& e : sent) {
                EXPECT_EQ(std::make_pair(e.cell, e.command), std::make_pair(control.cell, 1));
                if (row.way == Way::Unanswered) {
                    EXPECT_EQ(e.attempts, 3);
                }
            }
            EXPECT_EQ(ecu().cell(control.cell),
                      row.way == Way::Written ? static_cast<std::uint32_t>(control.inImage()) : before);
            EXPECT_EQ(t.dialogs.texts(), row.said ? QStringList{t.ctx.message("MESS_ERR_SER1")} : QStringList{});
            if (row.said) {
                EXPECT_EQ(t.dialogs.last().title, t.ctx.message("INT_ERR_SER1"));
            }
        }
}

// The jig parameters, pressed in test-jig mode: a constant the ECU leaves unanswered is said
// once, before the re-read, which still runs and shows what the ECU holds. With the link known
// down nothing goes out and the re-read's own check of the link speaks when the ECU is still
// absent; when the ECU answers that check, the constants are still not in it, and that is said.
TEST_F(SensorWindows, JigConstantsThatDidNotReachTheEcuAreSaidOnce)
{
    enum class Way { Written, ChangeoverUnanswered, FactorUnanswered, LinkDownEcuAbsent, LinkDownEcuBack };
    struct Row {
        Way way;
        std::vector<int> cells;  // written, one per exchange
        int unanswered;          // the cell left unanswered (its three attempts), or 0
        bool said;
    };
    const std::vector<int> both{CellaTipoCommutazione, CellaFattoreRpm};
    const Row rows[] = {
        {Way::Written, both, 0, false},
        {Way::ChangeoverUnanswered, both, CellaTipoCommutazione, true},
        {Way::FactorUnanswered, both, CellaFattoreRpm, true},
        {Way::LinkDownEcuAbsent, {}, 0, false},
        {Way::LinkDownEcuBack, {}, 0, true},
    };
    t.ctx.state.ModoJig = true;
    t.ctx.state.TipoECU = 40;
    frmSensori* w = sensori();
    w->show();
    ASSERT_TRUE(w->ComJig->isVisible());
    bool ecuAnswersTheReread = false;
    std::size_t boxesAtTheReread = 0;
    // The re-read checks the link first, as the whole read does.
    caricaDatiEcuSenzaDomanda = [&](AppContext& ctx) {
        ++uploads;
        boxesAtTheReread = t.dialogs.messages.size();
        if (ecuAnswersTheReread) ctx.state.EcuConnessa = 1;
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.way));
        ecu().clearLog();
        ecu().clearFaults();
        ecu().setCell(CellaTipoCommutazione, 0);
        ecu().setCell(CellaFattoreRpm, 0);
        t.dialogs.clear();
        uploads = 0;
        const bool linkDown = row.way == Way::LinkDownEcuAbsent || row.way == Way::LinkDownEcuBack;
        t.ctx.state.EcuConnessa = linkDown ? 0 : 1;
        ecuAnswersTheReread = row.way == Way::LinkDownEcuBack;
        if (row.unanswered != 0) ecu().setCellFault(row.unanswered, ecusim::Fault::NoReply, 3);

        QTest::mouseClick(w->ComJig, Qt::LeftButton);

        std::vector<int> cells;
        for (const auto& e : line->exchanges()) {
            EXPECT_EQ(e.command, 1) << "cell " << e.cell;
            cells.push_back(e.cell);
            if (e.cell == row.unanswered) {
                EXPECT_EQ(e.attempts, 3);
            }
        }
        EXPECT_EQ(cells, row.cells);
        EXPECT_EQ(uploads, 1);
        EXPECT_EQ(t.dialogs.texts(), row.said ? QStringList{t.ctx.message("MESS_ERR_SER1")} : QStringList{});
        // A constant unanswered is said before the re-read.
        if (row.unanswered != 0) {
            EXPECT_EQ(boxesAtTheReread, 1u);
        }
    }
}

}  // namespace velmaro::test
