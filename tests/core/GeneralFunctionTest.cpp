// Conversion and utility helpers, under a decimal point and a decimal comma.
#include <gtest/gtest.h>

#include "core/FormRegistry.h"
#include "core/GeneralFunction.h"
#include "platform/VbRound.h"
#include "support/LocaleScope.h"

#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

using namespace velmaro;
using velmaro::test::localNumber;
using velmaro::test::LocaleScope;

namespace {

// Runs each TEST_P once per decimal locale. The scope is a member, so it is set up before the test
// body and ends with the fixture; whatever the body builds sees the locale under test.
class InLocale : public ::testing::TestWithParam<QLocale> {
protected:
    InLocale() : scope_(GetParam()) {}
    // Asks the default locale rather than the parameter, so expected texts follow the same setting
    // that T() and the conversions use.
    bool comma() const { return QLocale().decimalPoint() == QLatin1String(","); }

private:
    LocaleScope scope_;
};

// A text written with the current locale's separator: "2.5" -> "2,5" under a comma.
LooseValue T(const char* text) { return LooseValue(localNumber(QString::fromUtf8(text))); }

}  // namespace

INSTANTIATE_TEST_SUITE_P(Locales, InLocale, ::testing::ValuesIn(velmaro::test::bothDecimalLocales()), velmaro::test::decimalLocaleName);

TEST_P(InLocale, ValIntAndValLngRoundHalfToEvenAndFallBackToZero)
{
    struct Case { LooseValue in; int valInt; long valLng; };
    // The table is built inside the body because T() writes its text with the locale in force at
    // that moment. Rounding comes before the range check: 32767.5 goes to the even 32768, which is
    // too large for ValInt (0) but fits ValLng. 3000000000 is beyond both, and true counts as -1.
    const std::vector<Case> cases{
        {32767.4, 32767, 32767},     {32767.5, 0, 32768},       {-32768, -32768, -32768},
        {T("2.5"), 2, 2},            {T("3.5"), 4, 4},          {T("-2.5"), -2, -2},
        {T("0.5"), 0, 0},            {T(" 12 "), 12, 12},       {T("12abc"), 0, 0},
        {"abc", 0, 0},               {T("40000"), 0, 40000},    {LooseValue::Null(), 0, 0},
        {LooseValue(), 0, 0},        {"", 0, 0},                {true, -1, -1},
        {false, 0, 0},               {T("1e3"), 1000, 1000},    {T("-1.5e1"), -15, -15},
        {T("3000000000"), 0, 0},     {QDateTime(QDate(2020, 1, 1), QTime(0, 0)), 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ValInt(c.in), c.valInt) << ValStr(c.in).toStdString();
        EXPECT_EQ(ValLng(c.in), c.valLng) << ValStr(c.in).toStdString();
    }
}

TEST_P(InLocale, TextsWithTheForeignSeparatorAreNotTheNumberTheyLookLike)
{
    // Under a comma "2.5" is not two and a half; under a point "2,5" is not either.
    const QString foreign = comma() ? QStringLiteral("2.5") : QStringLiteral("2,5");
    // Only the wrong reading is ruled out; what the foreign text does give is left open, as a
    // locale may take that character for a group separator.
    EXPECT_NE(ValDbl(foreign), 2.5);
    EXPECT_EQ(ValDbl(T("2.5")), 2.5);
    EXPECT_EQ(ValDbl(T("-0.125")), -0.125);
}

TEST_P(InLocale, ValDblValBoolValStr)
{
    EXPECT_EQ(ValDbl(T("1.25")), 1.25);
    EXPECT_EQ(ValDbl("x"), 0.0);
    EXPECT_EQ(ValDbl(LooseValue::Null()), 0.0);
    // Truth is tested on the unrounded number: 0.1 is true although it would round to 0.
    EXPECT_TRUE(ValBool(T("0.1")));
    EXPECT_TRUE(ValBool(-1));
    EXPECT_FALSE(ValBool(T("0")));
    EXPECT_FALSE(ValBool("yes"));
    EXPECT_FALSE(ValBool(LooseValue::Null()));

    EXPECT_EQ(ValStr(LooseValue::Null()), QString());
    EXPECT_EQ(ValStr(LooseValue()), QString());
    EXPECT_EQ(ValStr(1.5), comma() ? "1,5" : "1.5");
    // The binary sum is 0.30000000000000004; the text is rounded to fewer digits, so the error
    // does not show.
    EXPECT_EQ(ValStr(0.1 + 0.2), comma() ? "0,3" : "0.3");
    EXPECT_EQ(ValStr(1234567.0), "1234567");  // never grouped
    EXPECT_EQ(ValStr(-0.0), "0");
    EXPECT_EQ(ValStr("testo"), "testo");
    EXPECT_EQ(ValStr(true), "True");
}

