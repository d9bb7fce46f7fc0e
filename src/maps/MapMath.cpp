/*
 * Converts and searches for the map editor, keeping no state between calls. The live cursor takes
 * two steps: IndiceCursore finds the nearest breakpoint and leaves its midpoints in the result,
 * then PosizioneFine uses them to place the value against a narrow band.
 */
#include "maps/MapMath.h"

#include "main_window/PollingLoop.h"
#include "core/FormatStandard.h"
#include "core/GeneralFunction.h"
#include "ecu_link/EcuImage.h"
#include "ecu_link/ImageTransfer.h"
#include "platform/VbRound.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmaro {

float UnitaTbenzDaValore(std::int32_t value)
{
    return UnitaTempo(static_cast<double>(value));
}

std::int32_t Cella20DaValore(std::int32_t value) { return value <= 0 ? 1 : value; }

QString TestoTbenz(double ticks, double unit) { return FormatStandard(ticks * unit / 1000.0); }

std::int32_t TickDaMillisecondi(float ms, float unit)
{
    // 3.5 ms at 16 microseconds per tick is 218.75 ticks and gives 219.
    const float ticks = ms * 1000.0f / unit;
    return ValLng(static_cast<double>(ticks));
}

namespace {

int roundedInt(double x)
{
    const double r = roundHalfEven(x);
    // Infinity and not-a-number become 0, and the clamp precedes the cast because converting an
    // out-of-range double to int is undefined.
    if (!std::isfinite(r)) return 0;
    return static_cast<int>(std::clamp(r, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

}  // namespace

std::optional<PercentualeK> CalcolaPercentualeK(std::int32_t k, std::int32_t kTar)
{
    if (kTar == 0) return std::nullopt;
    // With kTar 16000 one percent is 160, so k 18000 gives 12.5, rounded to 12, and the range is
    // -75 to 300.
    const double unit = kTar / 100.0;
    PercentualeK p;
    p.valore = roundedInt((double(k) - kTar) / unit);
    p.minimo = roundedInt((4000.0 - kTar) / unit);
    p.massimo = roundedInt((64000.0 - kTar) / unit);
    return p;
}

RisultatoCursore IndiceCursore(const std::int16_t* bp, int n, int v)
{
    RisultatoCursore r;
    if (n < 2) return r;
    r.medi.resize(static_cast<std::size_t>(n));
    // Breakpoints 1000, 1500, 2500 give the midpoints 1250 and 2000, and the last entry becomes
    // 3000.
    for (int k = 1; k <= n - 1; ++k) {
        const int diff = int(bp[k]) - int(bp[k - 1]);  // bp(k + 1) - bp(k)
        r.medi[static_cast<std::size_t>(k - 1)] = roundedInt(double(bp[k - 1]) + diff / 2.0);
    }
    const int last = int(bp[n - 1]) - int(bp[n - 2]);
    r.medi[static_cast<std::size_t>(n - 1)] = roundedInt(double(bp[n - 1]) + last / 2.0);

    // Counts the midpoints below v, so the breakpoints must ascend. With the midpoints above, 1600
    // passes only 1250 and gives index 1, breakpoint 1500.
    int index = 0;
    for (int k = 1; k <= n - 1; ++k) {
        if (r.medio(k) >= v) break;
        ++index;
    }
    // A value up to the first midpoint counts 0 and is raised to 1, the first visible row or
    // column.
    r.indice = std::clamp(index, 1, n - 1);
    return r;
}

int PosizioneFine(const RisultatoCursore& cursore, const std::int16_t* bp, int v, int bandaMinima)
{
    const int i = cursore.indice;
    const int diff = cursore.medio(i + 1) - cursore.medio(i);
    // Needs a result built from at least two breakpoints. For index 1 above, 750 / 20 = 37.5
    // rounds to 38, so the band runs from above 1462 up to and including 1538.
    int d = roundedInt(static_cast<float>(diff) / 20.0f);
    if (d < bandaMinima) d = bandaMinima;
    const int centre = bp[i];  // bp(i + 1)
    const int bounds[2] = {centre - d, centre + d};
    int pos = 0;
    for (int bound : bounds) {
        if (bound >= v) break;
        ++pos;
    }
    return pos;
}

int ValoreAsse(std::int32_t live)
{
    return std::clamp<std::int32_t>(live, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max());
}

std::int32_t SuggerimentoEcu(std::int32_t tBenz, std::int32_t molt, std::int32_t target)
{
    if (target <= 0) return 0;
    // Multiplying as doubles avoids a 32-bit overflow: 300 x 16000 / 250 gives 19200.
    return ValLng(double(tBenz) * double(molt) / double(target));
}

bool VersioneConStoria(std::int32_t w)
{
    // Minor and major together (2.00 to 2.04 have it), and only for a word the ECU sent.
    const ParolaVersioneEcu v = ParolaVersioneEcu::daParola(w);
    return v.Nota && ((v.Minore >= 5 && v.CampoMaggiore >= 11) || v.CampoMaggiore >= 12);
}

bool VersioneScriveMarcatura(std::int32_t w) { return ImageTransfer::versioneConsenteFlag(ParolaVersioneEcu::daParola(w)); }

}  // namespace velmaro
