// The display and entry rules of the general-parameter table, entry by entry.
#include <gtest/gtest.h>

#include "main_window/ParamRules.h"
#include "support/LocaleScope.h"
#include "support/QStringPrinter.h"

using namespace velmaro;
using namespace velmaro::param;

namespace {

// Checks the pure conversions between the raw cell values of the parameter table and what its
// boxes, combos and ticks show, with no ECU and no table object involved. Text entries pass
// through two helpers, one turning typed text into a stored value and one turning a stored value
// into text, so a case can be followed in both directions. An empty optional means that an input
// is refused or that a control stays as it is, while -1 as a selection clears a combo. The later
// tests cover the RPM steps, the combo selections and the injector types with the commands built
// from their constants.
constexpr int Cil4 = 40, Cil8 = 80;
constexpr float U53 = 5.3333f;

// The width limits what an entry accepts: entry 11 takes 255 but refuses 300, which needs a second
// byte. An entry missing from the one-byte cases is tested as two bytes wide.
int widthOf(int entry)
{
    // The widths of the text-box entries' cells.
    switch (entry) {
    case 0: case 11: return 1;
    default: return 2;
    }
}

// Looks up the rule of the entry and converts the text with it; std::nullopt means the text is
// refused. The entry must be one that has a text box. The defaults, 4 cylinders and u = 16, leave
// the time scaling out of the result.
std::optional<std::int32_t> enter(int entry, const QString& text, int tipoEcu = Cil4, float u = 16.0f)
{
    const VoceTesto* v = vocePerEntry(entry);
    EXPECT_NE(v, nullptr) << entry;
    return valoreInserito(*v, text, tipoEcu, u, widthOf(entry));
}

// The way back from enter(): raw value to text. The entry must have a text box, because the
// looked-up rule is dereferenced at once.
QString show(int entry, std::int32_t value, int tipoEcu = Cil4, float u = 16.0f)
{
    return testoMostrato(*vocePerEntry(entry), value, tipoEcu, u);
}

}  // namespace

TEST(ParamRules, TimeUnitFromCell399)
{
    struct Case { double read; float u; };
    // Zero, -1 and 4294967295, which is -1 read as an unsigned 32-bit number, all fall back to 16,
    // so a missing unit leaves the values unscaled.
    const Case cases[] = {{5, 5.3333f}, {0, 16}, {-1, 16}, {8, 8}, {16, 16}, {4294967295.0, 16}};
    for (const Case& c : cases) EXPECT_EQ(unitaTempo(c.read), c.u) << c.read;
    // The unit is the rounded constant 5.3333f, not the exact third. Products therefore land just
    // beside whole numbers, and the conversions have to round instead of truncating.
    EXPECT_NE(unitaTempo(5), 16.0f / 3.0f);
}

TEST(ParamRules, NewSoftwareComparesMinorAndMajorSeparately)
{
    // The minor number fills the low five bits and the major number, plus 10, sits above them:
    // 2.20 gives (12 << 5) | 20 = 404.
    auto word = [](int major, int minor) { return ((major + 10) << 5) | minor; };
    struct Case { int major, minor; bool nuovo; };
    // Both parts must reach their minimum, major 2 and minor 20. So 3.5 is not new although it is
    // above 2.20 as a whole, and 1.31 fails on its major number.
    const Case cases[] = {{2, 20, true}, {2, 19, false}, {1, 31, false}, {3, 5, false}, {3, 25, true}, {2, 22, true}};
    for (const Case& c : cases) EXPECT_EQ(nuovoSoftware(word(c.major, c.minor)), c.nuovo) << c.major << "." << c.minor;
    EXPECT_TRUE(nuovoSoftware(word(2, 22) | 0x1000));  // the family bit does not count
    // With every bit set, -1 would yield a minor number of 31, so it has to be ruled out before
    // the fields are compared.
    EXPECT_FALSE(nuovoSoftware(-1));  // a failed read of the version word is no version at all
}

