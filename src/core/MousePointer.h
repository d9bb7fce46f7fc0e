#pragma once
// The mouse pointer of the whole screen: the hourglass while the program is busy, the
// normal pointer otherwise. Setting the same pointer twice changes nothing (unlike a
// stack of override cursors), so any window may set it and any may set it back.

namespace velmaro {

void setScreenHourglass(bool busy);
bool screenHourglass();

// The hourglass for as long as it lives, unless given back earlier.
class ScreenHourglass {
public:
    ScreenHourglass() { setScreenHourglass(true); }
    ~ScreenHourglass() { giveBack(); }
    ScreenHourglass(const ScreenHourglass&) = delete;
    ScreenHourglass& operator=(const ScreenHourglass&) = delete;
    void giveBack() { setScreenHourglass(false); }
};

}  // namespace velmaro
