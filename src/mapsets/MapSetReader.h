#pragma once
// Reading a map-set file back into the image and the current-set values.

#include "mapsets/MapSetFile.h"
#include "mapsets/OB_MappeColl.h"

#include <QByteArray>
#include <QLocale>
#include <QStringList>
#include <cstdint>
#include <optional>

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

// The lines of a text file in the ANSI code page given; CR LF, a lone CR or a lone LF
// ends a line, and a line end at the very end of the file opens no further line.
QStringList splitAnsiLines(const QByteArray& bytes, CodePage codePage);

// A map set is a few kilobytes: a file larger than this is not read.
inline constexpr qint64 kMaxMapSetFileBytes = 1024 * 1024;

// The lines of the map-set file at `path` (splitAnsiLines), or nullopt with the reason
// in `why` when it cannot be opened or read or is larger than kMaxMapSetFileBytes (the
// size is checked before the file is read whole).
std::optional<QStringList> readMapSetFile(const QString& path, CodePage codePage, MapSetProblem* why = nullptr);

// Reads the lines of a map set into `image` and `values`, which hold the current ones
// when called: what the file does not give (parameter entries 12, 32 and 33, Prail-RPM
// entries 11 to 15, entries beyond smaller counts) stays as it was, known or not
// (EcuImage::known): after a whole read they are the ECU's, at a fresh start nobody's.
// The header counts go into `counts`. Every entry it fills is marked known, so that the
// download writes it, the per-injector words included (VettMoltInjLetto), a 0 word as
// well: the set's "not fitted". Numbers follow the
// locale's rules; a decimal field written with the other separator ("1.5" under "," or
// "1,5" under ".") is read as written, and a negative field may carry its zeros in front
// of its sign ("000-9").
//
// Throws MapSetError, whose problem says the line and field, at the first failure of
// the header and data lines: a missing line; a header count that is not a whole number
// from 1 to what the image holds; an empty data line or one too short for its count; a
// field that is not a finite number or lies outside what its part of the image holds.
// `image` and `values` are then partly changed, so callers read into copies. The
// vehicle description never fails: a file that ends before it clears the values, one
// that ends inside it keeps the rest.
void readMapSetLines(const QStringList& lines, EcuImage& image, CurrentSetValues& values,
                     OB_MappeColl& counts, const QLocale& locale = QLocale());

}  // namespace velmaro
