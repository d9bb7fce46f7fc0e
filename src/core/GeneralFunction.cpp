/*
 * Converts loosely typed values, texts and dates into one another under the default locale, and
 * holds small helpers for file tests, multiplier scaling, fixed lists and binary text.
 * numericValue is the centre: the tolerant numeric conversions turn its missing result into zero
 * or false. The checked numeric ones first give blanks a default, then go through checkedNumber,
 * which also accepts dates, and throw ConversionError on failure. The locale is read afresh on
 * each call, so a changed default takes effect at the next one; the only lasting data are
 * constants.
 */
#include "core/GeneralFunction.h"

#include "core/FormRegistry.h"
#include "core/FormattaCampo.h"
#include "platform/VbRound.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <cmath>
#include <limits>

namespace velmaro {

namespace {

QLocale userLocale()
{
    QLocale l;  // the default locale: the user's regional settings (tests choose one)
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l;
}

// Day 0 of the date scale; day 1 is 31 December 1899.
const QDate kDayZero(1899, 12, 30);

// The date of a day count: whole days from day 0, the fraction as the time of day.
std::optional<QDateTime> dateFromSerial(double serial)
{
    // The magnitude test comes before the cast to an integer, which would be undefined for a huge
    // or non-finite value; the year test below sets the exact range.
    if (!std::isfinite(serial) || std::fabs(serial) > 3.0e6) return std::nullopt;
    const double whole = std::trunc(serial);
    // The fraction counts forward from midnight even for negative values: -1.25 is 29 December
    // 1899 at 06:00.
    const double fraction = std::fabs(serial - whole);
    const QDate day = kDayZero.addDays(static_cast<qint64>(whole));
    if (day.year() < 100 || day.year() > 9999) return std::nullopt;
    // Rounding may give a full 86400000 ms; adding it to midnight carries into the next day, where
    // building a QTime from it would be invalid.
    const int ms = static_cast<int>(std::llround(fraction * 86400000.0));
    return QDateTime(day, QTime(0, 0)).addMSecs(ms);
}

double serialFromDate(const QDateTime& d)
{
    // Noon on 31 December 1899 gives 1 + 0.5 = 1.5.
    const double days = static_cast<double>(kDayZero.daysTo(d.date()));
    return days + d.time().msecsSinceStartOfDay() / 86400000.0;
}

// The date a text reads as under the user's regional settings (a few forms of it), or nullopt.
std::optional<QDateTime> parseDate(const QString& raw)
{
    const QString text = raw.trimmed();
    if (text.isEmpty()) return std::nullopt;
    const QLocale l;
    QStringList dateFormats;
    // The loop variable is a copy, so a format with a two-digit year is stored first and then
    // altered into a second, four-digit variant.
    for (QString f : {l.dateFormat(QLocale::ShortFormat), l.dateFormat(QLocale::LongFormat)}) {
        dateFormats << f;
        if (f.contains(QLatin1String("yy")) && !f.contains(QLatin1String("yyyy")))
            dateFormats << f.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    }
    const QStringList timeFormats{l.timeFormat(QLocale::ShortFormat), l.timeFormat(QLocale::LongFormat),
                                  QStringLiteral("HH:mm:ss"), QStringLiteral("HH:mm")};
    for (const QString& df : dateFormats) {
        const bool shortYear = !df.contains(QLatin1String("yyyy"));
        auto fix = [&](QDateTime d) {
            // The two-digit form yields years 1900 to 1999: 05 reads as 1905 and becomes 2005,
            // while 30 stays 1930.
            if (shortYear && d.date().year() < 1930) d = d.addYears(100);  // 00..29 are 2000..2029
            return d;
        };
        // A format must match the whole text, so a date followed by a time fails here and is tried
        // with each time format next.
        const QDate d = l.toDate(text, df);
        if (d.isValid()) return fix(QDateTime(d, QTime(0, 0)));
        for (const QString& tf : timeFormats) {
            const QDateTime dt = l.toDateTime(text, df + ' ' + tf);
            if (dt.isValid()) return fix(dt);
        }
    }
    // A time alone is placed on day 0, which dateText recognises and writes back without a date.
    for (const QString& tf : timeFormats) {
        const QTime t = l.toTime(text, tf);
        if (t.isValid()) return QDateTime(kDayZero, t);
    }
    const QDateTime iso = QDateTime::fromString(text, Qt::ISODate);
    if (iso.isValid()) return iso;
    return std::nullopt;
}

QString dateText(const QDateTime& d)
{
    const QLocale l;
    QString df = l.dateFormat(QLocale::ShortFormat);
    if (!df.contains(QLatin1String("yyyy"))) df.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    const bool hasTime = d.time().msecsSinceStartOfDay() != 0;
    // Day 0 at midnight has no time to show, so it falls through and is written as a date.
    if (d.date() == kDayZero && hasTime) return l.toString(d.time(), QStringLiteral("HH:mm:ss"));
    QString out = l.toString(d.date(), df);
    if (hasTime) out += ' ' + l.toString(d.time(), QStringLiteral("HH:mm:ss"));
    return out;
}

// The text is not trimmed: a text of spaces is not blank, so the checked numeric conversions throw
// for it instead of giving their default.
bool isBlank(const LooseValue& v) { return v.isNull() || v.isEmpty() || (v.isText() && v.text().isEmpty()); }

// The number a value converts to for the checked conversions: numeric values and dates.
std::optional<double> checkedNumber(const LooseValue& v)
{
    if (v.isDate()) return serialFromDate(v.date());
    return numericValue(v);
}

template <typename T>
T checkedInteger(const LooseValue& v, const char* source)
{
    if (isBlank(v)) return 0;
    const auto n = checkedNumber(v);
    if (!n) throw ConversionError(QString::fromLatin1(source));
    // Callers of the checked conversions see one kind of failure, so an overflow is rethrown as
    // ConversionError with the function's name as source.
    try {
        return roundTo<T>(*n);
    } catch (const VbOverflow&) {
        throw ConversionError(QString::fromLatin1(source));
    }
}

template <typename T>
T tolerantInteger(const LooseValue& v)
{
    // Uses numericValue and not checkedNumber, so a date gives 0 here although the checked
    // conversions turn it into its day count.
    const auto n = numericValue(v);
    if (!n) return 0;
    try {
        return roundTo<T>(*n);
    } catch (const VbOverflow&) {
        return 0;
    }
}

}  // namespace

// --- number texts ---

std::optional<double> parseNumber(const QString& text, Grouping grouping)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    QLocale locale;
    // The option is added to those already set, and only on this local copy; the default locale
    // stays as it is.
    if (grouping == Grouping::Rejected) locale.setNumberOptions(locale.numberOptions() | QLocale::RejectGroupSeparator);
    bool ok = false;
    const double d = locale.toDouble(t, &ok);
    // QLocale also reads texts such as "inf" and "nan" successfully; they are refused here.
    if (!ok || !std::isfinite(d)) return std::nullopt;
    return d;
}

