/*
 * Draws a needle dial with plain painter calls, its angles taken from the shared Scale geometry.
 * The setters store state and schedule a repaint; paintEvent then rebuilds the picture from that
 * state in layers, bezel first and hub last, so later parts cover earlier ones. Lengths are
 * fractions of the dial radius, which lets the drawing follow the widget's size.
 */
#include "widgets/Gauge.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace velmaro {

namespace {
constexpr double kStart = Scale::kDialStart;
constexpr double kSweep = Scale::kDialSweep;
QPointF polar(QPointF c, double r, double deg) { return Scale::polar(c, r, deg); }
}  // namespace

Gauge::Gauge(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(60, 60);
}

void Gauge::setValue(double v)
{
    // Setting the value already held skips the repaint.
    if (v == value_) return;
    value_ = v;
    update();
}

void Gauge::setAxis(double minimum, double maximum)
{
    axis_.setRange(minimum, maximum);
    update();
}

void Gauge::setScaleLabels(const QStringList& labels)
{
    axis_.setLabels(labels);
    update();
}

void Gauge::setCaption(const QString& text)
{
    caption_ = text;
    update();
}

void Gauge::setNeedleColor(VbColor c)
{
    needle_ = toQColor(c);
    update();
}

double Gauge::needleAngle() const { return axis_.dialAngle(value_); }

QRectF Gauge::dialRect() const { return Scale::dialRect(size()); }

QPointF Gauge::needleTip() const
{
    const QRectF r = dialRect();
    // The 0.72 must match the tip drawn in paintEvent, or the reported point leaves the painted
    // needle.
    return polar(r.center(), r.width() / 2.0 * 0.72, needleAngle());
}

void Gauge::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = dialRect();
    const QPointF c = r.center();
    const double radius = r.width() / 2.0;

    // Bezel and face.
    QRadialGradient bezel(c, radius);
    bezel.setColorAt(0.85, QColor(90, 90, 96));
    bezel.setColorAt(1.0, QColor(30, 30, 34));
    p.setPen(Qt::NoPen);
    p.setBrush(bezel);
    p.drawEllipse(r);
    // The face reaches 0.92 of the radius, so only the outer 8 percent of the bezel stays visible.
    const QRectF face = r.adjusted(radius * 0.08, radius * 0.08, -radius * 0.08, -radius * 0.08);
    p.setBrush(QColor(18, 18, 22));
    p.drawEllipse(face);

    // Scale: minor marks, then labelled major marks.
    const int div = axis_.MajorDivisions();
    const int minorPerMajor = 5;
    const double outer = radius * 0.86;
    for (int k = 0; k <= div * minorPerMajor; ++k) {
        // Subtracting moves clockwise. With 10 divisions there are 51 marks 5.4 degrees apart, and
        // k = 5 lands on the second major mark, 27 degrees past the start.
        const double deg = kStart - kSweep * k / (div * minorPerMajor);
        const bool major = k % minorPerMajor == 0;
        p.setPen(QPen(QColor(230, 230, 230), major ? 2.0 : 1.0));
        p.drawLine(polar(c, outer, deg), polar(c, outer - radius * (major ? 0.14 : 0.07), deg));
    }
    const QStringList labels = axis_.labels();
    QFont f = font();
    f.setPixelSize(std::max(7, int(radius * 0.16)));
    p.setFont(f);
    p.setPen(QColor(235, 235, 235));
    for (int k = 0; k < labels.size(); ++k) {
        // Labels spread over the sweep by their own count, so they meet the major marks only when
        // there is one more label than divisions. A single label sits at the start, which also
        // avoids dividing by zero.
        const double deg = labels.size() > 1 ? kStart - kSweep * k / (labels.size() - 1) : kStart;
        const QPointF at = polar(c, radius * 0.56, deg);
        const QRectF box(at.x() - radius * 0.3, at.y() - radius * 0.12, radius * 0.6, radius * 0.24);
        p.drawText(box, Qt::AlignCenter, labels[k]);
    }
    if (!caption_.isEmpty()) {
        p.setPen(QColor(200, 200, 120));
        p.drawText(QRectF(c.x() - radius * 0.6, c.y() + radius * 0.35, radius * 1.2, radius * 0.3),
                   Qt::AlignCenter, caption_);
    }

    // Needle and hub.
    const double a = needleAngle();
    QPainterPath needle;
    // A kite shape: long tip, two narrow shoulders at right angles and a short tail. The hub, at
    // 0.08, hides the shoulders at 0.06 but not the tail at 0.15.
    needle.moveTo(polar(c, radius * 0.72, a));
    needle.lineTo(polar(c, radius * 0.06, a + 90));
    needle.lineTo(polar(c, radius * 0.15, a + 180));
    needle.lineTo(polar(c, radius * 0.06, a - 90));
    needle.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(needle_);
    p.drawPath(needle);
    p.setBrush(QColor(160, 160, 165));
    p.drawEllipse(c, radius * 0.08, radius * 0.08);
}

}  // namespace velmaro
