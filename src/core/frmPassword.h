#pragma once
// The user-archive editor window: adds and removes users and changes passwords and
// levels in its own copy of the archive, which OK writes back whole and Annulla drops.
// The rules live in UserArchiveEditor; this window shows them.

#include "core/UserArchiveEditor.h"

#include <QWidget>

class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace velmaro {

struct AppContext;

class frmPassword : public QWidget {
    Q_OBJECT
public:
    explicit frmPassword(AppContext& ctx, QWidget* parent = nullptr);

    // Sets the captions and reads the archive; false when the window closes at once.
    bool Form_Load();

    UserArchiveEditor& editor() { return editor_; }

    QListWidget* List1;
    QGroupBox* Frame1;
    QLineEdit* txtUser;
    QLineEdit* txtPassw;
    QLineEdit* txtNewPass;
    QLineEdit* txtVerifica;
    QDoubleSpinBox* txtLivello;
    QPushButton* cmdNewPass;
    QPushButton* cmdChange;
    QPushButton* cmdNewUser;
    QPushButton* cmdAdd;
    QPushButton* cmdRem;
    QGroupBox* fraOldPass;
    QLineEdit* txtOldPass;
    QPushButton* cmdOK;
    QPushButton* cmdAnnulla;
    QLabel *lblLista, *lblUser, *lblPassw, *lblNewPassw, *lblVerifica, *lblLivello;

public slots:
    void List1_Click();
    void cmdNewUser_Click();
    void cmdNewPass_Click();
    void cmdAdd_Click();
    void cmdChange_Click();
    void cmdRem_Click();
    void cmdOK_Click();
    void cmdAnnulla_Click();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void pull();  // typed texts into the editor
    void push();  // the editor's state onto the controls
    void closeLater();

    AppContext& ctx_;
    UserArchiveEditor editor_;
    bool loaded_ = false;
};

}  // namespace velmaro
