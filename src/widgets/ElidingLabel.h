#pragma once
// A one-line label for texts of any length in a bar: it asks for no more width than a
// short text, and when its text is wider than the room it has it shows the start of the
// text with "..." and the whole text as its tooltip. text() stays the whole text.

#include <QLabel>

namespace velmaro {

class ElidingLabel : public QLabel {
public:
    explicit ElidingLabel(QWidget* parent = nullptr);

    // The width it asks for at least: room for about eight characters.
    QSize minimumSizeHint() const override;

    // The text as it is painted in the present width.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
};

}  // namespace velmaro
