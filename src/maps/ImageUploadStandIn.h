#pragma once
// STAND-IN, to be replaced by the ECU link's whole-image upload (ChiediCaricaDatiECU)
// when the image transfer lands: frmMappe::ChiediCaricaDati then calls that instead, and
// this file goes.
//
// It reads only what the map editor shows (the multiplier and target maps, the MAP and
// RPM breakpoints, the calibration constants in cells 16 and 17), refreshes the open map
// editor, and clears RiletturaNecessaria; with `ask` it asks first ("ReqUp").

namespace velmaro {

struct AppContext;

void ChiediCaricaDatiEcuStandIn(AppContext& ctx, bool ask);

}  // namespace velmaro
