#pragma once
// The whole PC-side image moved in one go between the program and the ECU, cell by
// cell through the cell access of ConnSeriale, under the hourglass pointer and the
// progress window (which cannot cancel a transfer):
//   - the download (ScaricaDatiECU) writes parameter entry 14, the map and the
//     petrol-time targets, the per-injector multipliers, a fixed list of parameters and
//     five vectors;
//   - the upload (ChiediCaricaDatiECU) reads the same groups, every parameter, the
//     Prail_RPM vector and the two calibration constants, then redraws the open editors.
// After either, the main window's parameter boxes show what the ECU holds: the image's
// values after an upload or a download that wrote every cell, nothing after a download
// that failed part-way (reached by name: "frmMDImain" showEcuParameters / blankEcuParameters).
// Both begin with the presence check; while the sensors window is loaded the polling
// timer is off for the body of a transfer and on again after its final box.
//
// The object keeps no state of its own: the flags it shares with the rest of the
// program live in ProgramState (CaricamentoInCorso, RiletturaNecessaria,
// ImmagineIncompleta, the calibration flags), so a caller may build one whenever it
// needs it: ImageTransfer(ctx).ChiediCaricaDatiECU(false).
//
// Reads that fail are counted: the upload's final box says how many, the image then
// still needs a re-read (RiletturaNecessaria stays True), and when one of them is a
// cell the download writes back, the image is marked incomplete and the download
// refuses it until a complete upload or a map-set load replaces it. Nor does the
// download write an image that nothing has filled since start-up (imageFilled), nor any
// entry the image does not hold (EcuImage::known: a map set with smaller counts than the
// image leaves the rest unknown, a guided calibration what it changed in the ECU), which
// the ECU keeps as it holds it. The calibration
// marks go into cell 412 on top of the ECU's own bits, read first when the image does
// not hold them; a read that fails leaves the cell unwritten and counts as a failed write.
// Per-injector cells are the exception: a failed read of one does not count against
// the image (an ECU may have fewer than eight injectors) but leaves its word unknown
// (EcuImage::VettMoltInjLetto). The download reads the unknown word of a cell whose other
// word is known first (ImageCompletion.h), and counts that read and the write after it;
// a cell with neither word known it leaves as the ECU holds it.

#include <cstdint>

namespace velmaro {

struct AppContext;
struct ParolaVersioneEcu;

class ImageTransfer {
public:
    // The context's link, image and window registry are used; link and image must be set.
    explicit ImageTransfer(AppContext& ctx);

    // The download: dropped at once (false, without a box) while a download or an upload
    // runs. An image not filled since start-up ("KoDownVuota") or read in part
    // ("KoDownInc") is refused with one box, before anything else. Unless saltaDomanda,
    // asks "ReqDown" first (No: nothing happens). True only when it ends with "OkDown",
    // every cell it writes written (an entry not known, and a per-injector cell with
    // neither word known, is not written).
    bool ScaricaDatiECU(bool saltaDomanda = false);

    // The upload request: dropped at once while an upload (or its question) or a download runs;
    // with ask, the question "ReqUp" comes first and only Yes uploads. True when an
    // upload ran and left a complete image: false when it was dropped or declined, the
    // ECU did not answer the presence check, or a read the download writes back failed
    // (ImmagineIncompleta).
    bool ChiediCaricaDatiECU(bool ask);

    // Entries 12, 32 and 33 go to the ECU only when this version gate passes: minor
    // above 7 and major (field - 10) at least 1, each compared by itself; a version
    // word the ECU never sent (-1 after a failed read) never passes.
    static bool versioneConsenteFlag(const ParolaVersioneEcu& versione);

    // The name the transfers give the progress window as its caller.
    static constexpr const char* Chiamante = "frmMDImain";

private:
    bool CaricaDatiECU();

    AppContext& ctx_;
};

}  // namespace velmaro
