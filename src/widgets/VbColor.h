#pragma once
// Colours as the windows store them: 24-bit values with red in the low byte
// (&HBBGGRR: 255 red, &HFF00 green, &HFF0000 blue), and sizes in twips
// (15 twips to a pixel at the standard 96 dots per inch).

#include <QColor>
#include <cstdint>

namespace velmaro {

using VbColor = std::uint32_t;

constexpr VbColor vbBlack = 0x000000;
constexpr VbColor vbRed = 0x0000FF;
constexpr VbColor vbGreen = 0x00FF00;
constexpr VbColor vbYellow = 0x00FFFF;
constexpr VbColor vbBlue = 0xFF0000;
constexpr VbColor vbWhite = 0xFFFFFF;

inline QColor toQColor(VbColor c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

inline VbColor fromQColor(const QColor& c)
{
    return VbColor(c.red()) | (VbColor(c.green()) << 8) | (VbColor(c.blue()) << 16);
}

constexpr int kTwipsPerPixel = 15;
inline int twipsToPixels(int twips) { return (twips + (twips >= 0 ? kTwipsPerPixel / 2 : -kTwipsPerPixel / 2)) / kTwipsPerPixel; }
inline int pixelsToTwips(int pixels) { return pixels * kTwipsPerPixel; }

}  // namespace velmaro
