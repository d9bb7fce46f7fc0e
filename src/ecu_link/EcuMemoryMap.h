#pragma once
// Where every item of the ECU lives: cell numbers and byte widths of the single-valued
// groups, the first cells of the vectors, the map and the per-injector cells.
// Plain constants without Qt, shared by the program's image and by the ECU simulator.

#include <array>
#include <cstdint>

namespace velmaro::ecumap {

constexpr int NumCelle = 1024;  // cells 0..1023

// Sensors: 17 entries, all 2 bytes.
constexpr int NumSens = 17;
constexpr std::array<std::int16_t, NumSens> SensIndirizzi{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 15, 16, 17, 18, 19, 320};
constexpr std::array<std::int16_t, NumSens> SensDimensioni{2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};

// General parameters: 39 entries.
constexpr int NumParam = 39;
constexpr std::array<std::int16_t, NumParam> ParamIndirizzi{
    400, 401, 402, 403, 404, 405, 406, 407, 408,  // 0..8
    409, 410, 411, 412, 413, 414,                 // 9..14
    415, 416, 417, 418, 419, 420, 421,            // 15..21
    12, 14,                                       // 22, 23
    486, 487, 488, 489, 490, 491,                 // 24..29
    422, 423, 510,                                // 30..32
    511,                                          // 33
    475, 476, 477, 17,                            // 34..37
    472};                                         // 38
constexpr std::array<std::int16_t, NumParam> ParamDimensioni{
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 0..14
    2, 2, 2, 2, 2, 2, 2, 2, 2,                    // 15..23
    1, 1, 1, 1, 1, 1,                             // 24..29
    2, 2, 2,                                      // 30..32
    1,                                            // 33
    2, 2, 2, 2,                                   // 34..37
    1};                                           // 38

// Diagnostics: 33 entries.
constexpr int NumDiag = 33;
constexpr std::array<std::int16_t, NumDiag> DiagIndirizzi{
    440, 441, 442, 443, 444, 445, 446, 447, 448, 449, 450, 451,  // 0..11
    452, 453, 454, 455, 456, 457, 458, 459,                      // 12..19
    460, 461, 439,                                               // 20..22
    462, 463, 464, 465, 466,                                     // 23..27
    467, 468, 469, 470, 471};                                    // 28..32
constexpr std::array<std::int16_t, NumDiag> DiagDimensioni{
    1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2,  // 0..11
    2, 2, 2, 2, 2, 2, 2, 2,              // 12..19
    4, 4, 1,                             // 20..22
    1, 1, 1, 1, 1,                       // 23..27
    1, 1, 1, 1, 1};                      // 28..32

// Calibration registers: 485 the register, 12 and 13 the measured minimum petrol times.
constexpr int NumExtra = 3;
constexpr std::array<std::int16_t, NumExtra> ExtraIndirizzi{485, 12, 13};
constexpr std::array<std::int16_t, NumExtra> ExtraDimensioni{1, 2, 2};
constexpr std::int16_t CellaRegistroTaratura = 485;

// Multiplier map: 9 rows (MAP) by 11 columns (RPM), stored row by row.
constexpr int RigheMappa = 9;
constexpr int ColonneMappa = 11;
constexpr std::int16_t BaseMappaMolt = 69;      // 4 bytes: low word multiplier, high word ParteAlta
constexpr std::int16_t BaseMappaTbenz = 190;    // 2 bytes: petrol-time target
constexpr int DimMappaMolt = 4;
constexpr int DimMappaTbenz = 2;

// Vectors: first cells (BaseVettori entries 0..5), lengths and widths.
constexpr int NumVettori = 6;
constexpr std::array<std::int16_t, NumVettori> BaseVettori{21, 37, 53, 325, 341, 357};
constexpr std::array<int, NumVettori> LunghezzaVettori{11, 9, 16, 16, 16, 10};
constexpr std::array<int, NumVettori> DimensioneVettori{2, 2, 2, 4, 4, 4};
constexpr int VettoreRpm = 0, VettoreMap = 1, VettorePrailRpm = 2, VettoreMoltTrail = 3,
              VettoreMoltPrail = 4, VettoreMoltPortata = 5;

// Per-injector multipliers: two injectors per 4-byte cell, 11 points from each base.
constexpr int NumIniettori = 8;
constexpr int PuntiVettInj = 11;
constexpr std::array<std::int16_t, NumIniettori> BaseVettInj{168, 179, 168, 179, 289, 373, 289, 373};
constexpr int DimMoltInj = 4;

// Cells read directly by other windows.
constexpr std::int16_t CellaQuozienteMappa = 20;
constexpr std::int16_t CellaUnitaTempo = 399;
constexpr std::int16_t CellaVersione = 441;

// The width of a cell as the memory map gives it (4 for cells outside every table).
constexpr int larghezzaCella(int cell)
{
    for (int i = 0; i < NumSens; ++i) if (SensIndirizzi[i] == cell) return SensDimensioni[i];
    for (int i = 0; i < NumParam; ++i) if (ParamIndirizzi[i] == cell) return ParamDimensioni[i];
    for (int i = 0; i < NumDiag; ++i) if (DiagIndirizzi[i] == cell) return DiagDimensioni[i];
    for (int i = 0; i < NumExtra; ++i) if (ExtraIndirizzi[i] == cell) return ExtraDimensioni[i];
    if (cell >= BaseMappaMolt && cell < BaseMappaMolt + RigheMappa * ColonneMappa) return DimMappaMolt;
    if (cell >= BaseMappaTbenz && cell < BaseMappaTbenz + RigheMappa * ColonneMappa) return DimMappaTbenz;
    for (int v = 0; v < NumVettori; ++v)
        if (cell >= BaseVettori[v] && cell < BaseVettori[v] + LunghezzaVettori[v]) return DimensioneVettori[v];
    if (cell == CellaUnitaTempo) return 1;
    if (cell == CellaQuozienteMappa) return 2;
    return 4;  // per-injector cells and everything else
}

}  // namespace velmaro::ecumap
