/*
 * Keeps the image's cell addresses and known flags in order and converts values to and from the
 * ECU's cell formats. The constructor fills the address tables, so they are ready before any
 * accessor runs. Injector words go through the pairing in coppiaIniettori: ScomponiVettInj takes
 * one half out of a 32-bit cell value and sets its known flag, ValoreVettInj joins both halves
 * again, and injectorCellKnown tells whether the joined value is complete. The free functions at
 * the end hold no state; patternToWrite chooses between the bytes once read and a fresh encoding.
 */
#include "ecu_link/EcuImage.h"

#include <bit>
#include <cmath>
#include <limits>

namespace velmaro {

// For 4551 the minor is 4551 & 31 = 7, the raw major (4551 >> 5) & 31 = 14, shown as 4, and bit 12
// (4096) is set: an 8-cylinder 4.7. The fields are filled even for a word out of range, so only
// Nota tells whether they mean anything.
ParolaVersioneEcu ParolaVersioneEcu::daParola(std::int32_t word)
{
    ParolaVersioneEcu v;
    v.Minore = word & 0x1F;
    v.CampoMaggiore = (word >> 5) & 0x1F;
    v.Famiglia8Cilindri = (word & 0x1000) != 0;
    v.Nota = word >= 0 && word <= 0xFFFF;
    return v;
}

QString ParolaVersioneEcu::testo() const
{
    return QString::number(Maggiore()) + QLatin1Char('.') + QString::number(Minore);
}

EcuImage::EcuImage() { fillMemoryMap(); }

void EcuImage::fillMemoryMap()
{
    SensIndirizzi = ecumap::SensIndirizzi;
    SensDimensioni = ecumap::SensDimensioni;
    ParamIndirizzi = ecumap::ParamIndirizzi;
    ParamDimensioni = ecumap::ParamDimensioni;
    DiagIndirizzi = ecumap::DiagIndirizzi;
    DiagDimensioni = ecumap::DiagDimensioni;
    ExtraIndirizzi = ecumap::ExtraIndirizzi;
    ExtraDimensioni = ecumap::ExtraDimensioni;
    // The array is longer than the table of bases, so the entries from NumVettori on stay 0.
    BaseVettori.fill(0);
    for (int v = 0; v < ecumap::NumVettori; ++v) BaseVettori[v] = ecumap::BaseVettori[v];
    BaseVettInj = ecumap::BaseVettInj;
}

namespace {
// The (low word, high word) injectors sharing the cell of this injector; {0, 0} for none.
std::pair<int, int> coppiaIniettori(int injector)
{
    // The order is low, high whichever of the two is asked: 3 gives {1, 3}. Callers test low == 0
    // before they index with injector - 1, which keeps a bad number out of the arrays.
    switch (injector) {
    case 1: case 3: return {1, 3};
    case 2: case 4: return {2, 4};
    case 5: case 7: return {5, 7};
    case 6: case 8: return {6, 8};
    default: return {0, 0};
    }
}
bool puntoValido(int point) { return point >= 1 && point <= ecumap::PuntiVettInj; }
constexpr int kParametroMarcature = 12;  // the calibration marks, known by calibrationMarksKnown
}  // namespace

std::uint32_t EcuImage::ValoreVettInj(int injector, int point) const
{
    const auto [low, high] = coppiaIniettori(injector);
    if (low == 0 || !puntoValido(point)) return 0;
    // The known flags play no part here: a word never filled counts as 0. The largest result,
    // 65535 * 65536 + 65535, just fits 32 bits.
    return static_cast<std::uint32_t>(VettMoltInj[high - 1][point - 1]) * 65536u +
           VettMoltInj[low - 1][point - 1];
}

void EcuImage::ScomponiVettInj(int injector, int point, double value)
{
    const auto [low, high] = coppiaIniettori(injector);
    if (low == 0 || !puntoValido(point)) return;
    std::uint64_t v = 0;
    // The cap comes before the cast because converting a double beyond the integer's range is
    // undefined; NaN and infinity leave v at 0.
    if (value >= 0 && std::isfinite(value)) v = static_cast<std::uint64_t>(std::floor(std::min(value, 4294967295.0)));
    const bool highWord = injector == high;
    // Only this injector's half is stored, so a cell read needs a call for each partner: 131075 =
    // 2 * 65536 + 3 gives 3 to injector 1 and 2 to injector 3.
    VettMoltInj[injector - 1][point - 1] = static_cast<std::uint16_t>(highWord ? (v / 65536) & 0xFFFF : v % 65536);
    VettMoltInjLetto[injector - 1][point - 1] = value >= 0 && std::isfinite(value);
}

bool EcuImage::parameterKnown(int entry) const
{
    if (entry < 0 || entry >= ecumap::NumParam) return false;
    return entry == kParametroMarcature ? calibrationMarksKnown : known.param[static_cast<std::size_t>(entry)];
}

void EcuImage::setParameterKnown(int entry, bool isKnown)
{
    if (entry < 0 || entry >= ecumap::NumParam) return;
    if (entry == kParametroMarcature) calibrationMarksKnown = isKnown;
    else known.param[static_cast<std::size_t>(entry)] = isKnown;
}

bool EcuImage::injectorCellKnown(int injector, int point) const
{
    const auto [low, high] = coppiaIniettori(injector);
    if (low == 0 || !puntoValido(point)) return false;
    return VettMoltInjLetto[low - 1][point - 1] && VettMoltInjLetto[high - 1][point - 1];
}

bool EcuImage::injectorCellHalfKnown(int injector, int point) const
{
    const auto [low, high] = coppiaIniettori(injector);
    if (low == 0 || !puntoValido(point)) return false;
    return VettMoltInjLetto[low - 1][point - 1] != VettMoltInjLetto[high - 1][point - 1];
}

int EcuImage::injectorPartner(int injector)
{
    const auto [low, high] = coppiaIniettori(injector);
    // The {0, 0} pair makes this 0 for an unknown injector, including 0 itself.
    return injector == low ? high : low;
}

int EcuImage::cellaMoltInj(int injector, int point) const
{
    if (injector < 1 || injector > ecumap::NumIniettori) return 0;
    // Partners have equal bases, so they reach the same cell: injectors 6 and 8 at point 3 both
    // give 373 + 2 = 375. The caller keeps the point within 1..PuntiVettInj.
    return BaseVettInj[injector - 1] + point - 1;
}

std::int16_t cellaElemento(int row, int column, int base, int columns)
{
    // Row 2, column 3 of a table with base 69 and 11 columns is 69 + 11 + 2 = 82.
    return static_cast<std::int16_t>(base + columns * (row - 1) + (column - 1));
}

std::uint8_t ByteDiLong(std::uint32_t value, int n)
{
    if (n < 1 || n > 4) return 0;
    return static_cast<std::uint8_t>((value >> (8 * (4 - n))) & 0xFF);
}

std::int16_t WordConSegno(std::int64_t value)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint64_t>(value) & 0xFFFF));
}