QString numberText(double value) { return vbNumberText(value); }

QString numberText(double value, int decimals)
{
    // The sign test below reads the rounded text, not the value: -0.004 with two decimals loses
    // its minus, -0.006 keeps it. A text that cannot be read back counts as 1 and so keeps its
    // sign.
    QString s = userLocale().toString(value, 'f', decimals);
    // "-0,00" for a tiny negative value reads as zero.
    if (s.startsWith('-') && parseNumber(s).value_or(1) == 0) s.remove(0, 1);
    return s;
}

bool IsNumeric(const LooseValue& v) { return numericValue(v).has_value(); }

std::optional<double> numericValue(const LooseValue& v)
{
    switch (v.kind()) {
    case LooseValue::Kind::Empty: return 0.0;
    case LooseValue::Kind::Number: return v.number();
    case LooseValue::Kind::Boolean: return v.boolean() ? -1.0 : 0.0;
    case LooseValue::Kind::Text: return parseNumber(v.text());
    case LooseValue::Kind::Null:
    // Dates are left out on purpose of this function's callers: VerificaNumero refuses them, and
    // checkedNumber handles them before calling here.
    case LooseValue::Kind::Date: return std::nullopt;
    }
    return std::nullopt;
}

// --- tolerant conversions ---

std::int16_t ValInt(const LooseValue& v) { return tolerantInteger<std::int16_t>(v); }
std::int32_t ValLng(const LooseValue& v) { return tolerantInteger<std::int32_t>(v); }

double ValDbl(const LooseValue& v) { return numericValue(v).value_or(0.0); }

bool ValBool(const LooseValue& v) { return numericValue(v).value_or(0.0) != 0.0; }

