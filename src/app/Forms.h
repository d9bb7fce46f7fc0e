#pragma once
// The windows the program can open by name. Each subsystem that builds windows adds one
// line to registerForms() calling its own registration function.

namespace velmaro {

struct AppContext;

void registerForms(AppContext& ctx);

}  // namespace velmaro
