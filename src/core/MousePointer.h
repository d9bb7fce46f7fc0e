#pragma once
// The mouse pointer of the whole screen: the hourglass while the program is busy, the
// normal pointer otherwise. Setting the same pointer twice changes nothing (unlike a
// stack of override cursors), so any window may set it and any may set it back.

namespace velmaro {

void setScreenHourglass(bool busy);
bool screenHourglass();

}  // namespace velmaro
