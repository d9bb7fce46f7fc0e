// The vehicle search: the catalogue read from a folder of map sets, the weights, the
// scores, the choice and the texts of the result.
#include "mapsets/MapSetFile.h"
#include "mapsets/VehicleSearch.h"
#include "support/QStringPrinter.h"
#include "support/TestContext.h"

#include "ecu_link/EcuImage.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace velmaro;
using namespace velmaro::test;

// The file's own names (its cells, its table of cases, its fixture) keep to it in a batch of
// the unity build, where other files of the program use the same names.
namespace vehicle_search {

namespace {

// Lines 17 to 31 of a set.
struct Vehicle {
    // The defaults form a complete, valid description: numbers that convert, flags that are all
    // false, and empty brand, model, engine code and note. A test sets just the fields it is
    // about.
    QString tipo = QStringLiteral("BASE");
    QString marca, modello, codMotore;
    QString cc = QStringLiteral("1600"), kw = QStringLiteral("60"), cilindri = QStringLiteral("4"),
            valvole = QStringLiteral("16"), bancate = QStringLiteral("1");
    QString ugello = QStringLiteral("Ostven 2.1"), note, padre = QStringLiteral("0");
    QString autoTar = QStringLiteral("0"), tarAv = QStringLiteral("0"), tarMan = QStringLiteral("0");

    QStringList lines() const
    {
        return {tipo, marca, modello, codMotore, cc, kw, cilindri, valvole, bancate, ugello, note, padre,
                autoTar, tarAv, tarMan};
    }
};

// The 16 data lines of a set whose fuel parameter is `fuel`.
QStringList dataLines(std::int32_t fuel)
{
    EcuImage image;
    // Index 38 is the thirty-ninth parameter value. The whole search reads the fuel of a set and
    // of the current image at this index.
    image.ParamValori[38] = fuel;
    return mapSetLines(image, DatiMappa{}, QLatin1Char('.')).mid(0, 16);
}

// The code page matters for accented text: the "à" of a note must reach the file as one
// Windows-1252 byte for the reader to give it back unchanged.
void writeLines(const QString& path, const QStringList& lines) { writeAnsiLines(path, lines, CodePage::Windows1252); }

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // A fatal assertion returns from this helper only, which is why the function must return void.
    // The calling test goes on, with the failure recorded.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

class VehicleSearchTest : public ::testing::Test {
protected:
    VehicleSearchTest()
    {
        // The context keeps a pointer to the fixture's own image, so a test that changes
        // image.ParamValori[38] later changes the fuel that Cerca sees.
        t.ctx.image = &image;
        // Both fuel folders exist before each test body runs, because addSet and writeBytes create
        // files but no folders.
        QDir().mkpath(lpgBase());
        QDir().mkpath(cngBase());
    }
    QString lpgBase() const { return t.folder.path() + QStringLiteral("/GPLMaps/StandardMaps"); }
    QString cngBase() const { return t.folder.path() + QStringLiteral("/CNGMaps/StandardMaps"); }
    // Writes a full set of 31 lines, 16 of data and 15 of description. The fuel goes into the data
    // lines and not into the description, so a Vehicle says nothing about it.
    void addSet(const QString& folder, const QString& name, const Vehicle& v, std::int32_t fuel = 0)
    {
        writeLines(folder + '/' + name, dataLines(fuel) + v.lines());
    }
    QString text(const char* key) const { return t.ctx.languageText(QLatin1String(key)); }

