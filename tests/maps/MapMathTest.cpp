// The map editor's arithmetic: petrol-time tick, K as a percentage, the live-cell search,
// the fine band, the suggestion and the version tests.
#include <gtest/gtest.h>

#include "core/GeneralFunction.h"
#include "maps/MapMath.h"
#include "support/LocaleScope.h"
#include "support/QStringPrinter.h"

using namespace velmaro;
using velmaro::test::localNumber;

namespace {

const std::int16_t kMapBp[9] = {20, 30, 40, 50, 60, 70, 80, 90, 100};

}  // namespace

TEST(PetrolTimeTick, CellValueGivesTheTickAndTheShownTime)
{
    EXPECT_EQ(UnitaTbenzDaValore(0), 16.0f);
    EXPECT_EQ(UnitaTbenzDaValore(-1), 16.0f);  // a failed read
    EXPECT_EQ(UnitaTbenzDaValore(5), 5.3333f);
    EXPECT_EQ(UnitaTbenzDaValore(4), 4.0f);
    EXPECT_EQ(TestoTbenz(150, UnitaTbenzDaValore(-1)), localNumber("2.40"));
    EXPECT_EQ(TestoTbenz(150, UnitaTbenzDaValore(5)), localNumber("0.80"));
    EXPECT_EQ(Cella20DaValore(0), 1);
    EXPECT_EQ(Cella20DaValore(-1), 1);
    EXPECT_EQ(Cella20DaValore(7), 7);
}

TEST(CalibrationConstant, PercentageAndRange)
{
    struct Case { std::int32_t k, kTar; int value, min, max; };
    const Case cases[] = {
        {8400, 8000, 5, -50, 700},
        {402, 400, 0, 900, 15900},    // 0.5 goes to the even neighbour
        {406, 400, 2, 900, 15900},    // 1.5 goes to 2
        {24000, 4000, 500, 0, 1500},  // beyond the design range of -25..400
        {16000, 16000, 0, -75, 300},
    };
    for (const Case& c : cases) {
        const auto p = CalcolaPercentualeK(c.k, c.kTar);
        ASSERT_TRUE(p) << c.k;
        EXPECT_EQ(p->valore, c.value) << c.k << "/" << c.kTar;
        EXPECT_EQ(p->minimo, c.min) << c.k << "/" << c.kTar;
        EXPECT_EQ(p->massimo, c.max) << c.k << "/" << c.kTar;
    }
    EXPECT_FALSE(CalcolaPercentualeK(8400, 0));
}

TEST(CursorSearch, MidPointsAndIndices)
{
    const RisultatoCursore r = IndiceCursore(kMapBp, 9, 44);
    EXPECT_EQ(r.medi, (std::vector<int>{25, 35, 45, 55, 65, 75, 85, 95, 105}));
    struct Case { int v, index; };
    for (const Case c : {Case{44, 2}, {45, 2}, {46, 3}, {10, 1}, {24, 1}, {26, 1}, {250, 8}, {95, 7}, {96, 8}, {-1, 1}})
        EXPECT_EQ(IndiceCursore(kMapBp, 9, c.v).indice, c.index) << c.v;
}

TEST(CursorSearch, MidPointsRoundHalfToEven)
{
    const std::int16_t a[2] = {1000, 1001};
    const std::int16_t b[2] = {1001, 1002};
    EXPECT_EQ(IndiceCursore(a, 2, 0).medio(1), 1000);
    EXPECT_EQ(IndiceCursore(b, 2, 0).medio(1), 1002);
    // Breakpoints whose difference leaves 16 bits do not stop the search.
    const std::int16_t wide[3] = {-32000, 32000, -32000};
    EXPECT_EQ(IndiceCursore(wide, 3, 0).indice, 1);
}

