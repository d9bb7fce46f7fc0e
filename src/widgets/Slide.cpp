/*
 * Paints a linear scale with a filled column and optional markers. The setters store values as
 * given and ask for a repaint; pinning to the axis happens in positionOf, through which the fill,
 * marks, labels and markers all get their pixel. trackRect is worked out afresh from the widget's
 * size, so nothing has to be updated on a resize.
 */
#include "widgets/Slide.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace velmaro {

namespace {
const QColor kMarkerColors[] = {QColor(255, 210, 0), QColor(0, 160, 255), QColor(255, 255, 255)};
}

Slide::Slide(QWidget* parent, Qt::Orientation orientation, Style style)
    : QWidget(parent), orientation_(orientation), style_(style)
{
    // Pointer 1 exists from here on, and setFillColor relies on that when it writes pointers_[0]
    // unchecked.
    pointers_.push_back({0, fill_});
    setMinimumSize(orientation == Qt::Vertical ? QSize(40, 80) : QSize(80, 34));
}

double Slide::PointerValue(int index) const
{
    return index >= 1 && index <= pointers_.size() ? pointers_[index - 1].value : 0;
}

void Slide::setPointerValue(int index, double v)
{
    if (index < 1) return;
    while (pointers_.size() < index)
        pointers_.push_back({axis_.Minimum(), kMarkerColors[(pointers_.size() - 1) % 3]});
    pointers_[index - 1].value = v;
    update();
}

void Slide::setPointerColor(int index, VbColor c)
{
    if (index < 1) return;
    // The column is painted from fill_, not from the pointer's own colour, so pointer 1 has to
    // change both.
    if (index == 1) fill_ = toQColor(c);
    // Writing the pointer's own value back makes the list long enough for the colour to be stored.
    setPointerValue(index, PointerValue(index));
    pointers_[index - 1].color = toQColor(c);
    update();
}

void Slide::setAxis(double minimum, double maximum)
{
    // Pointer values are left alone: one beyond the new range is drawn at its end and moves back
    // if the range widens again.
    axis_.setRange(minimum, maximum);
    update();
}

void Slide::setScaleLabels(const QStringList& labels)
{
    axis_.setLabels(labels);
    update();
}

void Slide::setFillColor(VbColor c)
{
    fill_ = toQColor(c);
    pointers_[0].color = fill_;
    update();
}

QSize Slide::sizeHint() const
{
    return orientation_ == Qt::Vertical ? QSize(70, 200) : QSize(200, 44);
}

QRect Slide::trackRect() const
{
    // A thermometer gives up 16 pixels of track for its bulb, at the bottom when vertical and on
    // the left when horizontal.
    const int bulb = style_ == Style::Thermometer ? 16 : 0;
    if (orientation_ == Qt::Vertical) {
        const int w = 10;
        return QRect(width() / 2 - w - 2, 10, w, std::max(4, height() - 20 - bulb));
    }
    const int h = 10;
    return QRect(10 + bulb, 6, std::max(4, width() - 20 - bulb), h);
}

int Slide::positionOf(double v) const
{
    const QRect t = trackRect();
    const double f = axis_.fraction(v);
    // Height less one puts the maximum on the track's top pixel. In a 200 pixel high fill bar the
    // track runs from y 10 to 189, so fraction 0 gives 189, 0.25 gives 144 and 1 gives 10.
    if (orientation_ == Qt::Vertical) return int(std::lround(t.bottom() - f * (t.height() - 1)));
    return int(std::lround(t.left() + f * (t.width() - 1)));
}

void Slide::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect t = trackRect();
    const bool vertical = orientation_ == Qt::Vertical;

    // Glass column (and bulb) in dark grey, then the fill up to Value.
    const QColor glass(55, 55, 60);
    p.setPen(QPen(QColor(20, 20, 20), 1));
    p.setBrush(glass);
    p.drawRoundedRect(QRectF(t).adjusted(-1, -1, 1, 1), 4, 4);
    QRectF bulb;
    if (style_ == Style::Thermometer) {
        bulb = vertical ? QRectF(t.center().x() - 10, t.bottom() - 2, 20, 20)
                        : QRectF(t.left() - 18, t.center().y() - 10, 20, 20);
        p.drawEllipse(bulb);
    }
    const int pos = positionOf(Value());
    QRect filled = vertical ? QRect(t.left(), pos, t.width(), t.bottom() - pos + 1)
                            : QRect(t.left(), t.top(), pos - t.left() + 1, t.height());
    // At the minimum the rectangle is still one pixel thick, so a plain bar drops it to look
    // empty; a thermometer keeps it against the filled bulb.
    if (Value() <= axis_.Minimum() && style_ == Style::Fill) filled = QRect();
    p.setPen(Qt::NoPen);
    p.setBrush(fill_);
    p.drawRect(filled);
    if (style_ == Style::Thermometer) p.drawEllipse(bulb.adjusted(3, 3, -3, -3));

    // Scale: marks and labels on the right (vertical) or below (horizontal).
    QFont f = font();
    f.setPixelSize(9);
    p.setFont(f);
    const QStringList labels = axis_.labels();
    const int div = axis_.MajorDivisions();
    p.setPen(QPen(QColor(30, 30, 30), 1));
    // Two steps per division: even k gives a long mark, odd k a short one halfway. Four divisions
    // make nine marks.
    for (int k = 0; k <= div * 2; ++k) {
        const double v = axis_.Minimum() + (axis_.Maximum() - axis_.Minimum()) * k / (div * 2);
        const int at = positionOf(v);
        const int len = k % 2 == 0 ? 6 : 3;
        if (vertical) p.drawLine(t.right() + 3, at, t.right() + 3 + len, at);
        else p.drawLine(at, t.bottom() + 3, at, t.bottom() + 3 + len);
    }
    for (int k = 0; k < labels.size(); ++k) {
        // Labels are spread by their own count, and a single label sits at the minimum, which also
        // avoids dividing by zero.
        const double v = labels.size() > 1
                             ? axis_.Minimum() + (axis_.Maximum() - axis_.Minimum()) * k / (labels.size() - 1)
                             : axis_.Minimum();
        const int at = positionOf(v);
        if (vertical) p.drawText(QRect(t.right() + 11, at - 7, width() - t.right() - 11, 14),
                                 Qt::AlignLeft | Qt::AlignVCenter, labels[k]);
        else p.drawText(QRect(at - 25, t.bottom() + 10, 50, 12), Qt::AlignHCenter | Qt::AlignTop, labels[k]);
    }

    // Markers: a triangle pointing at the track from the other side.
    for (int i = 1; i < pointers_.size(); ++i) {
        const int at = positionOf(pointers_[i].value);
        QPainterPath tri;
        if (vertical) {
            tri.moveTo(t.left() - 1, at);
            tri.lineTo(t.left() - 9, at - 5);
            tri.lineTo(t.left() - 9, at + 5);
        } else {
            tri.moveTo(at, t.top() - 1);
            tri.lineTo(at - 5, t.top() - 6);
            tri.lineTo(at + 5, t.top() - 6);
        }
        tri.closeSubpath();
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(pointers_[i].color);
        p.drawPath(tri);
        p.setPen(QPen(pointers_[i].color, 1));
        // A line in the marker's colour crosses the track, drawn after the fill so that it stays
        // visible over it.
        if (vertical) p.drawLine(t.left(), at, t.right(), at);
        else p.drawLine(at, t.top(), at, t.bottom());
    }
}

}  // namespace velmaro