    TestContext t;
    EcuImage image;
};

// ------------------------------------------------------------------ the catalogue

struct CatalogueCase {
    const char* name;
    QByteArray bytes;       // the whole file
    // True even when a box is shown: a bad or missing description line does not keep the set out
    // of the catalogue.
    bool catalogued;
    QStringList boxTitles;  // the boxes that follow the file
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case by name. Without
// it a failure would dump the raw bytes of the struct. The other tables of cases have the same
// overload.
void PrintTo(const CatalogueCase& c, std::ostream* os) { *os << c.name; }

// Each line gets its line end, the last one too, which is why a case that wants a file without a
// final line end chops two bytes.
QByteArray crlf(const QStringList& lines)
{
    QByteArray out;
    for (const QString& l : lines) out += l.toLatin1() + "\r\n";
    return out;
}

const QStringList kDescription = Vehicle{}.lines();

// A set with its description whose last line fills the file to 1 MB exactly.
QByteArray largestSet()
{
    const QByteArray set = crlf(dataLines(0) + kDescription);
    // The filler has no line end and follows a complete set, so it is a thirty-second line, which
    // the reader leaves alone. The total is 1024 * 1024 = 1048576 bytes, the largest size
    // accepted.
    return set + QByteArray(1024 * 1024 - set.size(), 'x');
}

// The parameter comes through WithParamInterface and not TestWithParam, because VehicleSearchTest
// already derives from testing::Test and a second Test base would be ambiguous.
class CatalogueFileTest : public VehicleSearchTest, public ::testing::WithParamInterface<CatalogueCase> {};

TEST_P(CatalogueFileTest, RecordAndBoxes)
{
    const CatalogueCase& c = GetParam();
    writeBytes(lpgBase() + "/Set.tab", c.bytes);
    const auto catalogue = readCatalogue(lpgBase(), t.ctx);
    // One file is in the folder, so the catalogue holds one record or none. The size check does
    // not stop the test, and the boxes are still compared after it fails.
    EXPECT_EQ(catalogue.size(), c.catalogued ? 1u : 0u);
    QStringList titles;
    for (const auto& m : t.dialogs.messages) {
        titles << m.title;
        EXPECT_EQ(m.style, vbOKOnly | vbCritical);
    }
    EXPECT_EQ(titles, c.boxTitles);
}

// n counts from 1 as the lines of the file do, hence the n - 1 on the list. It must lie between 1
// and 31.
QStringList withLine(int n, const QString& text)
{
    QStringList l = dataLines(0) + kDescription;
    l[n - 1] = text;
    return l;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CatalogueFileTest,
    ::testing::Values(
        CatalogueCase{"SixteenLines", crlf(dataLines(0)), false, {}},
        CatalogueCase{"SixteenLinesWithoutFinalLineEnd", crlf(dataLines(0)).chopped(2), false, {}},
        CatalogueCase{"AnEmptySeventeenthLine", crlf(dataLines(0)) + "\r\n", true, {"Error 62"}},
        CatalogueCase{"SeventeenLines", crlf(dataLines(0) + QStringList{"BASE"}), true, {"Error 62"}},
        CatalogueCase{"ThirtyLines", crlf(dataLines(0) + kDescription.mid(0, 14)), true, {"Error 62"}},
        CatalogueCase{"ThirtyOneLines", crlf(dataLines(0) + kDescription), true, {}},
        CatalogueCase{"ThirtyTwoLines", crlf(dataLines(0) + kDescription + QStringList{"more"}), true, {}},
        CatalogueCase{"SeventeenthLineRedefined", crlf(withLine(17, "REDEFINED")), true, {}},
        CatalogueCase{"DisplacementNotANumber", crlf(withLine(21, "1.6 l")), true, {"Error 13"}},
        CatalogueCase{"PowerOutOfRange", crlf(withLine(22, "40000")), true, {"Error 6"}},
        CatalogueCase{"EmptyNumberLine", crlf(withLine(23, "")), true, {}},
        CatalogueCase{"FlagNotABoolean", crlf(withLine(30, "maybe")), true, {"Error 13"}},
        CatalogueCase{"FlagByName", crlf(withLine(30, "True")), true, {}},
        // The last failure names the box: the missing lines come after the bad number.
        CatalogueCase{"BadNumberThenEnd", crlf(dataLines(0) + QStringList{"BASE", "", "", "", "x", "60"}),
                      true, {"Error 62"}},
        // The largest file a set may be is read as any other; one byte more has its own
        // box, untitled (not "Error 70": nothing kept it from being read).
        CatalogueCase{"TheLargestSet", largestSet(), true, {}},
        CatalogueCase{"OneByteLargerThanAnySet", largestSet() + "x", false, {""}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VehicleSearchTest, CatalogueTakesEveryFileWhateverItsExtensionInNameOrder)
{
    Vehicle v;
    v.marca = QStringLiteral("Fiat");
    addSet(lpgBase(), "b.tab", v);
    addSet(lpgBase(), "a.TXT", v);
    addSet(lpgBase(), "A.tab", v);
    addSet(lpgBase(), "C", v);
    // A name that starts with a dot is hidden on this platform, and the listing leaves it out,
    // although the file is a complete set.
    addSet(lpgBase(), ".hidden.tab", v);
    writeLines(lpgBase() + "/old.tab", dataLines(0));  // 16 lines: not a record
    // A folder is not listed, even when its name looks like that of a set.
    QDir().mkpath(lpgBase() + "/folder.tab");

    const auto catalogue = readCatalogue(lpgBase(), t.ctx);
    QStringList names;
    for (const auto& r : catalogue) names << r.NomeFile;
    // The order ignores case: "a.tab" comes before "a.txt", and "C" comes last. A comparison by
    // character code would put "C" before "a.TXT". The order matters to the choice, where a tie
    // goes to the first record listed.
    EXPECT_EQ(names, (QStringList{"A.tab", "a.TXT", "b.tab", "C"}));
    EXPECT_EQ(catalogue.front().Percorso, lpgBase() + "/A.tab");
    EXPECT_TRUE(t.dialogs.messages.empty());
}

TEST_F(VehicleSearchTest, CatalogueRecordHoldsTheDescriptionAsWritten)
{
    Vehicle v;
    v.tipo = QStringLiteral("REDEFINED");
    // The blanks around the brand must survive reading. Trimming belongs to the entries of the
    // search and not to the catalogue.
    v.marca = QStringLiteral(" Fiat ");
    v.modello = QStringLiteral("Punto");
    v.codMotore = QStringLiteral("188A4");
    v.cc = QStringLiteral("1242");
    v.kw = QStringLiteral("44,4");  // rounded by the user's (Italian) settings
    v.cilindri = QStringLiteral("4");
    v.valvole = QStringLiteral("8");
    v.bancate = QStringLiteral("1");
    v.ugello = QStringLiteral("Ostven 3.2");
    v.note = QStringLiteral("già tarata");
    v.padre = QStringLiteral("120");
    // The three flags use three spellings: a non-zero number, a name and -1. Both 1 and -1 are
    // read as true.
    v.autoTar = QStringLiteral("1");
    v.tarAv = QStringLiteral("False");
    v.tarMan = QStringLiteral("-1");
    addSet(lpgBase(), "Punto.tab", v);

    const auto catalogue = readCatalogue(lpgBase(), t.ctx);
    ASSERT_EQ(catalogue.size(), 1u);
    const SchedaMappa& r = catalogue.front();
    EXPECT_EQ(r.TipoMappa, "REDEFINED");
    EXPECT_EQ(r.Marca, " Fiat ");
    EXPECT_EQ(r.Modello, "Punto");
    EXPECT_EQ(r.CodMotore, "188A4");
    EXPECT_EQ(r.Cilindrata, 1242);
    EXPECT_EQ(r.Potenza, 44);
    EXPECT_EQ(r.NumCilindri, 4);
    EXPECT_EQ(r.NumValvole, 8);
    EXPECT_EQ(r.NumBancate, 1);
    EXPECT_EQ(r.TipoIniettore, "Ostven 3.2");
    EXPECT_EQ(r.Note, QString::fromUtf8("già tarata"));
    EXPECT_EQ(r.Padre, 120);
    EXPECT_TRUE(r.AutoTaratura);
    EXPECT_FALSE(r.TaraturaAvanzata);
    EXPECT_TRUE(r.TaraturaManuale);
    // The fuel is taken from the data lines, where addSet wrote its default of 0.
    EXPECT_EQ(r.Carburante, 0);
    EXPECT_TRUE(t.dialogs.messages.empty());
}

TEST_F(VehicleSearchTest, AFileUnreadableOrTooLargeForASetAddsNoRecordAndShowsItsBox)
{
    // Good sets stand before and after the two bad files in name order, so the test also shows
    // that a failure does not end the reading of the folder.
    addSet(lpgBase(), "A.tab", Vehicle{});
    // 3 MB is well over the limit of 1 MB. The content does not matter, since the size alone
    // decides.
    writeBytes(lpgBase() + "/B.tab", QByteArray(3 * 1024 * 1024, 'x'));
    // Listed as a file, but reading it fails.
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), lpgBase() + "/C.tab"));
    addSet(lpgBase(), "D.tab", Vehicle{});

