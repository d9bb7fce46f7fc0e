#pragma once
// The archive's save window: a code, a serial number and notes for the current map set,
// stored in the table "Mappature" (a new row for a new code, the existing row kept and
// overwritten after a question for a code already there). Nothing in the program opens
// it. A fixed dialog in the centre of the screen, destroyed when it closes.

#include <QDateTime>
#include <QDialog>
#include <functional>
#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace velmaro {

struct AppContext;
class OB_Mappature;

// Stores the business object's row: an insert for a new code, an update for an
// overwrite. True when it was stored.
bool ArchiviaMappatura(OB_Mappature& mappature, bool nuovo);

class frmSaveMappatura : public QDialog {
    Q_OBJECT
public:
    explicit frmSaveMappatura(AppContext& ctx, QWidget* parent = nullptr);
    ~frmSaveMappatura() override;

    QGroupBox* Frame1;
    QLabel* lblCodice;
    QLineEdit* txtCodice;
    QLabel* lblNSerie;
    QLineEdit* txtNSerie;
    QLabel* lblNote;
    QPlainTextEdit* txtNote;
    QPushButton* cmdSalva;
    QPushButton* cmdChiudi;

    // The clock whose date a save stores (tests set it).
    std::function<QDateTime()> Now;

public slots:
    void cmdSalva_Click();
    void cmdChiudi_Click();

private:
    void Form_Load();
    OB_Mappature& mappature();  // made at its first use
    void salva();

    AppContext& ctx_;
    std::unique_ptr<OB_Mappature> mappature_;
};

}  // namespace velmaro
