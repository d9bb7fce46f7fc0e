#pragma once
// The archive's delete window: lists the codes of the table "Mappature", shows the
// serial number and notes of the code the user picks, and deletes that row after a
// question. Opened by the main window's (hidden) menu item. A fixed dialog in the centre
// of the screen, not modal, destroyed when it closes.
//
// The list is one combo filled from the business object's list of rows (each item
// holding its row's bookmark). Until the user picks a code there is no current row.

#include <QDialog>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace velmaro {

struct AppContext;
class OB_Mappature;

// Deletes the business object's current row; true when it was deleted.
bool EliminaMappatura(OB_Mappature& mappature);

class frmDelMappatura : public QDialog {
    Q_OBJECT
public:
    explicit frmDelMappatura(AppContext& ctx, QWidget* parent = nullptr);
    ~frmDelMappatura() override;

    QGroupBox* Frame1;
    QLabel* lblCodice;
    QComboBox* cmbCodici;
    QLabel* lblNSerie;
    QLineEdit* txtNSerie;
    QLabel* lblNote;
    QPlainTextEdit* txtNote;
    QPushButton* cmdElimina;
    QPushButton* cmdChiudi;

public slots:
    void cmbCodici_Change();
    void cmdElimina_Click();
    void cmdChiudi_Click();

private:
    void Form_Load();
    OB_Mappature& mappature();  // made at its first use
    // The code of the picked row, or "" when no row is picked.
    QString pickedCode();
    void elimina();

    AppContext& ctx_;
    std::unique_ptr<OB_Mappature> mappature_;
};

}  // namespace velmaro