// Every entry with a text box: what the image value shows and what a typed text stores.
TEST(ParamRules, TextEntriesShowAndStoreByTheirRule)
{
    struct Case { int entry; std::int32_t value; const char* shown; };
    // Entry 0 is shown in binary, entry 16 as the stored value minus 273 (308 gives 35), and entry
    // 23 as a signed 16-bit number (65535 gives -1). The same 65535 in entry 19 stays unsigned.
    const Case shown[] = {
        {0, 5, "101"}, {0, 0, "0"}, {0, 255, "11111111"},
        {11, 300, "300"}, {15, 5, "5"}, {16, 308, "35"}, {16, 263, "-10"}, {17, 1800, "1800"},
        {19, 65535, "65535"}, {20, 100, "100"}, {21, 800, "800"}, {22, 18, "18"},
        {23, 65535, "-1"}, {23, 400, "400"}, {23, -1, "-1"},
        {34, 800, "800"}, {35, 20, "20"}, {36, 10, "10"}, {37, 64000, "64000"},
    };
    for (const Case& c : shown) EXPECT_EQ(show(c.entry, c.value), c.shown) << c.entry << " " << c.value;

    struct Entry { int entry; const char* text; std::optional<std::int32_t> stored; };
    // Text that is no number counts as 0 where the range starts at or spans 0, as in entries 11,
    // 15, 19 and 23, and is refused where the minimum is higher, as in 17, 22 and 37. Entry 16
    // refuses it although 0 degrees is within its range. In entry 0, "102" is not binary and
    // "100000000" is 256, too large for one byte. Fractions round half to even: 2000,5 gives 2000
    // and 2001,5 gives 2002.
    const Entry entered[] = {
        {0, "101", 5}, {0, "11111111", 255}, {0, "100000000", std::nullopt}, {0, "102", std::nullopt},
        {11, "300", std::nullopt}, {11, "255", 255}, {11, "0", 0}, {11, "-1", std::nullopt}, {11, "abc", 0},
        {15, "0", 0}, {15, "600", 600}, {15, "601", std::nullopt}, {15, "abc", 0}, {15, "-1", std::nullopt},
        {16, "80", 353}, {16, "-10", 263}, {16, "100", 373}, {16, "101", std::nullopt}, {16, "-11", std::nullopt},
        {16, "abc", std::nullopt},
        {17, "200", 200}, {17, "3500", 3500}, {17, "199", std::nullopt}, {17, "abc", std::nullopt},
        {19, "936", 936}, {19, "937", std::nullopt}, {19, "abc", 0},
        {20, "250", 250}, {20, "251", std::nullopt},
        {21, "800", 800}, {21, "801", std::nullopt},
        {22, "18", 18}, {22, "1875", 1875}, {22, "17", std::nullopt}, {22, "abc", std::nullopt},
        {23, "-100", -100}, {23, "400", 400}, {23, "-101", std::nullopt}, {23, "abc", 0},
        {34, "200", 200}, {34, "8000", 8000}, {34, "8001", std::nullopt},
        {35, "20", 20}, {35, "100", 100}, {35, "19", std::nullopt},
        {36, "20", 20}, {36, "300", 300}, {36, "301", std::nullopt},
        {37, "4", 4}, {37, "64000", 64000}, {37, "64001", std::nullopt}, {37, "3", std::nullopt},
        {37, "abc", std::nullopt},
        {17, "1800,4", 1800}, {17, "2000,5", 2000}, {17, "2001,5", 2002},
    };
    for (const Entry& e : entered) EXPECT_EQ(enter(e.entry, e.text), e.stored) << e.entry << " \"" << e.text << "\"";
}

TEST(ParamRules, KelvinEntryUsesTheDecimalValue)
{
    // Makes the comma the decimal separator for the texts below; the scope object has to outlive
    // the calls.
    test::LocaleScope it(test::decimalCommaLocale());
    // The 273 is added before rounding. Rounding 80,5 first would give 80 and store 353.
    EXPECT_EQ(enter(16, "80,5"), 354);  // 353,5 to the even neighbour
    EXPECT_EQ(enter(16, "79,5"), 352);  // 352,5 likewise
    // 100,4 passes although the limit is 100, because 373,4 rounds to 373, the stored value of
    // 100.
    EXPECT_EQ(enter(16, "100,4"), 373);
}