std::uint32_t CodificaFloat(float x)
{
    // Negative zero compares equal too, so it loses its sign and becomes pattern 0.
    if (x == 0.0f) return 0;
    const std::uint32_t sign = std::signbit(x) ? 0x80000000u : 0u;
    const double a = std::fabs(static_cast<double>(x));
    if (!std::isfinite(a)) return sign;  // no exponent fits
    int e2 = 0;
    std::frexp(a, &e2);  // a = f * 2^e2, f in [0.5, 1): 1 <= a / 2^(e2 - 1) < 2
    // For 6.5, frexp gives 0.8125 * 2^3, so i = 2, the exponent field is 129 and the mantissa
    // (1.625 - 1) * 8388608 = 0x500000: pattern 0x40D00000.
    const int i = e2 - 1;
    if (i < -127) return sign;  // below 2^-127: only the sign
    const std::uint32_t exponent = static_cast<std::uint32_t>(i + 127);
    const double mantissa = (std::ldexp(a, -i) - 1.0) * 8388608.0;  // exact for every single
    return sign | (exponent << 23) | static_cast<std::uint32_t>(mantissa);
}

float DecodificaFloat(std::uint32_t pattern)
{
    // Zero needs its own case, since the formula below would read exponent field 0 as 2^-127.
    if (pattern == 0) return 0.0f;
    const bool negative = (pattern & 0x80000000u) != 0;
    const int e = static_cast<int>((pattern >> 23) & 0xFF);
    const std::uint32_t m = pattern & 0x7FFFFF;
    if (e == 255) {
        const float big = std::numeric_limits<float>::max();
        return negative ? -big : big;
    }
    const double v = std::ldexp(1.0 + m / 8388608.0, e - 127);
    return static_cast<float>(negative ? -v : v);
}

std::uint32_t patternToWrite(float value, const IeeeLetto& read)
{
    // Decoding can lose information: 0x7F800000 becomes the largest finite single, which would
    // encode as 0x7F7FFFFF. Comparing bits also tells 0 from -0 and lets a NaN match itself.
    if (read && std::bit_cast<std::uint32_t>(DecodificaFloat(*read)) == std::bit_cast<std::uint32_t>(value))
        return *read;
    return CodificaFloat(value);
}

}  // namespace velmaro
