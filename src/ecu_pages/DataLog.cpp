/*
 * Makes the bytes of a log and puts them on disk. record joins the stamp with each channel's text,
 * which channelText forms by channel number and kind of value, and converts the line to the code
 * page; headerBlock does the same for the heading. writeToFile takes finished bytes only. Nothing
 * is remembered between calls, so the caller decides when a header is due and has to pass matching
 * overwrite and truncate values.
 */
#include "ecu_pages/DataLog.h"

#include "core/FormattaCampo.h"
#include "core/GeneralFunction.h"
#include "platform/AnsiText.h"
#include "platform/SafeWrite.h"

#include <QRegularExpression>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace velmaro::datalog {

namespace {

constexpr char kEol[] = "\r\n";

// Hundredths of |value| from its 7 significant digits, halves away from zero; nullopt
// when too large for whole hundredths.
std::optional<std::int64_t> hundredths(double magnitude)
{
    char buf[64];
    // Six decimals in scientific form give the 7 digits. The single 0.145 is held as about
    // 0.14499999583; it becomes 1.450000e-01 and ends as 15 hundredths, where rounding the raw
    // value would give 14.
    const auto r = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, 6);
    // "d.dddddde+XX": the seven digits as a whole number M, value = M x 10^(exp - 6).
    std::int64_t m = 0;
    const char* p = buf;
    for (; p != r.ptr && *p != 'e'; ++p)
        if (*p != '.') m = m * 10 + (*p - '0');
    int exp = 0;
    if (p != r.ptr) {
        ++p;
        if (*p == '+') ++p;
        std::from_chars(p, r.ptr, exp);
    }
    const int shift = exp - 6 + 2;  // hundredths = M x 10^shift
    if (shift >= 0) {
        // M has at most 7 digits, so M x 10^10 stays below 10^17 and fits 64 bits. Values from
        // 10^15 up return nullopt.
        if (shift > 10) return std::nullopt;
        for (int i = 0; i < shift; ++i) m *= 10;
        return m;
    }
    // Below this the result is 0 in any case, and the divisor stays small.
    if (shift < -8) return 0;
    std::int64_t div = 1;
    for (int i = 0; i < -shift; ++i) div *= 10;
    // Adding half the divisor rounds halves up: 12.345 has M = 1234500 and shift -3, so (1234500 +
    // 500) / 1000 = 1235.
    return (m + div / 2) / div;
}

}  // namespace

QString formatPointHashZero(double value, const QLocale& locale)
{
    // Infinity and NaN have no digits for hundredths to read.
    if (!std::isfinite(value)) return vbNumberText(value, decimalSeparatorOf(locale));
    const auto h = hundredths(std::fabs(value));
    if (!h) {
        QLocale plain(locale);
        plain.setNumberOptions(QLocale::OmitGroupSeparator);
        return plain.toString(value, 'f', 2);
    }
    QString s;
    // No minus sign on a value that rounds to zero: -0.004 gives ".00".
    if (value < 0 && *h != 0) s += QLatin1Char('-');
    if (*h >= 100) s += QString::number(*h / 100);
    s += decimalSeparatorOf(locale);
    // Padded to two digits, so 305 hundredths give "3.05".
    s += QStringLiteral("%1").arg(*h % 100, 2, 10, QLatin1Char('0'));
    return s;
}

QString channelText(int channel, const LooseValue& value, const QLocale& locale)
{
    const bool formatted = channel == 0 || channel == 4 || channel == 6;
    switch (value.kind()) {
    case LooseValue::Kind::Empty:
    case LooseValue::Kind::Null:
        return {};
    case LooseValue::Kind::Number:
        if (formatted) return formatPointHashZero(value.number(), locale);
        if (channel == 3 || channel == 5)
            return vbSingleText(static_cast<float>(value.number()), decimalSeparatorOf(locale));
        return vbNumberText(value.number(), decimalSeparatorOf(locale));
    case LooseValue::Kind::Text:
        // Text that does not parse falls through and is written unchanged.
        if (formatted)
            if (const auto n = parseNumber(value.text())) return formatPointHashZero(*n, locale);
        return value.text();
    case LooseValue::Kind::Boolean:
    case LooseValue::Kind::Date:
        return ValStr(value);
    }
    return {};
}

QString stamp(const QDateTime& when, const QLocale& locale)
{
    // The long time form has the seconds; its zone ("t") is left out.
    static const QRegularExpression zone(QStringLiteral("\\s*\\bt+\\b\\s*"));
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    // The space keeps the parts around a zone in mid-format apart; at the end it is trimmed, so
    // "HH:mm:ss t" becomes "HH:mm:ss".
    timeFormat.replace(zone, QStringLiteral(" "));
    timeFormat = timeFormat.trimmed();
    return locale.toString(when.date(), QLocale::ShortFormat) + QStringLiteral(", ") +
           locale.toString(when.time(), timeFormat);
}

QByteArray headerBlock(const QString& caption, const QString& stamp, bool overwrite, CodePage codePage)
{
    QByteArray out;
    if (!overwrite) out += kEol;
    out += toAnsi(QStringLiteral("VELMARO - ") + caption, codePage) + kEol;
    out += toAnsi(stamp, codePage) + kEol;
    out += kEol;
    out += "\t\t\tTbenz\tPmap\tRPM\tPrail\tTgas\tTrail\tLambda";
    out += kEol;
    out += kEol;
    return out;
}

QByteArray record(const QString& stamp, const Channels& channels, CodePage codePage, const QLocale& locale)
{
    QString line = stamp;
    // The tab is written even for an empty channel, so later channels keep their column.
    for (int i = 0; i < kChannels; ++i) line += QLatin1Char('\t') + channelText(i, channels[i], locale);
    return toAnsi(line, codePage) + kEol;
}

bool writeToFile(const QString& path, const QByteArray& bytes, bool truncate)
{
    // An empty path fails here, before the disk is touched.
    if (path.isEmpty()) return false;
    // A new log replaces the old one only once it is whole; an append that fails leaves
    // what was there.
    return truncate ? replaceFile(path, bytes) : appendToFile(path, bytes);
}

}  // namespace velmaro::datalog
