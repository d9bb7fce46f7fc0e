#pragma once
// The export of maps and vectors: six tab-separated text files made from the PC-side
// image, nothing in the program reads them back. Every line ends with CR LF; fields
// are separated by one tab; whole numbers in plain decimal, the other values in the
// format "0.0#" with the user's decimal separator. Files 1, 2 and 6 begin with a
// header line: an empty field, then the 11 RPM breakpoints.
//   1 petrol-time targets in milliseconds (unit x count / 1000), a line per map row
//     led by its MAP breakpoint
//   2 the multiplier map in ECU units, laid out as file 1
//   3, 4, 5 one line: the Molt_Prail, Molt_Trail and Molt_Portata vectors
//   6 the per-injector multipliers in ECU units (signed 16-bit), a line per injector led
//     by "Inj1" .. "Inj8"

#include <QChar>
#include <QStringList>

namespace velmaro {

class EcuImage;

namespace mapexport {
inline constexpr int kFiles = 6;
}

// The lines of export file `whatData` (1 to 6; any other gives none). `unitaTempo`
// is the petrol-time unit in microseconds per count.
QStringList exportLines(int whatData, const EcuImage& image, float unitaTempo, QChar decimalSeparator);

}  // namespace velmaro
