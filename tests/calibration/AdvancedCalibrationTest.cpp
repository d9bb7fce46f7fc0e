// The advanced calibration's points, levels and acquisition, without a window: the
// engine draws on a recording view and reads the live values from the image, as the
// polling tick leaves them.
#include "RecordingCalibrationView.h"
#include "calibration/AdvancedCalibration.h"
#include "core/AppContext.h"
#include "ecu_link/EcuImage.h"
#include "support/LocaleScope.h"
#include "support/TestContext.h"

#include <gtest/gtest.h>

namespace velmaro::test {

namespace {
// Three groups of tests check the calibration from its arithmetic outwards. The first feeds level
// tables to the free functions that choose a level and its window. The second puts live values in
// the image with vivo, runs the engine one poll at a time or through its button handlers, then
// compares the points, the shared program state and what the view recorded. State carries over
// between polls and between the cases of a loop, so these tests reset counts, points and the log
// before measuring. The last group formats a point's text under both decimal separators.
constexpr VbColor kWhite = 0xFFFFFF, kYellow = 0x00FFFF, kPaleYellow = 0xC0FFFF, kBlack = 0;

using Livelli = std::array<std::int16_t, 5>;
using C = RecordingCalibrationView::Cella;
}  // namespace

// ---------------- levels and windows ----------------

TEST(AdvancedCalibrationLevels, LiveValuesFindTheirLevelWindowAndFinePosition)
{
    // The first three members are the input, minimo being the smallest margin a window may have.
    // The rest are the expected level, the window's two bounds and the fine position: 0 up to the
    // lower bound, 1 inside, 2 above the upper bound.
    struct Case {
        Livelli livelli;
        int live;
        int minimo;
        int livello, basso, alto, fine;
    };
    const Livelli map{40, 60, 80, 100, 100};
    const Livelli rpm{1500, 2500, 3500, 5000, 5000};
    // Windows of neighbouring levels overlap (30 to 52 and 48 to 72 for MAP), so the midpoint, not
    // the window, decides the level: 51 is still within level 1's window but belongs to level 2.
    // In the last row the midpoint is -0.5, which rounds to 0, so a live value of 0 sits on it and
    // stays in level 1.
    const Case cases[] = {
        // MAP: midpoints 50, 70, 90, 100; a value on a midpoint belongs to the lower level.
        {map, 0, 1, 1, 30, 52, 0},
        {map, 50, 1, 1, 30, 52, 1},
        {map, 51, 1, 2, 48, 72, 1},
        {map, 200, 1, 4, 94, 101, 2},
        // The fine position: on the lower bound outside, on the upper bound inside.
        {map, 30, 1, 1, 30, 52, 0},
        {map, 31, 1, 1, 30, 52, 1},
        {map, 101, 1, 4, 94, 101, 1},
        {map, 102, 1, 4, 94, 101, 2},
        // Midpoints are rounded halves to even: 42.5 gives 42, 43.5 gives 44.
        {{40, 45, 80, 100, 100}, 42, 1, 1, 32, 52, 1},
        {{40, 45, 80, 100, 100}, 43, 1, 2, 33, 62, 1},
        {{41, 46, 80, 100, 100}, 44, 1, 1, 32, 52, 1},
        {{41, 46, 80, 100, 100}, 45, 1, 2, 35, 62, 1},
        // RPM, smallest margin 10 (level 4's upper margin is 0 while entry 4 equals entry 3).
        {rpm, 1500, 10, 1, 1100, 2102, 1},
        {rpm, 2500, 10, 2, 1898, 3253, 1},
        {rpm, 3500, 10, 3, 2747, 3952, 1},
        {rpm, 5000, 10, 4, 4548, 5010, 1},
        // Equal levels: margins of 0 raised to the smallest.
        {{40, 60, 80, 80, 80}, 81, 1, 4, 79, 81, 1},
        {{1500, 2500, 3500, 3500, 3500}, 3505, 10, 4, 3490, 3510, 1},
        // Levels at the ends of 16 bits: worked out in 32 bits, no overflow.
        {{-32768, 32767, 32767, 32767, 32767}, 0, 1, 1, -32769, -13029, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.livelli[0] << "," << c.livelli[1] << " live " << c.live);
        // The window is worked out from the level just found, so an error here also shows up in
        // the bounds and the fine position below.
        const LivelloVivo v = livelloVivo(c.livelli, c.live);
        EXPECT_EQ(v.livello, c.livello);
        const FinestraLivello f = finestraLivello(c.livelli, v, c.live, c.minimo);
        EXPECT_EQ(f.basso, c.basso);
        EXPECT_EQ(f.alto, c.alto);
        EXPECT_EQ(f.fine, c.fine);
    }
}

// ---------------- the engine on a recording view ----------------

class AdvancedCalibrationTest : public ::testing::Test {
protected:
    AdvancedCalibrationTest()
    {
        // Members are built before this body runs, so the engine already exists when the context
        // receives its image. The image must be in place before the headers are drawn, because the
        // levels come from its breakpoints.
        t.ctx.image = &image;
        // Levels: MAP 40, 60, 80, 100 (map rows 3, 5, 7, 9), RPM 1500, 2500, 4000, 6000
        // (map columns 3, 5, 8, 11).
        image.VettIntervalliMap = {20, 30, 40, 50, 60, 70, 80, 90, 100};
        // The row and column numbers above count from 1: the third MAP breakpoint is 40 and the
        // eleventh RPM breakpoint is 6000.
        image.VettIntervalliRpm = {800, 1000, 1500, 2000, 2500, 3000, 3500, 4000, 4500, 5000, 6000};
        // This call also stores the levels that later polls compare with, so it comes before any
        // poll.
        engine.IntestazioniGriglia();
        engine.AzzeraCelle();
        // Drawing done during the set-up is dropped, so a test's log starts with its own events.
        view.log.clear();
        vivo(kCentro22);
    }

