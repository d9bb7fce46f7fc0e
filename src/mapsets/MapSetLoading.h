#pragma once
// Loading a map-set file into the program, and the upgrade of 16-line files.

#include "ecu_link/EcuImage.h"
#include "mapsets/MapSetFile.h"

#include <QLocale>
#include <QString>

namespace velmaro {

struct AppContext;
struct ProgramState;

// The map-set load of the vehicle window and the main window's load menu: loads the set
// at `path` into the context's image and current-set values as loadMapSet does, then
// refreshes the open editors (map, vectors, per-injector multipliers, parameters) and
// tells the user the outcome: "MESS_OKLOAD", or "MESS_ERR_LOADMAP" titled
// "INT_ERR_LETTURA" followed by the line (and field) that stopped the load, the image and
// the current set left as they were. True when loaded. Dropped (false, no box) while a
// whole-image transfer runs.
bool CaricaFileMappa(AppContext& ctx, const QString& path);

// Reads the map set at `path` into the image and the current-set values of `state`
// (nozzle, parent map, the three calibration flags), all or nothing: when the file
// cannot be opened, is too large for a map set, or a header or data line is wrong,
// neither changes and `why` (when given) says what stopped it. The path goes into
// FileMappaCorrente as soon as the file is open. The file is read in the code page given
// (that of the data files). True when the set was loaded.
bool loadMapSet(ProgramState& state, EcuImage& image, const QString& path, CodePage codePage,
                const QLocale& locale = QLocale(), MapSetProblem* why = nullptr);

// What the upgrade of a map-set file did.
enum class MapSetUpgrade {
    Unchanged,   // not a file of the old layout (or not readable): nothing to do
    Completed,   // the file now has its vehicle description
    NotWritten,  // a file of the old layout that could not be rewritten: it stays as it was
};

// Completes a file of exactly 16 lines with the default vehicle description ("BASE",
// four cylinders, two valves, nozzle "Ostven 2.1", no flags), replacing it through a
// temporary file; any other file, or one that cannot be read or rewritten, stays as it
// was. The file is read and written in the code page given.
MapSetUpgrade AggiornaFileMappa(const QString& path, CodePage codePage);

// The same in the data files' code page, telling the user (one box naming the file) when
// a file of the old layout could not be rewritten. The old file can still be loaded:
// false only says that it was not brought up to date.
bool AggiornaFileMappa(AppContext& ctx, const QString& path);

}  // namespace velmaro
