#pragma once
// The factories of the windows of this folder, by name: "frmMDImain" (created,
// loaded, then shown by the caller), "frmImpostazioni", and the windows of the later
// subsystems as the main window sees them. Registered before the later subsystems
// register theirs, which replace those of the same name.

#include <functional>

namespace velmaro {

struct AppContext;
class LinkPort;

// probe: how the settings window finds the COM ports; null for the real probe.
void registerMainWindowForms(AppContext& ctx, LinkPort& link, std::function<bool(int)> probe = {});

}  // namespace velmaro
