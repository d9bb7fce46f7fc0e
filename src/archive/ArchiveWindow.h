#pragma once
// What the archive's two windows share: a fixed dialog of at least its design size in
// the centre of the screen, its font, and the box that shows an error the business
// object raised.

#include <QString>

class QDialog;
class QGroupBox;
class QPlainTextEdit;

namespace velmaro {

struct AppContext;
struct VbError;

namespace archive_window {

// Window flags, font, destroy-on-close; the frame's caption in blue.
void setUp(QDialog& window, QGroupBox& frame);
// Fixes the size at the design size in twips (or what the contents need, when more)
// and moves the window to the centre of the screen.
void placeFixed(QDialog& window, int widthTwips, int heightTwips);
// The notes box at its design height (735 twips), or three lines when they need more.
void fixNotesHeight(QPlainTextEdit& notes);
// "Error N° <n>", the description and the source, under the program's title.
void showRaised(AppContext& ctx, const VbError& e);

}  // namespace archive_window

}  // namespace velmaro
