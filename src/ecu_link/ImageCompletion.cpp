/*
 * Fills gaps in the image from the ECU before values are written back. Half-known injector cells
 * get their missing word by one read, and the sweep over all injectors and points collects the
 * outcomes by cell number. The calibration marks are merged into their parameter entry by one
 * shared helper, which the sending path calls only once the entry is known, reading it first if
 * necessary.
 */
#include "ecu_link/ImageCompletion.h"

#include "ecu_link/ConnSeriale.h"
#include "ecu_link/EcuImage.h"
#include "ecu_link/ImageTransfer.h"

namespace velmaro {

namespace em = ecumap;

namespace {
constexpr int kParametroMarcature = 12;
constexpr std::int32_t kMarcaAutomatica = 1, kMarcaAvanzata = 2, kMarcaManuale = 4;
}  // namespace

InjectorCell completeInjectorCell(ConnSeriale& link, EcuImage& image, int injector, int point)
{
    // Not half known means both words or neither, so the second test tells the two apart.
    if (!image.injectorCellHalfKnown(injector, point))
        return image.injectorCellKnown(injector, point) ? InjectorCell::Known : InjectorCell::NotFitted;
    const bool mine = image.VettMoltInjLetto[injector - 1][point - 1];
    const int unknown = mine ? EcuImage::injectorPartner(injector) : injector;
    const double v = link.LeggiIndirizzo(image.cellaMoltInj(unknown, point), em::DimMoltInj);
    // Leaves before the image is touched, so the known word survives and the other stays unknown.
    if (v < 0) return InjectorCell::Unreadable;
    image.ScomponiVettInj(unknown, point, v);
    return InjectorCell::Read;
}

InjectorCompletion completeInjectorCells(ConnSeriale& link, EcuImage& image)
{
    InjectorCompletion done;
    for (int inj = 1; inj <= em::NumIniettori; ++inj)
        for (int p = 1; p <= em::PuntiVettInj; ++p) {
            const int cell = image.cellaMoltInj(inj, p);
            if (done.unreadable.count(cell)) continue;  // its partner's turn: not asked twice
            switch (completeInjectorCell(link, image, inj, p)) {
            case InjectorCell::Read: done.read.insert(cell); break;
            case InjectorCell::Unreadable: done.unreadable.insert(cell); break;
            case InjectorCell::Known:
            case InjectorCell::NotFitted: break;
            }
        }
    return done;
}

CalibrationMarks CalibrationMarks::ofTheSet(bool automatic, bool advanced, bool byHand)
{
    return {kMarcaAutomatica | kMarcaAvanzata | kMarcaManuale,
            (automatic ? kMarcaAutomatica : 0) | (advanced ? kMarcaAvanzata : 0) | (byHand ? kMarcaManuale : 0)};
}

bool putCalibrationMarks(EcuImage& image, CalibrationMarks marks)
{
    if (!image.calibrationMarksKnown) return false;
    std::int32_t& entry = image.ParamValori[kParametroMarcature];
    // Entry 82 with mask 7 and bits 5 becomes 80, then 85; masking the bits too keeps stray ones
    // out.
    entry = (entry & ~marks.mask) | (marks.bits & marks.mask);
    return true;
}

std::optional<bool> writeCalibrationMarks(ConnSeriale& link, EcuImage& image, CalibrationMarks marks)
{
    if (!ImageTransfer::versioneConsenteFlag(image.versione())) {
        putCalibrationMarks(image, marks);
        return std::nullopt;
    }
    const int cell = image.ParamIndirizzi[kParametroMarcature];
    const int width = image.ParamDimensioni[kParametroMarcature];
    if (!image.calibrationMarksKnown) {
        const double held = link.LeggiIndirizzo(cell, width);
        if (held < 0) return false;
        image.ParamValori[kParametroMarcature] = static_cast<std::int32_t>(held);
        // Must be set before the merge below, which refuses an entry not marked as known.
        image.calibrationMarksKnown = true;
    }
    putCalibrationMarks(image, marks);
    // The image keeps the new marks even when this write fails.
    return link.ScriviIndirizzo(cell, width, image.ParamValori[kParametroMarcature]);
}

}  // namespace velmaro
