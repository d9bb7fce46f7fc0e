#pragma once
// The arithmetic of the map editor, without widgets: the petrol-time tick, the
// calibration constant as a percentage, the live-cell search and the fine band, the
// suggested multiplier, the limits of typed values and the version tests.

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace velmaro {

// Microseconds per petrol-time tick from the value of cell 399 (as ValLng gives it):
// not above 0 gives 16, exactly 5 gives 5.3333, any other value is used as it is.
float UnitaTbenzDaValore(std::int32_t value);

// The value kept from cell 20: not above 0 gives 1.
std::int32_t Cella20DaValore(std::int32_t value);

// A petrol time in ticks as milliseconds in the format "Standard".
QString TestoTbenz(double ticks, double unit);

// A petrol time in milliseconds as ticks: ms x 1000 / unit in single precision, rounded
// half to even (0 when it does not fit 32 bits).
std::int32_t TickDaMillisecondi(float ms, float unit);

// K as a whole percentage of deviation from K Tar, with the range that keeps K between
// 4000 and 64000; nothing when K Tar is 0.
struct PercentualeK {
    int valore = 0;
    int minimo = 0;
    int massimo = 0;
};
std::optional<PercentualeK> CalcolaPercentualeK(std::int32_t k, std::int32_t kTar);

// The live-cell search on one axis. bp holds the n breakpoints bp(1)..bp(n) in index order.
struct RisultatoCursore {
    int indice = 1;          // 1..n-1: the grid row or column whose breakpoint bp(indice + 1) is nearest
    std::vector<int> medi;   // medi[k - 1] = m(k), k = 1..n; m(n) lies half an interval beyond bp(n)
    int medio(int k) const { return medi[static_cast<std::size_t>(k - 1)]; }
};
RisultatoCursore IndiceCursore(const std::int16_t* bp, int n, int v);

// Where v lies against the narrow band around bp(indice + 1): 0 below (v <= low), 1 inside,
// 2 above (v > high). The half-width is a twentieth of the breakpoint's catchment interval,
// at least bandaMinima (1 on the MAP axis, 10 on the RPM axis).
int PosizioneFine(const RisultatoCursore& cursore, const std::int16_t* bp, int v, int bandaMinima);

// A live value taken as a 16-bit number for the search (values beyond the range stop at its ends).
int ValoreAsse(std::int32_t live);

// The multiplier (ECU units) that would turn the measured petrol time into the target:
// tBenz x molt / target, rounded half to even; 0 when the target is not above 0 or the
// quotient does not fit 32 bits.
std::int32_t SuggerimentoEcu(std::int32_t tBenz, std::int32_t molt, std::int32_t target);

// The largest multiplier a user may type, in display units.
inline std::int32_t MaxMolt(bool moltNormale16000) { return moltNormale16000 ? 65535 : 4095; }
// Largest target a user may type, in milliseconds, and the largest stored, in ticks.
constexpr int kMaxTargetMs = 30;
constexpr int kMaxTargetTick = 1875;
constexpr int kMaxMoltEcu = 65535;

// ECU software 1.05 or later (the history button); false for a word the ECU did not send.
bool VersioneConStoria(std::int32_t parolaVersione);
// The hand-edit mark is written to the ECU: the download's version gate (minor version
// above 7 and major version at least 1, each tested on its own; never for a word the
// ECU did not send).
bool VersioneScriveMarcatura(std::int32_t parolaVersione);

}  // namespace velmaro
