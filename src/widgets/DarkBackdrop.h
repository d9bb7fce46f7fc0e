#pragma once
// The dark backdrop of the windows designed over a dark picture, whose own texts are yellow:
// the window paints it itself, and its frames keep a light face of their own, so the texts
// inside them (blue titles, black labels) stay readable.

class QWidget;

namespace velmaro {

// The colour of the backdrop and of the frames' faces.
constexpr unsigned kDarkBackdropRgb = 0x1c2430;
constexpr unsigned kLightFaceRgb = 0xeef1f5;

// Gives the window (which must have its objectName) the backdrop, adding to its style sheet.
void useDarkBackdrop(QWidget* window);

}  // namespace velmaro
