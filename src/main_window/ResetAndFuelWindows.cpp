/*
 * Builds a window that sends the ECU a reset command and one that chooses between LPG and CNG, and
 * registers the factories that create them and frmSensori by name. Each constructor lays out the
 * widgets and connects them; the factory then calls Form_Load, which fills in captions and
 * starting states. A successful reset marks the data for re-reading and starts that read. A fuel
 * choice goes into the image first and then to the ECU if it is linked, and Avanti hands over to
 * the main window's event timer.
 */
#include "main_window/ResetAndFuelWindows.h"

#include "core/AppContext.h"
#include "core/ChildWindow.h"
#include "core/LoginGate.h"
#include "core/MousePointer.h"
#include "ecu_link/AskedWrite.h"
#include "ecu_link/ConnSeriale.h"
#include "ecu_link/EcuImage.h"
#include "main_window/LinkSupervisor.h"
#include "main_window/frmSensori.h"
#include "main_window/MdiChild.h"
#include "platform/Dialogs.h"
#include "platform/EventWait.h"
#include "platform/VbTimer.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmaro {

namespace {
constexpr int IndiceCarburante = 38;  // fuel parameter: 0 LPG, 1 CNG
}

frmResetECU::frmResetECU(AppContext& ctx, QWidget* parent) : QWidget(parent, Qt::Tool), ctx_(ctx)
{
    setObjectName(QStringLiteral("frmResetECU"));
    // close() also destroys the window, so the next opening builds a new one and runs Form_Load
    // again.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* top = new QVBoxLayout(this);
    frameConfig = new QGroupBox(this);
    frameConfig->setObjectName(QStringLiteral("frameConfig"));
    frameConfig->setStyleSheet(QStringLiteral("QGroupBox { color: blue; }"));
    auto* f = new QVBoxLayout(frameConfig);
    lblAvviso = new QLabel(frameConfig);
    lblAvviso->setObjectName(QStringLiteral("lblAvviso"));
    lblAvviso->setWordWrap(true);
    f->addWidget(lblAvviso);
    top->addWidget(frameConfig);
    auto* buttons = new QHBoxLayout;
    cmdReset = new QPushButton(this);
    cmdReset->setObjectName(QStringLiteral("cmdReset"));
    cmdAbilita = new QPushButton(this);
    cmdAbilita->setObjectName(QStringLiteral("cmdAbilita"));
    cmdChiudi = new QPushButton(this);
    cmdChiudi->setObjectName(QStringLiteral("cmdChiudi"));
    for (QPushButton* b : {cmdReset, cmdAbilita, cmdChiudi}) buttons->addWidget(b);
    top->addLayout(buttons);
    connect(cmdReset, &QPushButton::clicked, this, &frmResetECU::CmdReset_Click);
    connect(cmdAbilita, &QPushButton::clicked, this, &frmResetECU::cmdAbilita_Click);
    connect(cmdChiudi, &QPushButton::clicked, this, &frmResetECU::cmdChiudi_Click);
    // Centred on the main window when shown (its message then opens over it).
    centreWhenShown(this);
}

void frmResetECU::Form_Load()
{
    setWindowTitle(ctx_.caption(QStringLiteral("frmResetECU")));
    cmdChiudi->setText(ctx_.caption(QStringLiteral("frmResetECU"), QStringLiteral("cmdEsc")));
    cmdReset->setText(ctx_.caption(QStringLiteral("frmResetECU"), QStringLiteral("cmdReset")));
    cmdAbilita->setText(ctx_.caption(QStringLiteral("frmResetECU"), QStringLiteral("cmdAbilita")));
    frameConfig->setTitle(ctx_.caption(QStringLiteral("frmResetECU"), QStringLiteral("frameConfig")));
    lblAvviso->setText(ctx_.caption(QStringLiteral("frmResetECU"), QStringLiteral("lblAvviso")));
    // Exactly one of the two buttons starts enabled: while writes are protected the user must
    // unlock them before a reset can be sent.
    const bool bloccata = ScrittureProtette(ctx_);
    cmdAbilita->setEnabled(bloccata);
    cmdReset->setEnabled(!bloccata);
}

void frmResetECU::cmdAbilita_Click()
{
    // The window deletes itself on close, which can happen while the request runs. The pointer is
    // therefore tested after the call, before any button is touched.
    QPointer<frmResetECU> self(this);
    if (RichiediAbilitazione(ctx_) && self) {
        cmdAbilita->setEnabled(false);
        cmdReset->setEnabled(true);
    }
}

void frmResetECU::CmdReset_Click()
{
    const BusyWindow busy(this, cmdChiudi);
    // Leaves before the hourglass is set, so there is no pointer to restore on this path.
    if (!ctx_.link) return;
    setScreenHourglass(true);
    if (ctx_.link->InviaComando(0, 7)) {
        ctx_.showMessage(QStringLiteral("MESS_RESETOK"), vbInformation);
        close();
        // Set before the re-read starts, so the request is already recorded when
        // AvviaRiletturaDati runs. A failed reset sets nothing and leaves the window open for
        // another try.
        ctx_.state.RiletturaNecessaria = true;
        AvviaRiletturaDati(ctx_);
    } else {
        ctx_.showMessage(QStringLiteral("MESS_RESETKO"), vbExclamation);
    }
    setScreenHourglass(false);
}

void frmResetECU::cmdChiudi_Click() { close(); }

