#pragma once
// Controls placed at fixed places whose texts come from the language file: each is made
// at least as wide as its text asks (its size hint), so no language cuts it.

class QWidget;

namespace velmaro {

// Widens the control to max(least, its size hint), keeping its place and height; returns the new width.
int widenToText(QWidget* control, int least = 0);

}  // namespace velmaro
