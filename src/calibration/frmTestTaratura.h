#pragma once
// The calibration test tool: while it is open with its box ticked the program is in
// test-message mode (ModoMessaggiTest): the guided calibration's poll stops reading the
// register, and the state it reacts to is the value sent from here (or the request the
// program itself wrote last). Sending runs one polling tick at once, through the main
// window's public tick frmMDImain.timerSens_Timer, reached by name.

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace velmaro {

struct AppContext;

class frmTestTaratura : public QWidget {
    Q_OBJECT
public:
    explicit frmTestTaratura(AppContext& ctx, QWidget* parent = nullptr);
    ~frmTestTaratura() override;

    QCheckBox* chkMsgTest = nullptr;
    QLineEdit* txtMsg = nullptr;
    QPushButton* cmdInvia = nullptr;
    QPushButton* cmdChiudi = nullptr;

public slots:
    void chkMsgTest_Click();
    void cmdInvia_Click();
    void cmdChiudi_Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Unload();

    AppContext& ctx_;
    bool unloaded_ = false;
};

}  // namespace velmaro