    // Row and column 1 of the grid hold the headers, so level n is drawn in row or column n + 1.
    // MAP 40 and RPM 1500 are both level 1, hence cell (2, 2).
    struct Punto {
        int map, rpm;
    };
    // Centres of the cells (2, 2) and (3, 3), and a point of cell (2, 2) below its MAP window.
    static constexpr Punto kCentro22{40, 1500};
    static constexpr Punto kCentro33{60, 2500};
    // MAP 25 is under the midpoint 50, so the level is still 1, but it is under the lower bound 30
    // as well. The cell stays the same while the point counts as unstable.
    static constexpr Punto kFuori22{25, 1500};

    // The one time value serves both fuels: it is stored as a petrol or a gas sample according to
    // the status word, where bit 0x0004 means gas. The multiplier is stored with gas samples only.
    void vivo(Punto p, int tbenz = 100, bool gas = false, std::int32_t molt = 16000)
    {
        image.SensValori[3] = p.map;
        image.SensValori[5] = p.rpm;
        image.SensValori[8] = tbenz;
        image.SensValori[10] = gas ? 0x4004 : 0x4000;
        image.SensValori[15] = molt;
    }
    void poll() { engine.PassoAcquisizioneAvanzata(); }
    CellaTaratura& cella(int r, int c) { return engine.cella(r, c); }
    ProgramState& st() { return t.ctx.state; }

    // Fills a point's samples of one fuel, positions 0..n-1.
    void campioni(CellaTaratura& p, bool gas, const std::vector<int>& valori, std::int32_t molt = 16000)
    {
        // Positions from n on keep their old content, and neither the state nor the sampling mark
        // is touched. Tests that need those set them themselves.
        for (std::size_t k = 0; k < valori.size(); ++k) {
            (gas ? p.CampioniGas : p.CampioniBenz)[k] = static_cast<std::int16_t>(valori[k]);
            if (gas) p.CampioniMolt[k] = molt;
        }
        (gas ? p.NumCampioniGas : p.NumCampioniBenz) = static_cast<std::int16_t>(valori.size());
    }

