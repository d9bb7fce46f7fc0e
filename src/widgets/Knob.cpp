/*
 * Implements a rotary knob that turns mouse, wheel and key input into a value on its axis. Input
 * goes through userSet, which enforces read-only and disabled states, then setValue, which
 * coerces, stores, repaints and signals. Code calling setValue directly skips the user check, and
 * setAxis adjusts the value without signalling. Painting and mouse handling share the same centre
 * and angles, so a click lands where the mark is drawn.
 */
#include "widgets/Knob.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

namespace velmaro {

namespace {
constexpr double kStart = Scale::kDialStart;
constexpr double kSweep = Scale::kDialSweep;
}  // namespace

Knob::Knob(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(50, 50);
    setFocusPolicy(Qt::StrongFocus);
}

double Knob::coerce(double v) const
{
    double c = axis_.clamp(v);
    if (increment_ > 0) {
        const double lo = std::min(axis_.Minimum(), axis_.Maximum());
        // Steps count from the lower end of the axis, not from zero. Rounding can pass the upper
        // end: on 0 to 10 with increment 4, 10 becomes 12, and the second clamp brings it back to
        // 10. The end thus stays reachable although it is off the step grid, while 9 snaps to 8.
        c = lo + std::round((c - lo) / increment_) * increment_;
        c = axis_.clamp(c);
    }
    return c;
}

void Knob::setValue(double v)
{
    const double c = coerce(v);
    // The comparison uses the coerced value, so a small drag that snaps back to the same step
    // emits nothing.
    if (c == value_) return;
    value_ = c;
    update();
    emit ValoreCambiato(c);
}

void Knob::userSet(double v)
{
    if (readOnly_ || !isEnabled()) return;
    const double before = value_;
    setValue(v);
    // ValoreCambiato has already fired inside setValue, so valueEdited comes second and carries
    // whatever value its slots left behind.
    if (value_ != before) emit valueEdited(value_);
}

void Knob::setAxis(double minimum, double maximum)
{
    axis_.setRange(minimum, maximum);
    // One division per step: 0 to 10 by 2.5 gives 4 divisions and 5 marks. An empty or reversed
    // range keeps the previous division count.
    if (increment_ > 0 && maximum > minimum)
        axis_.setMajorDivisions(std::max(1, int(std::lround((maximum - minimum) / increment_))));
    value_ = coerce(value_);  // a range change is nobody's edit: no ValoreCambiato
    update();
}

void Knob::setScaleLabels(const QStringList& labels)
{
    axis_.setLabels(labels);
    update();
}

void Knob::setIncrement(double step)
{
    increment_ = step > 0 ? step : 0;
    // Reapplying the same range recomputes the divisions and snaps the current value to the new
    // step, without a signal.
    setAxis(axis_.Minimum(), axis_.Maximum());
}

void Knob::setReadOnly(bool on)
{
    readOnly_ = on;
    // Refusing focus keeps the keyboard away; mouse and wheel events still arrive and are stopped
    // in userSet.
    setFocusPolicy(on ? Qt::NoFocus : Qt::StrongFocus);
}

double Knob::pointerAngle() const { return axis_.dialAngle(value_); }

QRectF Knob::dialRect() const { return Scale::dialRect(size()); }

QPointF Knob::pointAt(double angleDeg, double radiusFraction) const
{
    const QRectF r = dialRect();
    return Scale::polar(r.center(), r.width() / 2.0 * radiusFraction, angleDeg);
}

double Knob::valueAtPoint(QPointF pt) const
{
    const QPointF c = dialRect().center();
    // The y difference is reversed because widget y grows downwards while the angles run
    // counter-clockwise.
    double deg = std::atan2(c.y() - pt.y(), pt.x() - c.x()) * 180.0 / M_PI;  // -180..180
    // Map onto the scale: 225 (minimum) clockwise to -45 (maximum); the dead
    // zone at the bottom goes to the nearer end.
    double along = kStart - deg;
    if (along < 0) along += 360;
    if (along > 360) along -= 360;
    // Past 270 lies the 90-degree gap, split at 315. Straight up is 90 degrees, so along is 135
    // and gives mid-range; straight down gives exactly 315 and goes to the maximum, and anything
    // further round goes to the minimum.
    if (along > kSweep) along = along > kSweep + (360 - kSweep) / 2 ? 0 : kSweep;
    return axis_.Minimum() + (axis_.Maximum() - axis_.Minimum()) * along / kSweep;
}

void Knob::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = dialRect();
    const QPointF c = r.center();
    const double radius = r.width() / 2.0;

