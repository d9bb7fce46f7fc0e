#pragma once
// The factories of the map archive's windows, by name: "frmSaveMappatura" and
// "frmDelMappatura".

namespace velmaro {

struct AppContext;

void registerArchiveForms(AppContext& ctx);

}  // namespace velmaro
