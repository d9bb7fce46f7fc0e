#pragma once
// The ECU reset window (opened by the menu, locked behind the login gate when passwords
// are on) and the fuel choice window (created hidden by the pending-event dispatcher).

#include <QWidget>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace velmaro {

struct AppContext;

class frmResetECU : public QWidget {
    Q_OBJECT
public:
    explicit frmResetECU(AppContext& ctx, QWidget* parent = nullptr);
    QGroupBox* frameConfig = nullptr;
    QLabel* lblAvviso = nullptr;
    QPushButton *cmdReset = nullptr, *cmdAbilita = nullptr, *cmdChiudi = nullptr;
public slots:
    void Form_Load();
    void cmdAbilita_Click();
    void CmdReset_Click();
    void cmdChiudi_Click();

private:
    AppContext& ctx_;
};

class frmSceltaMetanoGas : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool Attivata MEMBER Attivata)
public:
    explicit frmSceltaMetanoGas(AppContext& ctx, QWidget* parent = nullptr);
    bool Attivata = false;
    QLabel* LabelScelta = nullptr;
    QComboBox* cmbGplMetano = nullptr;
    QPushButton* cmdAvanti = nullptr;
public slots:
    void Form_Load();
    void cmbGplMetano_Click();
    void cmdAvanti_Click();

protected:
    void showEvent(QShowEvent* e) override;  // Form_Activate

private:
    AppContext& ctx_;
};

}  // namespace velmaro
