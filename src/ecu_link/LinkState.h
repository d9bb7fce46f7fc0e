#pragma once
// The link state, EcuConnessa: 1 while the ECU answers, 0 while it does not. Every change
// of it goes through setEcuConnessa, which is also the one place where the program learns
// that the link is lost: a presence check unanswered (after a failed read, before a
// transfer, by the link supervision, on a changed port), or the menu item that interrupts
// communication.
//
// The ECU that answers after a lost link, on a port opened or changed, or at a check of the
// line asked for by hand, may be another one (the adapter moved to another car): what the
// image read of the ECU's own bits of its flags cell (cell 412, beside the
// calibration marks: EcuImage::calibrationMarksKnown) no longer holds, and the cell is read
// again before marks go on top of it.

namespace velmaro {

struct ProgramState;
class EcuImage;

// Records whether the ECU answers; `image` may be null (nothing read then to forget).
void setEcuConnessa(ProgramState& state, EcuImage* image, bool answers);

// The ECU on the line may be another one from now on (the link lost, the port opened or
// changed, the line checked afresh): what was read of the ECU's own bits no longer holds.
void forgetTheEcuOnTheLine(EcuImage* image);

}  // namespace velmaro
