#pragma once
// The login window: the user chooses a name from the archive and types the password.
// It answers the login gate through its public answer fields and closes itself 70 s
// after it loaded. It never writes the archive.

#include "core/UserArchive.h"

#include <QDialog>
#include <array>
#include <cstdint>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velmaro {

struct AppContext;
class VbTimer;

class frmLogin : public QDialog {
    Q_OBJECT
public:
    explicit frmLogin(AppContext& ctx);

    // Centres the window, sets its captions and reads the archive. Without an archive,
    // or with a damaged one (which it says), it unloads itself before it is ever shown.
    void Form_Load();

    // Runs the unload (a failed answer) and disposes of the window.
    void Unload();
    bool isUnloaded() const { return unloaded_; }

    // Answer fields read by the gate.
    std::int16_t UserRisp = 0;       // 0 until answered, then -1
    bool LoginSucceeded = false;
    int LoginUserIndex = -1;
    bool LoginAdministrator = false;
    std::int16_t LoginUserLevel = -1;

    QComboBox* cmbUserList;
    QLineEdit* txtPassword;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    std::array<QLabel*, 2> lblLabels;
    VbTimer* tmrUnload;  // 10 s, self-close countdown
    VbTimer* tmrFlash;   // 1 s, flashes the caption while another window of ours is active

    int countdown() const { return countdown_; }

public slots:
    void cmdOK_Click();
    void cmdCancel_Click();
    void tmrUnload_Timer();
    void tmrFlash_Timer();

protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    void reject() override;

private:
    void Form_Unload();

    AppContext& ctx_;
    ElencoUtenti users_;
    std::int16_t countdown_ = 0;
    bool unloaded_ = false;
};

}  // namespace velmaro
