#pragma once
// The serial-port settings window: lists the COM ports 1..8 present on this PC, and
// on Aggiorna tries the chosen port on the link's own port; a port that opens is
// stored in the settings file and applied with the chosen speed at once, a port
// that does not is put back as it was.

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace velmaro {

struct AppContext;
class LinkPort;

// Whether COM<n> exists on this PC.
using PortProbe = std::function<bool(int)>;

// The probe on a port of its own: COM<n> exists when its device opens and closes,
// or when it is held open already (by another program or by the link itself: the
// link's own device is never touched).
bool ProvaPortaCom(int n, const LinkPort& link);

// "iniMESS_UNABLETOOPEN" followed by the port and its device ("COM1 (/dev/ttyUSB0)").
QString portNotOpenText(AppContext& ctx, const QString& entry);
// The box of a port that could not be opened: that text, titled "frmImpostazioniTitoloPortaNonAperta".
void showPortNotOpen(AppContext& ctx, const QString& entry);

class frmImpostazioni : public QDialog {
    Q_OBJECT
public:
    // probe: null for the real probe (ProvaPortaCom).
    frmImpostazioni(AppContext& ctx, LinkPort& link, PortProbe probe = {}, QWidget* parent = nullptr);

    // Selects the entry of that port number; false (last entry selected) when none has it.
    Q_INVOKABLE bool ComInserita(int port);

    bool Aggiornato() const { return aggiornato_; }

    QGroupBox* Frame1;
    QLabel* LblPorta;
    QComboBox* cmbCommPort;
    QLabel* LblVelocita;
    QComboBox* cmbVel;
    QPushButton* cmdAggiorna;
    QPushButton* cmdEsci;
    QGroupBox* Frame2;
    QCheckBox* chkPass;
    QPushButton* cmdAbilita;

public slots:
    void cmdAggiorna_Click();
    void cmdEsci_Click();
    void cmdAbilita_Click();

    // Esc closes the window like its close box: through closeEvent and the unload rule.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The main window's link label shows the outcome of "Aggiorna" at once: the port (the
    // entry tried) could not be opened, or whether the ECU answers on the port just applied.
    void mostraEsitoNelPannello(bool applicato, const QString& porta);

    void Form_Load();

    AppContext& ctx_;
    LinkPort& link_;
    PortProbe probe_;
    bool aggiornato_ = false;
};

}  // namespace velmaro
