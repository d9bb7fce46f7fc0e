#pragma once
// The factories of the map-set windows, by name: the vehicle configuration, the save
// configuration and the export windows. Registered after the main window's, they
// replace its stand-ins of the same names.

namespace velmaro {

struct AppContext;

void registerMapSetForms(AppContext& ctx);

}  // namespace velmaro
