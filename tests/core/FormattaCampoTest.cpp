/*
 * Compares number texts with fixed tables in three forms: the general text, the text fitted to a
 * field of a given width, and the text with one or two decimals. The tables write each expected
 * text with a point; the loops check it as it stands under the English locale and through
 * withComma under the Italian one. A further test reads exponent fields back as floats, and
 * another calls without a locale, so it needs an Italian default.
 */
#include "core/FormattaCampo.h"

#include <QLocale>
#include "support/QStringPrinter.h"
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

using namespace velmaro;

namespace {

const QLocale kPoint(QLocale::English, QLocale::UnitedStates);
const QLocale kComma(QLocale::Italian, QLocale::Italy);

QString withComma(QString s) { return s.replace(QLatin1Char('.'), QLatin1Char(',')); }

struct TextCase {
    double value;
    const char* text;  // with "." as the separator
};

// The general text, each case under both separators.
const TextCase kTextCases[] = {
    {0, "0"},
    {-0.0, "0"},
    {16000, "16000"},
    {-9, "-9"},
    {1.5, "1.5"},
    {-0.25, "-0.25"},
    {0.0001, "0.0001"},
    {0.00001, "1E-05"},
    {0.000015, "1.5E-05"},
    {-0.000015, "-1.5E-05"},
    {100000000000000.0, "100000000000000"},
    {1e15, "1E+15"},
    {1.5e300, "1.5E+300"},
    {2e-100, "2E-100"},
    {static_cast<double>(1.1f), "1.10000002384186"},
    {static_cast<double>(5e-05f), "4.99999987368938E-05"},
    {1.0 / 3.0, "0.333333333333333"},
    {2.0 / 3.0, "0.666666666666667"},
    {123456789012345678.0, "1.23456789012346E+17"},
    {999999999999999.9, "1E+15"},
    {4294967295.0, "4294967295"},
};

TEST(NumberText, GeneralFormUnderBothSeparators)
{
    // The text keeps 15 significant digits, so 999999999999999.9 rounds up to 1E+15 and 1.1f shows
    // its float error as 1.10000002384186. Nonzero values have plain digits from 0.0001 to below
    // 1E+15 and an exponent outside that range.
    for (const auto& c : kTextCases) {
        EXPECT_EQ(vbNumberText(c.value, kPoint), QString::fromLatin1(c.text)) << c.text;
        EXPECT_EQ(vbNumberText(c.value, kComma), withComma(QString::fromLatin1(c.text))) << c.text;
    }
}

TEST(NumberText, DefaultsToTheUsersLocale)
{
    // The test programs run under an Italian default locale.
    EXPECT_EQ(decimalSeparatorOf(), QLatin1Char(','));
    EXPECT_EQ(vbNumberText(2.75), QStringLiteral("2,75"));
    // The text 1,5 takes three places, so seven zeros fill the field of ten.
    EXPECT_EQ(FormattaCampo(1.5, 10), QStringLiteral("00000001,5"));
}

struct FieldCase {
    double value;
    int width;
    const char* text;  // with "." as the separator
};

// The shorter single-precision text is used for small floats: 5e-05f gives 5E-05 here, not the
// 4.99999987368938E-05 of the general form.
const FieldCase kFieldCases[] = {
    {16000, 10, "0000016000"},
    {0, 5, "00000"},
    {1.5, 10, "00000001.5"},
    {static_cast<double>(1.1f), 10, "1.10000002"},
    {static_cast<double>(0.95f), 10, "0.94999998"},
    {123456789, 8, "123456789"},       // wider than its field: written whole
    {40000, 5, "40000"},
    {3 * 65536 + 16000, 10, "0000212608"},
    {4294967295.0, 10, "4294967295"},
    {-9, 5, "-0009"},                  // the sign comes first
    {-1, 8, "-0000001"},
    {-1.5, 10, "-0000001.5"},
    {-12345, 5, "-12345"},
    {12345.678901234, 10, "12345.6789"},  // cut, not rounded
    {static_cast<double>(5e-05f), 10, "000005E-05"},
    {static_cast<double>(1.2345678e-05f), 10, "1.2346E-05"},
    {static_cast<double>(-1.2345678e-05f), 10, "-1.235E-05"},
    {1.5e-05, 10, "0001.5E-05"},
    {0.000012345678912345, 10, "1.2346E-05"},
    {static_cast<double>(9.87654e-05f), 10, "9.8765E-05"},
    {static_cast<double>(9.999999e-05f), 10, "000001E-04"},  // rounded up, still in exponent form
    {1.5e20, 10, "0001.5E+20"},
    {2e-100, 10, "00002E-100"},
};

TEST(FormattaCampo, FieldsUnderBothSeparators)
{
    // The width counts sign, separator and exponent: -1.5 in ten places is a minus, six zeros and
    // 1.5. Plain decimals are cut at the width, but a long mantissa before an exponent is rounded:
    // 1.2345678e-05f gives 1.2346E-05, and its negative gives -1.235E-05, the sign costing one
    // digit.
    for (const auto& c : kFieldCases) {
        EXPECT_EQ(FormattaCampo(c.value, c.width, kPoint), QString::fromLatin1(c.text))
            << c.text;
        EXPECT_EQ(FormattaCampo(c.value, c.width, kComma), withComma(QString::fromLatin1(c.text)))
            << c.text;
    }
}

TEST(FormattaCampo, ExponentFieldsReadBackAsTheSameSingle)
{
    struct Case {
        float value;
        bool exact;  // false: the shortest form does not fit, the mantissa is rounded
    };
    // 3.4028235e38f is the largest float: its mantissa has to round down to 3.4028, since
    // 3.4029E+38 would not read back as a finite float.
    const Case cases[] = {{5e-05f, true},          {1e-05f, true},         {3.3e-07f, true},
                          {-7.25e-06f, true},      {2.5e18f, true},        {9.8765432e-05f, false},
                          {-9.8765432e-05f, false}, {1.17549435e-38f, false}, {3.4028235e38f, false}};
    for (const QLocale& locale : {kPoint, kComma}) {
        for (const auto& c : cases) {
            const QString field = FormattaCampo(static_cast<double>(c.value), 10, locale);
            EXPECT_EQ(field.size(), 10) << field.toStdString();
            bool ok = false;
            const float back = locale.toFloat(field, &ok);
            ASSERT_TRUE(ok) << field.toStdString();
            // The tolerance is relative because the field keeps only four or five digits of these
            // values: -9.8765432e-05 written as -9.877E-05 is off by about 5 parts in 100000,
            // inside the 1e-4 allowed.
            if (c.exact)
                EXPECT_EQ(back, c.value) << field.toStdString();
            else
                EXPECT_NEAR(back, c.value, std::fabs(c.value) * 1e-4) << field.toStdString();
        }
    }
}

}  // namespace

