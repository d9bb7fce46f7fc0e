#pragma once
// Loading a map-set file into the program, and the upgrade of 16-line files.

#include <QString>

namespace velmaro {

// Completes a file of exactly 16 lines with the default vehicle description ("BASE",
// four cylinders, two valves, nozzle "Ostven 2.1", no flags), replacing it through a
// temporary file; any other file, or one that cannot be read or rewritten, stays as it
// was. True when the file was completed.
bool AggiornaFileMappa(const QString& path);

}  // namespace velmaro
