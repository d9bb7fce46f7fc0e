// A whole advanced calibration against the ECU simulator with the engine driven round
// the 16 working points (DriveScript): the window opened by the main window's pending-
// event dispatcher, the samples on gas and on petrol taken by the main window's polling
// tick, the multipliers computed, carried onto the map and written to the ECU, and on
// closing the save window opened by the same dispatcher, which saves the calibrated set.
#include "MapSetWindowFixture.h"

#include "DriveScript.h"
#include "calibration/CalibrationForms.h"
#include "calibration/frmTaraturaAvanzata.h"
#include "main_window/MdiChild.h"
#include "mapsets/MapSetReader.h"
#include "mapsets/frmSalvaConfigurazione.h"
#include "platform/VbTimer.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <array>

using namespace velmaro;
using namespace velmaro::test;

namespace {

constexpr int kToPetrol = 12;

// The theoretical multipliers of the 16 points (grid rows 2..5: MAP levels 30, 50, 70,
// 100; columns 2..5: RPM levels 1500, 2500, 4000, 6500): the simulator's petrol times
// on gas over those on petrol, times the live multiplier 16000.
constexpr std::array<std::array<std::int32_t, 4>, 4> kTeorici{{
    {16000, 17000, 18000, 19000},
    {17000, 18000, 19000, 20000},
    {18000, 19000, 20000, 21000},
    {19000, 20000, 21000, 22000},
}};

// The multiplier map after the transfer (the map was 16000 everywhere): 16000 + 1000 x
// (m + r), where m and r say where the cell's breakpoints lie among the levels (0 up to
// the first, 3 from the last on, in proportion between): MAP 0, 20, 30 at 0, 40 at 0.5,
// 50 at 1, 60 at 1.5, 70 at 2, 85 at 2.5, 100 at 3; RPM 0, 1000, 1500 at 0, 2000 at 0.5,
// 2500 at 1, 3000 at 4/3, 3500 at 5/3, 4000 at 2, 4500 at 2.2, 5500 at 2.6, 6500 at 3.
constexpr std::array<std::array<std::int32_t, 11>, 9> kMappa{{
    {16000, 16000, 16000, 16500, 17000, 17333, 17667, 18000, 18200, 18600, 19000},
    {16000, 16000, 16000, 16500, 17000, 17333, 17667, 18000, 18200, 18600, 19000},
    {16000, 16000, 16000, 16500, 17000, 17333, 17667, 18000, 18200, 18600, 19000},
    {16500, 16500, 16500, 17000, 17500, 17833, 18167, 18500, 18700, 19100, 19500},
    {17000, 17000, 17000, 17500, 18000, 18333, 18667, 19000, 19200, 19600, 20000},
    {17500, 17500, 17500, 18000, 18500, 18833, 19167, 19500, 19700, 20100, 20500},
    {18000, 18000, 18000, 18500, 19000, 19333, 19667, 20000, 20200, 20600, 21000},
    {18500, 18500, 18500, 19000, 19500, 19833, 20167, 20500, 20700, 21100, 21500},
    {19000, 19000, 19000, 19500, 20000, 20333, 20667, 21000, 21200, 21600, 22000},
}};

class AdvancedCalibrationRun : public MapSetWindowTest {
protected:
    AdvancedCalibrationRun()
    {
        registerCalibrationForms(ctx);
        drive = ecusim::DriveScript::install(line.ecu());
    }
    ~AdvancedCalibrationRun() override { delete ctx.forms.find(QStringLiteral("frmTaraturaAvanzata")); }

    frmTaraturaAvanzata* advanced() const
    {
        return qobject_cast<frmTaraturaAvanzata*>(ctx.forms.find(QStringLiteral("frmTaraturaAvanzata")));
    }
    frmSalvaConfigurazione* save() const
    {
        return qobject_cast<frmSalvaConfigurazione*>(ctx.forms.find(QStringLiteral("frmSalvaConfigurazione")));
    }
    // The main window's dispatcher opens what `code` asks for.
    void dispatch(std::int16_t code)
    {
        postPendingEvent(ctx, code);
        ASSERT_TRUE(main->TimerEventi->fire());
    }
    void tick() { main->timerSens_Timer(); }

    // Polls until all 16 points hold 15 samples of the fuel running now, at most two
    // rounds of the route; false when they do not.
    bool sampleEveryPoint(frmTaraturaAvanzata& w, bool gas)
    {
        auto full = [&] {
            for (int r = 2; r <= 5; ++r)
                for (int c = 2; c <= 5; ++c) {
                    const CellaTaratura& p = w.motore().cella(r, c);
                    if ((gas ? p.NumCampioniGas : p.NumCampioniBenz) < CellaTaratura::CampioniPieni) return false;
                }
            return true;
        };
        const int limit = 2 * 16 * ecusim::DriveScript::kPollsPerPoint;
        for (int i = 0; i < limit && !full(); ++i) tick();
        return full();
    }

    std::shared_ptr<ecusim::DriveScript> drive;
};

}  // namespace

