/*
 * Maps values to a 0 to 1 position on an axis and builds its label texts; fraction relies on
 * clamp, so its result stays within those ends.
 */
#include "widgets/Scale.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace velmaro {

double Scale::clamp(double v) const
{
    // The ends are sorted because the range may run backwards: from 100 down to 0, the value 25
    // has fraction 0.75.
    const double lo = std::min(min_, max_), hi = std::max(min_, max_);
    if (std::isnan(v)) return lo;
    return std::clamp(v, lo, hi);
}

double Scale::fraction(double v) const
{
    if (max_ == min_) return 0;
    return (clamp(v) - min_) / (max_ - min_);
}

void Scale::setLabels(const QStringList& labels)
{
    labels_ = labels;
    if (labels.size() > 1) setMajorDivisions(int(labels.size()) - 1);
}

QRectF Scale::dialRect(QSize size)
{
    const double side = std::min(size.width(), size.height()) - 4.0;
    return QRectF((size.width() - side) / 2.0, (size.height() - side) / 2.0, side, side);
}

QPointF Scale::polar(QPointF c, double r, double deg)
{
    const double a = deg * M_PI / 180.0;
    // Widget y grows downwards, hence the minus: 90 degrees points up.
    return {c.x() + r * std::cos(a), c.y() - r * std::sin(a)};
}

QStringList Scale::labels() const
{
    if (!labels_.isEmpty()) return labels_;
    QStringList out;
    for (int k = 0; k <= divisions_; ++k) {
        const double v = min_ + (max_ - min_) * k / divisions_;
        const double r = std::round(v);
        // 0 to 10 in four divisions gives 0, 2.5, 5, 7.5 and 10.
        out << (std::abs(v - r) < 1e-9 ? QString::number(qint64(r)) : QLocale().toString(v, 'f', 1));
    }
    return out;
}

}  // namespace velmaro
