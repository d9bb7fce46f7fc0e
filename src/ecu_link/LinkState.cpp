/*
 * Keeps the connected flag and the image's knowledge of cell 412 together: an unanswered check
 * clears both, an answer sets only the flag.
 */
#include "ecu_link/LinkState.h"

#include "core/ProgramState.h"
#include "ecu_link/EcuImage.h"

namespace velmaro {

void setEcuConnessa(ProgramState& state, EcuImage* image, bool answers)
{
    state.EcuConnessa = answers ? 1 : 0;
    if (!answers) forgetTheEcuOnTheLine(image);
}

void forgetTheEcuOnTheLine(EcuImage* image)
{
    if (image) image->calibrationMarksKnown = false;
}

}  // namespace velmaro
