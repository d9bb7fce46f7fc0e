#pragma once
// The fuel switch of the sensors window and of the main panel: on gas (bit value 4 of the
// status word set) it asks the ECU for petrol (command 12), else for gas (command 13); a
// command the ECU does not acknowledge shows "iniMESS_ERR_SER1" titled "iniINT_ERR_SER1".
// The new fuel shows on the panel's LEDs at the next poll.

namespace velmaro {

struct AppContext;

void switchFuel(AppContext& ctx);

}  // namespace velmaro