    const auto catalogue = readCatalogue(lpgBase(), t.ctx);
    ASSERT_EQ(catalogue.size(), 2u);
    EXPECT_EQ(catalogue[0].NomeFile, "A.tab");
    EXPECT_EQ(catalogue[1].NomeFile, "D.tab");
    // The boxes follow the order of the names, so the one for B.tab comes before the one for
    // C.tab.
    ASSERT_EQ(t.dialogs.messages.size(), 2u);
    const auto& tooLarge = t.dialogs.messages[0];
    EXPECT_EQ(tooLarge.text, QString::fromUtf8("Il file %1 è troppo grande per essere un set di mappe.")
                                 .arg(QDir::toNativeSeparators(lpgBase() + "/B.tab")));
    EXPECT_EQ(tooLarge.title, "");
    EXPECT_EQ(tooLarge.style, vbOKOnly | vbCritical);
    EXPECT_EQ(t.dialogs.messages[1].title, "Error 70");  // the unreadable file keeps its box
    EXPECT_EQ(t.dialogs.messages[1].text, "Permission denied");
    EXPECT_EQ(t.dialogs.messages[1].style, vbOKOnly | vbCritical);

    // In English the box says the same.
    t.ctx.ImpostaLingua(1);
    // The messages of the first reading would otherwise still be in the list and the count below
    // would be 4.
    t.dialogs.clear();
    readCatalogue(lpgBase(), t.ctx);
    ASSERT_EQ(t.dialogs.messages.size(), 2u);
    EXPECT_EQ(t.dialogs.messages[0].text, QStringLiteral("The file %1 is too large to be a map set.")
                                              .arg(QDir::toNativeSeparators(lpgBase() + "/B.tab")));
}

struct FuelCase {
    const char* name;
    QStringList lines;
    std::int32_t fuel;
};

void PrintTo(const FuelCase& c, std::ostream* os) { *os << c.name; }

QStringList fuelLines(std::int32_t fuel, int count = 39, int line6Length = 195)
{
    QStringList l = dataLines(fuel) + kDescription;
    l[3] = QString::number(count);
    l[5] = l[5].left(line6Length);
    return l;
}

class CatalogueFuelTest : public VehicleSearchTest, public ::testing::WithParamInterface<FuelCase> {};

TEST_P(CatalogueFuelTest, FuelOfTheRecord)
{
    writeLines(lpgBase() + "/Set.tab", GetParam().lines);
    const auto catalogue = readCatalogue(lpgBase(), t.ctx);
    ASSERT_EQ(catalogue.size(), 1u);
    EXPECT_EQ(catalogue.front().Carburante, GetParam().fuel);
}

// The fuel counts only when both the declared count and the line reach index 38; otherwise the
// record falls back to 0 without being dropped. A count of 40 over 39 fields is still enough. The
// value 255 is read as 1, the same fuel as a plain 1.
INSTANTIATE_TEST_SUITE_P(Cases, CatalogueFuelTest,
                         ::testing::Values(FuelCase{"Lpg", fuelLines(0), 0}, FuelCase{"Cng", fuelLines(1), 1},
                                           FuelCase{"Cng255", fuelLines(255), 1},
                                           FuelCase{"CountBelow39", fuelLines(1, 38), 0},
                                           FuelCase{"CountAbove39", fuelLines(1, 40), 1},
                                           FuelCase{"FieldMissing", fuelLines(1, 39, 190), 0},
                                           FuelCase{"LineOfOneField", fuelLines(1, 39, 5), 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------ weights and scores

TEST_F(VehicleSearchTest, DeliveredWeightsAreOneWithoutBoxes)
{
    // The settings are those the test context starts with, untouched by this test.
    const SearchWeights w = readSearchWeights(t.ctx.ini, t.dialogs);
    EXPECT_EQ(w.KPotenza, 1.0f);
    EXPECT_EQ(w.KVolume, 1.0f);
    EXPECT_EQ(w.KValvole, 1.0f);
    EXPECT_EQ(w.KBancate, 1.0f);
    EXPECT_TRUE(t.dialogs.messages.empty());
}

struct WeightCase {
    const char* name;
    // A setting that is not listed keeps its delivered value of 1, so each case shows only the
    // effect of what it changes.
    std::vector<std::pair<const char*, const char*>> values;  // key, value ("" removes the key)
    QStringList boxes;  // texts, then titles after "|"
    SearchWeights expected;
};

void PrintTo(const WeightCase& c, std::ostream* os) { *os << c.name; }

class WeightTest : public VehicleSearchTest, public ::testing::WithParamInterface<WeightCase> {};

TEST_P(WeightTest, BoxesAndWeights)
{
    // Keys go through fromUtf8 because two of them contain a degree sign, which takes two bytes in
    // this source. The values are plain ASCII.
    for (const auto& [key, value] : GetParam().values) {
        if (*value) t.setSetting("Generale", QString::fromUtf8(key), QLatin1String(value));
        else t.removeSetting("Generale", QString::fromUtf8(key));
    }
    const SearchWeights w = readSearchWeights(t.ctx.ini, t.dialogs);
    QStringList shown;
    for (const auto& m : t.dialogs.messages) {
        shown << m.text + '|' + m.title;
        // Only the icon is compared here; the boxes for a missing key and for a failed conversion
        // need not share the other bits of the style.
        EXPECT_EQ(msgIcon(m.style), vbCritical);
    }
    EXPECT_EQ(shown, GetParam().boxes);
    EXPECT_EQ(w.KPotenza, GetParam().expected.KPotenza);
    EXPECT_EQ(w.KVolume, GetParam().expected.KVolume);
    EXPECT_EQ(w.KValvole, GetParam().expected.KValvole);
    EXPECT_EQ(w.KBancate, GetParam().expected.KBancate);
}

// Each missing key has its own box, but the failed conversion is reported once, after them: two
// missing keys give three boxes and not four. A weight that cannot be read becomes 0, which
// removes its term from the score, and the other weights keep their values. Infinity and NaN are
// refused as not numeric, while 1E+39 is a number beyond the range of a float, about 3.4E+38. The
// decimal sign is a comma.
INSTANTIATE_TEST_SUITE_P(
    Cases, WeightTest,
    ::testing::Values(
        WeightCase{"OneMissing", {{"KPotenza", ""}},
                   {"Value for KPotenza not found|Error", "Type mismatch|Error 13"}, {0, 1, 1, 1}},
        WeightCase{"TwoMissing", {{"KVolume", ""}, {"KNR°Bancate", ""}},
                   {"Value for KVolume not found|Error", "Value for KNR°Bancate not found|Error",
                    "Type mismatch|Error 13"},
                   {1, 0, 1, 0}},
        WeightCase{"NotANumber", {{"KNR°Valvole", "abc"}}, {"Type mismatch|Error 13"}, {1, 1, 0, 1}},
        WeightCase{"Infinite", {{"KPotenza", "inf"}}, {"Type mismatch|Error 13"}, {0, 1, 1, 1}},
        WeightCase{"NotANumberByName", {{"KVolume", "nan"}}, {"Type mismatch|Error 13"}, {1, 0, 1, 1}},
        WeightCase{"BeyondASingle", {{"KVolume", "1E+39"}}, {"Overflow|Error 6"}, {1, 0, 1, 1}},
        WeightCase{"Fractions", {{"KPotenza", "0,5"}, {"KNR°Bancate", "2,25"}}, {}, {0.5f, 1, 1, 2.25f}}),
    [](const auto& info) { return std::string(info.param.name); });

struct ScoreCase {
    const char* name;
    SearchEntries entries;  // power, cylinders, displacement, valves, banks (trimmed)
    SchedaMappa record;     // its Potenza, Cilindrata, NumCilindri, NumValvole, NumBancate matter
    float expected;
};

void PrintTo(const ScoreCase& c, std::ostream* os) { *os << c.name; }

// The order of the arguments differs from that of sizes(): here the displacement comes second and
// the cylinders third, there it is the other way round. All of them are plain numbers, so a swap
// compiles.
SchedaMappa sized(std::int16_t kw, std::int16_t cc, std::int16_t cylinders, std::int16_t valves, std::int16_t banks)
{
    SchedaMappa r;
    r.Potenza = kw;
    r.Cilindrata = cc;
    r.NumCilindri = cylinders;
    r.NumValvole = valves;
    r.NumBancate = banks;
    return r;
}

// The entries stay text, as typed into the form. An empty string means that nothing was given, and
// its term is left out of the score.
SearchEntries sizes(const char* kw, const char* cylinders, const char* cc, const char* valves, const char* banks)
{
    SearchEntries e;
    e.Potenza = QLatin1String(kw);
    e.NumCilindri = QLatin1String(cylinders);
    e.Cilindrata = QLatin1String(cc);
    e.NumValvole = QLatin1String(valves);
    e.NumBancate = QLatin1String(banks);
    return e;
}

class ScoreTest : public ::testing::TestWithParam<ScoreCase> {};

// Weights 1, 2, 4 and 8 tell the four terms apart.
TEST_P(ScoreTest, WeightedRelativeDifferences)
{
    // The fields are in the order power, displacement, valves, banks.
    const SearchWeights w{1.0f, 2.0f, 4.0f, 8.0f};
    // The expected values are sums of rounded floats, so the comparison allows a few units in the
    // last place.
    EXPECT_FLOAT_EQ(scoreOf(GetParam().record, GetParam().entries, w), GetParam().expected);
}

// Each difference is divided by the value searched for, not by the record's: 30 against 25 gives 5
// / 25 = 0.2. EveryTerm adds up to 0.2 + 0.5 + 2 + 4 = 6.7. Power, displacement and valves are
// compared per cylinder and drop out when the record has no cylinders; the banks are compared
// whole and remain, |0 - 2| / 2 * 8 = 8. Without a cylinder entry the score is 0, banks included.
// An entry of zero or one that is not a number drops its own term.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScoreTest,
    ::testing::Values(
        // 100 kW / 4 = 25 per cylinder, 2000 cc / 4 = 500, 16 valves / 4 = 4, 2 banks.
        ScoreCase{"SameVehicle", sizes("100", "4", "2000", "16", "2"), sized(100, 2000, 4, 16, 2), 0.0f},
        ScoreCase{"SamePerCylinder", sizes("100", "4", "2000", "16", "2"), sized(150, 3000, 6, 24, 2), 0.0f},
        // 30 kW per cylinder: 0.2; 375 cc: 0.25; 2 valves: 0.5; 1 bank: 0.5.
        ScoreCase{"EveryTerm", sizes("100", "4", "2000", "16", "2"), sized(120, 1500, 4, 8, 1),
                  0.2f * 1 + 0.25f * 2 + 0.5f * 4 + 0.5f * 8},
        ScoreCase{"PowerOnly", sizes("100", "4", "", "", ""), sized(120, 1500, 4, 8, 1), 0.2f},
        ScoreCase{"RecordWithoutCylindersKeepsTheBanks", sizes("100", "4", "2000", "16", "2"),
                  sized(120, 1500, 0, 8, 0), 1.0f * 8},
        ScoreCase{"NoCylinderEntry", sizes("100", "", "2000", "16", "2"), sized(120, 1500, 4, 8, 1), 0.0f},
        ScoreCase{"PowerNotANumber", sizes("1OO", "4", "", "", ""), sized(120, 1500, 4, 8, 1), 0.0f},
        ScoreCase{"ZeroPower", sizes("0", "4", "", "", ""), sized(120, 1500, 4, 8, 1), 0.0f},
        ScoreCase{"BanksAlone", sizes("", "4", "", "", "2"), sized(0, 0, 0, 0, 3), 0.5f * 8},
        // 50 kW per cylinder against 25: a relative difference of 1.
        ScoreCase{"DoubleThePower", sizes("100", "4", "", "", ""), sized(200, 0, 4, 0, 0), 1.0f}),
    [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------ the choice

SchedaMappa named(const char* file, const char* brand, const char* model = "", const char* engine = "",
                  std::int16_t kw = 60, std::int32_t fuel = 0)
{
    // Everything but the power is fixed at 1600 cc, 4 cylinders, 16 valves and 1 bank, the values
    // that names() enters or that a case gives, so the power alone sets the score apart.
    SchedaMappa r = sized(kw, 1600, 4, 16, 1);
    r.NomeFile = QLatin1String(file);
    r.Percorso = QStringLiteral("/sets/") + r.NomeFile;
    r.Marca = QLatin1String(brand);
    r.Modello = QLatin1String(model);
    r.CodMotore = QLatin1String(engine);
    r.Carburante = fuel;
    return r;
}

SearchEntries names(const char* brand, const char* model = "", const char* engine = "", const char* kw = "",
                    const char* cc = "")
{
    // Cylinders, valves and banks are always filled in. They do not count as a reason to search by
    // size: a case without names, power and displacement still finds nothing.
    SearchEntries e = sizes(kw, "4", cc, "16", "1");
    e.Marca = QLatin1String(brand);
    e.Modello = QLatin1String(model);
    e.CodMotore = QLatin1String(engine);
    return e;
}

struct ChoiceCase {
    const char* name;
    std::vector<SchedaMappa> catalogue;
    SearchEntries entries;
    std::int32_t fuel;
    // The position is in the catalogue as passed in, with the records of other fuels and brands
    // counted.
    int chosen;  // position, -1 none
};

void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class ChoiceTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(ChoiceTest, ChosenPosition)
{
    // A copy, because chooseMapSet writes the scores into the records and the parameter of a test
    // is const.
    auto catalogue = GetParam().catalogue;
    // KPotenza 70000 makes a record of twice the power per cylinder score 70000.
    const SearchWeights w{70000.0f, 1.0f, 1.0f, 1.0f};
    EXPECT_EQ(chooseMapSet(catalogue, GetParam().entries, GetParam().fuel, w), GetParam().chosen);
}

// With 60 kW searched, LaterLowerScoreWins scores 70000, 35000 and about 11667, and BothAbove65000
// about 81667 and 70000: a minimum that started at a fixed 65000 would miss both. Brand and model
// match by part and the engine code as a whole, all regardless of case; a given model replaces the
// brand. In UnmatchedNamesWithPower the record "b" would score 0 but has the other fuel, so "c"
// wins with 7000 against 70000.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChoiceTest,
    ::testing::Values(
        ChoiceCase{"TiePicksTheFirstListed", {named("a", "Fiat"), named("b", "Fiat")}, names("Fiat"), 0, 0},
        ChoiceCase{"LoneCandidateAtPositionTwoScoring70000",
                   {named("a", "Opel"), named("b", "Fiat", "", "", 120)}, names("Fiat", "", "", "60"), 0, 1},
        // The lowest score wins wherever it stands.
        ChoiceCase{"LaterLowerScoreWins",
                   {named("a", "Fiat", "", "", 120), named("b", "Fiat", "", "", 90), named("c", "Fiat", "", "", 70)},
                   names("Fiat", "", "", "60"), 0, 2},
        ChoiceCase{"BothAbove65000", {named("a", "Fiat", "", "", 130), named("b", "Fiat", "", "", 120)},
                   names("Fiat", "", "", "60"), 0, 1},
        ChoiceCase{"BrandPartInAnyCase", {named("a", "Opel"), named("b", "xaby")}, names("AB"), 0, 1},
        ChoiceCase{"ModelOverridesBrand", {named("a", "Fiat", "Panda"), named("b", "Opel", "Grande Punto")},
                   names("Fiat", "punto"), 0, 1},
        ChoiceCase{"ModelNotMatchedLeavesTheBrandOut", {named("a", "Fiat", "Panda")}, names("Fiat", "Punto"), 0, -1},
        ChoiceCase{"EngineCodeWhole", {named("a", "", "", "KFV1"), named("b", "", "", "kfv")}, names("", "", "KFV"), 0, 1},
        ChoiceCase{"EngineCodePartIsNoMatch", {named("a", "", "", "KFV1")}, names("", "", "KFV"), 0, -1},
        ChoiceCase{"CngRecordForACngSearch", {named("a", "Fiat"), named("b", "Fiat", "", "", 60, 1)}, names("Fiat"), 1, 1},
        ChoiceCase{"CngRecordNeverForAnLpgSearch", {named("a", "Fiat", "", "", 60, 1)}, names("Fiat"), 0, -1},
        ChoiceCase{"UnmatchedNamesWithoutSizes", {named("a", "Fiat")}, names("Opel"), 0, -1},
        // No name matches: with a power the fuel pass chooses among every record of the fuel.
        ChoiceCase{"UnmatchedNamesWithPower",
                   {named("a", "Fiat", "", "", 120), named("b", "Fiat", "", "", 60, 1), named("c", "Seat", "", "", 66)},
                   names("Opel", "", "", "60"), 0, 2},
        ChoiceCase{"DisplacementAloneRunsTheFuelPass", {named("a", "Fiat"), named("b", "Seat")},
                   names("", "", "", "", "1600"), 0, 0},
        ChoiceCase{"NothingGiven", {named("a", "Fiat")}, names(""), 0, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ChoiceScores, ScoredRecordsKeepTheirScore)
{
    std::vector<SchedaMappa> catalogue{named("a", "Fiat", "", "", 120), named("b", "Opel", "", "", 90),
                                       named("c", "Fiat", "", "", 90)};
    const SearchWeights w{1.0f, 1.0f, 1.0f, 1.0f};
    // 60 kW over 4 cylinders is 15. The first record has 30, a difference of 1, and the third
    // 22.5, a difference of 0.5, so position 2 is chosen. The second has the same power as the
    // third but fails on the brand.
    EXPECT_EQ(chooseMapSet(catalogue, names("Fiat", "", "", "60"), 0, w), 2);
    EXPECT_FLOAT_EQ(catalogue[0].Punteggio, 1.0f);
    // An unscored record holds the same 0 as a perfect match, so Punteggio alone does not tell
    // whether a record took part.
    EXPECT_FLOAT_EQ(catalogue[1].Punteggio, 0.0f);  // not a candidate: never scored
    EXPECT_FLOAT_EQ(catalogue[2].Punteggio, 0.5f);
}

// ------------------------------------------------------------------ texts of the result

struct NoResultCase {
    const char* name;
    // Passed on untrimmed, since blanks make a difference to the result.
    SearchEntries typed;
    const char* key;
};

void PrintTo(const NoResultCase& c, std::ostream* os) { *os << c.name; }

// Yet another order of arguments: cylinders, valves, banks and brand come first, and displacement
// and power last because most cases leave them empty.
SearchEntries typed(const char* cylinders, const char* valves, const char* banks, const char* brand,
                    const char* cc = "", const char* kw = "")
{
    SearchEntries e = sizes(kw, cylinders, cc, valves, banks);
    e.Marca = QLatin1String(brand);
    return e;
}

class NoResultTest : public ::testing::TestWithParam<NoResultCase> {};

TEST_P(NoResultTest, Key) { EXPECT_EQ(noResultKey(GetParam().typed), QLatin1String(GetParam().key)); }

// The two keys are looked up in the language texts, and noResultKey returns the key and not the
// text.
constexpr const char* kAltri = "frmConfigCentralinaAltriParametri";
constexpr const char* kNo = "frmConfigCentralinaNoRisultato";

// The first key needs everything at once: 4 cylinders, 8 valves, 1 bank, a name, and both
// displacement and power empty. One condition that fails gives the second key. The banks are
// compared as a number, so " 1 " passes, but the displacement is tested for being empty, so a
// single blank already counts as given.
INSTANTIATE_TEST_SUITE_P(Cases, NoResultTest,
                         ::testing::Values(NoResultCase{"FourEightOne", typed("4", "8", "1", "Fiat"), kAltri},
                                           NoResultCase{"TrimmedBanks", typed("4", "8", " 1 ", "Fiat"), kAltri},
                                           NoResultCase{"NoName", typed("4", "8", "1", ""), kNo},
                                           NoResultCase{"SixteenValves", typed("4", "16", "1", "Fiat"), kNo},
                                           NoResultCase{"ThreeCylinders", typed("3", "8", "1", "Fiat"), kNo},
                                           NoResultCase{"BanksEmpty", typed("4", "8", "", "Fiat"), kNo},
                                           NoResultCase{"BanksNotANumber", typed("4", "8", "x", "Fiat"), kNo},
                                           NoResultCase{"DisplacementABlank", typed("4", "8", "1", "Fiat", " "), kNo},
                                           NoResultCase{"PowerGiven", typed("4", "8", "1", "Fiat", "", "60"), kNo}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VehicleSearchTest, DescriptionCutsTheNameAtItsFirstTab)
{
    VehicleSearch search(t.ctx);
    // The name has an extension after ".tab", which shows that the cut drops everything from the
    // first ".tab" onwards and not just the end of the name.
    SchedaMappa r = named("Punto.tab.bak", "Fiat");
    r.Cilindrata = 1242;
    r.Potenza = 44;
    r.NumCilindri = 4;
    r.NumValvole = 8;
    r.NumBancate = 1;
    r.TipoIniettore = QStringLiteral("Ostven 3.2");
    // The labels come from the language texts and each brings its own colon; only the blanks
    // between the parts are written here.
    const QString tail = " " + text("frmConfigCentralina---Cilindrata:") + "1242 " +
                         text("frmConfigCentralina---Potenza:") + "44 " +
                         text("frmConfigCentralina---Numero Cilindri:") + "4 " +
                         text("frmConfigCentralina---Numero Valvole:") + "8 " +
                         text("frmConfigCentralina---Numero Bancate:") + "1 " +
                         text("frmConfigCentralina---Tipo Iniettore:") + "Ostven 3.2";
    EXPECT_EQ(search.DescriviMappa(r), "Punto" + tail);
    r.NomeFile = QStringLiteral("PUNTO.TAB");  // the cut is case-sensitive: the whole name shows
    EXPECT_EQ(search.DescriviMappa(r), "PUNTO.TAB" + tail);
    // The expected texts above use the same lookup as the code, so a wrong or missing label would
    // match on both sides. This pins one label to its actual wording.
    EXPECT_EQ(text("frmConfigCentralina---Numero Cilindri:"), "Cilindri:");
    EXPECT_TRUE(t.dialogs.messages.empty());
}

// ------------------------------------------------------------------ the whole search

TEST_F(VehicleSearchTest, FoundSetBecomesTheCurrentSet)
{
    Vehicle fiat;
    fiat.marca = QStringLiteral("Fiat");
    fiat.modello = QStringLiteral("Punto");
    fiat.ugello = QStringLiteral("Ostven 2.7");
    fiat.padre = QStringLiteral("321");
    fiat.autoTar = QStringLiteral("1");
    fiat.tarMan = QStringLiteral("1");
    // A set with an empty brand, listed before the right one. It would win if the brand were
    // ignored, since its sizes are equal and a tie takes the first.
    addSet(lpgBase(), "Opel.tab", Vehicle{});
    addSet(lpgBase(), "Punto.tab", fiat);
    ProgramState& st = t.ctx.state;
    st.PercorsoMappaCorrente = QStringLiteral("/old/set.tab");
    // Starts as true while the set says 0, so the check below proves that the flag is overwritten
    // by the set and not merely switched on.
    st.FlagTaraturaAvanzata = true;

    VehicleSearch search(t.ctx);
    // The brand has blanks around it and is in lower case: the search trims the entry before it
    // compares, and the comparison ignores case.
    SearchEntries e = typed("4", "16", "1", "  fiat ");
    const QString result = search.Cerca(e);

    EXPECT_TRUE(result.startsWith("Punto " + text("frmConfigCentralina---Cilindrata:") + "1600 ")) << result.toStdString();
    EXPECT_EQ(st.PercorsoMappaCorrente, lpgBase() + "/Punto.tab");
    EXPECT_TRUE(st.FlagAutoTaratura);
    EXPECT_FALSE(st.FlagTaraturaAvanzata);
    EXPECT_TRUE(st.FlagTaraturaManuale);
    // The number is derived from the injector text of the set, "Ostven 2.7".
    EXPECT_EQ(st.TipoUgelloCorrente, 3);
    EXPECT_EQ(st.MappaPadre, 321);
    // The list holds the whole catalogue of the folder, with the set that did not match, and not
    // just the one chosen.
    EXPECT_EQ(search.MappeTrovate.size(), 2u);
    EXPECT_TRUE(t.dialogs.messages.empty());
}

TEST_F(VehicleSearchTest, CngSearchReadsTheCngFolder)
{
    Vehicle v;
    v.marca = QStringLiteral("Fiat");
    addSet(lpgBase(), "Lpg.tab", v, 0);
    addSet(cngBase(), "Lpg.tab", v, 0);  // of the other fuel: never chosen
    // The set stores 255 and the image below has 1. They match because the catalogue reads both as
    // 1.
    addSet(cngBase(), "Cng.tab", v, 255);
    // The fuel of the current image selects both the folder to read and the records that may be
    // chosen.
    image.ParamValori[38] = 1;
    VehicleSearch search(t.ctx);
    search.Cerca(typed("4", "16", "1", "Fiat"));
    EXPECT_EQ(t.ctx.state.PercorsoMappaCorrente, cngBase() + "/Cng.tab");
}

struct NothingFoundCase {
    const char* name;
    std::int32_t fuel;
    // False removes the whole LPG tree that the fixture made, so the search meets a folder that
    // does not exist.
    bool folders;
    SearchEntries typed;
    const char* key;
};

void PrintTo(const NothingFoundCase& c, std::ostream* os) { *os << c.name; }

class NothingFoundTest : public VehicleSearchTest, public ::testing::WithParamInterface<NothingFoundCase> {};

TEST_P(NothingFoundTest, TextAndCurrentSet)
{
    const NothingFoundCase& c = GetParam();
    if (c.folders) {
        Vehicle v;
        v.marca = QStringLiteral("Fiat");
        addSet(lpgBase(), "Fiat.tab", v);
    } else {
        QDir(t.folder.path() + "/GPLMaps").removeRecursively();
    }
    image.ParamValori[38] = c.fuel;
    ProgramState& st = t.ctx.state;
    // Values that no set here would give, to show what the search touches when it finds nothing.
    st.PercorsoMappaCorrente = QStringLiteral("/old/set.tab");
    st.TipoUgelloCorrente = 5;
    st.MappaPadre = 77;
    st.FlagAutoTaratura = true;

    VehicleSearch search(t.ctx);
    EXPECT_EQ(search.Cerca(c.typed), text(c.key));
    // A failed search clears the path but leaves the injector type, the parent and the flags of
    // the previous set as they were. Code that reads them must check the path first.
    EXPECT_TRUE(st.PercorsoMappaCorrente.isEmpty());
    EXPECT_EQ(st.TipoUgelloCorrente, 5);
    EXPECT_EQ(st.MappaPadre, 77);
    EXPECT_TRUE(st.FlagAutoTaratura);
}

// A missing folder, a fuel that has none and names that match nothing all end in the same way,
// with a text that depends only on the entries. UnmatchedNames gives no power or displacement, so
// there is no second pass by fuel that would pick the Fiat; FuelWithoutFolder gives 1600 cc, which
// is enough to change the text.
INSTANTIATE_TEST_SUITE_P(
    Cases, NothingFoundTest,
    ::testing::Values(NothingFoundCase{"MissingFuelFolder", 0, false, typed("4", "8", "1", "Fiat"), kAltri},
                      NothingFoundCase{"FuelWithoutFolder", 2, true, typed("4", "8", "1", "Fiat", "1600"), kNo},
                      NothingFoundCase{"UnmatchedNames", 0, true, typed("4", "8", "1", "Opel"), kAltri},
                      NothingFoundCase{"UnmatchedNamesSixteenValves", 0, true, typed("4", "16", "1", "Opel"), kNo}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace vehicle_search