QString ValStr(const LooseValue& v)
{
    switch (v.kind()) {
    case LooseValue::Kind::Empty:
    case LooseValue::Kind::Null: return {};
    case LooseValue::Kind::Number: return numberText(v.number());
    case LooseValue::Kind::Boolean: return v.boolean() ? QStringLiteral("True") : QStringLiteral("False");
    // An invalid date gives an empty text, so CStrExt does not throw for it either.
    case LooseValue::Kind::Date: return v.date().isValid() ? dateText(v.date()) : QString();
    case LooseValue::Kind::Text: return v.text();
    }
    return {};
}

// --- checked conversions ---

std::uint8_t CByteExt(const LooseValue& v) { return checkedInteger<std::uint8_t>(v, "CByteExt"); }
std::int16_t CIntExt(const LooseValue& v) { return checkedInteger<std::int16_t>(v, "CIntExt"); }
std::int32_t CLngExt(const LooseValue& v) { return checkedInteger<std::int32_t>(v, "CLngExt"); }

float CSngExt(const LooseValue& v)
{
    if (isBlank(v)) return 0.0f;
    const auto n = checkedNumber(v);
    // The range is tested while the value is still a double, because narrowing one outside the
    // range of float is undefined.
    if (!n || std::fabs(*n) > std::numeric_limits<float>::max()) throw ConversionError(QStringLiteral("CSngExt"));
    return static_cast<float>(*n);
}

double CDblExt(const LooseValue& v)
{
    if (isBlank(v)) return 0.0;
    const auto n = checkedNumber(v);
    if (!n) throw ConversionError(QStringLiteral("CDblExt"));
    return *n;
}

Currency CCurExt(const LooseValue& v)
{
    if (isBlank(v)) return {};
    const auto n = checkedNumber(v);
    if (!n) throw ConversionError(QStringLiteral("CCurExt"));
    // Scaling comes before rounding, so the fourth decimal is the last one kept: 12.5 becomes
    // 125000 units.
    const double units = roundHalfEven(*n * 10000.0);
    // The bound is 2^63 as a double. It needs >= because 2^63 itself does not fit in 64 signed
    // bits and the cast below would be undefined.
    if (!std::isfinite(units) || std::fabs(units) >= 9.2233720368547758e18)
        throw ConversionError(QStringLiteral("CCurExt"));
    return Currency{static_cast<std::int64_t>(units)};
}

QString CStrExt(const LooseValue& v)
{
    if (isBlank(v)) return {};
    return ValStr(v);
}

// This is day 1 of the scale, not day 0: CDateExt gives it for a blank value, but 30 December 1899
// for the number 0.
QDateTime dateScaleStart() { return QDateTime(QDate(1899, 12, 31), QTime(0, 0)); }

QDateTime CDateExt(const LooseValue& v)
{
    if (isBlank(v)) return dateScaleStart();
    if (v.isDate()) {
        if (!v.date().isValid()) throw ConversionError(QStringLiteral("CDateExt"));
        return v.date();
    }
    std::optional<QDateTime> d;
    // A text is tried as a date first and as a day count only when that fails: "45000" then
    // becomes 15 March 2023.
    if (v.isText()) d = parseDate(v.text());
    if (!d) {
        if (const auto n = numericValue(v)) d = dateFromSerial(*n);
    }
    if (!d) throw ConversionError(QStringLiteral("CDateExt"));
    return *d;
}

QString CBoolExt(const LooseValue& v)
{
    static const QString yes = QStringLiteral("Y"), no = QStringLiteral("N");
    if (isBlank(v)) return no;
    if (const auto n = numericValue(v)) return *n != 0 ? yes : no;
    // Reached only by values that are not numeric. The comparison is case-sensitive, so "true"
    // gives "N"; a Boolean was already answered through its -1 or 0.
    return v.isText() && v.text() == QLatin1String("True") ? yes : no;
}

// --- value tests ---

bool HaValore(const LooseValue& v) { return !isBlank(v); }

// Blanks pass because the checked conversions accept them and give a default.
bool VerificaNumero(const LooseValue& v) { return isBlank(v) || IsNumeric(v); }

bool VerificaBooleano(const LooseValue& v) { return VerificaNumero(v); }

bool VerificaData(const LooseValue& v)
{
    if (isBlank(v)) return true;
    if (v.isDate()) return v.date().isValid();
    // Stricter than CDateExt: a number, which CDateExt would take as a day count, is no date here.
    return v.isText() && parseDate(v.text()).has_value();
}

