/*
 * Keeps one colour per segment and paints the bar from that array. setRpm recomputes the whole
 * array, so it replaces colours given through setSegmentColor.
 */
#include "widgets/RpmBar.h"

#include <QPainter>

namespace velmaro {

RpmBar::RpmBar(QWidget* parent) : QWidget(parent)
{
    colors_.fill(kUnlit);
    setMinimumSize(kSegments * 2, 6);
}

VbColor RpmBar::segmentColorFor(int i, long rpm)
{
    // The real division matters at the edges: 3200 gives n = 50, which lights segments 0 to 49,
    // while 3201 gives just over 50 and lights segment 50 in red.
    double n = double(rpm) / 64.0;
    if (n >= 64) n = 64;
    if (i < n) return i <= 49 ? kLitLow : kLitHigh;
    return kUnlit;
}

void RpmBar::setRpm(long rpm)
{
    for (int i = 0; i < kSegments; ++i) colors_[std::size_t(i)] = segmentColorFor(i, rpm);
    update();
}

VbColor RpmBar::SegmentColor(int i) const
{
    return i >= 0 && i < kSegments ? colors_[std::size_t(i)] : kUnlit;
}

void RpmBar::setSegmentColor(int i, VbColor c)
{
    if (i < 0 || i >= kSegments) return;
    colors_[std::size_t(i)] = c;
    update(segmentRect(i));
}

QRect RpmBar::segmentRect(int i) const
{
    // Segments share the width evenly; each keeps a one-pixel gap on its right.
    const int inner = width() - 2;
    // Multiplying before dividing spreads the rounding: at width 390 the first segments start at
    // 1, 6 and 12.
    const int x0 = 1 + inner * i / kSegments;
    const int x1 = 1 + inner * (i + 1) / kSegments;
    return QRect(x0, 1, std::max(1, x1 - x0 - 1), std::max(1, height() - 2));
}

void RpmBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    for (int i = 0; i < kSegments; ++i) p.fillRect(segmentRect(i), toQColor(colors_[std::size_t(i)]));
}

}  // namespace velmaro
