#pragma once
// A rotary knob over a 270-degree scale. With Increment > 0 it is discrete: its
// value snaps to Minimum + k x Increment and each position is a labelled mark
// (the RPM-factor selector). Without it the knob turns smoothly (a live RPM dial).
// The user turns it by clicking or dragging towards a mark, with the wheel or the
// arrow keys, unless it is read-only. Value always lies within the axis.

#include <QWidget>

#include "widgets/Scale.h"

namespace velmaro {

class Knob : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double Value READ Value WRITE setValue)
public:
    explicit Knob(QWidget* parent = nullptr);

    double Value() const { return value_; }
    void setValue(double v);

    Scale& Axis() { return axis_; }
    const Scale& Axis() const { return axis_; }
    double Minimum() const { return axis_.Minimum(); }
    double Maximum() const { return axis_.Maximum(); }
    void setMinimum(double v) { setAxis(v, axis_.Maximum()); }
    void setMaximum(double v) { setAxis(axis_.Minimum(), v); }
    // A new range brings the value within it silently (no ValoreCambiato): only
    // setValue and the user change the value.
    void setAxis(double minimum, double maximum);
    void setScaleLabels(const QStringList& labels);

    double Increment() const { return increment_; }
    void setIncrement(double step);

    bool ReadOnly() const { return readOnly_; }
    void setReadOnly(bool on);

    // The value the knob takes for a raw value: within the axis, snapped when discrete.
    double coerce(double v) const;
    // Pointer angle in degrees (225 at the minimum, -45 at the maximum) and the
    // point of the knob face at a given angle, for tests and mouse handling.
    double pointerAngle() const;
    QPointF pointAt(double angleDeg, double radiusFraction) const;

    QSize sizeHint() const override { return {120, 120}; }

signals:
    void ValoreCambiato(double value);  // any change, by code or by the user
    void valueEdited(double value);     // only changes made by the user

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void wheelEvent(QWheelEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    void userSet(double v);
    double valueAtPoint(QPointF pt) const;
    QRectF dialRect() const;

    double value_ = 0;
    Scale axis_{0, 10};
    double increment_ = 0;
    bool readOnly_ = false;
};

}  // namespace velmaro
