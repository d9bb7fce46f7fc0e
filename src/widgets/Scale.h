#pragma once
// The axis of an instrument: its range, where a value falls on it and the texts
// of its scale marks. Gauge, Slide and Knob share it.

#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>

namespace velmaro {

class Scale {
public:
    Scale(double minimum = 0, double maximum = 100) : min_(minimum), max_(maximum) {}

    double Minimum() const { return min_; }
    double Maximum() const { return max_; }
    void setRange(double minimum, double maximum) { min_ = minimum; max_ = maximum; }

    // Where v falls on the axis, 0 at the minimum and 1 at the maximum; a value
    // beyond either end is pinned to that end (a needle cannot leave its dial).
    double fraction(double v) const;
    double clamp(double v) const;

    // Number of equal intervals between the labelled marks (at least 1).
    int MajorDivisions() const { return divisions_; }
    void setMajorDivisions(int n) { divisions_ = n < 1 ? 1 : n; }

    // Fixed label texts spread evenly from the minimum to the maximum (one major
    // division between neighbours); when empty the marks are labelled with their values.
    void setLabels(const QStringList& labels);
    // The texts of the labelled marks, first at the minimum, last at the maximum.
    QStringList labels() const;

    // Round dials (gauge, knob): 225 degrees at the minimum, clockwise over 270
    // degrees to -45 at the maximum (mathematical sense, 0 = right).
    static constexpr double kDialStart = 225.0;
    static constexpr double kDialSweep = 270.0;
    double dialAngle(double v) const { return kDialStart - kDialSweep * fraction(v); }
    // The square centred in a widget of the given size, 2 pixels in from its edges.
    static QRectF dialRect(QSize size);
    // The point at radius r and angle deg (degrees) around c, in widget coordinates.
    static QPointF polar(QPointF c, double r, double deg);

private:
    double min_;
    double max_;
    int divisions_ = 4;
    QStringList labels_;
};

}  // namespace velmaro
