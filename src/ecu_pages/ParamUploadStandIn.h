#pragma once
// STAND-IN, to be replaced by the ECU link's whole-image upload (ChiediCaricaDatiECU)
// when it lands: the parameter page's read offer calls this. It asks the upload's own
// question when told to, reads the 39 parameters into the image (a failed read stores
// -1; entry 38 becomes 0 when the ECU software has no fuel choice), refreshes an open
// parameter page and clears the re-read flag. Maps and vectors are not read here.

namespace velmaro {

struct AppContext;

void caricaParametriStandIn(AppContext& ctx, bool chiedi);

}  // namespace velmaro
