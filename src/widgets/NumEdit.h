#pragma once
// A numeric entry box: the value shown on a dark display in the window's number
// format, with increment and decrement arrows. Value stays within Minimum and
// Maximum (a value set beyond them is brought to the nearer end); a range change
// brings the value within the new range without raising ValoreCambiato. The user
// types a number (the user's decimal separator) and confirms with Enter or by
// leaving the box, or steps by IncDecValue with the arrows, Up/Down or the wheel.
// A box left while the program talks to the ECU takes what was typed once the
// conversation is over (its change may write to the ECU), never inside it.
// The box is never narrower than the widest value of its range needs in its own font
// (its minimum width follows the range, the decimals and the font), so a window that
// places it at a smaller design width gets it wider and lays its neighbours out after it.

#include <QWidget>
#include <QString>
#include <algorithm>
#include <optional>

#include "widgets/VbColor.h"

class QLineEdit;

namespace velmaro {

class NumEdit : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double Value READ Value WRITE setValue)
public:
    explicit NumEdit(QWidget* parent = nullptr);

    double Value() const { return value_; }
    // Shows v; leaving the cleared state counts as a change even when v is the value kept.
    void setValue(double v);

    // Shows no value; Value() keeps the last one. Raises nothing.
    void clear();
    bool isCleared() const { return cleared_; }

    double Minimum() const { return min_; }
    double Maximum() const { return max_; }
    void setMinimum(double v) { SetMinMax(v, max_); }
    void setMaximum(double v) { SetMinMax(min_, v); }
    void SetMinMax(double minimum, double maximum);

    double IncDecValue() const { return step_; }
    void setIncDecValue(double step) { step_ = step; }

    // Number of decimals shown; a FormatString such as "0", "##0" or "0.00" sets it.
    int Decimals() const { return decimals_; }
    void setDecimals(int d);
    void setFormatString(const QString& format);

    void setTextColor(VbColor c);

    // The text the box shows for its value ("" while cleared).
    QString text() const;

    // The user's actions, as the keyboard and mouse run them (tests call them too).
    void increment();
    void decrement();
    void commitTyped(const QString& typed);

    QLineEdit* editor() const { return edit_; }
    QRect upArrowRect() const;
    QRect downArrowRect() const;

    // The least width that shows both ends of the range whole.
    int widthForRange() const;
    QSize sizeHint() const override { return {std::max(90, widthForRange()), 34}; }
    QSize minimumSizeHint() const override { return {widthForRange(), 22}; }

signals:
    void ValoreCambiato(double value);  // any change, by code or by the user
    void valueEdited(double value);     // only changes made by the user

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void wheelEvent(QWheelEvent*) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    double coerce(double v) const;
    QString format(double v) const;
    void fitRange();
    void userSet(double v);
    void showValue();
    // Commits the text typed, at once or, while the program talks to the ECU, once it is over.
    void commitWhenTheEcuIsFree(const QString& typed);

    double value_ = 0;
    double min_ = 0;
    double max_ = 100;
    double step_ = 1;
    int decimals_ = 0;
    bool cleared_ = false;
    std::optional<QString> typedWhileTalking_;  // left during a conversation, taken after it
    QLineEdit* edit_;
};

}  // namespace velmaro
