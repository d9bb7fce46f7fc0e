/*
 * Turns a set of multipliers into fixed-width text for the settings file and back, and checks
 * their limits. Writing goes from testoSet through campo for each value; leggiSet cuts the text at
 * the same width, so both directions depend on one field length. Nothing here keeps state.
 */
#include "maps/DefaultSets.h"

#include "core/FormattaCampo.h"
#include "core/GeneralFunction.h"
#include "maps/VectorEditor.h"
#include "platform/VbRound.h"

#include <algorithm>

namespace velmaro::setdefault {

namespace {
constexpr int kLarghezzaCampo = 10;
const Variante kVarianti[NumVarianti] = {
    {1, "Trail", 16, vettori::MoltTrail, 17.4},
    {2, "Prail", 16, vettori::MoltPrail, 17.4},
    {3, "Portata", 10, vettori::Portata, 11.1},
};
}  // namespace

// Does no range check: k must be 0 to 2, so the -1 of indiceDaVettoreDefault has to be caught
// first.
const Variante& variante(int k) { return kVarianti[k]; }

int indiceDaVettoreDefault(int vettoreDefault)
{
    for (int k = 0; k < NumVarianti; ++k)
        if (kVarianti[k].vettoreDefault == vettoreDefault) return k;
    return -1;
}

// An exact half goes to the even hundredth: 0.125 gives 12.5, then 12, and is written as 0.12.
QString campo(float valore)
{
    // The "0.00" step on the value as held, then its shortest text.
    const double centesimi = roundHalfEven(static_cast<double>(valore) * 100.0);
    return FormattaCampo(centesimi / 100.0, kLarghezzaCampo);
}

QString testoSet(const std::vector<float>& valori)
{
    QString testo;
    for (float v : valori) testo += campo(v);
    return testo;
}

SetLetto leggiSet(const QString& testo, int n)
{
    SetLetto out;
    if (testo.size() <= kLarghezzaCampo) return out;
    // Set before the checks, so that each early return below reports Errato with valori still
    // empty.
    out.esito = Esito::Errato;
    // Text beyond n fields is ignored: 16 values need at least 160 characters.
    if (testo.size() < n * kLarghezzaCampo) return out;
    std::vector<float> valori;
    try {
        for (int i = 0; i < n; ++i) {
            const QString field = testo.mid(i * kLarghezzaCampo, kLarghezzaCampo);
            // Either separator reads as the decimal one: a field holds no grouping.
            if (field.trimmed().isEmpty()) return out;
            valori.push_back(CSngExt(ConvertiSeparatore(field)));
        }
    } catch (const ConversionError&) {
        return out;
    }
    out.esito = Esito::Letto;
    out.valori = std::move(valori);
    return out;
}

bool valoreAmmesso(float valore) { return valore >= 0.5f && valore <= 2.0f; }

// An empty set passes.
bool setAmmesso(const std::vector<float>& valori) { return std::all_of(valori.begin(), valori.end(), valoreAmmesso); }

}  // namespace velmaro::setdefault
