#pragma once
// Loading a map-set file into the program, and the upgrade of 16-line files.

#include "mapsets/MapImageStandIn.h"

#include <QLocale>
#include <QString>

namespace velmaro {

struct ProgramState;

// Reads the map set at `path` into the image and the current-set values of `state`
// (nozzle, parent map, the three calibration flags), all or nothing: when the file
// cannot be opened or a header or data line is wrong, neither changes. The path goes
// into FileMappaCorrente as soon as the file is open. True when the set was loaded.
bool loadMapSet(ProgramState& state, MapImage& image, const QString& path,
                const QLocale& locale = QLocale());

// Completes a file of exactly 16 lines with the default vehicle description ("BASE",
// four cylinders, two valves, nozzle "Ostven 2.1", no flags), replacing it through a
// temporary file; any other file, or one that cannot be read or rewritten, stays as it
// was. True when the file was completed.
bool AggiornaFileMappa(const QString& path);

}  // namespace velmaro
