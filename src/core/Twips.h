#pragma once
// Window sizes and places kept in twips (1/1440 inch) become pixels at 96 dpi.

namespace velmaro {

constexpr int TwipsPerPixel = 15;
constexpr int twipsToPixels(int twips) { return twips / TwipsPerPixel; }

}  // namespace velmaro