TEST(FineCursor, BandAroundTheCursorBreakpoint)
{
    // Row 2: d = (45 - 35) / 20 = 0.5 -> 0 -> raised to 1; band 39..41.
    const RisultatoCursore r = IndiceCursore(kMapBp, 9, 40);
    ASSERT_EQ(r.indice, 2);
    for (const auto& [v, pos] : {std::pair{38, 0}, {39, 0}, {40, 1}, {41, 1}, {42, 2}})
        EXPECT_EQ(PosizioneFine(r, kMapBp, v, 1), pos) << v;

    // RPM breakpoints 1000 apart: d = 50; 100 apart: d = 5, raised to 10.
    const std::int16_t rpm1000[11] = {0, 1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000};
    const RisultatoCursore c = IndiceCursore(rpm1000, 11, 3000);
    ASSERT_EQ(c.indice, 3);
    EXPECT_EQ(PosizioneFine(c, rpm1000, 2950, 10), 0);
    EXPECT_EQ(PosizioneFine(c, rpm1000, 2951, 10), 1);
    EXPECT_EQ(PosizioneFine(c, rpm1000, 3050, 10), 1);
    EXPECT_EQ(PosizioneFine(c, rpm1000, 3051, 10), 2);
    const std::int16_t rpm100[11] = {0, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000};
    const RisultatoCursore s = IndiceCursore(rpm100, 11, 300);
    EXPECT_EQ(PosizioneFine(s, rpm100, 290, 10), 0);
    EXPECT_EQ(PosizioneFine(s, rpm100, 291, 10), 1);
    EXPECT_EQ(PosizioneFine(s, rpm100, 311, 10), 2);

    // The last row takes its width from the extrapolated mid-point: (105 - 95) / 20 -> 1.
    const std::int16_t steep[9] = {0, 10, 20, 30, 40, 50, 60, 70, 200};
    const RisultatoCursore last = IndiceCursore(steep, 9, 199);
    ASSERT_EQ(last.indice, 8);
    // m(8) = 135, m(9) = 265: d = 130 / 20 = 6.5 -> 6; band 194..206.
    EXPECT_EQ(PosizioneFine(last, steep, 194, 1), 0);
    EXPECT_EQ(PosizioneFine(last, steep, 195, 1), 1);
    EXPECT_EQ(PosizioneFine(last, steep, 206, 1), 1);
    EXPECT_EQ(PosizioneFine(last, steep, 207, 1), 2);
}

TEST(FineCursor, LiveValuesBeyondSixteenBitsStopAtTheEnds)
{
    EXPECT_EQ(ValoreAsse(70000), 32767);
    EXPECT_EQ(ValoreAsse(-70000), -32768);
    EXPECT_EQ(ValoreAsse(-1), -1);
}

TEST(Suggestion, ScalesTheMultiplierByMeasuredOverTarget)
{
    EXPECT_EQ(SuggerimentoEcu(3300, 16000, 3000), 17600);
    EXPECT_EQ(MoltDaEcu(SuggerimentoEcu(3300, 16000, 3000), false), 1100);
    EXPECT_EQ(SuggerimentoEcu(3300, 16000, 0), 0);
    EXPECT_EQ(SuggerimentoEcu(3300, 16000, -5), 0);
    EXPECT_EQ(SuggerimentoEcu(5, 1, 2), 2);  // 2.5 to the even neighbour
    EXPECT_EQ(SuggerimentoEcu(7, 1, 2), 4);  // 3.5
    EXPECT_EQ(SuggerimentoEcu(2000000000, 65535, 1), 0);  // beyond 32 bits
}

TEST(VersionTests, HistoryButtonAndHandEditMark)
{
    auto word = [](int major, int minor) { return ((major + 10) << 5) | minor; };
    EXPECT_FALSE(VersioneConStoria(word(1, 4)));
    EXPECT_TRUE(VersioneConStoria(word(1, 5)));
    EXPECT_TRUE(VersioneConStoria(word(2, 0)));
    EXPECT_FALSE(VersioneConStoria(word(0, 20)));
    // Only a word the ECU can have sent: a failed read (-1) or one beyond the 2-byte
    // cell tells nothing, whatever its low bits would decode to.
    struct Row { std::int32_t word; bool history; };
    const Row rows[] = {{-1, false}, {65536, false}, {0x10000 | 0x180, false}, {0x165, true}, {0x180, true},
                        {0x184, true}};  // 1.05, 2.00, 2.04 (minor below 5 from major 2 on)
    for (const Row& r : rows) EXPECT_EQ(VersioneConStoria(r.word), r.history) << std::hex << r.word;

    EXPECT_TRUE(VersioneScriveMarcatura(word(1, 8)));
    EXPECT_FALSE(VersioneScriveMarcatura(word(1, 7)));
    EXPECT_FALSE(VersioneScriveMarcatura(word(2, 5)));  // the two tests are separate
    EXPECT_FALSE(VersioneScriveMarcatura(word(0, 9)));
    EXPECT_TRUE(VersioneScriveMarcatura(word(2, 22) | 0x1000));  // the family bit does not matter
    EXPECT_FALSE(VersioneScriveMarcatura(-1));  // a failed read of the version: no mark is written
}
