#pragma once
// Controls placed at fixed places whose texts come from the language file: each is made
// at least as wide as its text asks (its size hint), so no language cuts it.

#include <QStringList>

class QLineEdit;
class QWidget;

namespace velmaro {

// Widens the control to max(least, its size hint), keeping its place and height; returns the new width.
int widenToText(QWidget* control, int least = 0);

// The width a line edit needs to show the widest of `texts` whole, in its own font and
// style: the text, the edit's margins and the cursor, and its frame.
int lineEditWidthToShow(QLineEdit* edit, const QStringList& texts);

}  // namespace velmaro
