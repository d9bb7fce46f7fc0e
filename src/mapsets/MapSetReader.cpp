#include "mapsets/MapSetReader.h"

#include "core/GeneralFunction.h"
#include "platform/AnsiText.h"
#include "platform/VbRound.h"

#include <cmath>
#include <limits>
#include <optional>

namespace velmaro {

using namespace mapset;

namespace {

[[noreturn]] void fail(const QString& why) { throw MapSetError(why.toStdString()); }

// The lines of the file, handed out one by one with their numbers (from 1).
class LineCursor {
public:
    explicit LineCursor(const QStringList& lines) : lines_(lines) {}
    int number() const { return next_; }  // the number of the line last read
    bool atEnd() const { return next_ >= lines_.size(); }
    const QString& next()
    {
        if (atEnd()) fail(QStringLiteral("the file ends before line %1").arg(next_ + 1));
        return lines_.at(next_++);
    }

private:
    const QStringList& lines_;
    int next_ = 0;
};

// A negative field written with the zeros in front of its sign ("000-9") as "-9".
QString signFirst(QStringView field)
{
    const QStringView t = field.trimmed();
    const auto minus = t.indexOf(QLatin1Char('-'));
    if (minus > 0) {
        bool zerosOnly = true;
        for (QChar c : t.left(minus)) zerosOnly = zerosOnly && c == QLatin1Char('0');
        if (zerosOnly) return QLatin1Char('-') + t.mid(minus + 1).toString();
    }
    return t.toString();
}

// The fixed-width fields of one data line.
class FieldReader {
public:
    FieldReader(QStringView line, int width, const QLocale& locale)
        : line_(line), width_(width), locale_(locale),
          sep_(decimalSeparatorOf(locale)),
          other_(sep_ == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(','))
    {
    }

    QStringView field(int k) const { return line_.mid(static_cast<qsizetype>(k) * width_, width_); }

    // A whole number rounded half to even, or none when the field is not a number.
    std::optional<double> whole(int k) const
    {
        bool ok = false;
        const double v = locale_.toDouble(signFirst(field(k)), &ok);
        if (!ok || !std::isfinite(v)) return std::nullopt;
        return roundHalfEven(v);
    }

    // The whole number when it lies in [lo, hi], else 0.
    template <typename T>
    T ranged(int k, double lo = std::numeric_limits<T>::min(), double hi = std::numeric_limits<T>::max()) const
    {
        const auto v = whole(k);
        return v && *v >= lo && *v <= hi ? static_cast<T>(*v) : T{};
    }
    std::int32_t valLng(int k) const { return ranged<std::int32_t>(k); }
    std::int16_t valInt(int k) const { return ranged<std::int16_t>(k); }

