#include "mapsets/MapSetReader.h"

#include "core/GeneralFunction.h"
#include "platform/AnsiText.h"
#include "platform/ReadAtMost.h"
#include "platform/VbRound.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <span>

namespace velmaro {

using namespace mapset;

namespace {

[[noreturn]] void fail(const MapSetProblem& problem) { throw MapSetError(problem); }

// The lines of the file, handed out one by one with their numbers (from 1).
class LineCursor {
public:
    explicit LineCursor(const QStringList& lines) : lines_(lines) {}
    int number() const { return next_; }  // the number of the line last read
    bool atEnd() const { return next_ >= lines_.size(); }
    const QString& next()
    {
        if (atEnd()) fail({MapSetProblem::Kind::MissingLine, next_ + 1});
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

// The fixed-width fields of one data line. A field that is not a number, or one
// outside what its part of the image holds, stops the reading.
class FieldReader {
public:
    FieldReader(QStringView line, int lineNumber, int width, const QLocale& locale)
        : line_(line), lineNumber_(lineNumber), width_(width), locale_(locale),
          sep_(decimalSeparatorOf(locale)),
          other_(sep_ == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(','))
    {
    }

    QStringView field(int k) const { return line_.mid(static_cast<qsizetype>(k) * width_, width_); }

    // A whole number, rounded half to even, in [lo, hi].
    template <typename T>
    T ranged(int k, double lo = std::numeric_limits<T>::min(), double hi = std::numeric_limits<T>::max()) const
    {
        bool ok = false;
        const double v = roundHalfEven(locale_.toDouble(signFirst(field(k)), &ok));
        if (!ok || !std::isfinite(v) || v < lo || v > hi) bad(k);
        return static_cast<T>(v);
    }
    std::int32_t valLng(int k) const { return ranged<std::int32_t>(k); }
    std::int16_t valInt(int k) const { return ranged<std::int16_t>(k); }

    // A finite single-precision field; a decimal separator that is not the locale's is
    // taken for it.
    float single(int k) const
    {
        QString t = signFirst(field(k));
        if (!t.contains(sep_)) {
            const auto at = t.indexOf(other_);
            if (at >= 0) t[at] = sep_;
        }
        bool ok = false;
        const float v = locale_.toFloat(t, &ok);
        if (!ok || !std::isfinite(v)) bad(k);
        return v;
    }

private:
    [[noreturn]] void bad(int k) const
    {
        fail({MapSetProblem::Kind::BadField, lineNumber_, k, field(k).toString()});
    }

    QStringView line_;
    int lineNumber_;
    int width_;
    const QLocale& locale_;
    QChar sep_, other_;
};

// The fields of a data line, which must hold `count` fields of `width`.
FieldReader dataLine(QStringView line, int lineNumber, int count, int width, const QLocale& locale)
{
    if (line.isEmpty()) fail({MapSetProblem::Kind::EmptyLine, lineNumber});
    const qint64 needed = static_cast<qint64>(count) * width;
    if (line.size() < needed)
        fail({MapSetProblem::Kind::ShortLine, lineNumber, -1, line.toString(), needed});
    return FieldReader(line, lineNumber, width, locale);
}

// A header count: a whole number from 1 to what the image holds.
int headerCount(LineCursor& in, int capacity, const QLocale& locale)
{
    const QString& line = in.next();
    bool ok = false;
    const double v = roundHalfEven(locale.toDouble(line.trimmed(), &ok));
    if (!ok || !std::isfinite(v) || v < 1 || v > capacity)
        fail({MapSetProblem::Kind::BadCount, in.number(), -1, line, capacity});
    return static_cast<int>(v);
}


// The 32-bit multiplier cell split into its two halves: high = v / 65536, low = the
// rest. The cell is unsigned, as the writer writes it: cells from 2^31 up (a high half
// from 0x8000) are kept, a negative one is no cell.
void storeMapCell(auto& cell, const FieldReader& f, int k)
{
    const auto v = f.ranged<std::int64_t>(k, 0, std::numeric_limits<std::uint32_t>::max());
    cell.ParteAlta = static_cast<std::int32_t>(v / 65536);
    cell.Molt = static_cast<std::int32_t>(v - static_cast<std::int64_t>(cell.ParteAlta) * 65536);
}

// One per-injector word of the set (injector and point from 0), known as the set holds
// it: the download writes it. A 0 is the set's "not fitted" (an injector the ECU lacked
// when the set was saved), and goes to the ECU as such.
void storeInjectorWord(EcuImage& image, int injector, int point, std::uint16_t word)
{
    image.VettMoltInj[injector][point] = word;
    image.VettMoltInjLetto[injector][point] = true;
}

// Reads the `count` fields of the next line into `target`, marking each entry read known
// in `known` (when given).
template <typename Array, typename Read>
void readVector(LineCursor& in, Array& target, std::span<bool> known, int count, int width, const QLocale& locale,
                Read read)
{
    const QString& line = in.next();
    const FieldReader f = dataLine(line, in.number(), count, width, locale);
    for (int k = 0; k < count; ++k) {
        target[k] = read(f, k);
        if (!known.empty()) known[static_cast<std::size_t>(k)] = true;
    }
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

QStringList splitAnsiLines(const QByteArray& bytes, CodePage codePage)
{
    const QString text = fromAnsi(bytes, codePage);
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
    const int rowCapacity = static_cast<int>(image.MappaMolt.size());
    const int columnCapacity = static_cast<int>(image.MappaMolt[0].size());
    const int vectorCapacity = static_cast<int>(std::min(image.VettMoltTrail.size(), image.VettMoltPrail.size()));
    const int rows = headerCount(in, rowCapacity, locale);
    counts.setNRigheMoltRpmMap(static_cast<std::int16_t>(rows));
    const int columns = headerCount(in, columnCapacity, locale);
    counts.setNColMoltRpmMap(static_cast<std::int16_t>(columns));
    const int vt = headerCount(in, vectorCapacity, locale);
    counts.setNelemVT(static_cast<std::int16_t>(vt));
    const int parameters = headerCount(in, static_cast<int>(image.ParamValori.size()), locale);
    counts.setNelemParametri(static_cast<std::int16_t>(parameters));
    const int diagnostics = headerCount(in, static_cast<int>(image.DiagValori.size()), locale);
    counts.setNelemDiagnosi(static_cast<std::int16_t>(diagnostics));
    const int cells = rows * columns;

    {  // line 6: the parameters, but for those the description sets
        const QString& line = in.next();
        const FieldReader f = dataLine(line, in.number(), parameters, kWidthParameters, locale);
        for (int k = 0; k < parameters; ++k)
            if (k != kParamFlags && k != kParamParent && k != kParamNozzle) {
                image.ParamValori[k] = f.valLng(k);
                image.setParameterKnown(k, true);
            }
    }
    // The diagnostic values are never written back: nobody asks whether they are known.
    readVector(in, image.DiagValori, {}, diagnostics, kWidthDiagnostics, locale,
               [](const FieldReader& f, int k) { return f.valLng(k); });

    // line 8: the multiplier map, in the older layout followed by the per-injector pairs
    const QString& mapLine = in.next();
    const int mapLineNumber = in.number();
    {
        const FieldReader f = dataLine(mapLine, mapLineNumber, cells, kWidthMap, locale);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                storeMapCell(image.MappaMolt[r][c], f, r * columns + c);
                image.known.multiplier[r][c] = true;
            }
    }
    if (mapLine.size() > static_cast<qsizetype>(cells) * kWidthMap + 1) {
        // older layout: pairs (1, 2), (3, 4), (5, 6), (7, 8), each field second * 65536 + first
        const QStringView rest = QStringView(mapLine).mid(static_cast<qsizetype>(cells) * kWidthMap);
        if (rest.size() > kWidthInjectors) {
            const FieldReader f(rest, mapLineNumber, kWidthInjectors, locale);
            if (rest.size() < static_cast<qsizetype>(kInjectors / 2 * columns) * kWidthInjectors)
                fail({MapSetProblem::Kind::ShortLine, mapLineNumber, -1, mapLine,
                      static_cast<qint64>(cells) * kWidthMap + kInjectors / 2 * columns * kWidthInjectors});
            for (int pair = 0; pair < kInjectors / 2; ++pair) {
                for (int p = 0; p < columns; ++p) {
                    const auto v = f.ranged<std::int64_t>(pair * columns + p, 0, std::numeric_limits<std::uint32_t>::max());
                    const std::int64_t high = v / 65536;
                    storeInjectorWord(image, 2 * pair, p, static_cast<std::uint16_t>(v - high * 65536));
                    storeInjectorWord(image, 2 * pair + 1, p, static_cast<std::uint16_t>(high));
                }
            }
        }
    } else {
        // one word per injector point: 0 to 65535, or written signed from 32768 up
        const QString& line = in.next();
        const FieldReader f = dataLine(line, in.number(), kInjectors * columns, kWidthInjectors, locale);
        for (int i = 0; i < kInjectors; ++i)
            for (int p = 0; p < columns; ++p)
                storeInjectorWord(image, i, p, static_cast<std::uint16_t>(f.ranged<std::int32_t>(i * columns + p, -32768, 65535)));
    }

    EcuImage::KnownEntries& known = image.known;
    const auto valInt = [](const FieldReader& f, int k) { return f.valInt(k); };
    readVector(in, image.VettIntervalliRpm, known.rpmBreakpoints, kRpmBreakpoints, kWidthBreakpoints, locale, valInt);
    readVector(in, image.VettIntervalliMap, known.mapBreakpoints, kMapBreakpoints, kWidthBreakpoints, locale, valInt);
    readVector(in, image.VettPrailRpm, known.prailRpm, kRpmBreakpoints, kWidthBreakpoints, locale,
               [](const FieldReader& f, int k) { return static_cast<float>(f.valInt(k)); });
    const auto single = [](const FieldReader& f, int k) { return f.single(k); };
    readVector(in, image.VettMoltTrail, known.moltTrail, vt, kWidthVectors, locale, single);
    readVector(in, image.VettMoltPrail, known.moltPrail, vt, kWidthVectors, locale, single);
    readVector(in, image.VettMoltPortata, known.moltPortata, kPortataEntries, kWidthVectors, locale, single);

    {
        const QString& line = in.next();
        const FieldReader f = dataLine(line, in.number(), cells, kWidthTbenz, locale);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                image.MappaMolt[r][c].TbenzTarget = f.valLng(r * columns + c);
                known.target[r][c] = true;
            }
    }

    readDescription(in, values, locale);
}

std::optional<QStringList> readMapSetFile(const QString& path, CodePage codePage, MapSetProblem* why)
{
    const auto refuse = [why](MapSetProblem p) -> std::optional<QStringList> {
        if (why) *why = std::move(p);
        return std::nullopt;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return refuse({MapSetProblem::Kind::CannotOpen});
    // The size the file claims first, then what it really gives (a device may claim none).
    if (file.size() > kMaxMapSetFileBytes) return refuse({MapSetProblem::Kind::TooLarge, 0, -1, {}, kMaxMapSetFileBytes});
    const QByteArray bytes = readAtMost(file, kMaxMapSetFileBytes + 1);
    if (bytes.size() > kMaxMapSetFileBytes) return refuse({MapSetProblem::Kind::TooLarge, 0, -1, {}, kMaxMapSetFileBytes});
    if (file.error() != QFileDevice::NoError) return refuse({MapSetProblem::Kind::CannotOpen});
    return splitAnsiLines(bytes, codePage);
}

}  // namespace velmaro
