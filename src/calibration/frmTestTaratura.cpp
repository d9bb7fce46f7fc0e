/*
 * Shows a small fixed-size window that feeds a number to the program as if the ECU had sent it.
 * Sending checks the number, stores it in the shared image and then calls the main window's tick,
 * so the value has to be in place before that call. The test mode is a flag in the shared program
 * state: opening the window raises it, the box switches it and unloading lowers it.
 */
#include "calibration/frmTestTaratura.h"

#include "core/AppContext.h"
#include "core/GeneralFunction.h"
#include "ecu_link/EcuImage.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace velmaro {

frmTestTaratura::frmTestTaratura(AppContext& ctx, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      ctx_(ctx)
{
    setObjectName(QStringLiteral("frmTestTaratura"));
    setWindowTitle(QStringLiteral("Test Taratura"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto* root = new QVBoxLayout(this);
    auto* frame = new QGroupBox(QStringLiteral("Messaggio simulato da centralina"), this);
    auto* frameLay = new QVBoxLayout(frame);
    chkMsgTest = new QCheckBox(QStringLiteral("Abilitazione messaggi di test"), frame);
    chkMsgTest->setObjectName(QStringLiteral("chkMsgTest"));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Valore:"), frame));
    txtMsg = new QLineEdit(frame);
    txtMsg->setObjectName(QStringLiteral("txtMsg"));
    row->addWidget(txtMsg);
    frameLay->addWidget(chkMsgTest);
    frameLay->addLayout(row);
    root->addWidget(frame);
    cmdInvia = new QPushButton(QStringLiteral("&Invia messaggio simulato"), this);
    cmdInvia->setObjectName(QStringLiteral("cmdInvia"));
    cmdChiudi = new QPushButton(QStringLiteral("&Chiudi"), this);
    cmdChiudi->setObjectName(QStringLiteral("cmdChiudi"));
    root->addWidget(cmdInvia);
    root->addWidget(cmdChiudi);
    // Needs the complete layout, because the size hint comes from the widgets added above; the
    // centring below then uses this size. For a screen centre of (960, 520) and a 300 x 200
    // window, the corner goes to (811, 421).
    setFixedSize(sizeHint());
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    connect(chkMsgTest, &QCheckBox::clicked, this, &frmTestTaratura::chkMsgTest_Click);
    connect(cmdInvia, &QPushButton::clicked, this, &frmTestTaratura::cmdInvia_Click);
    connect(cmdChiudi, &QPushButton::clicked, this, &frmTestTaratura::cmdChiudi_Click);

    // The load.
    chkMsgTest->setChecked(true);
    // Set by hand because setChecked does not emit clicked, so the slot connected above has not
    // run.
    ctx_.state.ModoMessaggiTest = true;
}

frmTestTaratura::~frmTestTaratura() { Form_Unload(); }

void frmTestTaratura::chkMsgTest_Click() { ctx_.state.ModoMessaggiTest = chkMsgTest->isChecked(); }

void frmTestTaratura::cmdInvia_Click()
{
    const std::int32_t valore = ValLng(LooseValue(txtMsg->text()));
    // 300 is still accepted and 301 is refused; a refusal leaves the image unchanged and runs no
    // tick.
    if (valore > 300) {
        ctx_.dialogs.MsgBox(QStringLiteral("Valore non corretto!"), vbExclamation,
                            QStringLiteral("Messaggio non possibile"));
        return;
    }
    // Without an image the value is dropped, but the tick still runs.
    if (ctx_.image) ctx_.image->MsgTaratura[0] = valore;
    ctx_.forms.call(QStringLiteral("frmMDImain"), "timerSens_Timer");
}

void frmTestTaratura::cmdChiudi_Click() { close(); }

void frmTestTaratura::closeEvent(QCloseEvent* event)
{
    Form_Unload();
    event->accept();
}

void frmTestTaratura::Form_Unload()
{
    // Closing gets here twice, first from closeEvent and then from the destructor, since the
    // window deletes itself on close. The flag keeps the later run from clearing a mode that
    // another window may have set in between.
    if (unloaded_) return;
    unloaded_ = true;
    ctx_.state.ModoMessaggiTest = false;
}

}  // namespace velmaro
