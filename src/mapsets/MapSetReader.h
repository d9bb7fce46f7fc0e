#pragma once
// Reading a map-set file back into the image and the current-set values.

#include "mapsets/MapSetFile.h"
#include "mapsets/OB_MappeColl.h"

#include <QByteArray>
#include <QLocale>
#include <QStringList>
#include <cstdint>

namespace velmaro {

// The current-set values a map set's description gives (lines 26 and 28 to 31).
struct CurrentSetValues {
    std::uint8_t TipoUgelloCorrente = 0;
    std::int16_t MappaPadre = 0;
    bool FlagAutoTaratura = false;
    bool FlagTaraturaAvanzata = false;
    bool FlagTaraturaManuale = false;
    bool operator==(const CurrentSetValues&) const = default;
};

// The lines of an ANSI text file; CR LF, a lone CR or a lone LF ends a line, and a line
// end at the very end of the file opens no further line.
QStringList splitAnsiLines(const QByteArray& bytes);

// Reads the lines of a map set into `image` and `values`, which hold the current ones
// when called: what the file does not give (parameter entries 12, 32 and 33, Prail-RPM
// entries 11 to 15, entries beyond smaller counts, parts of empty data lines) stays as
// it was. The header counts go into `counts`. Numbers follow the locale's rules; a
// decimal field written with the other separator ("1.5" under "," or "1,5" under ".")
// is read as written. Throws MapSetError at the first failure of the header and data
// lines (a missing line, a count beyond the image, a data line too short for its
// count, a vector field that is not a number); `image` and `values` are then partly
// changed, so callers read into copies. The vehicle description never fails: a file
// that ends before it clears the values, one that ends inside it keeps the rest.
void readMapSetLines(const QStringList& lines, EcuImage& image, CurrentSetValues& values,
                     OB_MappeColl& counts, const QLocale& locale = QLocale());

}  // namespace velmaro