TEST_F(AdvancedCalibrationRun, FromTheDispatcherThroughBothFuelsToTheSavedSet)
{
    ASSERT_EQ(line.ecu().cell(19), 16000u);  // the live multiplier
    ASSERT_EQ(drive->route().size(), 16u);

    // Opened as the vehicle window's start button asks: the whole image read first.
    dispatch(3);
    frmTaraturaAvanzata* w = advanced();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(ctx.state.TaraturaAvanzataAttiva);
    EXPECT_EQ(t.dialogs.texts(), QStringList{text("OkUp")});
    tick();
    w->TimerControlloTRid->fire();  // the reducer is warm: the grid works
    ASSERT_TRUE(w->FrameCalcola->isEnabled());

    // On gas (as the simulator starts), then on petrol.
    QTest::mouseClick(w->CmdStart, Qt::LeftButton);
    ASSERT_TRUE(ctx.state.AcquisizioneInCorso);
    ASSERT_TRUE(sampleEveryPoint(*w, true));
    line.ecu().clearLog();
    QTest::mouseClick(w->CmdCommuta, Qt::LeftButton);
    EXPECT_TRUE(sameExchanges(line.frames(), commandOf, std::vector<int>{kToPetrol}));
    tick();
    w->TimerAttesaCommutazione->fire();
    EXPECT_FALSE(w->TimerAttesaCommutazione->Enabled());
    EXPECT_EQ(w->LabelGasBenz->text(), text("frmTaraturaAvanzataLabelGasBenzBenz"));
    ASSERT_TRUE(sampleEveryPoint(*w, false));
    QTest::mouseClick(w->CmdStop, Qt::LeftButton);
    EXPECT_FALSE(ctx.state.AcquisizioneInCorso);

    // Every point measured on both fuels: the means as the simulator gave them.
    for (int r = 2; r <= 5; ++r)
        for (int c = 2; c <= 5; ++c) {
            SCOPED_TRACE(testing::Message() << "point " << r << "," << c);
            const CellaTaratura& p = w->motore().cella(r, c);
            const int m = r - 2, l = c - 2;
            EXPECT_EQ(p.Stato, 3);
            EXPECT_EQ(p.TbenzBenzMedio, 16 * (10 + 3 * m));
            EXPECT_EQ(p.TbenzGasMedio, (10 + 3 * m) * (16 + m + l));
            EXPECT_EQ(p.MoltMedio, 16000);
        }

    // Calcola: real multipliers at every point, and the map they give.
    QTest::mouseClick(w->CmdCalcola, Qt::LeftButton);
    for (int r = 2; r <= 5; ++r)
        for (int c = 2; c <= 5; ++c) {
            EXPECT_EQ(w->motore().cella(r, c).MoltTeorico, kTeorici[r - 2][c - 2]) << r << "," << c;
            EXPECT_EQ(w->motore().cella(r, c).Stato, 3) << r << "," << c;
        }
    for (int j = 1; j <= 9; ++j)
        for (int i = 1; i <= 11; ++i) EXPECT_EQ(image.Mappa(j, i).Molt, kMappa[j - 1][i - 1]) << j << "," << i;
    EXPECT_EQ(t.dialogs.texts(), QStringList{text("OkUp")});

    // Applica on petrol: the 99 cells in map order, each once, with the map's values.
    line.ecu().clearLog();
    QTest::mouseClick(w->CmdApplica, Qt::LeftButton);
    ASSERT_TRUE(w->motore().MappaApplicata);
    CellWrites expected;
    for (int j = 1; j <= 9; ++j)
        for (int i = 1; i <= 11; ++i)
            expected.emplace_back(69 + 11 * (j - 1) + (i - 1), static_cast<std::uint32_t>(kMappa[j - 1][i - 1]));
    EXPECT_EQ(writesOf(line.frames()), expected);
    EXPECT_EQ(line.ecu().cell(69 + 11 * 8 + 10), 22000u);

    // Closing hands over to the dispatcher, which opens the save window.
    QTest::mouseClick(w->cmdEsc, Qt::LeftButton);
    settle();
    EXPECT_EQ(advanced(), nullptr);
    EXPECT_TRUE(ctx.state.FlagTaraturaAvanzata);
    EXPECT_EQ(ctx.state.EventoPendente, 2);
    ASSERT_TRUE(main->TimerEventi->Enabled());
    ASSERT_TRUE(main->TimerEventi->fire());
    frmSalvaConfigurazione* s = save();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isVisible());
    EXPECT_TRUE(s->CheckTarAv->isChecked());
    EXPECT_FALSE(main->TimerEventi->Enabled());

    // Saved: the calibrated map and the advanced calibration's mark in the set file.
    QTest::keyClicks(s->TextNomeMappa, QStringLiteral("Calibrata"));
    s->ComSalva->click();
    settle();
    EXPECT_EQ(save(), nullptr);
    QFile file(programFile(QStringLiteral("GPLMaps/Calibrata.tab")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = splitAnsiLines(file.readAll(), CodePage::Windows1252);
    ASSERT_EQ(lines.size(), 31);
    QString mapLine;
    for (const auto& row : kMappa)
        for (std::int32_t molt : row) mapLine += QString::number(molt).rightJustified(10, QLatin1Char('0'));
    EXPECT_EQ(lines[7], mapLine);
    EXPECT_EQ(lines.mid(28), (QStringList{"0", "1", "1"}));  // auto, advanced, by hand (no current set)
    EXPECT_EQ(main->LabelNomeMappa->text(), "Calibrata");
}
