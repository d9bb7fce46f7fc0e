/*
 * Turns doubles into text by way of a Decimal, the significant digits and exponent that
 * std::to_chars yields. vbNumberText chooses plain or exponent form from the rounded exponent;
 * FormattaCampo holds that text to kFieldTextLimit and then pads it with zeros.
 * formatOneOrTwoDecimals shares the digits but does its own rounding to hundredths. The sign
 * travels apart from the digits, since Decimal holds magnitudes only, and the QLocale overloads
 * just pick the separator.
 */
#include "core/FormattaCampo.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace velmaro {

namespace {

// Significant digits (no leading or trailing zeros) and the decimal exponent of the
// first one: value = 0.d1d2d3... x 10^(exponent + 1).
struct Decimal {
    QString digits;
    int exponent = 0;
};

// Reads the output of std::to_chars in scientific form ("d.ddde-05", "5e+00").
Decimal fromScientific(const char* first, const char* last)
{
    Decimal d;
    const char* p = first;
    for (; p != last && *p != 'e'; ++p)
        if (*p != '.') d.digits.append(QLatin1Char(*p));
    if (p != last) {
        ++p;
        // std::from_chars accepts a minus but no plus, so a plus left in place would leave the
        // exponent at 0.
        if (p != last && *p == '+') ++p;
        std::from_chars(p, last, d.exponent);
    }
    while (d.digits.size() > 1 && d.digits.endsWith(QLatin1Char('0'))) d.digits.chop(1);
    return d;
}

// The magnitude to `precision` digits after the first one (at most 15 significant digits).
Decimal roundedDecimal(double magnitude, int precision)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific,
                                 precision);
    return fromScientific(buf, r.ptr);
}

// The shortest digits that read back as the same single.
Decimal shortestSingle(float magnitude)
{
    char buf[64];
    // The argument has to stay a float: widened to double, 0.1f would give the long digits of its
    // double value instead of a single 1.
    const auto r = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific);
    return fromScientific(buf, r.ptr);
}

QString exponentText(bool negative, const Decimal& d, QChar sep)
{
    QString s;
    if (negative) s.append(QLatin1Char('-'));
    s.append(d.digits.at(0));
    if (d.digits.size() > 1) {
        s.append(sep);
        s.append(QStringView(d.digits).mid(1));
    }
    s.append(QLatin1Char('E'));
    s.append(QLatin1Char(d.exponent < 0 ? '-' : '+'));
    // Pads to two digits but never cuts: 5 gives "E+05", 120 gives "E+120".
    s.append(QString::number(std::abs(d.exponent)).rightJustified(2, QLatin1Char('0')));
    return s;
}

QString plainText(bool negative, const Decimal& d, QChar sep)
{
    QString whole, fraction;
    if (d.exponent >= 0) {
        whole = d.digits.left(d.exponent + 1);
        // Puts back the zeros that Decimal dropped: 1200 is "12" with exponent 3, so two zeros
        // follow and the fraction stays empty.
        whole.append(QString(d.exponent + 1 - whole.size(), QLatin1Char('0')));
        fraction = d.digits.mid(d.exponent + 1);
    } else {
        whole = QStringLiteral("0");
        // 0.00123 is "123" with exponent -3, so two zeros go before the digits.
        fraction = QString(-d.exponent - 1, QLatin1Char('0')) + d.digits;
    }
    QString s = negative ? QStringLiteral("-") : QString();
    s.append(whole);
    if (!fraction.isEmpty()) {
        s.append(sep);
        s.append(fraction);
    }
    return s;
}

// With at most 15 digits, exponent 14 is the last at which a whole number shows no invented zeros;
// 0.0001 stays plain and 0.00001 becomes "1E-05".
bool usesExponent(int exponent) { return exponent < -4 || exponent >= 15; }

// The exponent form of a value in at most kFieldTextLimit characters.
QString fittedExponentText(double value, QChar sep)
{
    const bool negative = std::signbit(value);
    const double magnitude = std::fabs(value);
    const auto single = static_cast<float>(magnitude);
    // A value that is exactly a single can use the few digits that identify it as one: the single
    // nearest 1e-10 gives "1E-10".
    if (static_cast<double>(single) == magnitude) {
        const QString s = exponentText(negative, shortestSingle(single), sep);
        if (s.size() <= kFieldTextLimit) return s;
    }
    // Each pass rounds the original magnitude again, not the previous text, so rounding errors
    // don't add up.
    for (int precision = 14; precision > 0; --precision) {
        const QString s = exponentText(negative, roundedDecimal(magnitude, precision), sep);
        if (s.size() <= kFieldTextLimit) return s;
    }
    return exponentText(negative, roundedDecimal(magnitude, 0), sep);
}

}  // namespace

