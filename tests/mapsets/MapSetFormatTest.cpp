// Writing a map set's lines and reading them back, without files.
#include "mapsets/MapSetFixture.h"
#include "mapsets/MapSetReader.h"
#include "support/KnownImage.h"
#include "support/QStringPrinter.h"

#include <gtest/gtest.h>

using namespace velmaro;
using namespace velmaro::test;

namespace {

QChar sepOf(const QLocale& l) { return decimalSeparatorOf(l); }

// An image and values unlike the golden ones, as the image held before a load.
EcuImage previousImage()
{
    // 77, 7 and 7.5 mark what a load leaves alone: 77 found in ParamValori after a read means the
    // reader skipped that entry.
    EcuImage im;
    im.ParamValori.fill(77);
    im.DiagValori.fill(77);
    for (auto& row : im.MappaMolt)
        for (auto& cell : row) cell = {7, 7, 7};
    for (auto& inj : im.VettMoltInj) inj.fill(7);
    im.VettIntervalliRpm.fill(7);
    im.VettIntervalliMap.fill(7);
    im.VettPrailRpm.fill(7.5f);
    im.VettMoltTrail.fill(7.5f);
    im.VettMoltPrail.fill(7.5f);
    im.VettMoltPortata.fill(7.5f);
    return im;
}

// The golden set gives {6, 120, true, false, true}, so the first two values and the second flag
// show whether a load changed them. The first and third flags are already true, so a test of those
// has to start from another value.
const CurrentSetValues kPreviousValues{5, 99, true, true, true};

// Compares exactly, singles included, except where a load must keep what was there: parameters 12,
// 32 and 33 and Prail RPM points 11 to 15 are checked against the image before it. Golden
// parameter 12 is 5, yet 77 must remain after a load over previousImage(). Known states are not
// compared.
void expectSameImage(const EcuImage& got, const EcuImage& want, const EcuImage& before)
{
    for (int i = 0; i < 39; ++i) {
        const bool kept = i == 12 || i == 32 || i == 33;
        EXPECT_EQ(got.ParamValori[i], kept ? before.ParamValori[i] : want.ParamValori[i]) << "param " << i;
    }
    EXPECT_EQ(got.DiagValori, want.DiagValori);
    for (int r = 0; r < 9; ++r) {
        for (int c = 0; c < 11; ++c) {
            EXPECT_EQ(got.MappaMolt[r][c].Molt, want.MappaMolt[r][c].Molt) << r << "," << c;
            EXPECT_EQ(got.MappaMolt[r][c].ParteAlta, want.MappaMolt[r][c].ParteAlta) << r << "," << c;
            EXPECT_EQ(got.MappaMolt[r][c].TbenzTarget, want.MappaMolt[r][c].TbenzTarget) << r << "," << c;
        }
    }
    EXPECT_EQ(got.VettMoltInj, want.VettMoltInj);
    EXPECT_EQ(got.VettIntervalliRpm, want.VettIntervalliRpm);
    EXPECT_EQ(got.VettIntervalliMap, want.VettIntervalliMap);
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(got.VettPrailRpm[k], k < 11 ? want.VettPrailRpm[k] : before.VettPrailRpm[k]) << k;
    EXPECT_EQ(got.VettMoltTrail, want.VettMoltTrail);
    EXPECT_EQ(got.VettMoltPrail, want.VettMoltPrail);
    EXPECT_EQ(got.VettMoltPortata, want.VettMoltPortata);
}

// The 31 lines are 5 counts, 11 data lines and 15 description lines. Fields of a data line touch
// each other and are found by index times width: parameter 18 starts at character 90.
TEST(MapSetLines, LayoutOfAWrittenSet)
{
    const QStringList lines = mapSetLines(goldenImage(), goldenDescription(), QLatin1Char('.'));
    ASSERT_EQ(lines.size(), 31);
    EXPECT_EQ(lines.mid(0, 5), QStringList({"9", "11", "16", "39", "33"}));
    // Entry count times field width: 39 * 5, 33 * 8, 99 * 10, 88 * 10, then 5 characters a
    // breakpoint, 10 a single and 8 a Tbenz value. If a width changes, the offsets in these tests
    // and the table in damaged() must follow.
    const int lengths[] = {195, 264, 990, 880, 55, 45, 55, 160, 160, 100, 792};
    for (int i = 0; i < 11; ++i) EXPECT_EQ(lines[5 + i].size(), lengths[i]) << "line " << 6 + i;

    EXPECT_EQ(lines[5].mid(0, 5), "00255");
    EXPECT_EQ(lines[5].mid(18 * 5, 5), "-0009");   // negatives carry their sign first
    EXPECT_EQ(lines[5].mid(20 * 5, 5), "-0001");
    EXPECT_EQ(lines[5].mid(37 * 5, 5), "40000");
    EXPECT_EQ(lines[6].mid(21 * 8, 8), "-0000001");
    EXPECT_EQ(lines[7].mid(0, 10), "0000212608");  // ParteAlta 3, Molt 16000
    // Character 980 starts cell 98, row 8 and column 10. Its number, 2147614719, does not fit a
    // signed 32-bit integer, hence the 64-bit literal.
    EXPECT_EQ(lines[7].mid(980, 10), QString::number(0x8001LL * 65536 + 65535));
    EXPECT_EQ(lines[8].mid(76 * 10, 10), "-000025536");  // 40000: the same 16-bit word, signed
    EXPECT_EQ(lines[8].mid(87 * 10, 10), "-000000001");  // 65535
    EXPECT_EQ(lines[11].mid(0, 5), "00800");
    // Three fields run together: 1.10000002, 0.94999998 and 000005E-05. The single nearest 0.95 is
    // about 0.949999988, so digits past the tenth character are cut, not rounded, and a shorter
    // text is filled with zeros on the left.
    EXPECT_EQ(lines[12].mid(0, 30), "1.100000020.94999998000005E-05");
    EXPECT_EQ(lines[15].mid(8, 8), "00000001");

    EXPECT_EQ(lines.mid(16), QStringList({"REDEFINED", "Citroën", "C3 1.4", "KFV", "1360", "54", "4", "8",
                                          "1", "Ostven 3.2", "rifatta dopo il cambio riduttore", "120",
                                          "1", "0", "2"}));
}

// Per-injector words go out as the signed value of the same 16 bits, the form every
// reader of the format takes; both that form and the older unsigned one read back.
TEST(MapSetLines, InjectorWordsAreWrittenAsSigned16BitValues)
{
    struct Case {
        std::uint16_t word;
        const char* field;
    };
    const Case cases[] = {{0, "0000000000"},     {1, "0000000001"},      {32767, "0000032767"},
                          {32768, "-000032768"}, {40000, "-000025536"}, {65535, "-000000001"}};
    EcuImage im = goldenImage();
    for (int k = 0; k < 6; ++k) im.VettMoltInj[2][k] = cases[k].word;  // injector 3, points 1..6
    const QStringList lines = mapSetLines(im, goldenDescription(), QLatin1Char('.'));
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(lines[8].mid((2 * 11 + k) * 10, 10), QString::fromLatin1(cases[k].field)) << cases[k].word;

    QStringList older = lines;
    older[8].replace((2 * 11 + 5) * 10, 10, "0000065535");  // written unsigned by earlier versions
    older[8].replace((2 * 11 + 3) * 10, 10, "0000032768");
    // Both forms must give the same words. In the older one just 65535 and 32768 are unsigned,
    // while 40000 stays signed, so the two notations also stand mixed on one line.
    for (const QStringList& form : {lines, older}) {
        EcuImage got = previousImage();
        CurrentSetValues values = kPreviousValues;
        OB_MappeColl counts;
        readMapSetLines(form, got, values, counts, kPointLocale);
        for (int k = 0; k < 6; ++k) EXPECT_EQ(got.VettMoltInj[2][k], cases[k].word) << cases[k].word;
    }
}

TEST(MapSetLines, DecimalSeparatorOfTheWriter)
{
    const QStringList lines = mapSetLines(goldenImage(), goldenDescription(), QLatin1Char(','));
    EXPECT_EQ(lines[12].mid(0, 30), "1,100000020,94999998000005E-05");
    EXPECT_FALSE(lines[5].contains(QLatin1Char(',')));
}

// 2.5 and 3.5 are exact as singles, so they are real ties and go to the even neighbours 2 and 4;
// rounding half up would turn 2.5 into 3.
TEST(MapSetLines, PrailRpmIsRoundedHalfToEven)
{
    EcuImage im = goldenImage();
    im.VettPrailRpm[0] = 2.5f;
    im.VettPrailRpm[1] = 3.5f;
    im.VettPrailRpm[2] = 1000.4f;
    const QStringList lines = mapSetLines(im, goldenDescription(), QLatin1Char('.'));
    EXPECT_EQ(lines[11].mid(0, 15), "000020000401000");
}

// An empty number stays an empty line; the others are read with the separator passed in and
// rounded half to even. Text that is no number makes the write throw, and so do 40000 and -32769,
// which do not fit a signed 16-bit integer.
TEST(MapSetLines, DescriptionNumbers)
{
    DatiMappa d = goldenDescription();
    d.Cilindrata.clear();
    d.Potenza = QStringLiteral("74,5");  // the user's locale, Italian here: 74.5 rounds to 74
    d.NumBancate = QStringLiteral("2,5");
    const QStringList lines = mapSetLines(goldenImage(), d, QLatin1Char(','));
    EXPECT_EQ(lines[20], "");
    EXPECT_EQ(lines[21], "74");
    EXPECT_EQ(lines[24], "2");

    for (const char* bad : {"abc", "40000", "-32769"}) {
        d.Potenza = QString::fromLatin1(bad);
        EXPECT_THROW(mapSetLines(goldenImage(), d, QLatin1Char(',')), MapSetError) << bad;
    }
}

// The parent is checked as a number but written as typed, so 0120 keeps its leading zero, whereas
// Potenza goes out as the rounded number.
TEST(MapSetLines, ParentAsEnteredWhenItReadsBack)
{
    DatiMappa d = goldenDescription();
    for (const char* good : {"", "0120", "10000"}) {
        d.Padre = QString::fromLatin1(good);
        EXPECT_EQ(mapSetLines(goldenImage(), d, QLatin1Char(','))[27], QString::fromLatin1(good));
    }
    for (const char* bad : {"-40000", "x1", "40000"}) {
        d.Padre = QString::fromLatin1(bad);
        EXPECT_THROW(mapSetLines(goldenImage(), d, QLatin1Char(',')), MapSetError) << bad;
    }
}

struct LocalePair {
    const char* name;
    QLocale writer, reader;
};

// The lines do not say which separator they were written with, so the mixed pairs check that a set
// written under one locale loads under the other.
TEST(MapSetRead, WrittenSetReadsBackInEveryLocale)
{
    const LocalePair pairs[] = {{"point", kPointLocale, kPointLocale},
                                {"comma", kCommaLocale, kCommaLocale},
                                {"point to comma", kPointLocale, kCommaLocale},
                                {"comma to point", kCommaLocale, kPointLocale}};
    for (const auto& p : pairs) {
        SCOPED_TRACE(p.name);
        const QStringList lines = mapSetLines(goldenImage(), goldenDescription(), sepOf(p.writer));
        EcuImage im = previousImage();
        CurrentSetValues values = kPreviousValues;
        OB_MappeColl counts;
        readMapSetLines(lines, im, values, counts, p.reader);
        expectSameImage(im, goldenImage(), previousImage());
        EXPECT_EQ(values, (CurrentSetValues{6, 120, true, false, true}));
        EXPECT_EQ(counts.NRigheMoltRpmMap(), 9);
        EXPECT_EQ(counts.NColMoltRpmMap(), 11);
        EXPECT_EQ(counts.NelemVT(), 16);
        EXPECT_EQ(counts.NelemParametri(), 39);
        EXPECT_EQ(counts.NelemDiagnosi(), 33);
    }
}

// Reads lines over the previous image; the caller looks at what changed.
struct Load {
    EcuImage image = previousImage();
    CurrentSetValues values = kPreviousValues;
    OB_MappeColl counts;
    void read(const QStringList& lines, const QLocale& locale = kPointLocale)
    {
        readMapSetLines(lines, image, values, counts, locale);
    }
};

QStringList goldenLines() { return mapSetLines(goldenImage(), goldenDescription(), QLatin1Char('.')); }

// Zeros may stand before the sign, as in 000-9 for -9, and a single may have a point, a comma or
// no separator. Data fields do not depend on the reader's locale: 00000001,5 is 1.5 under either.
TEST(MapSetRead, OlderNegativeFormAndSeparatorsOfEitherKind)
{
    QStringList lines = goldenLines();
    lines[5].replace(18 * 5, 5, "000-9");
    lines[12].replace(0, 10, "0000000001");
    lines[12].replace(10, 10, "00000001,5");
    lines[13].replace(0, 10, "000-1.2500");
    lines[14].replace(0, 10, "00000002,5");  // Portata takes the other separator too
    for (const QLocale& locale : {kPointLocale, kCommaLocale}) {
        Load load;
        load.read(lines, locale);
        EXPECT_EQ(load.image.ParamValori[18], -9);
        EXPECT_EQ(load.image.VettMoltTrail[0], 1.0f);
        EXPECT_EQ(load.image.VettMoltTrail[1], 1.5f);
        EXPECT_EQ(load.image.VettMoltPrail[0], -1.25f);
        EXPECT_EQ(load.image.VettMoltPortata[0], 2.5f);
    }
}

// Sixteen lines, counts and data, are a complete set. Without a description the previous values
// are replaced by a default CurrentSetValues, so they do not stay on beside an image they do not
// belong to.
TEST(MapSetRead, FileWithoutDescriptionClearsTheCurrentSet)
{
    Load load;
    load.read(goldenLines().mid(0, 16));
    EXPECT_EQ(load.values, CurrentSetValues{});
    expectSameImage(load.image, goldenImage(), previousImage());
}

// Each case replaces one description line. An unknown nozzle name, or one in another letter case,
// gives 0. An empty parent gives 0 too, but an unreadable one keeps the previous 99, and an empty
// or unreadable flag keeps its value. None of these stops the load, unlike a bad data field.
TEST(MapSetRead, DescriptionRules)
{
    struct Case {
        const char* name;
        int line;  // 17..31
        const char* text;
        CurrentSetValues expected;
    };
    const Case cases[] = {
        {"unknown nozzle", 26, "Ostven 9", {0, 120, true, false, true}},
        {"nozzle letter case", 26, "ostven 3.2", {0, 120, true, false, true}},
        {"empty parent", 28, "", {6, 0, true, false, true}},
        {"parent not a number", 28, "n/a", {6, 99, true, false, true}},
        {"parent rounded half to even", 28, "12,5", {6, 12, true, false, true}},
        {"greyed flag is set", 30, "2", {6, 120, true, true, true}},
        {"empty flag is kept", 29, "", {6, 120, true, false, true}},
        {"text flag is kept", 31, "x", {6, 120, true, false, true}},
        {"flag as a word", 31, "False", {6, 120, true, false, false}},
    };
    for (const auto& c : cases) {
        QStringList lines = goldenLines();
        lines[c.line - 1] = QString::fromUtf8(c.text);
        Load load;
        load.values.FlagTaraturaManuale = c.line == 31;  // a kept flag shows as its old value
        load.values.FlagAutoTaratura = true;
        load.read(lines, kCommaLocale);
        CurrentSetValues want = c.expected;
        EXPECT_EQ(load.values, want) << c.name;
    }
}

TEST(MapSetRead, FileEndingInsideTheDescriptionKeepsTheRest)
{
    Load load;
    load.read(goldenLines().mid(0, 27));  // up to the notes
    EXPECT_EQ(load.values, (CurrentSetValues{6, 99, true, true, true}));
}

// In this layout 44 fields of two words each follow the 99 map cells, 990 + 440 = 1430 characters,
// and the injectors have no line of their own. The breakpoints and all that follows, description
// included, move up by one line.
TEST(MapSetRead, OlderLayoutCarriesTheInjectorsOnTheMapLine)
{
    const EcuImage golden = goldenImage();
    QStringList lines = goldenLines();
    QString pairs;
    // The odd index is the high word and the even one the low word: pair 0, point 1 is 1000 *
    // 65536 + 0 = 65536000. The factor is a double because an int product would overflow from
    // 32768 up. The largest pair, 4294941760, takes all ten characters.
    for (int pair = 0; pair < 4; ++pair)
        for (int p = 0; p < 11; ++p)
            pairs += FormattaCampo(golden.VettMoltInj[2 * pair + 1][p] * 65536.0 + golden.VettMoltInj[2 * pair][p],
                                   10, QLatin1Char('.'));
    lines[7] += pairs;
    ASSERT_EQ(lines[7].size(), 1430);
    lines.removeAt(8);
    Load load;
    load.read(lines);
    expectSameImage(load.image, golden, previousImage());
    EXPECT_EQ(load.values, (CurrentSetValues{6, 120, true, false, true}));
}

// A set holds 0 for an injector the ECU lacked when it was saved ("not fitted"): such a
// word is loaded as the set holds it, known like every other, so that the download writes
// it; in both layouts, whatever the image knew before.
TEST(MapSetRead, InjectorWordsOfZeroAreLoadedAsNotFitted)
{
    EcuImage set = goldenImage();
    set.VettMoltInj[0][0] = 0;      // injector 1, point 1: 0 ...
    set.VettMoltInj[2][0] = 16000;  // ... beside injector 3's 16000
    set.VettMoltInj[4].fill(0);     // injector 5: not fitted
    const QStringList current = mapSetLines(set, goldenDescription(), QLatin1Char('.'));
    QStringList older = current;
    QString pairs;
    // The file pairs neighbours, 1 with 2 and 5 with 6, while the image cells asked about below
    // join 1 with 3 and 5 with 7. Injector 5's zeros are thus low words under injector 6's 5000
    // and up, so the whole field is not 0.
    for (int pair = 0; pair < 4; ++pair)
        for (int p = 0; p < 11; ++p)
            pairs += FormattaCampo(set.VettMoltInj[2 * pair + 1][p] * 65536.0 + set.VettMoltInj[2 * pair][p], 10,
                                   QLatin1Char('.'));
    older[7] += pairs;
    older.removeAt(8);

    for (const auto& [layout, lines] : {std::pair{"one word a field", current}, std::pair{"older pairs", older}}) {
        for (const bool knownBefore : {false, true}) {
            SCOPED_TRACE(std::string(layout) + (knownBefore ? ", after a whole read" : ", at a fresh start"));
            Load load;
            for (auto& injector : load.image.VettMoltInjLetto) injector.fill(knownBefore);
            load.read(lines);
            EXPECT_EQ(load.image.VettMoltInj, set.VettMoltInj);
            // The image held 7 here before, so a reader that skipped zeros would leave 7.
            EXPECT_EQ(load.image.VettMoltInj[0][0], 0);
            EXPECT_TRUE(load.image.VettMoltInjLetto[0][0]);
            for (int p = 0; p < 11; ++p) EXPECT_TRUE(load.image.VettMoltInjLetto[4][p]) << "point " << p + 1;
            EXPECT_TRUE(load.image.injectorCellKnown(1, 1));  // injectors 1 and 3, point 1
            EXPECT_TRUE(load.image.injectorCellKnown(5, 1));  // injectors 5 and 7, point 1: 0 and the set's word
            EXPECT_FALSE(load.image.injectorCellHalfKnown(7, 11));
        }
    }
}

// The entries a set with smaller counts does not cover keep their values and stay as
// known as they were: nobody's at a fresh start, the ECU's after a whole read.
TEST(MapSetRead, SmallerCountsLeaveTheOtherEntries)
{
    QStringList lines = goldenLines();
    // Just the map line is shortened, to 2 * 11 * 10 = 220 characters. The parameter, Trail, Prail
    // and Tbenz lines stay longer than their counts ask for, and the surplus must be ignored.
    lines[2] = "4";   // Trail and Prail entries
    lines[3] = "10";  // parameters
    lines[0] = "2";   // map rows
    lines[7].truncate(220);  // a longer map line would be taken for the older layout
    for (const bool knownBefore : {false, true}) {
        SCOPED_TRACE(knownBefore ? "after a whole read" : "at a fresh start");
        Load load;
        // This has to come before the load: it shows that reading a smaller set does not take the
        // known state away from entries outside its counts.
        if (knownBefore) markEveryEntryKnown(load.image);
        load.read(lines);
        const EcuImage::KnownEntries& known = load.image.known;
        for (int i = 0; i < 39; ++i) {
            EXPECT_EQ(load.image.ParamValori[i], i < 10 ? goldenImage().ParamValori[i] : 77) << i;
            if (i != 12) {
                EXPECT_EQ(load.image.parameterKnown(i), i < 10 || knownBefore) << i;
            }
        }
        for (int k = 0; k < 16; ++k) {
            EXPECT_EQ(load.image.VettMoltTrail[k], k < 4 ? goldenImage().VettMoltTrail[k] : 7.5f);
            EXPECT_EQ(known.moltTrail[k], k < 4 || knownBefore) << k;
            EXPECT_EQ(known.moltPrail[k], k < 4 || knownBefore) << k;
            // Prail_RPM: the set holds its first 11 points.
            EXPECT_EQ(known.prailRpm[k], k < 11 || knownBefore) << k;
        }
        // Two rows of 11: the first 22 fields of the map line and of the Tbenz line.
        EXPECT_EQ(load.image.MappaMolt[1][10].Molt, goldenImage().MappaMolt[1][10].Molt);
        EXPECT_EQ(load.image.MappaMolt[1][10].TbenzTarget, goldenImage().MappaMolt[1][10].TbenzTarget);
        EXPECT_TRUE(known.multiplier[1][10] && known.target[1][10]);
        // This cell would be field 23. The map line ends just before it, while the Tbenz line
        // still holds the golden 2000 there, and the old 7 must survive in both.
        EXPECT_EQ(load.image.MappaMolt[2][0].Molt, 7);
        EXPECT_EQ(load.image.MappaMolt[2][0].TbenzTarget, 7);
        EXPECT_EQ(known.multiplier[2][0], knownBefore);
        EXPECT_EQ(known.target[8][10], knownBefore);
        // The vectors of fixed length, whole.
        EXPECT_TRUE(known.rpmBreakpoints[10] && known.mapBreakpoints[8] && known.moltPortata[9]);
    }
}

// A damaged set: the golden lines with one line replaced, or with the text put over the
// start of one field, or cut after some lines; and what the read must say stopped it.
struct Damage {
    const char* name;
    int line;             // 1-based
    int field;            // -1: the whole line is replaced by `text`; else the field's text
    QString text;
    MapSetProblem::Kind kind;
    int problemLine;      // where the problem must say it is
    int problemField;     // -1 for the whole line
};

QStringList damaged(const Damage& d)
{
    static const int widths[] = {0, 0, 0, 0, 0, 5, 8, 10, 10, 5, 5, 5, 10, 10, 10, 8};
    QStringList lines = goldenLines();
    if (d.field < 0) {
        lines[d.line - 1] = d.text;
    } else {
        const int w = widths[d.line - 1];
        lines[d.line - 1].replace(d.field * w, w, d.text.leftJustified(w, QLatin1Char(' '), true));
    }
    return lines;
}

TEST(MapSetRead, DamagedSetsStopAtTheLineAndFieldThatIsWrong)
{
    using K = MapSetProblem::Kind;
    const QString nul(3, QChar(0));
    // Several values sit just past an edge: 4294967296 is 2^32, 65536 and -32769 lie one outside
    // the range of injector words, 3E+39 fits a double but not a single, and 1e309 fits neither.
    // The negative map cell is 16000 - 65536: map cells take no signed form, though injector words
    // do.
    const Damage cases[] = {
        // header counts: a whole number from 1 to what the image holds
        {"no map rows", 1, -1, "0", K::BadCount, 1, -1},
        {"more rows than the image", 1, -1, "10", K::BadCount, 1, -1},
        {"columns not a number", 2, -1, "abc", K::BadCount, 2, -1},
        {"empty column count", 2, -1, "", K::BadCount, 2, -1},
        {"no Trail entries", 3, -1, "0", K::BadCount, 3, -1},
        {"more Trail entries than the image", 3, -1, "17", K::BadCount, 3, -1},
        {"more parameters than the image", 4, -1, "40", K::BadCount, 4, -1},
        {"negative parameter count", 4, -1, "-39", K::BadCount, 4, -1},
        {"diagnostic count not a number", 5, -1, "3x", K::BadCount, 5, -1},
        {"no diagnostic values", 5, -1, "0", K::BadCount, 5, -1},
        {"count of NaN", 1, -1, "nan", K::BadCount, 1, -1},
        // data lines a count requires
        {"empty parameter line", 6, -1, "", K::EmptyLine, 6, -1},
        {"empty Trail line", 13, -1, "", K::EmptyLine, 13, -1},
        {"empty RPM breakpoints", 10, -1, "", K::EmptyLine, 10, -1},
        {"empty Tbenz line", 16, -1, "", K::EmptyLine, 16, -1},
        {"short parameter line", 6, -1, "0025500001", K::ShortLine, 6, -1},
        {"short Tbenz line", 16, -1, "00000001", K::ShortLine, 16, -1},
        // single-precision fields: finite numbers only
        {"Trail field not a number", 13, 3, "1.1000000x", K::BadField, 13, 3},
        {"Trail NaN", 13, 0, "nan", K::BadField, 13, 0},
        {"Prail infinity", 14, 5, "inf", K::BadField, 14, 5},
        {"Portata minus infinity", 15, 9, "-inf", K::BadField, 15, 9},
        {"Portata blanks", 15, 2, "", K::BadField, 15, 2},
        {"single out of range", 14, 0, "000003E+39", K::BadField, 14, 0},
        // whole-number fields: numbers that fit their part of the image
        {"parameter of letters", 6, 1, "abcde", K::BadField, 6, 1},
        {"parameter NaN", 6, 30, "nan", K::BadField, 6, 30},
        {"diagnostic beyond doubles", 7, 4, "1e309", K::BadField, 7, 4},
        {"map cell of letters", 8, 0, "abcdefghij", K::BadField, 8, 0},
        {"map cell beyond 32 bits", 8, 98, "4294967296", K::BadField, 8, 98},
        {"negative map cell", 8, 5, "-000049536", K::BadField, 8, 5},
        {"injector word beyond 16 bits", 9, 87, "0000065536", K::BadField, 9, 87},
        {"injector word below -32768", 9, 3, "-000032769", K::BadField, 9, 3},
        {"RPM breakpoint beyond 16 bits", 10, 0, "99999", K::BadField, 10, 0},
        {"Map breakpoint infinity", 11, 8, "inf", K::BadField, 11, 8},
        {"Prail RPM blanks", 12, 4, "", K::BadField, 12, 4},
        {"Tbenz NUL bytes", 16, 7, nul, K::BadField, 16, 7},
    };
    for (const auto& c : cases) {
        Load load;
        // A read that returns is a failure here. Kind, line and field are all compared, so the
        // right error reported at the wrong place fails too.
        try {
            load.read(damaged(c));
            ADD_FAILURE() << c.name << ": read without an error";
        } catch (const MapSetError& e) {
            EXPECT_EQ(e.problem.kind, c.kind) << c.name << ": " << e.what();
            EXPECT_EQ(e.problem.line, c.problemLine) << c.name << ": " << e.what();
            EXPECT_EQ(e.problem.field, c.problemField) << c.name << ": " << e.what();
        }
    }
}

TEST(MapSetRead, BlankFilesAndFilesCutShortAreReadErrors)
{
    struct Case {
        const char* name;
        QStringList lines;
        int problemLine;
    };
    const Case cases[] = {
        {"16 empty lines", QStringList(16, QString()), 1},
        {"31 empty lines", QStringList(31, QString()), 1},
        {"no lines", QStringList(), 1},
        {"header only", goldenLines().mid(0, 5), 6},
        {"cut after the map", goldenLines().mid(0, 8), 9},
        {"cut after the vectors", goldenLines().mid(0, 15), 16},
    };
    for (const auto& c : cases) {
        Load load;
        try {
            load.read(c.lines);
            ADD_FAILURE() << c.name << ": read without an error";
        } catch (const MapSetError& e) {
            EXPECT_EQ(e.problem.line, c.problemLine) << c.name << ": " << e.what();
        }
    }
}

// 65535 and -1 are both 0xFFFF, 32768 and -32768 both 0x8000, so a field may hold -32768 to 65535.
// The four fields are points 1 to 4 of injector 1.
TEST(MapSetRead, InjectorWordsReadWrittenPlainOrSigned)
{
    QStringList lines = goldenLines();
    lines[8].replace(0, 10, "0000065535");
    lines[8].replace(10, 10, "-000000001");  // 0xFFFF written signed
    lines[8].replace(20, 10, "-000032768");  // 0x8000
    lines[8].replace(30, 10, "0000032768");
    Load load;
    load.read(lines);
    EXPECT_EQ(load.image.VettMoltInj[0][0], 0xFFFF);
    EXPECT_EQ(load.image.VettMoltInj[0][1], 0xFFFF);
    EXPECT_EQ(load.image.VettMoltInj[0][2], 0x8000);
    EXPECT_EQ(load.image.VettMoltInj[0][3], 0x8000);
}

// CR LF is one line end, and so is a lone CR or LF. An end after the last line adds no empty line,
// but an empty line in between is kept, since the reader goes by line numbers. Empty input gives
// an empty list, which the reader refuses.
TEST(MapSetRead, LineEnds)
{
    EXPECT_EQ(splitAnsiLines("a\r\nb\r\n", CodePage::Windows1252), QStringList({"a", "b"}));
    EXPECT_EQ(splitAnsiLines("a\r\n\r\nb", CodePage::Windows1252), QStringList({"a", "", "b"}));
    EXPECT_EQ(splitAnsiLines("a\rb\nc", CodePage::Windows1252), QStringList({"a", "b", "c"}));
    // Byte 0x80 is the euro sign in Windows-1252 but a control character in Latin-1, so this case
    // tells the two code pages apart.
    EXPECT_EQ(splitAnsiLines("Citro\xEBn\r\n\x80", CodePage::Windows1252), QStringList({"Citroën", "€"}));
    EXPECT_TRUE(splitAnsiLines("", CodePage::Windows1252).isEmpty());
}

}  // namespace