bool FileEsiste(const QString& path)
{
    if (path.trimmed().isEmpty()) return false;
    // Only the last part of the path serves as the search pattern; the folder part is taken
    // literally and must exist.
    const QFileInfo fi(QDir::fromNativeSeparators(path));
    const QDir dir = fi.dir();
    if (!dir.exists()) return false;
    // QDir::Files without QDir::Hidden leaves out folders and hidden files.
    const QStringList found = dir.entryList({fi.fileName()}, QDir::Files | QDir::NoDotAndDotDot);
    return !found.isEmpty();
}

// --- multiplier display scale ---

std::int32_t MoltDaEcu(std::int32_t value, bool moltNormale16000)
{
    if (moltNormale16000) return value;
    // Ties go to the even number: 24 / 16 = 1.5 gives 2, and 40 / 16 = 2.5 also gives 2. Scaling
    // back therefore need not return the original, as 40 comes back as 32.
    return static_cast<std::int32_t>(roundHalfEven(value / 16.0));
}

std::int32_t MoltVersoEcu(std::int32_t value, bool moltNormale16000)
{
    if (moltNormale16000) return value;
    // Multiplying as double keeps the product exact until CLng checks it. The largest value that
    // passes is 134217727; one more reaches 2^31.
    return CLng(static_cast<double>(value) * 16.0);
}

// --- windows ---

bool FormCaricato(const FormRegistry& forms, const QString& name) { return forms.isLoaded(name); }

// --- fixed lists ---

const QStringList& ListaUgelli()
{
    // The position in this list is the number IndiceUgello returns, so reordering or inserting
    // names changes the meaning of such numbers.
    static const QStringList names{"Ostven 2.1", "Ostven 2.3", "Ostven 2.4", "Ostven 2.7", "Ostven 2.8",
                                   "Ostven 3",   "Ostven 3.2", "Ostven 3.4", "Ostven 3.5"};
    return names;
}

const QStringList& ListaValvole()
{
    static const QStringList counts{"8", "12", "16", "20", "24", "32"};
    return counts;
}

void CaricaUgelli(QComboBox* box)
{
    if (box) box->addItems(ListaUgelli());
}

void CaricaNumeroValvole(QComboBox* box)
{
    if (box) box->addItems(ListaValvole());
}

std::uint8_t IndiceUgello(const QString& name)
{
    const qsizetype i = ListaUgelli().indexOf(name);  // exact, case-sensitive
    // The result 0 stands both for the first name and for an unknown one; a caller that must tell
    // them apart has to look in the list itself.
    return i < 0 ? 0 : static_cast<std::uint8_t>(i);
}

// --- binary text ---

QString NumeroABinario(std::int64_t n)
{
    // The lowest digit is written first and higher ones go in front: 5 gives "1", then "01", then
    // "101". Starting with one digit makes 0 come out as "0".
    QString text = QString::number(n % 2);
    while (n / 2 != 0) {
        n /= 2;
        text.prepend(QString::number(n % 2));
    }
    return text;
}

std::int32_t BinarioANumero(const QString& text)
{
    std::int32_t sum = 0;
    const qsizetype len = text.size();
    for (qsizetype k = 1; k <= len; ++k) {
        const QChar c = text[len - k];
        // Digits 2 to 9 are let through and weighted like the others: "12" gives 2 + 1 x 2 = 4. An
        // empty text skips the loop and gives 0.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            throw VbError(13, QStringLiteral("BinarioANumero"), QStringLiteral("Type mismatch"));
        const double term = (c.unicode() - '0') * std::ldexp(1.0, static_cast<int>(k - 1));
        // The sum is checked at each digit, so it never leaves 32 bits unnoticed.
        sum = CLng(static_cast<double>(sum) + term);
    }
    return sum;
}

// --- decimal separator ---

QString SeparatoreDecimale() { return numberText(0.5).mid(1, 1); }

QString ConvertiSeparatore(const QString& text)
{
    const QString own = SeparatoreDecimale();
    QString foreign;
    // A locale whose separator is neither comma nor point leaves foreign empty, and the text comes
    // back as it was.
    if (own == QLatin1String(",")) foreign = QStringLiteral(".");
    else if (own == QLatin1String(".")) foreign = QStringLiteral(",");
    if (foreign.isEmpty()) return text;
    const qsizetype i = text.indexOf(foreign);
    if (i < 0) return text;
    QString out = text;
    // Only the first occurrence changes: under a decimal comma "1.234.5" becomes "1,234.5".
    out.replace(i, 1, own);
    return out;
}

}  // namespace velmaro