namespace {

// "0.0#": each case under both separators.
const TextCase kOneOrTwoDecimals[] = {
    {0, "0.0"},
    {-0.0, "0.0"},
    {16.0, "16.0"},
    {0.016, "0.02"},  // 16 us x 1 count
    {1.25, "1.25"},
    {0.5, "0.5"},
    {1.5999900341033936, "1.6"},  // 5.3333 x 300 counts
    {1.005, "1.01"},              // ties of the decimal text round away from zero,
    {1.125, "1.13"},
    {0.995, "1.0"},
    {-1.255, "-1.26"},
    {-0.004, "-0.0"},  // a negative value keeps its sign
    {0.004, "0.0"},
    {99.999, "100.0"},
    {9.996, "10.0"},
    {static_cast<double>(1.1f), "1.1"},
    {static_cast<double>(99999.99f), "99999.99"},
    {0.00001, "0.0"},  // no exponent form
    {1e20, "100000000000000000000.0"},
    {-123.404, "-123.4"},
};

TEST(OneOrTwoDecimals, RoundedDecimalTextUnderBothSeparators)
{
    for (const TextCase& c : kOneOrTwoDecimals) {
        EXPECT_EQ(formatOneOrTwoDecimals(c.value, QLatin1Char('.')), QLatin1String(c.text)) << c.value;
        EXPECT_EQ(formatOneOrTwoDecimals(c.value, kComma), withComma(QLatin1String(c.text))) << c.value;
    }
}

TEST(OneOrTwoDecimals, NotWhatFixedTwoDecimalsGives)
{
    // The binary value of 1.005 lies below the tie: a fixed two-decimal conversion gives 1.00.
    EXPECT_EQ(QString::number(1.005, 'f', 2), "1.00");
    // The rounding works on the decimal text 1.005, whose last 5 is an exact tie and goes away
    // from zero.
    EXPECT_EQ(formatOneOrTwoDecimals(1.005, kPoint), "1.01");
}

}  // namespace
