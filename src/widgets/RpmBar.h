#pragma once
// The engine-speed bar: 65 segments side by side, left to right (the panel's
// PictureRPM(0) ... PictureRPM(64)), each with its own colour.
//
// setRpm applies the panel's rule: n = rpm / 64 as a real number, capped at 64;
// segment i is lit when i < n, green (&HFF00) for i <= 49 and red (&HFF) from 50;
// an unlit segment is dark grey (&H404040). Segment 64 therefore never lights.

#include <QWidget>
#include <array>

#include "widgets/VbColor.h"

namespace velmaro {

class RpmBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSegments = 65;
    static constexpr VbColor kLitLow = 0x00FF00;
    static constexpr VbColor kLitHigh = 0x0000FF;
    static constexpr VbColor kUnlit = 0x404040;

    explicit RpmBar(QWidget* parent = nullptr);

    // The colour of segment i under the panel's rule for this engine speed.
    static VbColor segmentColorFor(int i, long rpm);
    void setRpm(long rpm);

    VbColor SegmentColor(int i) const;
    void setSegmentColor(int i, VbColor c);

    // Rectangle of segment i in widget coordinates.
    QRect segmentRect(int i) const;

    QSize sizeHint() const override { return {kSegments * 6, 18}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::array<VbColor, kSegments> colors_;
};

}  // namespace velmaro
