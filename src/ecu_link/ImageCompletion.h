#pragma once
// Values of the image that go back to the ECU only as the ECU holds them, and what makes
// them so.
//
// Per-injector cells: two injectors share one 4-byte cell per point, so writing one
// injector's word writes its partner's too. A word nobody read, loaded or typed
// (EcuImage::VettMoltInjLetto) holds 0: before a cell with one word known goes anywhere
// (to the ECU, or into a map set) the other word is read from the ECU. A cell with neither
// word known is an injector the ECU lacks, and is left alone.
//
// The calibration marks (parameter entry 12, cell 412): their other bits belong to the
// ECU, so the marks go to the ECU only on top of what it holds: while the image does not
// hold the entry (EcuImage::calibrationMarksKnown), the cell is read first. Marks never go
// into an entry nobody read, nor into a failed read's -1.

#include <cstdint>
#include <optional>
#include <set>

namespace velmaro {

class ConnSeriale;
class EcuImage;

enum class InjectorCell {
    Known,      // both words known, nothing read
    Read,       // one word was unknown: the ECU's value of it is in the image now
    Unreadable, // one word was unknown and the ECU did not answer its read
    NotFitted,  // neither word known: not written, saved as zeros
};

// The cell shared by `injector` and its partner at `point` (1..11), made whole: the word
// not known is read from the ECU into the image (ScomponiVettInj). The known word stays.
InjectorCell completeInjectorCell(ConnSeriale& link, EcuImage& image, int injector, int point);

// Every per-injector cell made whole, in injector and point order: the cells read and
// those whose read failed (by cell number).
struct InjectorCompletion {
    std::set<int> read;
    std::set<int> unreadable;
};
InjectorCompletion completeInjectorCells(ConnSeriale& link, EcuImage& image);

// The calibration marks the program sets in entry 12: the bits of `mask` (1 automatic,
// 2 advanced, 4 edited by hand) take the values they have in `bits`; the other bits of the
// cell are the ECU's own and stay.
struct CalibrationMarks {
    std::int32_t mask = 0;
    std::int32_t bits = 0;
    // All three, from the current set's flags (FlagAutoTaratura, FlagTaraturaAvanzata,
    // FlagTaraturaManuale).
    static CalibrationMarks ofTheSet(bool automatic, bool advanced, bool byHand);
};

// Puts the marks into entry 12 while the image holds what the ECU holds there; an entry
// it does not hold stays as it is. False when it does not hold it.
bool putCalibrationMarks(EcuImage& image, CalibrationMarks marks);

// Puts the marks into entry 12 and writes the entry to its cell (412) when the ECU's
// software keeps them (ImageTransfer::versioneConsenteFlag). While the image does not hold
// the entry, the cell is read first (one exchange) and the marks go on top of what it
// holds; when that read fails, nothing is written and the entry stays as it was. Without
// the version the marks go into a known entry only, and nothing is sent.
// nullopt: nothing sent for want of the version; true: the ECU acknowledged the write;
// false: the read or the write failed.
std::optional<bool> writeCalibrationMarks(ConnSeriale& link, EcuImage& image, CalibrationMarks marks);

}  // namespace velmaro