    // The order of declaration matters: the engine is built from the context and the view, so both
    // must come before it.
    TestContext t;
    EcuImage image;
    RecordingCalibrationView view;
    AdvancedCalibration engine{t.ctx, view};
};

TEST_F(AdvancedCalibrationTest, HeadersShowTheBreakpointsOfTheLevelRowsAndColumns)
{
    const AdvancedCalibrationData& d = engine.dati();
    // The fifth entry repeats the fourth, so the last level has no neighbour above and its upper
    // midpoint is the level itself.
    EXPECT_EQ(d.MapTaratura, (Livelli{40, 60, 80, 100, 100}));
    EXPECT_EQ(d.RpmTaratura, (Livelli{1500, 2500, 4000, 6000, 6000}));
    const std::map<RecordingCalibrationView::Cella, QString> headers{
        {{2, 1}, "40"},   {{3, 1}, "60"},   {{4, 1}, "80"},   {{5, 1}, "100"},
        {{1, 2}, "1500"}, {{1, 3}, "2500"}, {{1, 4}, "4000"}, {{1, 5}, "6000"}};
    for (const auto& [cell, text] : headers) {
        SCOPED_TRACE(testing::Message() << cell.first << "," << cell.second);
        EXPECT_EQ(view.text[cell], text);
        // Row headers get their alignment cell by cell. The column headers are covered by the
        // check of the fixed alignment at the end.
        if (cell.second == 1) {
            EXPECT_EQ(view.alignment[cell], 4);
        }
        // The high byte of these colours is blue, so 0xFF0000 is blue and 0x00FFFF is yellow.
        EXPECT_EQ(view.fore[cell], 0xFF0000u);
    }
    // The corner: centred and blue, no text.
    EXPECT_EQ(view.alignment[C(1, 1)], 4);
    EXPECT_EQ(view.fore[C(1, 1)], 0xFF0000u);
    // Counting proves that no text was ever written here. Indexing would add an empty entry and
    // could not tell the two apart.
    EXPECT_EQ(view.text.count(C(1, 1)), 0u);
    for (int c = 1; c <= 5; ++c) EXPECT_EQ(view.fixedAlignment[c], 4) << c;
}

TEST_F(AdvancedCalibrationTest, SamplingStartsAtTheThirdStablePollAndEndsWithTheMean)
{
    // Both cases must give the same counts. With 0, 0 no cell has been recorded yet, and the first
    // poll then counts as the first stable one, whereas a move from one real cell to another costs
    // an extra poll.
    struct Case {
        const char* name;
        std::int16_t riga, colonna;  // the cell recorded before Start
    };
    for (const Case c : {Case{"first run of the program", 0, 0}, Case{"cell recorded at Stop", 2, 2}}) {
        SCOPED_TRACE(c.name);
        cella(2, 2).azzera();
        // Reset leaves this mark alone, so the test does not rely on clearing the point to remove
        // it.
        cella(2, 2).InAcquisizione = false;
        st().ContaStabile = 0;
        st().RigaCellaAcq = c.riga;
        st().ColCellaAcq = c.colonna;
        engine.CmdStart_Click();
        view.log.clear();

        std::vector<int> conteggi;
        int primoSegno = 0;
        for (int p = 1; p <= 18; ++p) {
            // A different time at each poll lets the stored samples show which poll they came
            // from: sample 0 is 103, from poll 3.
            vivo(kCentro22, 100 + p);
            poll();
            conteggi.push_back(cella(2, 2).NumCampioniBenz);
            // The log is not cleared between polls, so the search stops once the sampling picture
            // has been found. Otherwise a later poll would overwrite the number of the first.
            if (!primoSegno)
                for (const auto& e : view.eventi("Picture"))
                    if (e.valore == static_cast<std::uint32_t>(ImmagineCella::Acquisizione)) primoSegno = p;
        }
        // The wait takes polls 1 and 2, polls 3 to 17 give the 15 samples, and poll 18 finds the
        // point full and adds nothing.
        EXPECT_EQ(conteggi, (std::vector<int>{0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 15}));
        EXPECT_EQ(primoSegno, 3);
        const CellaTaratura& p = cella(2, 2);
        EXPECT_EQ(p.CampioniBenz[0], 103);
        EXPECT_EQ(p.CampioniBenz[14], 117);
        // The array has room for one element more than polling uses: polls fill positions 0 to 14.
        // Position 15 is written by the immediate acquisition.
        EXPECT_EQ(p.CampioniBenz[15], 0);
        // The mean covers samples 1 to 14, here 104 to 117, and a half goes to the even neighbour.
        EXPECT_EQ(p.TbenzBenzMedio, 110);  // 1547 / 14 = 110.5
        // The state adds 1 for a gas mean and 2 for a petrol mean, so 3 means that both are there.
        EXPECT_EQ(p.Stato, 2);
        EXPECT_FALSE(p.InAcquisizione);
        EXPECT_EQ(p.NumCampioniGas, 0);
        EXPECT_EQ(view.picture[C(2, 2)], ImmagineCella::SoloBenz);
        // Start is ignored while an acquisition is running, so the next case needs this one ended.
        engine.CmdStop_Click();
    }
}

TEST_F(AdvancedCalibrationTest, APollOutsideTheWindowRestartsTheWaitAndANewCellWaitsThreePolls)
{
    engine.CmdStart_Click();
    struct Poll {
        Punto punto;
        int campioni22, campioni33;  // petrol samples after the poll
    };
    // Leaving the window costs the samples nothing but sets the wait back: polls 5 and 6 only
    // count, and poll 7 samples again. A new cell is slower, because poll 8 only records it with a
    // count of 0, and polls 9 to 11 then count to three.
    const Poll polls[] = {
        {kCentro22, 0, 0}, {kCentro22, 0, 0}, {kCentro22, 1, 0},
        {kFuori22, 1, 0},  // same cell, outside its window
        {kCentro22, 1, 0}, {kCentro22, 1, 0}, {kCentro22, 2, 0},
        {kCentro33, 2, 0},  // the poll that finds the new cell
        {kCentro33, 2, 0}, {kCentro33, 2, 0}, {kCentro33, 2, 1},
    };
    int n = 0;
    for (const Poll& p : polls) {
        SCOPED_TRACE(++n);
        vivo(p.punto);
        poll();
        EXPECT_EQ(cella(2, 2).NumCampioniBenz, p.campioni22);
        EXPECT_EQ(cella(3, 3).NumCampioniBenz, p.campioni33);
        if (n == 8) {
            // The cell left keeps its samples and is no longer being sampled.
            EXPECT_FALSE(cella(2, 2).InAcquisizione);
            EXPECT_EQ(st().RigaCellaAcq, 3);
            EXPECT_EQ(st().ColCellaAcq, 3);
            EXPECT_EQ(st().ContaStabile, 0);
        }
    }
    EXPECT_TRUE(cella(3, 3).InAcquisizione);
    // The value -1 stands for no mean. Two samples are not a full point, so leaving the cell does
    // not produce one.
    EXPECT_EQ(cella(2, 2).TbenzBenzMedio, -1);
}

TEST_F(AdvancedCalibrationTest, StartWithThePointStableInTheCellOfTheLastStopSamplesAtOnce)
{
    engine.CmdStart_Click();
    // Polls 3 and 4 sample, and the count of stable polls stays at 3 from then on.
    for (int p = 1; p <= 4; ++p) poll();
    ASSERT_EQ(cella(2, 2).NumCampioniBenz, 2);
    engine.CmdStop_Click();
    poll();  // not acquiring: the cursor moves, nothing is sampled
    EXPECT_EQ(cella(2, 2).NumCampioniBenz, 2);
    // Stop removes the mark only from points whose mean it takes. This one has 2 samples and keeps
    // both them and the mark.
    EXPECT_TRUE(cella(2, 2).InAcquisizione);
    EXPECT_EQ(st().ContaStabile, 3);

    // Start resets neither the count nor the recorded cell, so the first poll after it already
    // meets the condition and adds the third sample.
    engine.CmdStart_Click();
    vivo(kCentro22, 150);
    poll();
    EXPECT_EQ(cella(2, 2).NumCampioniBenz, 3);
    EXPECT_EQ(cella(2, 2).CampioniBenz[2], 150);
}

TEST_F(AdvancedCalibrationTest, FineCursorTurnsYellowThePollAfterTheCountReachedThree)
{
    struct Case {
        Punto quarto;     // the point of poll 4
        int riga, colonna;  // the fine cell it lands in
    };
    for (const Case c : {Case{kCentro22, 1, 1}, Case{kFuori22, 0, 1}}) {
        SCOPED_TRACE(c.riga);
        // The count outlives the first case, where it ends at 3. Without this reset the second
        // case would begin in yellow.
        st().ContaStabile = 0;
        std::vector<VbColor> colori;
        auto coloreNuovo = [&] { return view.eventi("FineBack").back().valore; };
        for (int p = 1; p <= 3; ++p) {
            vivo(kCentro22);
            poll();
            colori.push_back(coloreNuovo());
        }
        // The colour follows the count left by the poll before, not the one this poll reaches.
        // That is why poll 3 is still pale, and why a point that has just left the window is
        // yellow once: poll 4 still finds 3, then resets it, and poll 5 turns pale.
        vivo(c.quarto);
        view.log.clear();
        poll();
        // The cell marked by the previous poll goes black first, then the new one gets its colour.
        const auto fine = view.eventi("FineBack");
        // The old mark is cleared even if the cursor has not moved. The order matters then,
        // because black written last would wipe the new colour.
        ASSERT_EQ(fine.size(), 2u);
        EXPECT_EQ(fine[0], (RecordingCalibrationView::Evento{"FineBack", 1, 1, kBlack}));
        EXPECT_EQ(fine[1], (RecordingCalibrationView::Evento{"FineBack", c.riga, c.colonna, kYellow}));
        colori.push_back(coloreNuovo());
        poll();
        colori.push_back(coloreNuovo());
        const VbColor quinto = c.riga == 1 ? kYellow : kPaleYellow;  // the outer cell is yellow once
        EXPECT_EQ(colori, (std::vector<VbColor>{kPaleYellow, kPaleYellow, kPaleYellow, kYellow, quinto}));
    }
}

TEST_F(AdvancedCalibrationTest, TheLiveCellMovesWhiteThenYellowWithTheGridsEvents)
{
    poll();
    EXPECT_EQ(engine.XCellaAtt, 2);
    EXPECT_EQ(engine.YCellaAtt, 2);
    // The first poll placed the cursor, so what is recorded from here on belongs to the move
    // alone.
    view.log.clear();
    vivo(kCentro33, 100, true);
    poll();
    std::vector<RecordingCalibrationView::Evento> griglia;
    for (const auto& e : view.log)
        if (e.cosa == "LeaveCell" || e.cosa == "RowColChange" || e.cosa == "Back") griglia.push_back(e);
    using E = RecordingCalibrationView::Evento;
    // The column is changed before the row, and each change raises its own pair of grid events, so
    // the cursor passes through (2, 3). White is written before the old cell is left and yellow
    // once the new one is reached.
    const std::vector<E> expected{
        {"Back", 2, 2, kWhite},  {"LeaveCell", 2, 2, 0}, {"RowColChange", 2, 3, 0}, {"LeaveCell", 2, 3, 0},
        {"RowColChange", 3, 3, 0}, {"Back", 3, 3, kYellow}};
    EXPECT_EQ(griglia, expected);
    EXPECT_TRUE(view.ledGas);
    vivo(kCentro33, 100, false);
    poll();
    EXPECT_FALSE(view.ledGas);
}

TEST_F(AdvancedCalibrationTest, MeansLeaveOutTheFirstSampleAndRoundHalvesToEven)
{
    struct Case {
        const char* name;
        bool gas;
        std::vector<int> valori;  // positions 0..14
        int media;
    };
    const std::vector<int> eguali(15, 250);
    std::vector<int> primoDiverso(15, 250);
    // Counting this sample would give 4499 / 15, about 300, instead of 250.
    primoDiverso[0] = 999;
    std::vector<int> pari(15, 200), dispari(15, 201);
    // The two halves are needed together: always rounding up would turn 200.5 into 201, and
    // cutting off the fraction would turn 201.5 into 201.
    pari[9] = 207;     // 2807 / 14 = 200.5
    dispari[4] = 208;  // 2821 / 14 = 201.5
    const Case cases[] = {
        {"equal samples on gas", true, eguali, 250},
        {"equal samples on petrol", false, eguali, 250},
        {"sample 0 left out", false, primoDiverso, 250},
        {"200.5", true, pari, 200},
        {"201.5", false, dispari, 202},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CellaTaratura& p = cella(4, 4);
        p.azzera();
        campioni(p, c.gas, c.valori, 17000);
        // The fuel comes from the argument: the live status word says petrol throughout, yet the
        // gas cases still produce a gas mean.
        engine.MediaCella(4, 4, c.gas);
        EXPECT_EQ(c.gas ? p.TbenzGasMedio : p.TbenzBenzMedio, c.media);
        EXPECT_EQ(c.gas ? p.TbenzBenzMedio : p.TbenzGasMedio, -1);
        // A petrol mean leaves the multiplier at the 0 set by the clearing, since petrol samples
        // carry none.
        EXPECT_EQ(p.MoltMedio, c.gas ? 17000 : 0);
    }
}

TEST_F(AdvancedCalibrationTest, MeansAreTakenOnlyForFullPointsOfTheRunningFuel)
{
    // On petrol, a point with 15 gas samples and one with 14 petrol samples.
    campioni(cella(2, 3), true, std::vector<int>(15, 220));
    cella(2, 3).InAcquisizione = true;
    campioni(cella(4, 5), false, std::vector<int>(14, 200));
    cella(4, 5).InAcquisizione = true;
    campioni(cella(5, 2), false, std::vector<int>(15, 180));
    cella(5, 2).InAcquisizione = true;
    // Stop is ignored outside an acquisition, so the flag is set by hand to let it take the means.
    st().AcquisizioneInCorso = true;
    engine.CmdStop_Click();
    // This point is full, but of the fuel that is not running, so it keeps its samples and its
    // mark until the engine sees gas.
    EXPECT_EQ(cella(2, 3).TbenzGasMedio, -1);
    EXPECT_EQ(cella(2, 3).Stato, 0);
    EXPECT_TRUE(cella(2, 3).InAcquisizione);
    EXPECT_EQ(cella(4, 5).TbenzBenzMedio, -1);
    EXPECT_TRUE(cella(4, 5).InAcquisizione);
    EXPECT_EQ(cella(5, 2).TbenzBenzMedio, 180);
    EXPECT_EQ(cella(5, 2).Stato, 2);
    EXPECT_FALSE(cella(5, 2).InAcquisizione);
    // The same on gas.
    vivo(kCentro22, 100, true);
    // The means are requested directly here, because the acquisition has ended and Stop would do
    // nothing.
    engine.MediaAcquisizioni();
    EXPECT_EQ(cella(2, 3).TbenzGasMedio, 220);
    EXPECT_EQ(cella(2, 3).MoltMedio, 16000);
    EXPECT_EQ(cella(2, 3).Stato, 1);
}

TEST_F(AdvancedCalibrationTest, AFuelChangeInTheMiddleOfAPointFillsBothSets)
{
    engine.CmdStart_Click();
    for (int p = 1; p <= 10; ++p) {  // 8 petrol samples (polls 3..10)
        vivo(kCentro22, 200, false);
        poll();
    }
    // A change of fuel does not restart the wait. Poll 11 is already the first gas sample, so 15
    // polls are enough.
    for (int p = 11; p <= 25; ++p) {  // 15 gas samples, the mean at the last
        vivo(kCentro22, 220, true, 16000);
        poll();
    }
    const CellaTaratura& c = cella(2, 2);
    EXPECT_EQ(c.NumCampioniBenz, 8);
    EXPECT_EQ(c.NumCampioniGas, 15);
    EXPECT_EQ(c.Stato, 1);
    EXPECT_EQ(c.TbenzGasMedio, 220);
    // The petrol set resumes where it stopped: 8 samples plus the 7 of polls 26 to 32 make 15, and
    // the petrol mean joins the gas mean already taken.
    for (int p = 26; p <= 32; ++p) {
        vivo(kCentro22, 200, false);
        poll();
    }
    EXPECT_EQ(c.NumCampioniBenz, 15);
    EXPECT_EQ(c.Stato, 3);
    EXPECT_EQ(c.TbenzBenzMedio, 200);
    EXPECT_EQ(view.picture[C(2, 2)], ImmagineCella::GasBenz);
    EXPECT_EQ(view.pictureAlignment[C(2, 2)], 1);
}

TEST_F(AdvancedCalibrationTest, AcquisisciFillsTheRecordedCellWithTheLiveValues)
{
    engine.CmdStart_Click();
    // The button writes to the cell recorded by the last poll, so one poll has to come first.
    poll();  // records (2, 2), no sample yet
    ASSERT_EQ(st().RigaCellaAcq, 2);
    for (const int tbenz : {333, 444}) {  // the second over a full cell
        SCOPED_TRACE(tbenz);
        vivo(kCentro22, tbenz, true, tbenz * 50);
        view.log.clear();
        engine.ComAcqImmediata_Click();
        const CellaTaratura& c = cella(2, 2);
        EXPECT_EQ(c.NumCampioniGas, 15);
        // The button fills positions 1 to 15 and leaves 0 empty. The mean skips position 0 anyway,
        // so it equals the live value exactly.
        EXPECT_EQ(c.CampioniGas[0], 0);
        EXPECT_EQ(c.CampioniGas[15], tbenz);
        EXPECT_EQ(c.CampioniMolt[15], tbenz * 50);
        EXPECT_EQ(c.TbenzGasMedio, tbenz);
        EXPECT_EQ(c.MoltMedio, tbenz * 50);
        EXPECT_EQ(c.Stato, 1);
        // The count is still that of the single poll: the button neither advances nor restarts the
        // wait.
        EXPECT_EQ(st().ContaStabile, 1);
        for (const auto& e : view.eventi("Picture"))
            EXPECT_NE(e.valore, static_cast<std::uint32_t>(ImmagineCella::Acquisizione));
    }
}

TEST_F(AdvancedCalibrationTest, AcquisisciBeforeAnyPollFillsOnlyTheElementOutsideTheGrid)
{
    engine.CmdStart_Click();
    vivo(kCentro22, 250, false);
    engine.ComAcqImmediata_Click();
    // With no poll yet, the recorded cell is still (0, 0). That element exists in the array but
    // has no place among the points of the grid.
    EXPECT_EQ(cella(0, 0).NumCampioniBenz, 15);
    EXPECT_EQ(cella(0, 0).CampioniBenz[15], 250);
    for (int r = 1; r <= 5; ++r)
        for (int c = 1; c <= 5; ++c) {
            EXPECT_EQ(cella(r, c).NumCampioniBenz, 0) << r << "," << c;
            EXPECT_EQ(cella(r, c).Stato, 0) << r << "," << c;
        }
    // Outside an acquisition nothing happens.
    engine.CmdStop_Click();
    cella(0, 0).azzera();
    engine.ComAcqImmediata_Click();
    EXPECT_EQ(cella(0, 0).NumCampioniBenz, 0);
}

TEST_F(AdvancedCalibrationTest, UnusableLiveValuesSkipThePoll)
{
    struct Case {
        const char* name;
        int map, rpm, tbenz;
        std::int32_t status, molt;
        bool skipped;
        int campioni;  // samples taken
    };
    // A value is unusable if it is -1, the mark of a failed reading, or does not fit 16 bits, such
    // as 40000. The multiplier counts only on gas, so its failure on petrol still allows a sample.
    // MAP 32767 is the largest value accepted: it selects the last level, a new cell, hence no
    // sample.
    const Case cases[] = {
        {"MAP 40000", 40000, 1500, 100, 0, 16000, true, 0},
        {"RPM 40000", 40, 40000, 100, 0, 16000, true, 0},
        {"petrol time 40000", 40, 1500, 40000, 0, 16000, true, 0},
        {"MAP failed", -1, 1500, 100, 0, 16000, true, 0},
        {"RPM failed", 40, -1, 100, 0, 16000, true, 0},
        {"petrol time failed", 40, 1500, -1, 0, 16000, true, 0},
        {"status word failed", 40, 1500, 100, -1, 16000, true, 0},
        {"multiplier failed on gas", 40, 1500, 100, 4, -1, true, 0},
        {"multiplier failed on petrol", 40, 1500, 100, 0, -1, false, 1},
        {"MAP 32767: another cell", 32767, 1500, 100, 0, 16000, false, 0},
    };
    // The sum runs over the whole array, including the elements outside the grid, so a sample
    // stored in the wrong place would be noticed too.
    auto contaCampioni = [&] {
        int n = 0;
        for (const auto& riga : engine.dati().CelleTaratura)
            for (const CellaTaratura& p : riga) n += p.NumCampioniBenz + p.NumCampioniGas;
        return n;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (auto& riga : engine.dati().CelleTaratura)
            for (CellaTaratura& p : riga) p.azzera();
        st().AcquisizioneInCorso = true;
        st().ContaStabile = 0;
        vivo(kCentro22);
        poll();  // the cursor on (2, 2), no sample yet
        // With the count forced to 3, a usable poll in this cell samples at once. Otherwise a
        // result of 0 samples would not show that the values were refused.
        st().ContaStabile = 3;
        view.log.clear();
        const int ledCalls = view.ledCalls;
        image.SensValori[3] = c.map;
        image.SensValori[5] = c.rpm;
        image.SensValori[8] = c.tbenz;
        image.SensValori[10] = c.status;
        image.SensValori[15] = c.molt;
        poll();
        EXPECT_EQ(contaCampioni(), c.campioni);
        if (c.skipped) {
            EXPECT_TRUE(view.log.empty());
            EXPECT_EQ(view.ledCalls, ledCalls);
            // A skipped poll draws nothing and leaves the gas light alone, but it does break the
            // stability, so the wait starts again.
            EXPECT_EQ(st().ContaStabile, 0);
            engine.ComAcqImmediata_Click();  // nothing with such values either
            EXPECT_EQ(contaCampioni(), 0);
        } else {
            EXPECT_EQ(view.ledCalls, ledCalls + 1);
            EXPECT_FALSE(view.eventi("Back").empty());
        }
    }
}

TEST_F(AdvancedCalibrationTest, StartAndStopSetTheButtonsAndTheStatusLine)
{
    // Set to true beforehand so that the check after Start proves it was cleared, not that it was
    // false all along.
    engine.MappaApplicata = true;
    engine.CmdStop_Click();  // outside an acquisition: ignored
    EXPECT_TRUE(view.pulsanti.empty());
    engine.CmdStart_Click();
    EXPECT_TRUE(st().AcquisizioneInCorso);
    EXPECT_FALSE(engine.MappaApplicata);
    EXPECT_EQ(view.labelRid, t.ctx.languageText("frmTaraturaAvanzataLabelAcquisizioneInCorso"));
    // Without this check, a missing text would be empty on both sides of the comparison and still
    // pass.
    EXPECT_FALSE(view.labelRid.isEmpty());
    EXPECT_TRUE(view.labelRidVisible);
    ASSERT_EQ(view.pulsanti.size(), 1u);
    EXPECT_EQ(view.pulsanti.back(), (StatoPulsanti{false, true, false, false, false, true, std::nullopt}));
    engine.CmdStart_Click();  // again: ignored
    EXPECT_EQ(view.pulsanti.size(), 1u);
    engine.CmdStop_Click();
    EXPECT_FALSE(st().AcquisizioneInCorso);
    EXPECT_TRUE(view.labelRid.isEmpty());
    EXPECT_FALSE(view.labelRidVisible);
    EXPECT_EQ(view.pulsanti.back(), (StatoPulsanti{true, false, true, true, true, false, std::nullopt}));
    // Reset clears the points but not the mark of a point left half-sampled.
    campioni(cella(3, 4), false, std::vector<int>(15, 190));
    cella(3, 4).Stato = 2;
    cella(3, 4).InAcquisizione = true;
    cella(3, 4).Pendenza = 1.5f;
    engine.CmdReset_Click();
    EXPECT_EQ(cella(3, 4).NumCampioniBenz, 0);
    EXPECT_EQ(cella(3, 4).CampioniBenz[5], 0);
    EXPECT_EQ(cella(3, 4).Stato, 0);
    EXPECT_TRUE(cella(3, 4).InAcquisizione);
    EXPECT_EQ(cella(3, 4).Pendenza, 1.5f);
    EXPECT_EQ(view.pulsanti.back(), (StatoPulsanti{true, false, true, false, false, false, false}));
}

TEST_F(AdvancedCalibrationTest, ResetAndResetCellClearOnlyOutsideAnAcquisition)
{
    struct Case {
        const char* name;
        bool acquisizione;
        bool soloCella;  // "Reset Ce&lla" on the grid's current cell (3, 4), else "&Reset"
        int campioni34, campioni52;  // petrol samples left
    };
    const Case cases[] = {
        {"Reset", false, false, 0, 0},
        {"Reset during an acquisition", true, false, 15, 15},
        {"Reset cell", false, true, 0, 15},
        {"Reset cell during an acquisition", true, true, 15, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both points are filled again for each case, since an earlier case may have cleared them.
        // The second one shows whether a clearing reached beyond the current cell.
        for (CellaTaratura* p : {&cella(3, 4), &cella(5, 2)}) {
            campioni(*p, false, std::vector<int>(15, 190));
            p->TbenzBenzMedio = 190;
            p->MoltTeorico = 17000;
            p->Stato = 2;
        }
        st().AcquisizioneInCorso = c.acquisizione;
        // Reset cell takes its target from the view's current cell, not from the cell recorded by
        // the polls.
        view.setRow(3);
        view.setCol(4);
        view.pulsanti.clear();
        // Emptied so that a text found afterwards can only come from a redraw made by this case.
        view.text.clear();
        if (c.soloCella) engine.CmdResetCella_Click();
        else engine.CmdReset_Click();
        EXPECT_EQ(cella(3, 4).NumCampioniBenz, c.campioni34);
        EXPECT_EQ(cella(5, 2).NumCampioniBenz, c.campioni52);
        const bool azzerata = c.campioni34 == 0;
        EXPECT_EQ(cella(3, 4).TbenzBenzMedio, azzerata ? -1 : 190);
        EXPECT_EQ(cella(3, 4).MoltTeorico, azzerata ? 0 : 17000);
        EXPECT_EQ(cella(3, 4).Stato, azzerata ? 0 : 2);
        // A clearing redraws the grid and keeps its current cell; only Reset sets the buttons.
        EXPECT_EQ(view.text.count(C(3, 4)), azzerata ? 1u : 0u);
        if (azzerata) {
            // In state 0 both times are left out, but the separators and the two multipliers, now
            // 0, are still written.
            EXPECT_EQ(view.text[C(3, 4)], QStringLiteral("#0") + QChar(13) + QStringLiteral(" ! 0"));
        }
        EXPECT_EQ(view.row, 3);
        EXPECT_EQ(view.col, 4);
        EXPECT_EQ(view.pulsanti.size(), azzerata && !c.soloCella ? 1u : 0u);
    }
}

TEST_F(AdvancedCalibrationTest, RedrawGivesEachStateItsPictureAndPutsTheCurrentCellBack)
{
    struct Case {
        int riga, colonna;
        std::int16_t stato;
        ImmagineCella immagine;
        int allineamento;  // -1: not set
    };
    // States 0 and 4 have no picture, and the picture's alignment is then not set at all. The text
    // alignment is the same for all five.
    const Case cases[] = {
        {2, 2, 3, ImmagineCella::GasBenz, 1},
        {2, 3, 2, ImmagineCella::SoloBenz, 0},
        {3, 2, 1, ImmagineCella::SoloGas, 2},
        {4, 4, 0, ImmagineCella::Nessuna, -1},
        {5, 5, 4, ImmagineCella::Nessuna, -1},
    };
    for (const Case& c : cases) cella(c.riga, c.colonna).Stato = c.stato;
    view.setRow(4);
    view.setCol(3);
    // An alignment left from earlier drawing would hide whether the redraw wrote one for the cells
    // without a picture.
    view.pictureAlignment.clear();
    engine.RinfrescaGriglia();
    EXPECT_EQ(view.row, 4);
    EXPECT_EQ(view.col, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.riga << "," << c.colonna);
        EXPECT_EQ(view.picture[C(c.riga, c.colonna)], c.immagine);
        EXPECT_EQ(view.alignment[C(c.riga, c.colonna)], 6);
        if (c.allineamento >= 0) {
            EXPECT_EQ(view.pictureAlignment[C(c.riga, c.colonna)], c.allineamento);
        } else {
            EXPECT_EQ(view.pictureAlignment.count(C(c.riga, c.colonna)), 0u);
        }
    }
}

// ---------------- cell texts under both decimal separators ----------------

class CellTextTest : public ::testing::TestWithParam<QLocale> {};

TEST_P(CellTextTest, TextsShowTimesAndMultipliersByState)
{
    // The locale must be set before the table is built, because the expected texts and the
    // separator test below already depend on it.
    LocaleScope locale(GetParam());
    struct Case {
        std::int16_t stato;
        std::int16_t benz, gas;
        float unita;
        bool norm;
        QString testo;
    };
    const bool comma = QLocale().decimalPoint() == QLatin1Char(',');
    const QString cr(QChar(13));
    // A time is the mean multiplied by the unit, divided by 1000 and shown with two decimals: 200
    // x 16 gives 3.20, and 3 x 5.3333 gives 0.016, shown as 0.02. A mean appears only if the state
    // includes its fuel, even when a value is stored. The row with 20000 also checks the thousands
    // separator.
    const Case cases[] = {
        {3, 200, 220, 16.0f, false, localNumber("3.20") + "#1100" + cr + localNumber("3.52") + " ! 1000"},
        {2, 200, 220, 16.0f, false, localNumber("3.20") + "#1100" + cr + " ! 1000"},
        {1, 200, 220, 16.0f, false, "#1100" + cr + localNumber("3.52") + " ! 1000"},
        {0, 200, 220, 16.0f, false, "#1100" + cr + " ! 1000"},
        {4, 200, 220, 16.0f, false, "#1100" + cr + " ! 1000"},
        {3, 200, 220, 16.0f, true, localNumber("3.20") + "#17600" + cr + localNumber("3.52") + " ! 16000"},
        {2, 20000, -1, 100.0f, false, QString(comma ? "2.000,00" : "2,000.00") + "#1100" + cr + " ! 1000"},
        {1, -1, 3, 5.3333f, false, "#1100" + cr + localNumber("0.02") + " ! 1000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.testo.toStdString());
        CellaTaratura p;
        p.Stato = c.stato;
        p.TbenzBenzMedio = c.benz;
        p.TbenzGasMedio = c.gas;
        // Without the norm flag the multipliers are shown divided by 16, so 17600 becomes 1100 and
        // 16000 becomes 1000. With it they appear as stored.
        p.MoltTeorico = 17600;
        p.MoltMedio = 16000;
        EXPECT_EQ(testoCellaTaratura(p, c.unita, c.norm), c.testo);
    }
}

// The same table runs once for each locale in the list, so a number formatted with a fixed
// separator would fail in one of them.
INSTANTIATE_TEST_SUITE_P(Locales, CellTextTest, ::testing::ValuesIn(bothDecimalLocales()), decimalLocaleName);

}  // namespace velmaro::test