// Entering multiplies by 16 / u and showing multiplies by u / 16. The limits apply to the typed
// number: 936 is the largest entry 19 accepts, yet it is stored as 2808.
TEST(ParamRules, EightCylinderFamilyScalesByTheTimeUnit)
{
    struct Case { int entry; const char* text; std::int32_t stored; std::int32_t storedRaw; const char* shownBack; };
    // storedRaw: what a read of the cell gives back (2-byte cell, unsigned).
    const Case cases[] = {
        {23, "-100", -300, 65236, "-100"},
        {19, "936", 2808, 2808, "936"},
        {22, "1875", 5625, 5625, "1875"},
        {21, "0", 0, 0, "0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(enter(c.entry, c.text, Cil8, U53), c.stored) << c.entry;
        // Rounding matters here: 2808 * 5.3333 / 16 is about 935.99 and must show 936.
        EXPECT_EQ(show(c.entry, c.stored, Cil8, U53), c.shownBack) << c.entry;
        // A negative value comes back from the cell as its unsigned word, 65536 - 300 = 65236, and
        // must show the same text as the signed value kept after an entry.
        EXPECT_EQ(show(c.entry, c.storedRaw, Cil8, U53), c.shownBack) << c.entry << " read back";
    }
    // The offset numeric box: -3 stores -9 (cell bytes F7 FF) and shows -3 again.
    EXPECT_EQ(scalaInserita(-3, U53), -9);
    EXPECT_EQ(scalaMostrata(-9, U53, true), -3);
    // 0xFFF7 is 65527; taken as signed it is 65527 - 65536 = -9, which scales to -3.
    EXPECT_EQ(scalaMostrata(0xFFF7, U53, true), -3);
    // u = 16 leaves the values as they are; u = 8 shows half the raw value.
    EXPECT_EQ(enter(19, "500", Cil8, 16), 500);
    EXPECT_EQ(show(19, 500, Cil8, 8), "250");
    EXPECT_EQ(enter(19, "250", Cil8, 8), 500);
    // In the 4-cylinder family the same entries are stored as entered.
    EXPECT_EQ(enter(19, "936", Cil4, U53), 936);
    EXPECT_EQ(show(23, 65535, Cil4, U53), "-1");
}

// The marker of a failed read must not appear as a number in an unsigned entry. Entry 23 cannot
// tell it from a stored -1, so it shows the value.
TEST(ParamRules, AFailedReadShowsAnEmptyField)
{
    for (int entry : {0, 11, 15, 16, 17, 19, 20, 21, 22, 34, 35, 36, 37})
        EXPECT_EQ(show(entry, LetturaFallita), "") << entry;
    EXPECT_EQ(show(19, LetturaFallita, Cil8, U53), "");
    EXPECT_EQ(show(23, LetturaFallita), "-1");  // a real value of the signed entry
}

// One byte holds 0 to 255, with no negatives. Two bytes accept -32768 to 65535, the signed and
// unsigned ranges together, since entry 23 stores negatives and entry 37 goes up to 64000.
TEST(ParamRules, ValueMustFitTheCellWidth)
{
    EXPECT_TRUE(entraNellaCella(255, 1));
    EXPECT_FALSE(entraNellaCella(256, 1));
    EXPECT_FALSE(entraNellaCella(-1, 1));
    EXPECT_TRUE(entraNellaCella(-32768, 2));
    EXPECT_TRUE(entraNellaCella(65535, 2));
    EXPECT_FALSE(entraNellaCella(65536, 2));
}

// Steps count from 1 and each family has its own row of factors, so a value is only meaningful
// with its family: 8 belongs to the 8-cylinder row and 9 to the 4-cylinder row.
TEST(ParamRules, RpmFactorSteps)
{
    struct Case { int tipoEcu; int step; std::optional<std::int32_t> value; };
    const Case cases[] = {
        {Cil4, 1, 3}, {Cil4, 2, 4}, {Cil4, 3, 6}, {Cil4, 4, 9}, {Cil4, 5, 12}, {Cil4, 6, std::nullopt},
        {Cil4, 0, std::nullopt},
        {Cil8, 4, 8}, {Cil8, 5, 12}, {Cil8, 6, 18}, {Cil8, 7, 24}, {Cil8, 8, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(valoreDaPassoRpm(c.step, c.tipoEcu), c.value) << c.tipoEcu << " step " << c.step;
        // The reverse lookup is checked just for steps that exist; it returns the same step
        // because no factor is repeated among these cases of a family.
        if (c.value) {
            EXPECT_EQ(passoDaValoreRpm(*c.value, c.tipoEcu), c.step);
        }
    }
    EXPECT_EQ(passoDaValoreRpm(8, Cil4), std::nullopt);
    EXPECT_EQ(passoDaValoreRpm(9, Cil8), std::nullopt);
    EXPECT_EQ(passoDaValoreRpm(-1, Cil8), std::nullopt);
    EXPECT_EQ(passoMassimoFattoreRpm(Cil4), 5);
    EXPECT_EQ(passoMassimoFattoreRpm(Cil8), 7);
}

// The number after the value is the item count of the combo. Results passed through a pointer are
// set anew by each call, so a value left from the call before must not survive.
TEST(ParamRules, ComboSelections)
{
    // Changeover type: 0..2 select, -1 clears, 3 leaves the combo.
    EXPECT_EQ(selezioneTipoCambio(2, 3), 2);
    EXPECT_EQ(selezioneTipoCambio(-1, 3), -1);
    EXPECT_EQ(selezioneTipoCambio(3, 3), std::nullopt);

    // Level sensor: 0 selects the first item and becomes 1; 7 leaves the combo.
    std::optional<std::int32_t> norm;
    // Sensor values count from 1 and items from 0, so 6 selects item 5. The extra result is the
    // value that should replace the one in the image.
    EXPECT_EQ(selezioneTipoSensore(0, 6, &norm), 0);
    EXPECT_EQ(norm, 1);
    EXPECT_EQ(selezioneTipoSensore(6, 6, &norm), 5);
    EXPECT_EQ(norm, std::nullopt);
    EXPECT_EQ(selezioneTipoSensore(7, 6, &norm), std::nullopt);
    EXPECT_EQ(selezioneTipoSensore(-1, 6, &norm), -1);
    EXPECT_EQ(norm, std::nullopt);

    // Pickup: 255 hides, 2 shows the third item, 3 changes nothing.
    std::optional<bool> hidden;
    EXPECT_EQ(selezioneTipoPickup(255, 3, &hidden), std::nullopt);
    EXPECT_EQ(hidden, true);
    EXPECT_EQ(selezioneTipoPickup(2, 3, &hidden), 2);
    EXPECT_EQ(hidden, false);
    EXPECT_EQ(selezioneTipoPickup(3, 3, &hidden), std::nullopt);
    // The empty optional stands for visibility left as it was, as distinct from false, which shows
    // the control.
    EXPECT_EQ(hidden, std::nullopt);

    // Comparator: the first equal threshold; none equal gives item 0 and the first threshold.
    const std::array<std::int16_t, 5> soglie{100, 150, 200, 150, 300};
    EXPECT_EQ(selezioneSogliaComp(150, soglie, &norm), 1);
    EXPECT_EQ(norm, std::nullopt);
    EXPECT_EQ(selezioneSogliaComp(300, soglie, &norm), 4);
    EXPECT_EQ(selezioneSogliaComp(120, soglie, &norm), 0);
    EXPECT_EQ(norm, 100);
    // A failed read clears the combo and offers no replacement, so the first threshold is not
    // stored over it.
    EXPECT_EQ(selezioneSogliaComp(-1, soglie, &norm), -1);
    EXPECT_EQ(norm, std::nullopt);

    // Fuel.
    EXPECT_EQ(selezioneGplMetano(0), 0);
    EXPECT_EQ(selezioneGplMetano(1), 1);
    EXPECT_EQ(selezioneGplMetano(2), std::nullopt);
    EXPECT_EQ(valoreGplMetano(0), 0);
    EXPECT_EQ(valoreGplMetano(1), 1);

    // Interpolation: 170 clears, anything else ticks; ticked stores 0, clear 170.
    for (std::int32_t v : {0, 1, 255}) EXPECT_TRUE(interpolaSpuntato(v)) << v;
    EXPECT_FALSE(interpolaSpuntato(170));
    // A failed read counts as clear, although any other value than 170 ticks the box.
    EXPECT_FALSE(interpolaSpuntato(LetturaFallita));
    EXPECT_EQ(valoreInterpola(true), 0);
    EXPECT_EQ(valoreInterpola(false), 170);
}

// The flags are new software, then expert mode. New software in normal mode leaves type 1 out,
// which shifts every item by one; older software has types 1 and 2 in either mode. The stored
// value is the type number minus 1.
TEST(ParamRules, InjectorTypeListsAndValues)
{
    EXPECT_EQ(tipiIniettoreInLista(true, true), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(tipiIniettoreInLista(true, false), (std::vector<int>{2, 3, 4, 5}));
    EXPECT_EQ(tipiIniettoreInLista(false, true), (std::vector<int>{1, 2}));
    EXPECT_EQ(tipiIniettoreInLista(false, false), (std::vector<int>{1, 2}));

    // Entered: index, plus 1 when type 1 is left out.
    EXPECT_EQ(valoreTipoIniettore(0, true, false), 1);
    EXPECT_EQ(valoreTipoIniettore(3, true, false), 4);
    EXPECT_EQ(valoreTipoIniettore(0, true, true), 0);
    EXPECT_EQ(valoreTipoIniettore(0, false, false), 0);
    EXPECT_EQ(valoreTipoIniettore(1, false, false), 1);

    struct Case { std::int32_t value; bool nuovo, esperto; int selected; };
    // -1 clears the selection, and other values outside the list select the last item. Value 0 in
    // the shortened list selects item 0, since subtracting the shift would give -1 and clear the
    // combo.
    const Case cases[] = {
        // new software, normal mode: 4 items (types 2..5)
        {3, true, false, 2}, {1, true, false, 0}, {0, true, false, 0}, {-1, true, false, -1},
        {4, true, false, 3}, {5, true, false, 3}, {6, true, false, 3}, {-2, true, false, 3},
        // new software, expert: 5 items
        {0, true, true, 0}, {4, true, true, 4}, {5, true, true, 4}, {-1, true, true, -1}, {9, true, true, 4},
        // older software: 2 items
        {0, false, false, 0}, {1, false, false, 1}, {-1, false, true, -1}, {2, false, false, 1}, {-5, false, true, 1},
    };
    for (const Case& c : cases) {
        // The count comes from the real list, so the expected last item follows from the same rule
        // that fills the combo.
        const int count = static_cast<int>(tipiIniettoreInLista(c.nuovo, c.esperto).size());
        EXPECT_EQ(selezioneTipoIniettore(c.value, count, c.nuovo, c.esperto), c.selected)
            << c.value << " new " << c.nuovo << " expert " << c.esperto;
    }
}

// Command 14 carries the third and fourth constants as single bytes (200, 120 give C8 78), command
// 16 the last two as words with the low byte first (1400 = 0x0578 gives 78 05), and command 15 the
// first two. The order 14, 16, 15 is part of the result. Types 0 to 4 are the known ones.
TEST(ParamRules, InjectorCommandsCarryTheConstantsInByteOrder)
{
    const velmaro::CostantiIniettore c{28, 14, 200, 120, 1400, 900};
    const auto cmds = comandiIniettore(c);
    EXPECT_EQ(cmds[0].command, 14);
    EXPECT_EQ(cmds[0].data, QByteArray::fromHex("C878"));
    EXPECT_EQ(cmds[1].command, 16);
    EXPECT_EQ(cmds[1].data, QByteArray::fromHex("78058403"));
    EXPECT_EQ(cmds[2].command, 15);
    EXPECT_EQ(cmds[2].data, QByteArray::fromHex("1C0E"));
    for (int t : {0, 4}) EXPECT_TRUE(tipoIniettoreNoto(t));
    for (int t : {-1, 5, 255}) EXPECT_FALSE(tipoIniettoreNoto(t));
}
