#pragma once
// The splash window: the program's version and description and the list of user
// languages. It closes itself on the 13th tick of its 500 ms timer (6.5 s) unless the
// language list holds the focus; picking a language applies it at once (settings file,
// message table, description) and lets the remaining ticks run out. A double-click on
// the background closes it at once.

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;

namespace velmaro {

struct AppContext;
class VbTimer;

class frmSplash : public QDialog {
    Q_OBJECT
public:
    explicit frmSplash(AppContext& ctx, QWidget* parent = nullptr);
    ~frmSplash() override;

    // Controls, by their names.
    QLineEdit* Text1 = nullptr;       // off-screen; holds the focus so the timer runs
    QComboBox* ComboLingua = nullptr;
    VbTimer* Timer1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* lblDescr = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* Image1 = nullptr;         // the still picture in place of the animation

    int tickCount() const { return contatore_; }

    // No key closes the splash: Esc does nothing.
    void reject() override {}

public slots:
    void ComboLingua_Click();
    void ComboLingua_GotFocus();
    void Timer1_Timer();

protected:
    void showEvent(QShowEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;        // Form_MouseMove
    void mouseDoubleClickEvent(QMouseEvent* e) override;  // Form_DblClick
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void Form_Load();
    void AggiornaDescrizione();

    AppContext& ctx_;
    std::int16_t contatore_ = 0;
};

}  // namespace velmaro
