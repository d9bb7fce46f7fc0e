#pragma once
// The PC-side image of the ECU: the single-valued groups (sensors, parameters,
// diagnostics, calibration registers) with their cell and width tables, the multiplier
// map, the breakpoint and multiplier vectors and the per-injector multipliers, plus
// the number-format procedures that convert between the image and ECU cells.
//
// Entries of the arrays count from 0; map rows and columns, vector points, injectors
// and their points count from 1 in the accessors that take them.

#include <array>
#include <cstdint>
#include <optional>

#include <QString>

#include "ecu_link/EcuMemoryMap.h"

namespace velmaro {

// One multiplier-map cell: the 4-byte cell holds Molt + ParteAlta * 65536; the
// petrol-time target lives in its own 2-byte cell.
struct CellaMappaMolt {
    std::int32_t Molt = 0;         // low 16 bits of the multiplier cell, 0..65535
    std::int32_t ParteAlta = 0;    // high 16 bits, carried along unchanged by the editors
    std::int32_t TbenzTarget = 0;  // petrol-time target in ECU time units
};

// The ECU software-version word (cell 441): bits 0..4 minor, bits 5..9 major + 10,
// bit 12 set for the 8-cylinder family.
struct ParolaVersioneEcu {
    int Minore = 0;                  // minor version
    int CampoMaggiore = 0;           // the raw major field (major + 10)
    bool Famiglia8Cilindri = false;  // bit 12
    // The word is one the 2-byte cell can hold (0..65535). A failed read leaves -1,
    // which would decode as version 21.31: such a word tells nothing about the ECU.
    bool Nota = false;

    static ParolaVersioneEcu daParola(std::int32_t word);
    int Maggiore() const { return CampoMaggiore - 10; }  // the shown major version
    // The version test of every feature that depends on the ECU software: major at least
    // `maggiore` and minor at least `minore`, each compared by itself (3.5 is not at least
    // 2.20). A word the ECU never sent passes no such test.
    bool Almeno(int maggiore, int minore) const { return Nota && Maggiore() >= maggiore && Minore >= minore; }
    int TipoECU() const { return Famiglia8Cilindri ? 80 : 40; }
    QString testo() const;  // major "." minor, e.g. "4.7"
};

// The last 4 bytes read from an IEEE cell, kept beside the decoded value so that an
// entry nobody changed is written back exactly as it was read (see patternToWrite).
using IeeeLetto = std::optional<std::uint32_t>;

class EcuImage {
public:
    EcuImage();  // runs the start-up fill

    // Writes every cell number and width of the four groups and the vector and
    // injector bases. The constructor already does it; Main may call it again.
    void fillMemoryMap();

    // --- single-valued groups (TabellaOggettiEcu): values, cells, widths ---
    std::array<std::int32_t, ecumap::NumSens> SensValori{};
    std::array<std::int16_t, ecumap::NumSens> SensIndirizzi{};
    std::array<std::int16_t, ecumap::NumSens> SensDimensioni{};

    std::array<std::int32_t, ecumap::NumParam> ParamValori{};
    std::array<std::int16_t, ecumap::NumParam> ParamIndirizzi{};
    std::array<std::int16_t, ecumap::NumParam> ParamDimensioni{};
    // Entry 12, the calibration marks, holds what the ECU holds: read from the ECU (by an
    // upload, or by the write of the marks itself, ImageCompletion.h). False from the start,
    // after a failed read and after a lost link (LinkState.h: the ECU found next may be
    // another); untouched by a map-set load (which leaves the entry as it is). Besides the three marks the program sets, the cell holds bits of the ECU's own:
    // an entry nobody read has them 0 (or -1 after a failed read), and writing it would
    // clear them in the ECU.
    bool calibrationMarksKnown = false;

    std::array<std::int32_t, ecumap::NumDiag> DiagValori{};
    std::array<std::int16_t, ecumap::NumDiag> DiagIndirizzi{};
    std::array<std::int16_t, ecumap::NumDiag> DiagDimensioni{};

    std::array<std::int32_t, ecumap::NumExtra> MsgTaratura{};  // calibration registers
    std::array<std::int16_t, ecumap::NumExtra> ExtraIndirizzi{};
    std::array<std::int16_t, ecumap::NumExtra> ExtraDimensioni{};

    // --- multiplier map: [row - 1][column - 1], rows = MAP breakpoints, columns = RPM ---
    std::array<std::array<CellaMappaMolt, ecumap::ColonneMappa>, ecumap::RigheMappa> MappaMolt{};
    CellaMappaMolt& Mappa(int row, int column) { return MappaMolt[row - 1][column - 1]; }
    const CellaMappaMolt& Mappa(int row, int column) const { return MappaMolt[row - 1][column - 1]; }

    // --- vectors: entry k - 1 holds point k ---
    std::array<std::int16_t, 11> VettIntervalliRpm{};  // Intervalli_RPM, cells 21..31
    std::array<std::int16_t, 9> VettIntervalliMap{};   // Intervalli_MAP, cells 37..45
    std::array<float, 16> VettPrailRpm{};              // Prail_RPM, whole numbers in 2-byte cells 53..68
    std::array<float, 16> VettMoltTrail{};             // Molt_Trail, IEEE cells 325..340
    std::array<float, 16> VettMoltPrail{};             // Molt_Prail, IEEE cells 341..356
    std::array<float, 10> VettMoltPortata{};           // Molt_Portata, IEEE cells 357..366
    // The 4 bytes last read from each IEEE entry (empty until read).
    std::array<IeeeLetto, 16> VettMoltTrailLetto{};
    std::array<IeeeLetto, 16> VettMoltPrailLetto{};
    std::array<IeeeLetto, 10> VettMoltPortataLetto{};
    std::array<std::int16_t, 11> BaseVettori{};        // first cells, entries 0..5 used

