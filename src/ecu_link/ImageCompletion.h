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
// ECU, so the entry is written only while the image holds what the ECU holds
// (EcuImage::calibrationMarksKnown).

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

// Writes the calibration marks, entry 12 of the parameters, to its cell when the ECU's
// software keeps them (ImageTransfer::versioneConsenteFlag) and the image's entry holds
// what the ECU holds. True when the ECU acknowledged the write.
bool writeCalibrationMarks(ConnSeriale& link, EcuImage& image);

}  // namespace velmaro