QChar decimalSeparatorOf(const QLocale& locale)
{
    const QString point = locale.decimalPoint();
    return point.isEmpty() ? QLatin1Char('.') : point.at(0);
}

QString vbNumberText(double value, QChar sep)
{
    // These cases come first because to_chars writes words, not digits, for them. The zero test
    // below also catches negative zero, which so loses its sign.
    if (std::isnan(value)) return std::signbit(value) ? QStringLiteral("-1.#IND") : QStringLiteral("1.#QNAN");
    if (std::isinf(value)) return value < 0 ? QStringLiteral("-1.#INF") : QStringLiteral("1.#INF");
    if (value == 0) return QStringLiteral("0");
    // Rounding comes before the choice of form: 999999999999999.9 rounds up to exponent 15 and
    // shows as "1E+15".
    const Decimal d = roundedDecimal(std::fabs(value), 14);
    return usesExponent(d.exponent) ? exponentText(value < 0, d, sep) : plainText(value < 0, d, sep);
}

QString vbNumberText(double value, const QLocale& locale)
{
    return vbNumberText(value, decimalSeparatorOf(locale));
}

QString FormattaCampo(double value, int width, QChar sep)
{
    QString s = vbNumberText(value, sep);
    if (s.size() > kFieldTextLimit) {
        // Cutting an exponent text would lose its exponent, so it is rebuilt with fewer digits;
        // other texts are cut at the limit without rounding.
        if (std::isfinite(value) && s.contains(QLatin1Char('E')))
            s = fittedExponentText(value, sep);
        else
            s.truncate(kFieldTextLimit);
    }
    // The width is a minimum: longer text is returned whole.
    if (s.size() >= width) return s;
    const QString zeros(width - s.size(), QLatin1Char('0'));
    // The zeros go behind the sign: -2.5 at width 6 gives "-002.5".
    if (s.startsWith(QLatin1Char('-'))) return QLatin1Char('-') + zeros + s.mid(1);
    return zeros + s;
}

QString FormattaCampo(double value, int width, const QLocale& locale)
{
    return FormattaCampo(value, width, decimalSeparatorOf(locale));
}

QString formatOneOrTwoDecimals(double value, QChar sep)
{
    if (!std::isfinite(value)) return vbNumberText(value, sep);
    const bool negative = value < 0;
    QString whole = QStringLiteral("0"), fraction;
    if (value != 0) {
        // Going through 15 digits first makes 1.005, stored slightly below that, read as "1005"
        // and end as "1.01".
        const Decimal d = roundedDecimal(std::fabs(value), 14);
        if (d.exponent >= 0) {
            whole = d.digits.left(d.exponent + 1);
            whole.append(QString(d.exponent + 1 - whole.size(), QLatin1Char('0')));
            fraction = d.digits.mid(d.exponent + 1);
        } else {
            fraction = QString(-d.exponent - 1, QLatin1Char('0')) + d.digits;
        }
    }
    // Guarantees the three decimals that the rounding below indexes.
    fraction = fraction.leftJustified(3, QLatin1Char('0'));
    // Hundredths as a digit string, rounded half away from zero on the third decimal.
    QString hundredths = whole + fraction.left(2);
    if (fraction.at(2) >= QLatin1Char('5')) {
        // Carries through trailing nines: 9.996 gives "999", which turns to "000" and gets a
        // leading 1, so the result is "10.0".
        qsizetype i = hundredths.size() - 1;
        for (; i >= 0 && hundredths.at(i) == QLatin1Char('9'); --i) hundredths[i] = QLatin1Char('0');
        if (i < 0) hundredths.prepend(QLatin1Char('1'));
        else hundredths[i] = QChar(hundredths.at(i).unicode() + 1);
    }
    QString s = negative ? QStringLiteral("-") : QString();
    s.append(hundredths.left(hundredths.size() - 2));
    s.append(sep);
    s.append(hundredths.at(hundredths.size() - 2));
    // The second decimal shows only when it isn't zero: 2.5 gives "2.5", 2 gives "2.0" and 2.25
    // gives "2.25".
    if (hundredths.back() != QLatin1Char('0')) s.append(hundredths.back());
    return s;
}

QString formatOneOrTwoDecimals(double value, const QLocale& locale)
{
    return formatOneOrTwoDecimals(value, decimalSeparatorOf(locale));
}

}  // namespace velmaro