frmSceltaMetanoGas::frmSceltaMetanoGas(AppContext& ctx, QWidget* parent) : QWidget(parent, Qt::Dialog), ctx_(ctx)
{
    setObjectName(QStringLiteral("frmSceltaMetanoGas"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    auto* top = new QVBoxLayout(this);
    // The Italian texts given here last only until Form_Load replaces them with the captions of
    // the current language.
    LabelScelta = new QLabel(QStringLiteral("Scelta tipo di Carburante"), this);
    LabelScelta->setObjectName(QStringLiteral("LabelScelta"));
    LabelScelta->setAlignment(Qt::AlignCenter);
    LabelScelta->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));  // red, dark enough to read
    cmbGplMetano = new QComboBox(this);
    cmbGplMetano->setObjectName(QStringLiteral("cmbGplMetano"));
    cmbGplMetano->setEditable(false);
    cmdAvanti = new QPushButton(QStringLiteral("&Avanti"), this);
    cmdAvanti->setObjectName(QStringLiteral("cmdAvanti"));
    top->addWidget(LabelScelta);
    top->addWidget(cmbGplMetano);
    top->addWidget(cmdAvanti);
    // Only the user's choice (also of the same fuel again) runs the handler.
    connect(cmbGplMetano, &QComboBox::activated, this, &frmSceltaMetanoGas::cmbGplMetano_Click);
    connect(cmdAvanti, &QPushButton::clicked, this, &frmSceltaMetanoGas::cmdAvanti_Click);
}

void frmSceltaMetanoGas::Form_Load()
{
    // Cleared while the list is filled and set by the first showEvent; until then
    // cmbGplMetano_Click ignores any selection.
    Attivata = false;
    setWindowTitle(ctx_.caption(QStringLiteral("frmTaratura")));
    cmdAvanti->setText(ctx_.caption(QStringLiteral("frmTaratura"), QStringLiteral("cmdNext")));
    LabelScelta->setText(ctx_.caption(QStringLiteral("frmSceltaMetanoGas"), QStringLiteral("LabelScelta")));
    cmbGplMetano->clear();
    // The order of the items is the parameter's coding: index 0 is LPG and index 1 is CNG, and the
    // handler writes the index back on that basis.
    cmbGplMetano->addItem(ctx_.caption(QStringLiteral("frmParametriECU"), QStringLiteral("cmbGplMetano1")));
    cmbGplMetano->addItem(ctx_.caption(QStringLiteral("frmParametriECU"), QStringLiteral("cmbGplMetano2")));
    // Without an image the list starts on LPG; any value other than 0 selects CNG.
    const bool metano = ctx_.image && ctx_.image->ParamValori[IndiceCarburante] != 0;
    cmbGplMetano->setCurrentIndex(metano ? 1 : 0);
}

void frmSceltaMetanoGas::showEvent(QShowEvent* e)
{
    Attivata = true;
    QWidget::showEvent(e);
}

void frmSceltaMetanoGas::cmbGplMetano_Click()
{
    // Its close is "Avanti", which goes on to the calibration once the write is over.
    const BusyWindow busy(this, cmdAvanti);
    // Must come before the hourglass, since this return would leave it on.
    if (!Attivata || !ctx_.image) return;
    setScreenHourglass(true);
    EcuImage& im = *ctx_.image;
    // The image is changed before the write because the write takes its value from there. It is
    // not put back if the write fails, so the image then differs from the ECU.
    im.ParamValori[IndiceCarburante] = cmbGplMetano->currentIndex() != 0 ? 1 : 0;
    im.setParameterKnown(IndiceCarburante, true);  // chosen for it
    // With the link down only the image takes the fuel, for a later download.
    const EsitoScrittura esito = scriviSeCollegata(ctx_, im.ParamIndirizzi[IndiceCarburante],
                                                   im.ParamDimensioni[IndiceCarburante],
                                                   im.ParamValori[IndiceCarburante]);
    // The normal pointer comes back before a failed write is reported.
    setScreenHourglass(false);
    segnalaSeNonScritto(ctx_, esito);
}

void frmSceltaMetanoGas::cmdAvanti_Click()
{
    // Code 1 makes the main window's event timer open frmTaratura, which stays open only if a
    // guided calibration is in progress or test-message mode is on, and no advanced calibration is
    // active. Posting it lets this window close first instead of opening the next one from inside
    // its own handler.
    postPendingEvent(ctx_, 1);
    close();
}

// Registration creates no window; each lambda runs when its window is first asked for. The lambdas
// hold ctx by reference, so it must outlive the registry's use of them, and ctx.mainWindow is read
// only at creation.
void registerSensorWindows(AppContext& ctx)
{
    ctx.forms.registerFactory(QStringLiteral("frmSensori"), [&ctx]() -> QWidget* {
        auto* w = new frmSensori(ctx);
        // No control box: Chiudi hides it, the main window's closing unloads it.
        adoptAsMdiChildWithoutControlBox(ctx, w);
        // Runs after the window has been adopted as an MDI child, so keep this order when changing
        // the factory.
        w->Form_Load();
        return w;
    });
    ctx.forms.registerFactory(QStringLiteral("frmResetECU"), [&ctx]() -> QWidget* {
        auto* w = new frmResetECU(ctx, ctx.mainWindow);
        w->Form_Load();
        return w;
    });
    ctx.forms.registerFactory(QStringLiteral("frmSceltaMetanoGas"), [&ctx]() -> QWidget* {
        auto* w = new frmSceltaMetanoGas(ctx, ctx.mainWindow);
        w->Form_Load();
        return w;
    });
}

}  // namespace velmaro
