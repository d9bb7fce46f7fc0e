#pragma once
// The start-up steps that belong to other subsystems, called by Main in their place.

namespace velmaro {

struct AppContext;

// Fills the ECU memory map's cell and width tables (the ECU link's part of start-up).
void fillEcuMemoryMap(AppContext& ctx);

}  // namespace velmaro
