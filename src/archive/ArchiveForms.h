#pragma once
// The factories of the map archive's windows, by name: "frmSaveMappatura" and
// "frmDelMappatura". Registered after the main window's, they replace its stand-ins.

namespace velmaro {

struct AppContext;

void registerArchiveForms(AppContext& ctx);

}  // namespace velmaro