TEST_P(InLocale, CheckedConversionsGiveDefaultsForBlanksAndSignalError6223)
{
    EXPECT_EQ(CIntExt(""), 0);
    EXPECT_EQ(CIntExt(LooseValue::Null()), 0);
    EXPECT_EQ(CIntExt(0), 0);
    EXPECT_EQ(CIntExt(T("-2.5")), -2);
    // The byte range also applies after rounding: 255.4 becomes 255 and -0.5 becomes 0, while
    // 255.5 would become 256 and is among the failures below.
    EXPECT_EQ(CByteExt(255.4), 255);
    EXPECT_EQ(CByteExt(-0.5), 0);
    EXPECT_EQ(CLngExt(T("123456.5")), 123456);
    EXPECT_FLOAT_EQ(CSngExt(T("1.25")), 1.25f);
    EXPECT_DOUBLE_EQ(CDblExt(T("1e-3")), 0.001);
    // Currency counts ten-thousandths: 1.23456 is 12345.6 of them, rounded to 12346.
    EXPECT_EQ(CCurExt(T("1.23456")), Currency{12346});
    EXPECT_EQ(CCurExt(T("0.00005")), Currency{0});  // half to even at the fourth decimal
    EXPECT_EQ(CStrExt(2.5), comma() ? "2,5" : "2.5");
    EXPECT_EQ(CStrExt(LooseValue::Null()), QString());

    // The lambdas drop the results, so converters with different return types fit in one table.
    struct Bad { LooseValue in; const char* source; std::function<void(const LooseValue&)> f; };
    const std::vector<Bad> bad{
        {"abc", "CIntExt", [](const LooseValue& v) { CIntExt(v); }},
        {40000, "CIntExt", [](const LooseValue& v) { CIntExt(v); }},
        {255.5, "CByteExt", [](const LooseValue& v) { CByteExt(v); }},
        {-1, "CByteExt", [](const LooseValue& v) { CByteExt(v); }},
        {3e9, "CLngExt", [](const LooseValue& v) { CLngExt(v); }},
        {1e39, "CSngExt", [](const LooseValue& v) { CSngExt(v); }},
        {"1,2,3", "CDblExt", [](const LooseValue& v) { CDblExt(v); }},
        {1e20, "CCurExt", [](const LooseValue& v) { CCurExt(v); }},
        {"non è una data", "CDateExt", [](const LooseValue& v) { CDateExt(v); }},
    };
    for (const auto& b : bad) {
        // The source must name the converter that was called, while number and description are the
        // same for all of them. A call that returns normally is reported by ADD_FAILURE.
        try {
            b.f(b.in);
            ADD_FAILURE() << b.source << " did not fail for " << ValStr(b.in).toStdString();
        } catch (const ConversionError& e) {
            EXPECT_EQ(e.number, 6223);
            EXPECT_EQ(e.source, QString::fromLatin1(b.source));
            EXPECT_EQ(e.description, "Errore di Conversione");
        }
    }
}

TEST_P(InLocale, CDateExtReadsDatesDayCountsAndLocalTexts)
{
    // Blanks give the same date as day count 1. Day 0 is therefore 30 December 1899, and 2.5 is
    // two days and twelve hours after it.
    EXPECT_EQ(CDateExt(LooseValue::Null()), QDateTime(QDate(1899, 12, 31), QTime(0, 0)));
    EXPECT_EQ(CDateExt(""), QDateTime(QDate(1899, 12, 31), QTime(0, 0)));
    EXPECT_EQ(CDateExt(1), QDateTime(QDate(1899, 12, 31), QTime(0, 0)));
    EXPECT_EQ(CDateExt(T("2.5")), QDateTime(QDate(1900, 1, 1), QTime(12, 0)));
    const QDateTime d(QDate(2024, 3, 7), QTime(0, 0));
    EXPECT_EQ(CDateExt(d), d);
    const QString local = QLocale().toString(d.date(), QLocale::ShortFormat);
    EXPECT_EQ(CDateExt(local).date(), d.date()) << local.toStdString();
    EXPECT_TRUE(VerificaData(local));
    EXPECT_TRUE(VerificaData(LooseValue::Null()));
    EXPECT_FALSE(VerificaData("abc"));
    // The check is narrower than the conversion: CDateExt takes a number as a day count, but
    // VerificaData refuses it.
    EXPECT_FALSE(VerificaData(5));
}

