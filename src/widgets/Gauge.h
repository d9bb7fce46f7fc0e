#pragma once
// A needle dial: a 270-degree scale with labelled marks, a needle showing Value
// and an optional caption. A value beyond the axis pins the needle to that end;
// Value itself keeps what was set.

#include <QWidget>

#include "widgets/Scale.h"
#include "widgets/VbColor.h"

namespace velmaro {

class Gauge : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double Value READ Value WRITE setValue)
public:
    explicit Gauge(QWidget* parent = nullptr);

    double Value() const { return value_; }
    void setValue(double v);

    // The axis: range and scale labels (e.g. "-20" ... "120").
    Scale& Axis() { return axis_; }
    const Scale& Axis() const { return axis_; }
    void setAxis(double minimum, double maximum);
    void setScaleLabels(const QStringList& labels);

    QString Caption() const { return caption_; }
    void setCaption(const QString& text);
    void setNeedleColor(VbColor c);

    // Needle angle in degrees, mathematical sense (0 = right, counter-clockwise):
    // 225 at the minimum, -45 at the maximum.
    double needleAngle() const;
    // Tip of the needle in widget coordinates (for tests and hit checks).
    QPointF needleTip() const;

    QSize sizeHint() const override { return {140, 140}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QRectF dialRect() const;

    double value_ = 0;
    Scale axis_{0, 100};
    QString caption_;
    QColor needle_{220, 40, 30};
};

}  // namespace velmaro
