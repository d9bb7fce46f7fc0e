/*
 * Checks typed vector values and carries accepted ones to the image and the ECU. valoreAccettato
 * yields the number to store, then applicaColonna turns the grid column into a point, stores it
 * through impostaPunto and sends the stored value over the link. Points count from 1 and the
 * arrays from 0, so each array access subtracts 1.
 */
#include "maps/VectorEditor.h"

#include "core/GeneralFunction.h"
#include "ecu_link/ConnSeriale.h"
#include "ecu_link/EcuImage.h"
#include "platform/VbRound.h"

#include <cmath>

namespace velmaro::vettori {

namespace {
// Both tables are read by index, so their order must follow the Indice values.
constexpr int kPrimaCella[NumVettori] = {21, 37, 53, 325, 341, 357};
constexpr int kColonne[NumVettori] = {10, 8, 10, 16, 16, 10};

// Null for the breakpoints, which are 16-bit, and for Prail_RPM; impostaPunto relies on it to
// store nothing for the latter.
float* vettoreFloat(EcuImage& image, int indice)
{
    switch (indice) {
    case MoltTrail: return image.VettMoltTrail.data();
    case MoltPrail: return image.VettMoltPrail.data();
    case Portata: return image.VettMoltPortata.data();
    default: return nullptr;
    }
}
}  // namespace

int primaCella(int indice) { return kPrimaCella[indice]; }
int colonneDati(int indice) { return kColonne[indice]; }
// Column 3 shows point 4 of a breakpoint vector but point 3 of Molt_Trail.
int puntoDiColonna(int indice, int colonna) { return isIntervalli(indice) ? colonna + 1 : colonna; }

std::optional<double> valoreAccettato(int indice, const QString& entry)
{
    if (indice == PrailRpm) return 0.0;
    const std::optional<double> numero = parseNumber(entry);
    if (!numero) return std::nullopt;
    switch (indice) {
    case IntervalliRpm:
    case IntervalliMap: {
        // Rounding comes before the range check: 8000.5 RPM goes to the even 8000 and passes,
        // while 8001 is refused.
        const double intero = roundHalfEven(*numero);
        const double limite = indice == IntervalliRpm ? 8000 : 300;
        if (intero < 0 || intero > limite) return std::nullopt;
        return intero;
    }
    case Portata:
        if (*numero < 0.5 || *numero > 2) return std::nullopt;
        return static_cast<double>(static_cast<float>(*numero));
    default:
        // A single-precision value: a number beyond its range is refused.
        if (std::abs(*numero) > 3.4028234663852886e38) return std::nullopt;
        return static_cast<double>(static_cast<float>(*numero));
    }
}

double valoreImmagine(const EcuImage& image, int indice, int punto)
{
    switch (indice) {
    case IntervalliRpm: return image.VettIntervalliRpm[punto - 1];
    case IntervalliMap: return image.VettIntervalliMap[punto - 1];
    case PrailRpm: return image.VettPrailRpm[punto - 1];
    case MoltTrail: return image.VettMoltTrail[punto - 1];
    case MoltPrail: return image.VettMoltPrail[punto - 1];
    default: return image.VettMoltPortata[punto - 1];
    }
}

bool* puntoNoto(EcuImage& image, int indice, int punto)
{
    // at() throws for a point outside the array instead of handing out a stray pointer.
    const auto i = static_cast<std::size_t>(punto - 1);
    EcuImage::KnownEntries& known = image.known;
    switch (indice) {
    case IntervalliRpm: return &known.rpmBreakpoints.at(i);
    case IntervalliMap: return &known.mapBreakpoints.at(i);
    case PrailRpm: return &known.prailRpm.at(i);
    case MoltTrail: return &known.moltTrail.at(i);
    case MoltPrail: return &known.moltPrail.at(i);
    case Portata: return &known.moltPortata.at(i);
    default: return nullptr;
    }
}

void impostaPunto(EcuImage& image, int indice, int punto, double valore, bool noto)
{
    if (isIntervalli(indice)) {
        std::int16_t* punti = indice == IntervalliRpm ? image.VettIntervalliRpm.data() : image.VettIntervalliMap.data();
        punti[punto - 1] = static_cast<std::int16_t>(valore);
    } else if (float* punti = vettoreFloat(image, indice)) {
        punti[punto - 1] = static_cast<float>(valore);
    } else {
        return;
    }
    if (bool* k = puntoNoto(image, indice, punto)) *k = noto;
}

// The image changes before the ECU answers and is not put back on failure: a caller that wants the
// old value must save it first.
bool applicaColonna(EcuImage& image, ConnSeriale& link, int indice, int colonna, double valore,
                    const std::function<void(int)>& pausa)
{
    // Reported as a success with no write and no pause.
    if (indice == PrailRpm) return true;
    const int punto = puntoDiColonna(indice, colonna);
    const int base = primaCella(indice);
    const int colonne = indice == Portata ? 10 : 11;
    impostaPunto(image, indice, punto, valore);
    if (isIntervalli(indice)) {
        const std::int16_t* punti = indice == IntervalliRpm ? image.VettIntervalliRpm.data() : image.VettIntervalliMap.data();
        // The value is read back from the image, so the ECU gets exactly the 16-bit number stored
        // there.
        const bool ok = link.ScriviElemento(1, punto, base, colonne, 2, punti[punto - 1]);
        pausa(5);
        impostaPunto(image, indice, 1, 0);
        // Point 1 is written even when the write before it failed; the result needs both.
        const bool okPrimo = link.ScriviElemento(1, 1, base, colonne, 2, 0);
        pausa(5);
        return ok && okPrimo;
    }
    const bool ok = link.ScriviElemento(1, punto, base, colonne, 4, CodificaFloat(vettoreFloat(image, indice)[punto - 1]));
    pausa(5);
    return ok;
}

void azzeraPrimoPunto(EcuImage& image)
{
    image.VettIntervalliRpm[0] = 0;
    image.VettIntervalliMap[0] = 0;
}

}  // namespace velmaro::vettori
