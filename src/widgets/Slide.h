#pragma once
// A slide instrument: a vertical or horizontal scale with labelled marks and a
// filled column showing Value (pointer 1), drawn as a thermometer (column ending
// in a bulb) or a plain fill bar. Further pointers (2, 3, ...) are markers on the
// scale, such as a threshold. Every pointer is drawn pinned to the axis ends;
// PointerValue keeps what was set.

#include <QVector>
#include <QWidget>

#include "widgets/Scale.h"
#include "widgets/VbColor.h"

namespace velmaro {

class Slide : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double Value READ Value WRITE setValue)
public:
    enum class Style { Thermometer, Fill };

    explicit Slide(QWidget* parent = nullptr, Qt::Orientation orientation = Qt::Vertical,
                   Style style = Style::Fill);

    double Value() const { return PointerValue(1); }
    void setValue(double v) { setPointerValue(1, v); }

    // Pointers are numbered from 1; pointer 1 is Value. Setting a pointer beyond
    // the last one adds the pointers up to it (at the axis minimum).
    int PointerCount() const { return int(pointers_.size()); }
    double PointerValue(int index) const;
    void setPointerValue(int index, double v);
    void setPointerColor(int index, VbColor c);

    Scale& Axis() { return axis_; }
    const Scale& Axis() const { return axis_; }
    void setAxis(double minimum, double maximum);
    void setScaleLabels(const QStringList& labels);

    void setFillColor(VbColor c);
    Qt::Orientation orientation() const { return orientation_; }
    Style style() const { return style_; }

    // Pixel position along the track for v (y for vertical, x for horizontal),
    // pinned to the ends; tests and the painting share it.
    int positionOf(double v) const;
    // The track in widget coordinates: the column that the fill runs in.
    QRect trackRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    struct Pointer {
        double value;
        QColor color;
    };
    QVector<Pointer> pointers_;
    Scale axis_{0, 100};
    Qt::Orientation orientation_;
    Style style_;
    QColor fill_{220, 30, 30};
};

}  // namespace velmaro
