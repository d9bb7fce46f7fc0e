#pragma once
// The map-set file ("<name>.tab"): the PC-side ECU image in 16 lines of fixed-width
// number fields followed by the vehicle description, 31 lines of ANSI text with CR LF
// line ends. This header holds the layout, the folders and the writer.

#include "core/FormattaCampo.h"
#include "ecu_link/EcuImage.h"
#include "platform/AnsiText.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

namespace velmaro {

class Paths;

// The vehicle description, lines 17 to 31 (DatiMappa), as the save window holds it.
struct DatiMappa {
    QString TipoMappa;   // line 17, "BASE" or "REDEFINED" (the writer always writes "REDEFINED")
    QString Marca;       // 18
    QString Modello;     // 19
    QString CodMotore;   // 20
    QString Cilindrata;  // 21, a number or empty
    QString Potenza;     // 22, a number or empty
    QString NumCilindri; // 23, a number or empty
    QString NumValvole;  // 24, a number or empty
    QString NumBancate;  // 25, a number or empty
    QString TipoIniettore;  // 26, a nozzle name or empty
    QString Note;        // 27
    QString Padre;       // 28, the parent map number as entered
    int AutoTaratura = 0;      // 29, check-box state: 0 clear, 1 ticked, 2 greyed
    int TaraturaAvanzata = 0;  // 30
    int TaraturaManuale = 0;   // 31
};

// What stopped the reading of a map-set file, for the message that tells the user.
struct MapSetProblem {
    enum class Kind {
        Other,        // anything else (what() of the error says it)
        CannotOpen,   // the file cannot be opened
        TooLarge,     // the file is larger than any map set (limit: bytes)
        MissingLine,  // the file ends before `line`
        BadCount,     // header `line` holds `text`, not a count from 1 to `limit`
        EmptyLine,    // data `line` is empty
        ShortLine,    // data `line` has `text.size()` characters, `limit` are needed
        BadField,     // field `field` (from 0) of `line` holds `text`, not a number it can hold
    };
    MapSetProblem() = default;
    MapSetProblem(Kind k, int lineNumber = 0, int fieldNumber = -1, QString what = {}, qint64 most = 0)
        : kind(k), line(lineNumber), field(fieldNumber), text(std::move(what)), limit(most)
    {
    }

    Kind kind = Kind::Other;
    int line = 0;    // from 1; 0 for the whole file
    int field = -1;  // from 0; -1 for the whole line
    QString text;
    qint64 limit = 0;

    // The problem in English, for the log.
    QString describe() const;
};

// A map-set file could not be written or read; what() says why, and a reading error
// also says where in `problem`.
struct MapSetError : std::runtime_error {
    using std::runtime_error::runtime_error;
    explicit MapSetError(const MapSetProblem& p) : std::runtime_error(p.describe().toStdString()), problem(p) {}
    MapSetProblem problem;
};

namespace mapset {

inline constexpr int kLines = 31;      // lines of the current layout
inline constexpr int kDataLines = 16;  // header and data lines, before the description

// The header the writer always writes: map rows, map columns, entries of the Trail and
// Prail lines, fields of the parameter line, fields of the diagnostic line.
inline constexpr int kRows = 9;
inline constexpr int kColumns = 11;
inline constexpr int kVectorEntries = 16;
inline constexpr int kParameters = 39;
inline constexpr int kDiagnostics = 33;
inline constexpr int kInjectors = 8;
inline constexpr int kPortataEntries = 10;
inline constexpr int kRpmBreakpoints = 11;
inline constexpr int kMapBreakpoints = 9;

// Field widths of the data lines.
inline constexpr int kWidthParameters = 5;  // line 6
inline constexpr int kWidthDiagnostics = 8; // line 7
inline constexpr int kWidthMap = 10;        // line 8
inline constexpr int kWidthInjectors = 10;  // line 9
inline constexpr int kWidthBreakpoints = 5; // lines 10, 11, 12
inline constexpr int kWidthVectors = 10;    // lines 13, 14, 15
inline constexpr int kWidthTbenz = 8;       // line 16

// Parameter entries that the file carries but the loader leaves alone: the calibration
// flag word, the parent map number and the nozzle type reach the ECU from the description.
inline constexpr int kParamFlags = 12;
inline constexpr int kParamParent = 32;
inline constexpr int kParamNozzle = 33;
inline constexpr int kParamFuel = 38;  // 0 LPG, 1 CNG

inline const QString kRedefined = QStringLiteral("REDEFINED");
inline const QString kBase = QStringLiteral("BASE");

// The description the upgrade gives a 16-line file (lines 17 to 31).
QStringList defaultDescriptionLines();

// Whether the image holds every value a set saved from it carries back into an image
// (EcuImage::known): the parameters but for the three the loader leaves alone, the map and
// its petrol-time targets, the breakpoints, the first 11 Prail_RPM points and the
// multiplier vectors. The per-injector words are the save's own question
// (ImageCompletion.h): a cell with neither word known is an injector the ECU lacks.
bool imageHoldsASet(const EcuImage& image);

}  // namespace mapset

// The folder of the sets of a fuel: the program folder and "\GPLMaps" (fuel 0) or
// "\CNGMaps" (fuel 1), then "\StandardMaps" for base sets; none for another fuel.
std::optional<QString> mapSetFolder(const Paths& paths, std::int32_t fuel, bool baseSets);

// Where a set lies: the program folder, "\GPLMaps" (fuel 0) or "\CNGMaps" (fuel 1),
// "\StandardMaps\" for base sets (kind index 0) or "\" for redefined ones, the name and
// ".tab". None for another fuel, or for a name that is empty or would leave the folder.
std::optional<QString> mapSetPath(const Paths& paths, std::int32_t fuel, int kindIndex,
                                  const QString& name);

// The 31 lines of a set, without line ends, numbers with the given decimal separator.
// Throws MapSetError when a number-or-empty item of the description, or the parent
// (written as entered), is not a 16-bit number.
QStringList mapSetLines(const EcuImage& image, const DatiMappa& description, QChar decimalSeparator);

// Replaces the file with the lines in the ANSI code page given, each ending with CR LF,
// through the safe-write path (platform/SafeWrite.h): a failure, a full disk included,
// leaves the old file byte for byte. With directWriteFallback, a folder where no temporary
// file can be made has the file written in place instead, and a failure there removes it
// (see FileReplacement). Throws MapSetError on failure.
void writeAnsiLines(const QString& path, const QStringList& lines, CodePage codePage,
                    bool directWriteFallback = false);

// The writer of the save window (ScriviFileMappa): writes the image and the description
// as the set `name` of the kind chosen (0 base, any other index redefined) into the
// folder of the image's fuel, replacing an existing file, in the code page of the data
// files (AppContext::dataCodePage). Returns the path written.
// Throws MapSetError when there is no path, a description number is wrong or the file
// cannot be written; the file on disk is then untouched.
QString ScriviFileMappa(const Paths& paths, const EcuImage& image, const DatiMappa& description,
                        int kindIndex, const QString& name, CodePage codePage,
                        QChar decimalSeparator = decimalSeparatorOf());

}  // namespace velmaro
