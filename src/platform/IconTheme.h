#pragma once
// The program's icon theme, set once for the whole process at start-up.

namespace velmaro {

// A session without a desktop's icon theme (a bare X server: none, or only "hicolor")
// takes the Adwaita icons the program's packages install, from the system's icon folders;
// a desktop theme keeps its place and Adwaita only fills its gaps. Call once, after the
// application object exists; windows then just ask QIcon::fromTheme for an icon.
void useInstalledIconTheme();

}  // namespace velmaro
