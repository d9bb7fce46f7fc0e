// The test-jig check: each of the nine rows against its limits (inside, on either
// limit, outside), empty boxes, texts in the user's locale, and frozen values.
#include "core/ProgramState.h"
#include "main_window/JigCheck.h"
#include "support/LocaleScope.h"

#include <gtest/gtest.h>

namespace velmaro::test {

namespace {
// Gives ValutaJig a set of limits, one text per row and a flag for live values, then checks the
// overall verdict and the result of each row. The limits here and the texts of buoni fit each
// other row by row, so a test starts from a passing set and changes just what it is about. The
// texts are read in the current locale, so each test sets its locale before the call and keeps it
// until the end.
ProgramState limitiDiProva()
{
    ProgramState s;
    s.LimInfJigRpm = 700, s.LimSupJigRpm = 900;
    s.LimInfJigTBenz = 2, s.LimSupJigTBenz = 4;
    s.LimInfJigTGas = 3, s.LimSupJigTGas = 5;
    s.LimInfJigTRid = 60, s.LimSupJigTRid = 90;
    s.LimInfJigTRail = 20, s.LimSupJigTRail = 50;
    s.LimInfJigPRail = 100, s.LimSupJigPRail = 200;
    // As floats these limits lie slightly inside the decimal ones: 0.1f is a little above 0.1 and
    // 0.9f a little below 0.9. The cases "0,1" and "0,9" must still pass, so comparing a text read
    // as double with the widened float would fail both.
    s.LimInfJigLambda = 0.1f, s.LimSupJigLambda = 0.9f;
    s.LimInfJigLevel = 1, s.LimSupJigLevel = 4;
    s.LimInfJigMap = 30, s.LimSupJigMap = 60;
    return s;
}

// Values inside every range, in the Italian locale (decimal comma).
std::array<QString, NumControlliJig> buoni()
{
    // The order is the row index used by the tests: 0 is checked against the Rpm limits, 6 against
    // Lambda, 8 against Map.
    return {"800", "3,2", "4", "75", "35", "150", "0,45", "2", "45"};
}

struct CasoRiga {
    int row;
    QString text;
    bool passes;
};
}  // namespace

class JigRowCase : public ::testing::TestWithParam<CasoRiga> {};

TEST_P(JigRowCase, OnlyThatRowDecides)
{
    LocaleScope italian(QLocale(QLocale::Italian, QLocale::Italy));
    const CasoRiga c = GetParam();
    auto testi = buoni();
    testi[c.row] = c.text;
    const EsitoJig e = ValutaJig(limitiDiProva(), testi, true);
    EXPECT_EQ(e.ok, c.passes);
    for (int i = 0; i < NumControlliJig; ++i) {
        // Rows other than the changed one must pass in every case. For {4, "-5", false} row 4 is
        // expected to fail and the other eight to pass.
        const EsitoRiga atteso = i != c.row || c.passes ? EsitoRiga::Passa : EsitoRiga::Fallisce;
        EXPECT_EQ(e.righe[i], atteso) << "row " << i;
    }
}

// Values on a limit pass, so the ranges are closed at both ends. A text that is no number, "abc",
// counts as a failed row, whereas an empty box leaves its row unchanged.
INSTANTIATE_TEST_SUITE_P(
    NineChecks, JigRowCase,
    ::testing::Values(CasoRiga{0, "700", true}, CasoRiga{0, "900", true}, CasoRiga{0, "699", false},
                      CasoRiga{0, "901", false}, CasoRiga{1, "2", true}, CasoRiga{1, "4", true},
                      CasoRiga{1, "1,99", false}, CasoRiga{1, "4,01", false}, CasoRiga{2, "3", true},
                      CasoRiga{2, "5,5", false}, CasoRiga{3, "60", true}, CasoRiga{3, "91", false},
                      CasoRiga{4, "50", true}, CasoRiga{4, "-5", false}, CasoRiga{5, "100", true},
                      CasoRiga{5, "99", false}, CasoRiga{6, "0,1", true}, CasoRiga{6, "0,9", true},
                      CasoRiga{6, "0,91", false}, CasoRiga{6, "0,09", false}, CasoRiga{7, "1", true},
                      CasoRiga{7, "0", false}, CasoRiga{8, "60", true}, CasoRiga{8, "61", false},
                      CasoRiga{8, "abc", false}));

TEST(JigCheck, EmptyBoxFailsAndKeepsItsLabelWhileLaterRowsStillRun)
{
    LocaleScope italian(QLocale(QLocale::Italian, QLocale::Italy));
    auto testi = buoni();
    testi[0].clear();
    // Above the upper limit of 60, to show that the rows after the empty one are still judged.
    testi[8] = "99";
    const EsitoJig e = ValutaJig(limitiDiProva(), testi, true);
    EXPECT_FALSE(e.ok);
    EXPECT_EQ(e.righe[0], EsitoRiga::Invariato);
    EXPECT_EQ(e.righe[1], EsitoRiga::Passa);
    EXPECT_EQ(e.righe[8], EsitoRiga::Fallisce);

    std::array<QString, NumControlliJig> vuoti;
    const EsitoJig nessuno = ValutaJig(limitiDiProva(), vuoti, true);
    EXPECT_FALSE(nessuno.ok);
}

TEST(JigCheck, FrozenValuesNeverPass)
{
    LocaleScope italian(QLocale(QLocale::Italian, QLocale::Italy));
    const EsitoJig vivo = ValutaJig(limitiDiProva(), buoni(), true);
    EXPECT_TRUE(vivo.ok);
    // The same texts that have just passed: with the flag false every row fails, whatever its
    // value.
    const EsitoJig fermo = ValutaJig(limitiDiProva(), buoni(), false);
    EXPECT_FALSE(fermo.ok);
    for (EsitoRiga r : fermo.righe) EXPECT_EQ(r, EsitoRiga::Fallisce);
}

TEST(JigCheck, LowerLimitAboveUpperFailsEveryValue)
{
    LocaleScope italian(QLocale(QLocale::Italian, QLocale::Italy));
    ProgramState s = limitiDiProva();
    // With the limits crossed, 800 is below 900 and above 700, so it fails on both sides; the
    // limits are not put in order first.
    s.LimInfJigRpm = 900, s.LimSupJigRpm = 700;
    const EsitoJig e = ValutaJig(s, buoni(), true);
    EXPECT_FALSE(e.ok);
    EXPECT_EQ(e.righe[0], EsitoRiga::Fallisce);
}

TEST(JigCheck, EnglishLocaleReadsTheDecimalPoint)
{
    LocaleScope english(QLocale(QLocale::English, QLocale::UnitedStates));
    auto testi = buoni();
    // Only rows 1 and 6 hold a fraction; the whole numbers in the other rows read the same in both
    // locales.
    testi[1] = "3.2";
    testi[6] = "0.45";
    EXPECT_TRUE(ValutaJig(limitiDiProva(), testi, true).ok);
}

}  // namespace velmaro::test
