#pragma once
// The axis of an instrument: its range, where a value falls on it and the texts
// of its scale marks. Gauge, Slide and Knob share it.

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

    // Fixed label texts spread evenly from the minimum to the maximum; when empty
    // the marks are labelled with their values.
    void setLabels(const QStringList& labels) { labels_ = labels; }
    // The texts of the labelled marks, first at the minimum, last at the maximum.
    QStringList labels() const;

private:
    double min_;
    double max_;
    int divisions_ = 4;
    QStringList labels_;
};

}  // namespace velmaro
