#pragma once
// The upgrade notice: a small yellow window that slides up from the lower right corner
// of the screen, keeps the keyboard focus while it is shown, and slides down and
// closes on a click or when something is dropped on it.

#include <QWidget>

class QGroupBox;
class QLabel;

namespace velmaro {

class frmUpGrade : public QWidget {
    Q_OBJECT
public:
    explicit frmUpGrade(QWidget* parent = nullptr);

    QGroupBox* FrameUpGrade = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Label1[2] = {nullptr, nullptr};

    // The full height the notice slides to.
    int altezzaPiena() const { return altezza_; }

public slots:
    // Shows the notice with the focus at the right screen edge and grows it upward from
    // the bottom, one step at a time, letting other events run after every step.
    void slideIn();
    // Slides the notice down, one step at a time, then closes it.
    void ChiudiFinestra();

    void Image1_Click() { ChiudiFinestra(); }
    void Label1_Click(int Index) { Q_UNUSED(Index); ChiudiFinestra(); }
    void FrameUpGrade_DragDrop() { ChiudiFinestra(); }
    void Form_LostFocus();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QRect schermo() const;

    int altezza_ = 0;
    bool inChiusura_ = false;
};

}  // namespace velmaro