TEST_P(InLocale, CBoolExtAndValueTests)
{
    struct Case { LooseValue in; const char* out; };
    // Among the texts, only the exact spelling "True" counts as a true word; "true" and "TRUE"
    // give N. Numbers give Y when not zero, so 0.5 is Y without rounding.
    for (const auto& c : std::vector<Case>{{"true", "N"}, {"True", "Y"}, {"0", "N"}, {-1, "Y"},
                                           {T("0.5"), "Y"}, {LooseValue::Null(), "N"}, {"", "N"},
                                           {false, "N"}, {"TRUE", "N"}})
        EXPECT_EQ(CBoolExt(c.in), QString::fromLatin1(c.out)) << ValStr(c.in).toStdString();

    // Zero is a value; only Null, the empty value and the empty text are not.
    EXPECT_TRUE(HaValore(0));
    EXPECT_FALSE(HaValore(""));
    EXPECT_FALSE(HaValore(LooseValue::Null()));
    EXPECT_FALSE(HaValore(LooseValue()));
    EXPECT_TRUE(VerificaNumero(T("1.5")));
    EXPECT_TRUE(VerificaNumero(LooseValue::Null()));
    EXPECT_FALSE(VerificaNumero("1x"));
    EXPECT_FALSE(VerificaBooleano("True"));
}

TEST_P(InLocale, DecimalSeparatorAndItsConversion)
{
    const QString own = comma() ? "," : ".";
    EXPECT_EQ(SeparatoreDecimale(), own);
    struct Case { const char* in; const char* underComma; const char* underPoint; };
    // Only the first foreign separator is exchanged, with no check that the text is a number:
    // under a comma "1.2.3" becomes "1,2.3", and "1.250" becomes "1,250".
    for (const auto& c : std::vector<Case>{{"1234567890", "1234567890", "1234567890"},
                                           {"1.250", "1,250", "1.250"},
                                           {"1.2.3", "1,2.3", "1.2.3"},
                                           {"12,5", "12,5", "12.5"},
                                           {"1,2,3", "1,2,3", "1.2,3"},
                                           {"", "", ""}}) {
        EXPECT_EQ(ConvertiSeparatore(c.in), QString::fromLatin1(comma() ? c.underComma : c.underPoint)) << c.in;
    }
}

TEST_P(InLocale, NumberTextWithFixedDecimals)
{
    EXPECT_EQ(numberText(12.5, 2), comma() ? "12,50" : "12.50");
    // A negative value that rounds to zero loses its sign.
    EXPECT_EQ(numberText(-0.001, 2), comma() ? "0,00" : "0.00");
    EXPECT_EQ(numberText(12345.678, 1), comma() ? "12345,7" : "12345.7");
}

TEST(MultiplierScale, SixteenUnitsMakeOneUnlessNormMoltIs16000)
{
    struct Case { int ecu; int shown; };
    // Dividing by 16 rounds ties to even: 24 is 1.5 and gives 2, 40 is 2.5 and also gives 2, 8 is
    // 0.5 and gives 0. With the flag set, the number passes unchanged both ways.
    for (const auto& c : std::vector<Case>{{16, 1}, {24, 2}, {40, 2}, {56, 4}, {-24, -2}, {8, 0}, {0, 0}})
        EXPECT_EQ(MoltDaEcu(c.ecu, false), c.shown) << c.ecu;
    EXPECT_EQ(MoltDaEcu(24, true), 24);
    EXPECT_EQ(MoltVersoEcu(3, false), 48);
    EXPECT_EQ(MoltVersoEcu(3, true), 3);
    // These are the last inputs whose product fits 32 bits: 134217728 x 16 is 2^31, one too many,
    // while -134217728 x 16 is exactly the minimum.
    EXPECT_EQ(MoltVersoEcu(134217727, false), 2147483632);
    EXPECT_EQ(MoltVersoEcu(-134217728, false), std::numeric_limits<std::int32_t>::min());
    EXPECT_THROW(MoltVersoEcu(134217728, false), VbOverflow);
    EXPECT_THROW(MoltVersoEcu(-134217729, false), VbOverflow);
}

