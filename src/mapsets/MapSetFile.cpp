/*
 * Builds the text of a map set from the image and the vehicle description and puts it on disk. The
 * path comes first, from the image's fuel and the set name; then all lines are made in memory, and
 * only then is the file replaced, so an unusable name or description number stops the save before
 * the disk is touched. The order in which lines are appended is the file format itself. Alongside
 * stand the test for a complete image and the wording of reading problems.
 */
#include "mapsets/MapSetFile.h"

#include "platform/AnsiText.h"
#include "platform/Paths.h"
#include "platform/SafeWrite.h"
#include "platform/VbRound.h"

#include <QLocale>

#include <algorithm>
#include <functional>

namespace velmaro {

namespace mapset {

QStringList defaultDescriptionLines()
{
    return {kBase, "0", "0", "0", "0", "0", "4", "2", "0", "Ostven 2.1", "", "0", "0", "0", "0"};
}

bool imageHoldsASet(const EcuImage& image)
{
    const EcuImage::KnownEntries& known = image.known;
    // The entries are flags themselves, so std::identity makes all_of test them directly.
    const auto all = [](const auto& entries) { return std::all_of(entries.begin(), entries.end(), std::identity{}); };
    // A single unknown entry is enough for a no. The diagnostic values are not asked about,
    // although the file carries them.
    for (int e = 0; e < kParameters; ++e)
        if (e != kParamFlags && e != kParamParent && e != kParamNozzle && !image.parameterKnown(e)) return false;
    for (int r = 0; r < kRows; ++r)
        if (!all(known.multiplier[r]) || !all(known.target[r])) return false;
    return all(known.rpmBreakpoints) && all(known.mapBreakpoints) &&
           std::all_of(known.prailRpm.begin(), known.prailRpm.begin() + kRpmBreakpoints, std::identity{}) &&
           all(known.moltTrail) && all(known.moltPrail) && all(known.moltPortata);
}

}  // namespace mapset

using namespace mapset;

QString MapSetProblem::describe() const
{
    switch (kind) {
    case Kind::Other: return text;
    case Kind::CannotOpen: return QStringLiteral("the file cannot be opened");
    case Kind::TooLarge: return QStringLiteral("the file is larger than %1 bytes").arg(limit);
    case Kind::MissingLine: return QStringLiteral("the file ends before line %1").arg(line);
    case Kind::BadCount:
        // One arg call with all the strings fills the places in a single pass, so a "%3" inside
        // text read from the file is not taken for a placeholder.
        return QStringLiteral("line %1: \"%2\" is not a count from 1 to %3")
            .arg(QString::number(line), text, QString::number(limit));
    case Kind::EmptyLine: return QStringLiteral("line %1 is empty").arg(line);
    case Kind::ShortLine:
        return QStringLiteral("line %1: %2 characters, %3 needed").arg(line).arg(text.size()).arg(limit);
    case Kind::BadField:
        return QStringLiteral("line %1, field %2: \"%3\" is not a number the image can hold")
            .arg(QString::number(line), QString::number(field), text);
    }
    return text;
}

namespace {

// A run of fixed-width fields, appended without separators.
class FieldLine {
public:
    FieldLine(int width, QChar sep) : width_(width), sep_(sep) {}
    // With no separator between fields, a reader can find them only by width: in a line of width
    // 10, field 3 counted from 0 starts at character 30. Returning the line lets calls be chained.
    FieldLine& operator<<(double value)
    {
        text_ += FormattaCampo(value, width_, sep_);
        return *this;
    }
    const QString& text() const { return text_; }

private:
    int width_;
    QChar sep_;
    QString text_;
};

// Writes the whole array, so the array's length decides how many fields the line gets.
template <typename Array>
QString fieldsOf(const Array& values, int width, QChar sep)
{
    FieldLine line(width, sep);
    for (const auto& v : values) line << static_cast<double>(v);
    return line.text();
}

// A number-or-empty item: empty stays empty, anything else is a 16-bit number.
QString numberOrEmpty(const QString& text, const char* item)
{
    // Only a truly empty text passes here; one made of spaces is trimmed later, fails the
    // conversion and throws.
    if (text.isEmpty()) return {};
    bool ok = false;
    // Read with the default locale, so the user's own decimal separator applies. The result is
    // made afresh from the integer, so " 1600 " comes back as "1600".
    const double value = QLocale().toDouble(text.trimmed(), &ok);
    try {
        // An overflow, as for 40000, is caught and falls through to the same MapSetError as text
        // that is no number, so callers have one error type to handle.
        if (ok) return QString::number(CInt(value));
    } catch (const VbOverflow&) {
    }
    throw MapSetError(QStringLiteral("%1 \"%2\" is not a number from -32768 to 32767")
                          .arg(QLatin1String(item), text)
                          .toStdString());
}

// The name becomes part of a path, so separators, the colon and control characters are refused; a
// slash would lead into another folder.
bool isSafeName(const QString& name)
{
    if (name.trimmed().isEmpty()) return false;
    for (QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20)
            return false;
    return true;
}

}  // namespace

std::optional<QString> mapSetFolder(const Paths& paths, std::int32_t fuel, bool baseSets)
{
    QString folder;
    // The fuel is a parameter value from the image and may be neither 0 nor 1; the caller then
    // gets no folder instead of a wrong one.
    if (fuel == 0)
        folder = QStringLiteral("\\GPLMaps");
    else if (fuel == 1)
        folder = QStringLiteral("\\CNGMaps");
    else
        return std::nullopt;
    if (baseSets) folder += QStringLiteral("\\StandardMaps");
    return paths.resolve(folder);
}

std::optional<QString> mapSetPath(const Paths& paths, std::int32_t fuel, int kindIndex,
                                  const QString& name)
{
    const auto folder = mapSetFolder(paths, fuel, kindIndex == 0);
    if (!folder || !isSafeName(name)) return std::nullopt;
    return *folder + QLatin1Char('/') + name + QStringLiteral(".tab");
}

QStringList mapSetLines(const EcuImage& image, const DatiMappa& d, QChar sep)
{
    QStringList lines;
    for (int count : {kRows, kColumns, kVectorEntries, kParameters, kDiagnostics})
        lines << QString::number(count);

    lines << fieldsOf(image.ParamValori, kWidthParameters, sep);
    lines << fieldsOf(image.DiagValori, kWidthDiagnostics, sep);

    FieldLine map(kWidthMap, sep), tbenz(kWidthTbenz, sep);
    for (const auto& row : image.MappaMolt) {
        for (const auto& cell : row) {
            // Both halves join into one number: a high part of 1 and a Molt of 5 give 65541. The
            // sum is made in double, where a large high part cannot overflow a 32-bit integer.
            map << static_cast<double>(cell.ParteAlta) * 65536.0 + cell.Molt;
            tbenz << static_cast<double>(cell.TbenzTarget);
        }
    }
    lines << map.text();

    // Each 16-bit word as its signed value ("-000000001" for 65535): the field is read
    // as a signed 16-bit number elsewhere, where "0000065535" would load as 0.
    FieldLine injectors(kWidthInjectors, sep);
    for (const auto& injector : image.VettMoltInj)
        for (auto word : injector) injectors << static_cast<double>(WordConSegno(word));
    lines << injectors.text();

    lines << fieldsOf(image.VettIntervalliRpm, kWidthBreakpoints, sep);
    lines << fieldsOf(image.VettIntervalliMap, kWidthBreakpoints, sep);
    FieldLine prailRpm(kWidthBreakpoints, sep);
    // The points go out as whole numbers, halves to the even neighbour: 1000.5 becomes 1000.
    for (int i = 0; i < kRpmBreakpoints; ++i) prailRpm << roundHalfEven(image.VettPrailRpm[i]);
    lines << prailRpm.text();
    lines << fieldsOf(image.VettMoltTrail, kWidthVectors, sep);
    lines << fieldsOf(image.VettMoltPrail, kWidthVectors, sep);
    lines << fieldsOf(image.VettMoltPortata, kWidthVectors, sep);
    lines << tbenz.text();

    lines << kRedefined << d.Marca << d.Modello << d.CodMotore;
    lines << numberOrEmpty(d.Cilindrata, "Cilindrata") << numberOrEmpty(d.Potenza, "Potenza")
          << numberOrEmpty(d.NumCilindri, "NumCilindri") << numberOrEmpty(d.NumValvole, "NumValvole")
          << numberOrEmpty(d.NumBancate, "NumBancate");
    // The parent goes as entered, but only when the loader can read it back as a number.
    numberOrEmpty(d.Padre, "Padre");
    lines << d.TipoIniettore << d.Note << d.Padre;
    // The check-box states close the file as plain numbers, so a greyed box is kept as 2.
    lines << QString::number(d.AutoTaratura) << QString::number(d.TaraturaAvanzata)
          << QString::number(d.TaraturaManuale);
    return lines;
}

void writeAnsiLines(const QString& path, const QStringList& lines, CodePage codePage, bool directWriteFallback)
{
    // The whole content is gathered first, so replaceFile gets it in one piece; the last line ends
    // with CR LF too.
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += toAnsi(line, codePage);
        bytes += "\r\n";
    }
    QString why;
    if (!replaceFile(path, bytes, &why, directWriteFallback))
        throw MapSetError(QStringLiteral("%1: %2").arg(path, why).toStdString());
}

QString ScriviFileMappa(const Paths& paths, const EcuImage& image, const DatiMappa& description,
                        int kindIndex, const QString& name, CodePage codePage, QChar sep)
{
    // The fuel is taken from the image being saved, so the folder always agrees with the fuel
    // parameter written inside the file.
    const auto path = mapSetPath(paths, image.ParamValori[kParamFuel], kindIndex, name);
    if (!path)
        throw MapSetError(QStringLiteral("No map-set folder for fuel %1 and name \"%2\"")
                              .arg(image.ParamValori[kParamFuel])
                              .arg(name)
                              .toStdString());
    // The lines are built as an argument, before writeAnsiLines starts, so a description error
    // thrown there comes ahead of any writing. The direct-write fallback stays off, which keeps
    // the old file intact on failure.
    writeAnsiLines(*path, mapSetLines(image, description, sep), codePage);
    return *path;
}

}  // namespace velmaro
