#pragma once
// The factories of the map-set windows, by name: the vehicle configuration, the save
// configuration and the export windows.

namespace velmaro {

struct AppContext;

void registerMapSetForms(AppContext& ctx);

}  // namespace velmaro