    // Scale marks and labels around the knob.
    const QStringList labels = axis_.labels();
    const int div = axis_.MajorDivisions();
    p.setPen(QPen(QColor(30, 30, 30), 1.5));
    for (int k = 0; k <= div; ++k) {
        const double deg = kStart - kSweep * k / div;
        p.drawLine(pointAt(deg, 0.70), pointAt(deg, 0.78));
    }
    QFont f = font();
    f.setPixelSize(std::max(7, int(radius * 0.15)));
    p.setFont(f);
    for (int k = 0; k < labels.size(); ++k) {
        const double deg = labels.size() > 1 ? kStart - kSweep * k / (labels.size() - 1) : kStart;
        const QPointF at = pointAt(deg, 0.90);
        p.drawText(QRectF(at.x() - radius * 0.2, at.y() - radius * 0.1, radius * 0.4, radius * 0.2),
                   Qt::AlignCenter, labels[k]);
    }

    // Knob body with a metallic shading, then the pointer line.
    const double body = radius * 0.62;
    QRadialGradient g(c - QPointF(body * 0.3, body * 0.3), body * 1.4);
    g.setColorAt(0, QColor(235, 235, 238));
    g.setColorAt(1, QColor(95, 95, 105));
    p.setPen(QPen(QColor(40, 40, 45), 1.5));
    p.setBrush(isEnabled() ? g : QBrush(QColor(170, 170, 170)));
    p.drawEllipse(c, body, body);
    p.setPen(QPen(QColor(200, 20, 20), std::max(2.0, radius * 0.06), Qt::SolidLine, Qt::RoundCap));
    p.drawLine(pointAt(pointerAngle(), 0.15), pointAt(pointerAngle(), 0.58));
    if (hasFocus()) {
        p.setPen(QPen(QColor(40, 90, 200), 1, Qt::DotLine));
        // Without this the focus ring would be filled with the body brush and cover the knob.
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, body + 3, body + 3);
    }
}

void Knob::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) userSet(valueAtPoint(e->position()));
}

void Knob::mouseMoveEvent(QMouseEvent* e)
{
    // Move events report held buttons in buttons(); button() is always empty for them.
    if (e->buttons() & Qt::LeftButton) userSet(valueAtPoint(e->position()));
}

void Knob::wheelEvent(QWheelEvent* e)
{
    // A smooth knob moves by a hundredth of its range. Only the sign of the wheel delta counts, so
    // each event is one step however large.
    const double step = increment_ > 0 ? increment_ : (axis_.Maximum() - axis_.Minimum()) / 100.0;
    if (e->angleDelta().y() > 0) userSet(value_ + step);
    else if (e->angleDelta().y() < 0) userSet(value_ - step);
    // Accepted even when nothing changed, so a surrounding scroll area does not move under the
    // pointer.
    e->accept();
}

void Knob::keyPressEvent(QKeyEvent* e)
{
    const double step = increment_ > 0 ? increment_ : (axis_.Maximum() - axis_.Minimum()) / 100.0;
    switch (e->key()) {
    case Qt::Key_Up:
    // Steps beyond an end need no check here, since setValue clamps them.
    case Qt::Key_Right: userSet(value_ + step); break;
    case Qt::Key_Down:
    case Qt::Key_Left: userSet(value_ - step); break;
    case Qt::Key_Home: userSet(axis_.Minimum()); break;
    case Qt::Key_End: userSet(axis_.Maximum()); break;
    default: QWidget::keyPressEvent(e);
    }
}

}  // namespace velmaro
