#pragma once
// Rendering a widget off screen and reading back its pixels.

#include <QImage>
#include <QWidget>

#include "widgets/VbColor.h"

namespace velmaro::test {

inline QImage render(QWidget& w)
{
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

inline VbColor pixel(const QImage& img, QPoint at)
{
    return fromQColor(QColor(img.pixel(at)));
}

}  // namespace velmaro::test
