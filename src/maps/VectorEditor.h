#pragma once
// The vectors of the vector editor: which image array each index shows, the rule a
// typed value must pass, and how an applied point goes to the image and to the ECU.
//
// Index 0 RPM breakpoints, 1 MAP breakpoints, 2 Prail_RPM (shown only, never written),
// 3 Molt_Trail, 4 Molt_Prail, 5 Portata. A breakpoint's data column c shows point
// c + 1 (point 1 is held at 0 and has no column); a float vector's column c is point c.

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace velmaro {

class ConnSeriale;
class EcuImage;

namespace vettori {

constexpr int NumVettori = 6;
enum Indice { IntervalliRpm = 0, IntervalliMap = 1, PrailRpm = 2, MoltTrail = 3, MoltPrail = 4, Portata = 5 };

// The first ECU cell of each vector (21, 37, 53, 325, 341, 357).
int primaCella(int indice);
// Data columns of the grid (10, 8, 10, 16, 16, 10).
int colonneDati(int indice);
// The point a data column shows.
int puntoDiColonna(int indice, int colonna);
// Whether the vector is a breakpoint vector (16-bit cells, point 1 held at 0).
inline bool isIntervalli(int indice) { return indice == IntervalliRpm || indice == IntervalliMap; }

// The value an entry applies, or nullopt when it must be refused (MESS_ERR_VAL):
// - breakpoints: a number, rounded half to even, within 0..8000 (RPM) or 0..300 (MAP);
// - Portata: a number within 0.5..2, both ends included;
// - Molt_Trail, Molt_Prail: any number;
// - Prail_RPM: accepted as it is (nothing is stored or written for it).
// Text that is not a number (the empty text included) is refused for every vector
// that stores a value.
std::optional<double> valoreAccettato(int indice, const QString& entry);

// The value a point has in the image (breakpoints as whole numbers).
double valoreImmagine(const EcuImage& image, int indice, int punto);

// Stores a value as a point of a vector in the image (a breakpoint as a 16-bit number),
// known (EcuImage::known) as `noto` says: a value typed for the point is.
void impostaPunto(EcuImage& image, int indice, int punto, double valore, bool noto = true);

// Whether a point of a vector is known (EcuImage::known); nullptr for no such vector.
bool* puntoNoto(EcuImage& image, int indice, int punto);

// Applies an accepted value to one data column: stores it in the image and writes it
// through ScriviElemento (row 1, column = point, the vector's first cell, 11 columns or
// 10 for Portata), pausing after each write; a breakpoint also sets point 1 to 0 and
// writes 0 to its cell. True when the ECU acknowledged every write.
bool applicaColonna(EcuImage& image, ConnSeriale& link, int indice, int colonna, double valore,
                    const std::function<void(int)>& pausa);

// Sets point 1 of both breakpoint vectors to 0 in the image.
void azzeraPrimoPunto(EcuImage& image);

}  // namespace vettori
}  // namespace velmaro