    // A single-precision field; a decimal separator that is not the locale's is taken
    // for it. Empty gives 0; anything else that is not a number is a read error.
    float single(int k, int lineNumber) const
    {
        QString t = signFirst(field(k));
        if (t.isEmpty()) return 0;
        if (!t.contains(sep_)) {
            const auto at = t.indexOf(other_);
            if (at >= 0) t[at] = sep_;
        }
        bool ok = false;
        const float v = locale_.toFloat(t, &ok);
        if (!ok)
            fail(QStringLiteral("line %1, field %2: \"%3\" is not a number")
                     .arg(lineNumber)
                     .arg(k)
                     .arg(field(k)));
        return v;
    }

private:
    QStringView line_;
    int width_;
    const QLocale& locale_;
    QChar sep_, other_;
};

// The fields of a data line: none for an empty line (its part of the image stays as
// it is), a read error for a count beyond the image or a line too short for its count.
std::optional<FieldReader> dataLine(QStringView line, int lineNumber, int count, int capacity,
                                    int width, const QLocale& locale)
{
    if (line.isEmpty() || count <= 0) return std::nullopt;
    if (count > capacity)
        fail(QStringLiteral("line %1: %2 values, the image holds %3").arg(lineNumber).arg(count).arg(capacity));
    if (line.size() < static_cast<qsizetype>(count) * width)
        fail(QStringLiteral("line %1: %2 characters, %3 fields of %4 need %5")
                 .arg(lineNumber)
                 .arg(line.size())
                 .arg(count)
                 .arg(width)
                 .arg(count * width));
    return FieldReader(line, width, locale);
}

std::int16_t headerCount(const QString& line, const QLocale& locale)
{
    return FieldReader(line, static_cast<int>(line.size()), locale).valInt(0);
}

template <typename Array, typename Read>
void readVector(LineCursor& in, Array& target, int count, int width, const QLocale& locale, Read read)
{
    const QString& line = in.next();
    if (const auto f = dataLine(line, in.number(), count, static_cast<int>(target.size()), width, locale))
        for (int k = 0; k < count; ++k) target[k] = read(*f, k);
}

// The 32-bit multiplier cell split into its two halves: high = v / 65536 truncated
// toward zero, low = the rest. Cells from 2^31 up (a high half from 0x8000) are kept.
void storeMapCell(auto& cell, const FieldReader& f, int k)
{
    const auto v = f.ranged<std::int64_t>(k, std::numeric_limits<std::int32_t>::min(),
                                          std::numeric_limits<std::uint32_t>::max());
    cell.ParteAlta = static_cast<std::int32_t>(v / 65536);
    cell.Molt = static_cast<std::int32_t>(v - static_cast<std::int64_t>(cell.ParteAlta) * 65536);
}

void readDescription(LineCursor& in, CurrentSetValues& values, const QLocale& locale)
{
    if (in.atEnd()) {
        values = CurrentSetValues{};
        return;
    }
    in.next();  // line 17, the kind: not looked at
    for (int line = 18; line <= 25; ++line) {
        if (in.atEnd()) return;
        in.next();
    }
    if (in.atEnd()) return;
    values.TipoUgelloCorrente = IndiceUgello(in.next());
    if (in.atEnd()) return;
    in.next();  // line 27, the notes
    if (in.atEnd()) return;
    const QString parent = in.next();
    if (parent.isEmpty()) {
        values.MappaPadre = 0;
    } else {
        bool ok = false;
        const double v = locale.toDouble(parent.trimmed(), &ok);
        if (ok && std::isfinite(v) && roundHalfEven(v) >= -32768 && roundHalfEven(v) <= 32767)
            values.MappaPadre = static_cast<std::int16_t>(roundHalfEven(v));
    }
    for (bool* flag : {&values.FlagAutoTaratura, &values.FlagTaraturaAvanzata, &values.FlagTaraturaManuale}) {
        if (in.atEnd()) return;
        const QString text = in.next().trimmed();
        bool ok = false;
        const double v = locale.toDouble(text, &ok);
        if (ok)
            *flag = v != 0;
        else if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            *flag = true;
        else if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            *flag = false;
    }
}

}  // namespace

QStringList splitAnsiLines(const QByteArray& bytes)
{
    const QString text = fromAnsi(bytes);
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) continue;
        lines << text.mid(start, i - start);
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) ++i;
        start = i + 1;
    }
    if (start < text.size()) lines << text.mid(start);
    return lines;
}