TEST(FormCaricato, ExactNameOfAnyLoadedWindowHiddenOnesIncluded)
{
    FormRegistry forms;
    int created = 0;
    forms.registerFactory("frmMappe", [&] { ++created; return new QWidget; });
    EXPECT_FALSE(FormCaricato(forms, "frmMappe"));
    EXPECT_EQ(created, 0);  // asking creates nothing
    QWidget* w = forms.load("frmMappe");
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(FormCaricato(forms, "frmMappe"));
    EXPECT_FALSE(FormCaricato(forms, "frmmappe"));
    // The test deletes the window itself, and the registry, still alive, must then stop reporting
    // the name.
    delete w;
    EXPECT_FALSE(FormCaricato(forms, "frmMappe"));
}

TEST(VehicleLists, NozzlesAndValves)
{
    QComboBox box;
    // An entry already present shows that both loaders append without clearing: 1 + 9 nozzles make
    // 10, and 6 valve counts make 16.
    box.addItem("kept");
    CaricaUgelli(&box);
    ASSERT_EQ(box.count(), 10);
    EXPECT_EQ(box.itemText(0), "kept");
    EXPECT_EQ(box.itemText(1), "Ostven 2.1");
    EXPECT_EQ(box.itemText(9), "Ostven 3.5");
    CaricaNumeroValvole(&box);
    EXPECT_EQ(box.count(), 16);
    EXPECT_EQ(box.itemText(10), "8");
    EXPECT_EQ(box.itemText(15), "32");

    // Positions count from 0 within the nozzle list, so the last of the nine is 8. An unknown
    // name, including one in another letter case, gives 0, which is also the first place.
    EXPECT_EQ(IndiceUgello("Ostven 3"), 5);
    EXPECT_EQ(IndiceUgello("Ostven 3.5"), 8);
    EXPECT_EQ(IndiceUgello("ostven 3"), 0);
    EXPECT_EQ(IndiceUgello(""), 0);
}

TEST(BinaryText, BothWays)
{
    EXPECT_EQ(NumeroABinario(0), "0");
    EXPECT_EQ(NumeroABinario(5), "101");
    EXPECT_EQ(NumeroABinario(255), "11111111");
    EXPECT_EQ(BinarioANumero("101"), 5);
    EXPECT_EQ(BinarioANumero("00000011"), 3);
    EXPECT_EQ(BinarioANumero(""), 0);
    // Digits are weighted, not checked to be 0 or 1: 1 x 2 + 2 x 1 = 4. A letter raises error 13
    // instead.
    EXPECT_EQ(BinarioANumero("12"), 4);
    EXPECT_EQ(BinarioANumero(QString(31, '1')), 2147483647);
    // A one followed by 31 zeros is 2^31, just past the largest 32-bit signed value that 31 ones
    // give.
    EXPECT_THROW(BinarioANumero("1" + QString(31, '0')), VbOverflow);
    try {
        BinarioANumero("10a");
        ADD_FAILURE() << "no type mismatch";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number, 13);
    }
}

TEST(FileEsiste, FindsVisibleFilesOnlyAndAcceptsWildcards)
{
    QTemporaryDir dir;
    // Opening for writing creates the empty file, and the temporary QFile closes it at the end of
    // the statement.
    QFile(dir.filePath("Mappa1.txt")).open(QIODevice::WriteOnly);
    QFile(dir.filePath(".nascosto")).open(QIODevice::WriteOnly);
    QDir(dir.path()).mkdir("Cartella");
    EXPECT_TRUE(FileEsiste(dir.filePath("Mappa1.txt")));
    // Letter case must not matter even where the file system distinguishes it.
    EXPECT_TRUE(FileEsiste(dir.filePath("MAPPA1.TXT")));
    EXPECT_TRUE(FileEsiste(dir.filePath("*.txt")));
    EXPECT_TRUE(FileEsiste(dir.filePath("Mappa?.txt")));
    EXPECT_FALSE(FileEsiste(dir.filePath("*.ini")));
    EXPECT_FALSE(FileEsiste(dir.filePath(".nascosto")));
    EXPECT_FALSE(FileEsiste(dir.filePath("Cartella")));
    EXPECT_FALSE(FileEsiste(dir.filePath("manca/Mappa1.txt")));
    EXPECT_FALSE(FileEsiste(""));
}
