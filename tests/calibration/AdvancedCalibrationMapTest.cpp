// The advanced calibration's computation, the transfer onto the multiplier map and the
// write-back, on the map of a small car: MAP breakpoints 20..100 by 10, RPM 800, 1000,
// 1500..5000 by 500 and 6000, so the levels are MAP 40, 60, 80, 100 and RPM 1500, 2500,
// 4000, 6000 (map rows 3, 5, 7, 9 and columns 3, 5, 8, 11).
#include "RecordingCalibrationView.h"
#include "calibration/AdvancedCalibration.h"
#include "core/AppContext.h"
#include "core/GeneralFunction.h"
#include "ecu_link/EcuImage.h"
#include "platform/Dialogs.h"
#include "platform/VbRound.h"
#include "support/FakeDialogs.h"
#include "support/SimulatedEcuLine.h"
#include "support/TestContext.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <limits>
#include <tuple>

namespace velmaro::test {

namespace {

using C = RecordingCalibrationView::Cella;

void mappaDiProva(EcuImage& image, std::int32_t molt)
{
    image.VettIntervalliMap = {20, 30, 40, 50, 60, 70, 80, 90, 100};
    image.VettIntervalliRpm = {800, 1000, 1500, 2000, 2500, 3000, 3500, 4000, 4500, 5000, 6000};
    for (auto& riga : image.MappaMolt)
        for (CellaMappaMolt& c : riga) {
            c.Molt = molt;
            c.ParteAlta = 0;
        }
}

}  // namespace

// ---------------- the three routines ----------------

TEST(AdvancedCalibrationRoutines, IntegerInterpolationRoundsHalvesToEvenAndReportsAnOverflow)
{
    struct Case {
        std::int32_t y1, x1, y2, x2, x;
        std::int32_t atteso;
        bool box;
    };
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    const Case cases[] = {
        {100, 10, 200, 10, 15, 150, false},   // x1 = x2: the midpoint
        {100, 10, 200, 20, 15, 150, false},
        {100, 10, 101, 20, 15, 100, false},   // 100.5
        {100, 10, 103, 20, 15, 102, false},   // 101.5
        {300, 5, 300, 9, 7, 300, false},      // y1 = y2
        {16000, 1500, 19000, 4000, 2500, 17200, false},
        {kMax, 0, kMin, 1, 0, 0, true},       // y2 - y1 beyond 32 bits
        {0, 0, 2000000000, 1, 2, 0, true},    // the result beyond 32 bits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y1 << "," << c.x1 << "," << c.y2 << "," << c.x2 << "," << c.x);
        FakeDialogs dialogs;
        EXPECT_EQ(InterPolazioneLineareInteri(dialogs, c.y1, c.x1, c.y2, c.x2, c.x), c.atteso);
        if (c.box) {
            ASSERT_EQ(dialogs.messages.size(), 1u);
            EXPECT_EQ(dialogs.last().text, "InterPolazioneLineareInteri");
            EXPECT_EQ(dialogs.last().title, "Error 6");
            EXPECT_EQ(dialogs.last().style, vbOKOnly | vbCritical);
        } else {
            EXPECT_TRUE(dialogs.messages.empty());
        }
    }
}

TEST(AdvancedCalibrationRoutines, SingleInterpolation)
{
    struct Case {
        float y1, x1, y2, x2, x, atteso;
    };
    const Case cases[] = {
        {1.0f, 40, 1.2f, 60, 50, 1.1f},
        {1.25f, 1500, 1.5f, 2500, 2500, 1.5f},
        {2.0f, 40, 1.0f, 40, 45, 1.5f},  // x1 = x2: the midpoint, whichever is larger
        {1.0f, 40, 2.0f, 40, 45, 1.5f},
        {0.75f, 10, 0.75f, 20, 99, 0.75f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(InterPolazioneLineare(c.y1, c.x1, c.y2, c.x2, c.x), c.atteso) << c.x;
    EXPECT_THROW(InterPolazioneLineare(0, 0, 3e38f, 1, 2), VbOverflow);
}

TEST(AdvancedCalibrationRoutines, BaseMultiplierTakesTheHighestMatchingBreakpoints)
{
    EcuImage image;
    mappaDiProva(image, 16000);
    image.VettIntervalliMap[3] = 40;  // rows 3 and 4 both at 40
    image.VettIntervalliRpm[5] = 2500;  // columns 5 and 6 both at 2500
    image.Mappa(3, 5).Molt = 11111;
    image.Mappa(4, 6).Molt = 22222;
    image.Mappa(9, 11).Molt = 0;
    EXPECT_EQ(MoltiplicatoreBase(image, 40, 2500), 22222);
    EXPECT_EQ(MoltiplicatoreBase(image, 100, 6000), 16000);  // Molt 0
    EXPECT_EQ(MoltiplicatoreBase(image, 20, 800), 16000);
    for (const auto& [map, rpm] : {std::pair{45, 2500}, std::pair{40, 2600}}) {
        try {
            MoltiplicatoreBase(image, static_cast<std::int16_t>(map), static_cast<std::int16_t>(rpm));
            ADD_FAILURE() << map << "," << rpm << " found a cell";
        } catch (const VbError& e) {
            EXPECT_EQ(e.number, 9);
        }
    }
}

// ---------------- the computation ----------------

class AdvancedComputationTest : public ::testing::Test {
protected:
    AdvancedComputationTest()
    {
        t.ctx.image = &image;
        mappaDiProva(image, 16000);
        engine.IntestazioniGriglia();
        engine.AzzeraCelle();
        view.setRow(2);
        view.setCol(2);
        view.text.clear();
    }

    CellaTaratura& cella(int r, int c) { return engine.cella(r, c); }
    // A complete point: both means and the mean multiplier.
    void completo(int r, int c, std::int16_t benz, std::int16_t gas, std::int32_t moltMedio)
    {
        CellaTaratura& p = cella(r, c);
        p.TbenzBenzMedio = benz;
        p.TbenzGasMedio = gas;
        p.MoltMedio = moltMedio;
        p.Stato = 3;
    }
    // A complete point whose theoretical multiplier is its mean multiplier.
    void completo(int r, int c, std::int32_t molt) { completo(r, c, 100, 100, molt); }
    FakeDialogs& dialogs() { return t.dialogs; }
    ProgramState& st() { return t.ctx.state; }

    TestContext t;
    EcuImage image;
    RecordingCalibrationView view;
    AdvancedCalibration engine{t.ctx, view};
};

TEST_F(AdvancedComputationTest, NothingComputedChangesNothing)
{
    cella(3, 3).Stato = 1;
    cella(3, 3).MoltTeorico = 12345;
    cella(4, 4).Stato = 2;
    engine.CmdCalcola_Click();
    EXPECT_EQ(cella(3, 3).MoltTeorico, 12345);
    EXPECT_EQ(cella(3, 3).Stato, 1);
    EXPECT_EQ(cella(2, 2).Stato, 0);
    EXPECT_EQ(image.Mappa(5, 5).Molt, 16000);
    EXPECT_TRUE(dialogs().messages.empty());
    EXPECT_TRUE(view.pulsanti.empty());
    EXPECT_TRUE(view.text.empty());
}

TEST_F(AdvancedComputationTest, CompletePointsTakeTheRatioOfTheirTimesLimited)
{
    struct Case {
        std::int16_t benz, gas;
        std::int32_t moltMedio, teorico;
    };
    const Case cases[] = {
        {200, 220, 16000, 17600},
        {100, 200, 35000, 64000},  // 70000
        {0, 220, 15000, 15000},    // no petrol time: the mean multiplier
        {200, 100, -50, 0},
        {1, 32767, 70000, 64000},  // beyond 32 bits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.benz << "/" << c.gas << " at " << c.moltMedio);
        engine.AzzeraCelle();
        mappaDiProva(image, 16000);  // the click before changed the map
        for (int r = 2; r <= 5; ++r)
            for (int col = 2; col <= 5; ++col) completo(r, col, c.benz, c.gas, c.moltMedio);
        engine.CmdCalcola_Click();
        EXPECT_EQ(cella(2, 2).MoltTeorico, c.teorico);
        EXPECT_EQ(cella(5, 5).MoltTeorico, c.teorico);
        EXPECT_EQ(cella(3, 4).Stato, 3);
        EXPECT_FLOAT_EQ(cella(3, 4).Pendenza, static_cast<float>(c.teorico / 16000.0));
    }
    EXPECT_TRUE(dialogs().messages.empty());
}

TEST_F(AdvancedComputationTest, PointsNotMeasuredAreFilledFromTheirNeighbours)
{
    struct Atteso {
        int r, c;
        std::int32_t molt;
        float pendenza;
    };
    struct Case {
        const char* name;
        std::vector<std::tuple<int, int, std::int32_t>> completi;
        std::vector<Atteso> attesi;
    };
    const Case cases[] = {
        {"(3, 3) between (3, 2) and (3, 4) along RPM; (3, 5) from (3, 4)",
         {{3, 2, 16000}, {3, 4, 19000}},
         {{3, 3, 17200, 1.075f}, {3, 5, 19000, 1.1875f}}},
        {"(3, 2) and (3, 5): nothing interpolated; the mean slope of the neighbours",
         {{3, 2, 16000}, {3, 5, 20000}},
         {{2, 2, 16000, 1.0f}, {2, 5, 20000, 1.25f}, {3, 3, 18000, 1.125f}, {3, 4, 18000, 1.125f}}},
        {"the corner takes (3, 2)'s slope over (2, 3)'s",
         {{2, 3, 20000}, {3, 2, 17000}},
         {{2, 2, 17000, 1.0625f}}},
        {"(4, 4), (5, 5): (2, 2) takes the slope of (4, 4)",
         {{4, 4, 20000}, {5, 5, 24000}},
         {{2, 2, 20000, 1.25f}, {4, 5, 20000, 1.25f}, {5, 4, 20000, 1.25f}}},
        {"(3, 4) between (2, 4) and (4, 4) along MAP",
         {{2, 4, 16000}, {4, 4, 20000}},
         {{3, 4, 18000, 1.125f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.AzzeraCelle();
        mappaDiProva(image, 16000);  // the click before changed the map
        for (const auto& [r, col, molt] : c.completi) completo(r, col, molt);
        engine.CmdCalcola_Click();
        for (const Atteso& a : c.attesi) {
            SCOPED_TRACE(testing::Message() << a.r << "," << a.c);
            EXPECT_EQ(cella(a.r, a.c).MoltTeorico, a.molt);
            EXPECT_FLOAT_EQ(cella(a.r, a.c).Pendenza, a.pendenza);
            EXPECT_EQ(cella(a.r, a.c).Stato, 4);
        }
        for (int r = 2; r <= 5; ++r)
            for (int col = 2; col <= 5; ++col) EXPECT_GE(cella(r, col).Stato, 3) << r << "," << col;
    }
    EXPECT_TRUE(dialogs().messages.empty());
}

TEST_F(AdvancedComputationTest, APointAloneInItsRowAndColumnLeavesTheDefault)
{
    completo(2, 2, 16000);
    image.Mappa(3, 5).Molt = 20000;  // the map at (2, 3)'s levels: MAP 40, RPM 2500
    engine.CmdCalcola_Click();
    EXPECT_EQ(cella(2, 3).MoltTeorico, 16000);
    EXPECT_FLOAT_EQ(cella(2, 3).Pendenza, 0.8f);
    // (3, 2) then takes the slope of (2, 3), the first point in another row and column.
    EXPECT_FLOAT_EQ(cella(3, 2).Pendenza, 0.8f);
    EXPECT_EQ(cella(3, 2).MoltTeorico, 12800);
    EXPECT_TRUE(dialogs().messages.empty());
}

TEST_F(AdvancedComputationTest, ASlopeTimesALargeBaseIsLimitedWithoutABox)
{
    completo(3, 3, 100, 200, 32000);  // 64000
    image.Mappa(5, 5).Molt = 1;       // (3, 3)'s base: a slope of 64000
    image.Mappa(3, 5).Molt = 65535;   // (2, 3)'s base
    engine.CmdCalcola_Click();
    EXPECT_FLOAT_EQ(cella(3, 3).Pendenza, 64000.0f);
    EXPECT_EQ(cella(2, 3).MoltTeorico, 64000);
    EXPECT_EQ(cella(2, 3).Stato, 4);
    EXPECT_TRUE(dialogs().messages.empty());
}

TEST_F(AdvancedComputationTest, ALevelOffTheBreakpointsShowsTheStepsBoxAndTakesTheDefaultBase)
{
    completo(3, 3, 100, 100, 20000);
    engine.dati().MapTaratura[1] = 65;  // grid row 3: no breakpoint
    engine.CmdCalcola_Click();
    EXPECT_FLOAT_EQ(cella(3, 3).Pendenza, 1.25f);  // 20000 / 16000
    EXPECT_EQ(cella(3, 2).MoltTeorico, 20000);
    EXPECT_EQ(cella(3, 2).Stato, 4);
    const QStringList atteso{
        "Calcolo le pendenze rispetto alla Mappa base",
        "Sul bordo Saturazione al valore delle pendenze delle celle vicine-1",
        "Saturazione al valore medio delle celle vicine-1",
        "Saturazione al valore medio delle celle vicine-1",
    };
    EXPECT_EQ(dialogs().texts(), atteso);
    for (const ShownMessage& m : dialogs().messages) {
        EXPECT_EQ(m.title, "Error 9");
        EXPECT_EQ(m.style, vbOKOnly | vbCritical);
    }
}

TEST_F(AdvancedComputationTest, AHandValueSurvivesASecondClickOnlyInAFilledPoint)
{
    completo(3, 3, 200, 220, 16000);
    engine.CmdCalcola_Click();
    ASSERT_EQ(cella(2, 2).Stato, 4);
    cella(2, 2).MoltTeorico = 30000;
    cella(3, 3).MoltTeorico = 30000;
    engine.CmdCalcola_Click();
    EXPECT_EQ(cella(2, 2).MoltTeorico, 30000);
    EXPECT_EQ(cella(3, 3).MoltTeorico, 17600);
}

TEST_F(AdvancedComputationTest, TheClickShowsTheResultTransfersItAndSetsTheButtons)
{
    // Every point but (2, 3) measured at 200 and 220 ticks; (2, 3) is filled in between
    // (2, 2) and (2, 4).
    for (int r = 2; r <= 5; ++r)
        for (int c = 2; c <= 5; ++c)
            if (r != 2 || c != 3) completo(r, c, 200, 220, 16000);
    st().AcquisizioneInCorso = true;
    engine.CmdCalcola_Click();  // refused while acquiring
    EXPECT_EQ(cella(2, 2).MoltTeorico, 0);
    st().AcquisizioneInCorso = false;
    view.setRow(4);
    view.setCol(3);
    engine.CmdCalcola_Click();
    EXPECT_EQ(cella(2, 3).Stato, 4);
    EXPECT_EQ(view.text[C(2, 3)], QStringLiteral("#1100") + QChar(13) + QStringLiteral(" ! 0"));
    EXPECT_EQ(view.row, 4);
    EXPECT_EQ(view.col, 3);
    // Every slope is 1.1: the whole map goes from 16000 to 17600.
    EXPECT_EQ(image.Mappa(1, 1).Molt, 17600);
    EXPECT_EQ(image.Mappa(9, 11).Molt, 17600);
    ASSERT_FALSE(view.pulsanti.empty());
    EXPECT_EQ(view.pulsanti.back(), (StatoPulsanti{false, false, true, true, true, false, true}));
}

// ---------------- the transfer onto the map ----------------

class AdvancedTransferTest : public AdvancedComputationTest {
protected:
    // Slopes that tell the points apart: 1 + (r - 2) / 4 + (c - 2) / 16, exact in single precision.
    void pendenzeDistinte()
    {
        for (int r = 2; r <= 5; ++r)
            for (int c = 2; c <= 5; ++c) cella(r, c).Pendenza = 1.0f + (r - 2) * 0.25f + (c - 2) * 0.0625f;
    }
};

TEST_F(AdvancedTransferTest, EachMapCellTakesTheSlopeOfItsLevels)
{
    mappaDiProva(image, 10000);
    pendenzeDistinte();
    struct Case {
        int riga, colonna;  // map cell
        std::int32_t molt;
    };
    const Case cases[] = {
        // Rows 1-3 (MAP 20..40, at or below level 1) and columns 1-3 (RPM up to 1500): P(2, 2).
        {1, 1, 10000}, {3, 3, 10000}, {1, 3, 10000}, {3, 1, 10000},
        // Column 5 (2500, level 2): P(2, 3) = 1.0625.
        {2, 5, 10625},
        // Row 9 (level 4): grid row 5; column 1: P(5, 2) = 1.75; column 11: P(5, 5) = 1.9375.
        {9, 1, 17500}, {9, 11, 19375},
        // Row 5 (60, level 2), column 8 (4000, level 3): P(3, 4) = 1.375.
        {5, 8, 13750},
        // Row 4 (50, halfway between 40 and 60), column 1: the mean of P(2, 2) and P(3, 2).
        {4, 1, 11250},
        // Row 4, column 4 (2000, halfway from 1500 to 2500): 1.03125 on grid row 2, 1.28125
        // on grid row 3, halfway between them 1.15625; 11562.5 goes to the even neighbour.
        {4, 4, 11562},
    };
    for (auto& riga : image.MappaMolt)
        for (CellaMappaMolt& c : riga) c.ParteAlta = 7;
    engine.TrasferisciMappaPrincipale();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.riga << "," << c.colonna);
        EXPECT_EQ(image.Mappa(c.riga, c.colonna).Molt, c.molt);
    }
    for (const auto& riga : image.MappaMolt)
        for (const CellaMappaMolt& c : riga) EXPECT_EQ(c.ParteAlta, 0);
    EXPECT_TRUE(dialogs().messages.empty());
}

TEST_F(AdvancedTransferTest, ProductsAreRoundedAndLimited)
{
    struct Case {
        float p22, p32;
        std::int32_t prima;  // the map cell's multiplier before
        int riga;            // map row, in column 1
        std::int32_t dopo;
    };
    const Case cases[] = {
        {1.0f, 1.2f, 10000, 4, 11000},  // 1.1 halfway between 40 and 60
        {1.1f, 1.0f, 16000, 3, 17600},  // the point's own base becomes its theoretical multiplier
        {1.5f, 1.0f, 0, 1, 0},
        {1.5f, 1.0f, 50000, 1, 64000},
        {64000.0f, 1.0f, 65535, 1, 64000},  // beyond 32 bits
        {-1.0f, 1.0f, 100, 1, 0},
        {1.0f, 1.0f, 65000, 1, 64000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p22 << " on " << c.prima);
        mappaDiProva(image, 16000);
        cella(2, 2).Pendenza = c.p22;
        cella(3, 2).Pendenza = c.p32;
        image.Mappa(c.riga, 1).Molt = c.prima;
        engine.TrasferisciMappaPrincipale();
        EXPECT_EQ(image.Mappa(c.riga, 1).Molt, c.dopo);
    }
    EXPECT_TRUE(dialogs().messages.empty());
}

TEST_F(AdvancedTransferTest, AFailedInterpolationIsReportedAndTheCellOnlyLimited)
{
    mappaDiProva(image, 65000);
    for (int r = 2; r <= 5; ++r)
        for (int c = 2; c <= 5; ++c) cella(r, c).Pendenza = 1.0f;
    cella(2, 2).Pendenza = std::numeric_limits<float>::infinity();  // no number between it and 1.0
    image.Mappa(4, 1).ParteAlta = 5;
    engine.TrasferisciMappaPrincipale();
    EXPECT_EQ(image.Mappa(4, 1).Molt, 64000);  // unchanged but limited
    EXPECT_EQ(image.Mappa(4, 1).ParteAlta, 0);
    ASSERT_FALSE(dialogs().messages.empty());
    EXPECT_EQ(dialogs().messages.front().text, "Trasferisci nella mappa principale-1");
    EXPECT_EQ(dialogs().messages.front().title, "Error 6");
}

// ---------------- the write-back, on the simulator ----------------

class AdvancedApplyTest : public ::testing::Test {
protected:
    AdvancedApplyTest() : line(t.ctx.state, image)
    {
        t.ctx.image = &image;
        t.ctx.link = &line.link;
        t.ctx.state.EcuConnessa = 1;
        mappaDiProva(image, 0);
        // Each cell's multiplier tells it apart: 20000 + its index.
        for (int j = 1; j <= 9; ++j)
            for (int i = 1; i <= 11; ++i) image.Mappa(j, i).Molt = 20000 + 11 * (j - 1) + (i - 1);
        engine.IntestazioniGriglia();
        engine.Pausa = [this](int ms) {
            pause.push_back(ms);
            if (labelInPausa.isEmpty()) labelInPausa = view.labelRid;
        };
        engine.CommutaBenzina = [this] {
            // As the window's switch: command 12, a warning when the ECU does not acknowledge it.
            if (!line.link.InviaComando(0, 12))
                t.dialogs.MsgBox(t.ctx.message(QStringLiteral("MESS_ERR_SER1")), vbOKOnly | vbExclamation,
                                 t.ctx.message(QStringLiteral("INT_ERR_SER1")));
        };
        line.ecu().clearLog();
    }

    void suGas(bool gas) { image.SensValori[10] = gas ? 0x4004 : 0x4000; }
    // The write-back's exchanges as the ECU received them (FrameLog.h): command 12 as
    // -12, a write as its cell.
    static int cellaOComando(const ecusim::Request& r) { return r.command == 1 ? r.cell : -r.command; }
    QString conteggio(int n) const
    {
        return t.ctx.languageText(QStringLiteral("frmTaraturaAvanzataMessCelleScritte")).arg(n).arg(99);
    }

    TestContext t;
    EcuImage image;
    SimulatedEcuLine line;
    RecordingCalibrationView view;
    AdvancedCalibration engine{t.ctx, view};
    std::vector<int> pause;
    QString labelInPausa;
};

TEST_F(AdvancedApplyTest, AllCellsAreWrittenInMapOrder)
{
    for (const bool gas : {false, true}) {
        SCOPED_TRACE(gas ? "on gas" : "on petrol");
        line.ecu().clearLog();
        pause.clear();
        labelInPausa.clear();
        suGas(gas);
        line.ecu().setCell(11, gas ? 4 : 0);
        engine.MappaApplicata = false;
        engine.CmdApplica_Click();

        // Command 12 first on gas, then every cell once, in map order.
        const auto log = line.frames();
        std::vector<int> attese;
        if (gas) attese.push_back(-12);
        CellWrites scritture;
        for (int cell = 69; cell <= 167; ++cell) {
            attese.push_back(cell);
            scritture.emplace_back(cell, 20000u + static_cast<std::uint32_t>(cell - 69));
        }
        EXPECT_TRUE(sameExchanges(log, cellaOComando, attese));
        EXPECT_EQ(writesOf(log), scritture);
        EXPECT_EQ(line.ecu().cell(69), 20000u);
        EXPECT_EQ(line.ecu().cell(167), 20098u);
        if (gas) {
            EXPECT_EQ(line.ecu().cell(11) & 4u, 0u);  // the simulator switched to petrol
        }

        std::vector<int> attesePause;
        if (gas) attesePause.push_back(1000);
        attesePause.insert(attesePause.end(), 99, 5);
        attesePause.push_back(1000);
        EXPECT_EQ(pause, attesePause);
        EXPECT_EQ(labelInPausa, t.ctx.languageText(QStringLiteral("frmTaraturaAvanzataLabelAggiornaMappa")));
        EXPECT_FALSE(labelInPausa.isEmpty());
        EXPECT_TRUE(view.labelRid.isEmpty());
        EXPECT_FALSE(view.labelRidVisible);
        EXPECT_TRUE(engine.MappaApplicata);
        EXPECT_TRUE(t.dialogs.messages.empty());
    }
}

TEST_F(AdvancedApplyTest, AnIncompleteWriteStopsAtTheFirstFailedCellAndSaysHowFarItGot)
{
    struct Case {
        const char* name;
        bool gas;
        bool linkDown;     // EcuConnessa 0 and the simulator silent
        int cellaRifiuta;  // 0: none
        int scritte;
        QStringList boxes;  // before the count
    };
    const QString nonRisponde = t.ctx.message(QStringLiteral("MESS_ERR_SER1"));
    const Case cases[] = {
        {"link down", false, true, 0, 0, {}},
        {"link down on gas", true, true, 0, 0, {nonRisponde}},
        {"writes refused from cell 100", false, false, 100, 31, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier complete write.
        line.ecu().clearFaults();
        line.ecu().setLinkUp(true);
        t.ctx.state.EcuConnessa = 1;
        suGas(false);
        engine.CmdApplica_Click();
        ASSERT_TRUE(engine.MappaApplicata);

        line.ecu().clearLog();
        t.dialogs.clear();
        pause.clear();
        suGas(c.gas);
        if (c.linkDown) {
            t.ctx.state.EcuConnessa = 0;
            line.ecu().setLinkUp(false);
        }
        if (c.cellaRifiuta) line.ecu().setCellFault(c.cellaRifiuta, ecusim::Fault::WrongEcho);
        engine.CmdApplica_Click();

        // The cells written, each once; then only the refused cell, nothing beyond it. On
        // gas with the link down the switch to petrol goes out unanswered. A cell the ECU
        // answers takes as many attempts as the line needed (a reply that came after the
        // program's window on a busy machine), each a reply window or more after the one
        // before: the same frame again at once is a second write. The refused cell's wrong
        // echo makes the link try again at once, so its attempts are compared on their own.
        std::vector<int> attese, tentativi;
        if (c.gas && c.linkDown) {
            attese.push_back(-12);
            tentativi.push_back(3);
        }
        for (int k = 0; k < c.scritte; ++k) {
            attese.push_back(69 + k);
            tentativi.push_back(0);
        }
        const std::vector<ecusim::Request> log = line.frames();
        const auto rifiutata = std::find_if(log.begin(), log.end(), [&](const ecusim::Request& r) {
            return c.cellaRifiuta && r.command == 1 && r.cell == c.cellaRifiuta;
        });
        const std::vector<ecusim::Request> primaDelRifiuto(log.begin(), rifiutata), dalRifiuto(rifiutata, log.end());
        EXPECT_TRUE(sameExchanges(primaDelRifiuto, cellaOComando, attese, tentativi, Repeats::AfterTheReplyWindow));
        if (c.cellaRifiuta) {
            EXPECT_TRUE(sameExchanges(dalRifiuto, cellaOComando, std::vector<int>{c.cellaRifiuta}, {3}, Repeats::AtOnceToo));
        }
        QStringList attesi = c.boxes;
        attesi << conteggio(c.scritte);
        EXPECT_EQ(t.dialogs.texts(), attesi);
        EXPECT_EQ(t.dialogs.last().title, t.ctx.message(QStringLiteral("INT_ERR_SER1")));
        EXPECT_EQ(t.dialogs.last().style, vbOKOnly | vbExclamation);
        EXPECT_FALSE(engine.MappaApplicata);
        EXPECT_EQ(pause.back(), 1000);
        EXPECT_FALSE(view.labelRidVisible);
    }
    EXPECT_TRUE(conteggio(31).contains(QStringLiteral("31")));
    EXPECT_TRUE(conteggio(31).contains(QStringLiteral("99")));
}

TEST_F(AdvancedApplyTest, NothingIsWrittenDuringAnAcquisition)
{
    t.ctx.state.AcquisizioneInCorso = true;
    engine.CmdApplica_Click();
    EXPECT_TRUE(line.frames().empty());
    EXPECT_TRUE(pause.empty());
    EXPECT_FALSE(engine.MappaApplicata);
}

}  // namespace velmaro::test