void readMapSetLines(const QStringList& lines, EcuImage& image, CurrentSetValues& values,
                     OB_MappeColl& counts, const QLocale& locale)
{
    LineCursor in(lines);
    counts.setNRigheMoltRpmMap(headerCount(in.next(), locale));
    counts.setNColMoltRpmMap(headerCount(in.next(), locale));
    counts.setNelemVT(headerCount(in.next(), locale));
    counts.setNelemParametri(headerCount(in.next(), locale));
    counts.setNelemDiagnosi(headerCount(in.next(), locale));
    const int rows = counts.NRigheMoltRpmMap();
    const int columns = counts.NColMoltRpmMap();
    const int vt = counts.NelemVT();
    const int cells = std::max(rows, 0) * std::max(columns, 0);
    const int rowCapacity = static_cast<int>(image.MappaMolt.size());
    const int columnCapacity = static_cast<int>(image.MappaMolt[0].size());

    {  // line 6: the parameters, but for those the description sets
        const QString& line = in.next();
        if (const auto f = dataLine(line, in.number(), counts.NelemParametri(),
                                    static_cast<int>(image.ParamValori.size()), kWidthParameters, locale))
            for (int k = 0; k < counts.NelemParametri(); ++k)
                if (k != kParamFlags && k != kParamParent && k != kParamNozzle)
                    image.ParamValori[k] = f->valLng(k);
    }
    readVector(in, image.DiagValori, counts.NelemDiagnosi(), kWidthDiagnostics, locale,
               [](const FieldReader& f, int k) { return f.valLng(k); });

    const auto checkMapSize = [&](int lineNumber) {
        if (rows > rowCapacity || columns > columnCapacity)
            fail(QStringLiteral("line %1: a map of %2 x %3, the image holds %4 x %5")
                     .arg(lineNumber).arg(rows).arg(columns).arg(rowCapacity).arg(columnCapacity));
    };

    // line 8: the multiplier map, in the older layout followed by the per-injector pairs
    const QString& mapLine = in.next();
    const int mapLineNumber = in.number();
    if (const auto f = dataLine(mapLine, mapLineNumber, cells, rowCapacity * columnCapacity, kWidthMap, locale)) {
        checkMapSize(mapLineNumber);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) storeMapCell(image.MappaMolt[r][c], *f, r * columns + c);
    }
    const int pointCapacity = static_cast<int>(image.VettMoltInj[0].size());
    const auto injectorWord = [](const FieldReader& f, int k) {
        return static_cast<std::uint16_t>(f.ranged<std::int32_t>(k, -32768, 65535));
    };
    if (mapLine.size() > static_cast<qsizetype>(cells) * kWidthMap + 1) {
        // older layout: pairs (1, 2), (3, 4), (5, 6), (7, 8), each field second * 65536 + first
        const QStringView rest = QStringView(mapLine).mid(static_cast<qsizetype>(cells) * kWidthMap);
        if (rest.size() > kWidthInjectors) {
            const auto f = dataLine(rest, mapLineNumber, kInjectors / 2 * columns,
                                    kInjectors / 2 * pointCapacity, kWidthInjectors, locale);
            for (int pair = 0; f && pair < kInjectors / 2; ++pair) {
                for (int p = 0; p < columns; ++p) {
                    const auto v = f->ranged<std::int64_t>(pair * columns + p, std::numeric_limits<std::int32_t>::min(),
                                                           std::numeric_limits<std::uint32_t>::max());
                    const std::int64_t high = v / 65536;
                    image.VettMoltInj[2 * pair][p] = static_cast<std::uint16_t>(v - high * 65536);
                    image.VettMoltInj[2 * pair + 1][p] = static_cast<std::uint16_t>(high);
                }
            }
        }
    } else {
        const QString& line = in.next();
        if (const auto f = dataLine(line, in.number(), kInjectors * columns, kInjectors * pointCapacity,
                                    kWidthInjectors, locale)) {
            if (columns > pointCapacity) fail(QStringLiteral("line %1: %2 points per injector").arg(in.number()).arg(columns));
            for (int i = 0; i < kInjectors; ++i)
                for (int p = 0; p < columns; ++p) image.VettMoltInj[i][p] = injectorWord(*f, i * columns + p);
        }
    }

    const auto valInt = [](const FieldReader& f, int k) { return f.valInt(k); };
    readVector(in, image.VettIntervalliRpm, kRpmBreakpoints, kWidthBreakpoints, locale, valInt);
    readVector(in, image.VettIntervalliMap, kMapBreakpoints, kWidthBreakpoints, locale, valInt);
    readVector(in, image.VettPrailRpm, kRpmBreakpoints, kWidthBreakpoints, locale,
               [](const FieldReader& f, int k) { return static_cast<float>(f.valInt(k)); });
    const auto single = [&in](const FieldReader& f, int k) { return f.single(k, in.number()); };
    readVector(in, image.VettMoltTrail, vt, kWidthVectors, locale, single);
    readVector(in, image.VettMoltPrail, vt, kWidthVectors, locale, single);
    readVector(in, image.VettMoltPortata, kPortataEntries, kWidthVectors, locale, single);

    const QString& tbenzLine = in.next();
    if (const auto f = dataLine(tbenzLine, in.number(), cells, rowCapacity * columnCapacity, kWidthTbenz, locale)) {
        checkMapSize(in.number());
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) image.MappaMolt[r][c].TbenzTarget = f->valLng(r * columns + c);
    }

    readDescription(in, values, locale);
}

}  // namespace velmaro