    // --- per-injector multipliers: [injector - 1][point - 1], words 0..65535 ---
    std::array<std::array<std::uint16_t, ecumap::PuntiVettInj>, ecumap::NumIniettori> VettMoltInj{};
    std::array<std::int16_t, ecumap::NumIniettori> BaseVettInj{};  // [injector - 1]
    // Whether each word is known: what the ECU answered, what a map set filled or what the
    // technician applied. Set by a read that answered (ScomponiVettInj), by a map-set load
    // for every word it fills (a 0 included: the set's "not fitted") and by the
    // per-injector editor; cleared by a read that failed; false from the start. A shared
    // cell goes back to the ECU, or into a map set, only when both its words are known
    // (injectorCellKnown), the unknown one read first where the other is known
    // (ImageCompletion.h): a word nobody read, loaded or typed holds 0, which written would
    // zero a real injector's multiplier.
    std::array<std::array<bool, ecumap::PuntiVettInj>, ecumap::NumIniettori> VettMoltInjLetto{};

    // Which entries hold a value the program has for that very entry: read from the ECU,
    // loaded from a map set, or typed for it. False from the start, after a read that
    // failed, and for what a guided calibration changed in the ECU since
    // (forgetWhatTheCalibrationChanged, GuidedCalibration.h); a map set marks the entries it
    // covers and leaves the others as they were (a set with smaller counts than the image
    // does not hold them). The download writes an
    // entry back only while it is known, and leaves the others as the ECU holds them; a
    // map set is saved only from known entries (mapset::imageHoldsASet). Entry 12 of the
    // parameters is known by calibrationMarksKnown, the per-injector words by
    // VettMoltInjLetto; sensors and diagnostics are neither written back nor asked.
    struct KnownEntries {
        std::array<bool, ecumap::NumParam> param{};  // [12] unused: calibrationMarksKnown
        std::array<std::array<bool, ecumap::ColonneMappa>, ecumap::RigheMappa> multiplier{};  // Molt and ParteAlta
        std::array<std::array<bool, ecumap::ColonneMappa>, ecumap::RigheMappa> target{};      // TbenzTarget
        std::array<bool, 11> rpmBreakpoints{};
        std::array<bool, 9> mapBreakpoints{};
        std::array<bool, 16> prailRpm{};
        std::array<bool, 16> moltTrail{};
        std::array<bool, 16> moltPrail{};
        std::array<bool, 10> moltPortata{};
    };
    KnownEntries known;
    // Whether parameter entry `entry` is known (entry 12: calibrationMarksKnown); false
    // outside 0..38.
    bool parameterKnown(int entry) const;
    // Marks parameter entry `entry` known or not (entry 12: calibrationMarksKnown).
    void setParameterKnown(int entry, bool isKnown);

    // The 32-bit value of the cell shared by this injector and its partner at this
    // point (high word injector 3/4/7/8, low word 1/2/5/6); 0 for another injector.
    std::uint32_t ValoreVettInj(int injector, int point) const;
    // Stores this injector's word of a shared cell's value and marks it known; a negative
    // value (a failed read) stores 0 and marks it unknown; an injector outside 1..8
    // changes nothing.
    void ScomponiVettInj(int injector, int point, double value);
    // Both words of the cell shared by this injector and its partner at this point are
    // known: the cell may be written back. False for an injector or point out of range.
    bool injectorCellKnown(int injector, int point) const;
    // One word of that cell known and the other not: the unknown one must be read from the
    // ECU before the cell goes anywhere (ImageCompletion.h). False for an injector or point
    // out of range.
    bool injectorCellHalfKnown(int injector, int point) const;
    // The injector that shares this one's cells (1 and 3, 2 and 4, 5 and 7, 6 and 8); 0
    // for a number outside 1..8.
    static int injectorPartner(int injector);
    // The cell of an injector at a point: BaseVettInj(injector) + point - 1.
    int cellaMoltInj(int injector, int point) const;

    // The version word as read into diagnostic entry 1.
    ParolaVersioneEcu versione() const { return ParolaVersioneEcu::daParola(DiagValori[1]); }
};

// Element addressing of a table stored row by row: base + columns * (row - 1) + (column - 1),
// in 16-bit arithmetic.
std::int16_t cellaElemento(int row, int column, int base, int columns);

// One byte of a 32-bit value: n = 1 the most significant .. 4 the least; else 0.
std::uint8_t ByteDiLong(std::uint32_t value, int n);
// The low 16 bits of a value as a two's-complement number.
std::int16_t WordConSegno(std::int64_t value);
// The ECU's single-precision pattern of x: standard IEEE 754 from 2^-126 up, magnitudes
// in [2^-127, 2^-126) with exponent field 0 relative to 2^-127, smaller ones only the sign.
std::uint32_t CodificaFloat(float x);
// The inverse: exponent field 0 is read with the implicit leading 1 like the others;
// exponent field 255 gives the largest finite single of that sign.
float DecodificaFloat(std::uint32_t pattern);
// The pattern to write for an IEEE entry: the bytes read when the value is still the
// one they decode to (bit for bit), else CodificaFloat of the value.
std::uint32_t patternToWrite(float value, const IeeeLetto& read);

}  // namespace velmaro
