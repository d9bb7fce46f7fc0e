#pragma once
// The numbered default sets of the floating-point vectors Molt_Trail, Molt_Prail and
// Portata, without widgets: which vector each variant stands for, and the set text kept
// in section "default" of the settings file.
//
// A set is one field of 10 characters per value, in point order, with no separator
// between fields: a value rounded to two decimals (halves to the even neighbour), in its
// shortest form with the regional decimal separator, padded with "0" on the left
// (1.25 gives "0000001.25", 2 gives "0000000002"). A field is read with either "." or ","
// as its decimal separator, whatever the regional settings, since a file may have been
// written under the other one.

#include <QString>
#include <cstdint>
#include <vector>

namespace velmaro::setdefault {

// One variant of the dialog: index k 0 Molt_Trail, 1 Molt_Prail, 2 Portata.
struct Variante {
    int vettoreDefault;     // the value of VettoreDefault that chooses it (1, 2, 3)
    const char* suffisso;   // "Trail", "Prail", "Portata": in key and control names
    int punti;              // values per set (16, 16, 10)
    int indiceVettore;      // the vector editor's index (vettori::MoltTrail, MoltPrail, Portata)
    double divisoreColonna; // the grid's width divided by this gives a column's width
};
constexpr int NumVarianti = 3;
const Variante& variante(int k);
// k of a VettoreDefault value, or -1 for any other value.
int indiceDaVettoreDefault(int vettoreDefault);

// The field of one value, and the text of a whole set.
QString campo(float valore);
QString testoSet(const std::vector<float>& valori);

// Reading a set text of n values.
enum class Esito {
    Ignorato,  // 10 characters or fewer (a missing key reads as ""): the shown values stay
    Letto,     // every field read
    Errato,    // too short for n fields, or a field that is not a number: the set is not loaded
};
struct SetLetto {
    Esito esito = Esito::Ignorato;
    std::vector<float> valori;  // the n values when Letto
};
SetLetto leggiSet(const QString& testo, int n);

// The limits of a value of a set (0.5 to 2, both included), on the value as held.
bool valoreAmmesso(float valore);
bool setAmmesso(const std::vector<float>& valori);

}  // namespace velmaro::setdefault
