#pragma once
// Numbers as text the way the program has always written them in its files, and the
// fixed-width number field of map-set files and default vector sets.

#include <QChar>
#include <QLocale>
#include <QString>

namespace velmaro {

// The general text of a double: at most 15 significant digits, no group separators,
// the given decimal separator, no trailing zeros and no trailing separator, "0" before
// the separator below 1, a leading "-" for negatives, and the exponent form
// ("1.5E-05", "1E+15": upper-case E, a sign, at least two digits) for magnitudes below
// 0.0001 or from 10^15 up. Whole numbers come out as plain digits.
QString vbNumberText(double value, QChar decimalSeparator);
QString vbNumberText(double value, const QLocale& locale = QLocale());

// The decimal separator of a locale, as one character.
QChar decimalSeparatorOf(const QLocale& locale = QLocale());

// The fixed-width field of a number: its general text cut to at most 10 characters
// (whatever the width), then padded with zeros on the left up to the width; a text
// that is already as long as the width, or longer, is not cut to it.
// An exponent-form text keeps its exponent: its mantissa is rounded so that the field
// fits in 10 characters, in the shortest form that reads back as the same single
// when that fits. A negative value keeps its sign in front of the zeros ("-0009").
QString FormattaCampo(double value, int width, QChar decimalSeparator);
QString FormattaCampo(double value, int width, const QLocale& locale = QLocale());

// The format "0.0#": at least one digit before the separator, then one decimal and a
// second one when it is not 0. The value's 15-significant-digit decimal text is rounded
// half away from zero (1.005 -> "1.01", 0.995 -> "1.0"); a negative value that rounds
// to zero keeps its sign ("-0.0").
QString formatOneOrTwoDecimals(double value, QChar decimalSeparator);
QString formatOneOrTwoDecimals(double value, const QLocale& locale = QLocale());

// The longest text a field may have before the padding.
inline constexpr int kFieldTextLimit = 10;

}  // namespace velmaro
