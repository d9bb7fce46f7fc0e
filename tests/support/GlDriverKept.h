#pragma once

namespace velmaro::test {

// Mesa unloads its GL driver when the application closes its X connection, before
// LeakSanitizer looks (after main() returns): the driver's leaks would then name no module
// that a suppression (cmake/lsan.supp) could match. Called before the application ends,
// this keeps a driver the tests loaded until the program's end; a program that drew
// nothing with OpenGL has none loaded, and loads none.
void keepGlDriversLoaded();

}  // namespace velmaro::test
