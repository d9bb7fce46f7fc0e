/*
 * Joins the monitor dialogue to the widgets and to the serial port. The constructor builds the
 * widgets, then the dialogue, and last runs Form_Load, which takes the port over and starts the
 * dialogue. Received bytes wake the dialogue through the link's handler; it answers through the
 * callbacks of its Environment, and refresh paints its display state. The window itself decides
 * nothing about the firmware. Closing and destruction both end in Form_Unload, whose body runs
 * once.
 */
#include "ecu_link/frmBootLoader.h"

#include "core/AppContext.h"
#include "ecu_link/ConnSeriale.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFont>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace velmaro {

namespace {
const QString kSettingsFirmware = QStringLiteral("38400,N,8,1");
constexpr int kThresholdFirmware = 1;
constexpr int kThresholdFrames = 9;
}  // namespace

frmBootLoader::frmBootLoader(AppContext& ctx, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), ctx_(ctx)
{
    setObjectName(QStringLiteral("frmBootLoader"));
    setAttribute(Qt::WA_DeleteOnClose);

    LabelCommento = new QLabel(this);
    LabelCommento->setObjectName(QStringLiteral("LabelCommento"));
    LabelCommento->setAlignment(Qt::AlignCenter);
    LabelCommento->setWordWrap(true);
    QFont big = LabelCommento->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.5);
    LabelCommento->setFont(big);

    lblMessaggio = new QLabel(this);
    lblMessaggio->setObjectName(QStringLiteral("lblMessaggio"));
    lblMessaggio->setWordWrap(true);
    lblMessaggio->setAlignment(Qt::AlignCenter);
    lblMessaggio->setStyleSheet(QStringLiteral("color: #5a5a5a;"));  // grey, dark enough to read

    txtPath = new QPlainTextEdit(this);
    txtPath->setObjectName(QStringLiteral("txtPath"));
    txtPath->setReadOnly(true);
    txtPath->setMaximumHeight(60);

    cmdSfoglia = new QPushButton(this);
    cmdSfoglia->setObjectName(QStringLiteral("cmdSfoglia"));
    cmdInvia = new QPushButton(QStringLiteral("&Invia"), this);
    cmdInvia->setObjectName(QStringLiteral("cmdInvia"));
    cmdEsc = new QPushButton(this);
    cmdEsc->setObjectName(QStringLiteral("cmdEsc"));

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setVisible(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdSfoglia);
    buttons->addStretch();
    buttons->addWidget(cmdInvia);
    buttons->addWidget(cmdEsc);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabelCommento);
    layout->addWidget(lblMessaggio);
    layout->addWidget(txtPath);
    layout->addWidget(ProgressBar1);
    layout->addLayout(buttons);
    setFixedSize(480, 260);

    connect(cmdSfoglia, &QPushButton::clicked, this, &frmBootLoader::cmdSfoglia_Click);
    connect(cmdInvia, &QPushButton::clicked, this, &frmBootLoader::cmdInvia_Click);
    connect(cmdEsc, &QPushButton::clicked, this, &frmBootLoader::cmdEsc_Click);

    // These callbacks capture this, which holds because the window owns the dialogue. The changed
    // callback ends in refresh, which reads dialogue_, so it can be used only once the new
    // dialogue has been assigned below.
    BootLoaderDialogue::Environment env;
    env.send = [this](const QByteArray& bytes) { send(bytes); };
    // The dialogue's texts: language texts by key, message-table texts ("iniINT_READALL") by theirs.
    env.text = [this](const QString& key) {
        if (key.startsWith(QLatin1String("ini"))) return ctx_.message(key);
        // language-keys: frmBootLoaderLabelCommento frmBootLoaderlblMessaggio frmBootLoaderLabelCommentoECUAllineata frmBootLoaderLabelCommentoDLInCorso frmBootLoaderLabelCommentoErrore frmBootLoaderLabelDLOK frmBootLoaderLabelCommentoTimeout frmBootLoaderNoPer4Cil frmBootLoaderNoPer8Cil frmBootLoaderNoTipoCentr frmBootLoaderChiaveNonValida frmBootLoaderFileNonValido frmBootLoaderFileSenzaFine
        return ctx_.languageText(key);
    };
    env.firmwareKeySetting = [this] { return ctx_.ini.IniRead(QStringLiteral("Impostazioni"), QStringLiteral("ChiaveFirmware")); };
    env.changed = [this] { refresh(); };
    env.dialogs = &ctx_.dialogs;
    // The dialogue works on the link's own receive buffer, which is why the handler set in
    // Form_Load can ignore its argument. ownBuffer_ is declared before dialogue_ and so is
    // destroyed after it.
    dialogue_ = std::make_unique<BootLoaderDialogue>(std::move(env), ctx_.link ? ctx_.link->BufferRicezione : ownBuffer_);

    Form_Load();
}

frmBootLoader::~frmBootLoader()
{
    Form_Unload();
}

void frmBootLoader::send(const QByteArray& bytes)
{
    // Without a link the bytes are dropped silently, so the window can still be opened and shown.
    if (ctx_.link) ctx_.link->Output(bytes);
}

void frmBootLoader::Form_Load()
{
    // Qt keeps override cursors on a stack: this one needs the matching restore at the end of the
    // method.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Centres the window from its fixed size, set earlier in the constructor. On a free area of
    // 1920 x 1040 the centre is (959, 519), the window's own is (239, 129), so its corner goes to
    // (720, 390).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    setWindowTitle(ctx_.caption(QStringLiteral("frmBootLoader")));
    cmdEsc->setText(ctx_.languageText(QStringLiteral("frmBootLoaderEsci")));
    cmdSfoglia->setText(ctx_.caption(QStringLiteral("frmBootLoader"), QStringLiteral("cmdSfoglia")));

    if (ConnSeriale* link = ctx_.link) {
        // The order matters: the port is closed before its settings change, and the old settings
        // are read before they are overwritten, since Form_Unload has no other source for them. A
        // port that does not open gives a box, but the window stays and the dialogue starts all
        // the same.
        link->setPortOpen(false);
        impostazioniPortaSalvate_ = link->Settings();
        link->setSettings(kSettingsFirmware);
        link->setRThreshold(kThresholdFirmware);
        if (link->setPortOpen(true) != comOpenOk)
            ctx_.showMessage(QStringLiteral("MESS_ERR_SER1"), vbExclamation, QStringLiteral("INT_ERR_SER1"));
        // The handler captures this, so Form_Unload has to take it off before the window goes.
        link->setBootLoaderHandler([this](QByteArray&) { dialogue_->GestioneBootLoader(); });
    }
    ctx_.state.ModoBootLoader = true;
    dialogue_->start();  // texts of the wait, buffer and choice emptied, state 0, ESC sent
    QApplication::restoreOverrideCursor();
}

// Gives the port back. After a normal close the destructor calls this a second time, and unloaded_
// then keeps it from closing and reopening a port the program is already using again. A window
// destroyed by its parent without a close comes here from the destructor alone.
void frmBootLoader::Form_Unload()
{
    if (unloaded_) return;
    unloaded_ = true;
    // The dialogue ends first, while the port is still open at the firmware settings.
    dialogue_->close();
    if (ConnSeriale* link = ctx_.link) {
        // Taken off before the port reopens, so that normal traffic cannot reach a dialogue about
        // to be destroyed.
        link->setBootLoaderHandler({});
        link->setPortOpen(false);
        link->setSettings(impostazioniPortaSalvate_);
        link->setRThreshold(kThresholdFrames);
        // Bytes left over from the monitor would otherwise stand in front of the first normal
        // reply.
        link->BufferRicezione.clear();
        // At the program's end (this window goes with the main window) the port stays
        // closed: nobody is left to use it, and a box then would stand over a main
        // window half destroyed.
        if (!ctx_.state.programEnding && link->setPortOpen(true) != comOpenOk)
            ctx_.showMessage(QStringLiteral("MESS_ERR_SER1"), vbExclamation, QStringLiteral("INT_ERR_SER1"));
    }
    ctx_.state.ModoBootLoader = false;
}

// The close is accepted every time, and with WA_DeleteOnClose the window is then deleted; the port
// has been given back by that point.
void frmBootLoader::closeEvent(QCloseEvent* event)
{
    Form_Unload();
    event->accept();
}

// Repaints everything from the dialogue's display state, so the widgets hold nothing that has to
// be kept in step by hand.
void frmBootLoader::refresh()
{
    const auto& d = dialogue_->display();
    LabelCommento->setText(d.comment);
    LabelCommento->setStyleSheet(d.commentRed ? QStringLiteral("color: red;") : QStringLiteral("color: blue;"));
    lblMessaggio->setText(d.message);
    cmdInvia->setEnabled(d.buttonsEnabled);
    cmdSfoglia->setEnabled(d.buttonsEnabled);
    // Set only when it differs, because setPlainText resets the cursor and the scroll position.
    if (txtPath->toPlainText() != d.path) txtPath->setPlainText(d.path);
    if (d.progressVisible) {
        // The range comes before the value, since QProgressBar ignores a value outside its range.
        // A maximum below the minimum is raised to it: 10 and 0 become 10 to 10.
        ProgressBar1->setRange(static_cast<int>(d.progressMin), static_cast<int>(std::max(d.progressMin, d.progressMax)));
        ProgressBar1->setValue(static_cast<int>(d.progressValue));
    }
    ProgressBar1->setVisible(d.progressVisible);
}

// The path is not judged here: the dialogue gets it together with the ECU type.
void frmBootLoader::cmdSfoglia_Click()
{
    const QString chosen = ctx_.dialogs.GetOpenFileName(
        ctx_.caption(QStringLiteral("frmBootLoader"), QStringLiteral("CommonDialog1")),
        ctx_.paths.resolve(QStringLiteral("\\FirmwareUpdates")), QStringLiteral("Program (*.cpt)"));
    dialogue_->cmdSfoglia(chosen, ctx_.state.TipoECUFirmware);
}

void frmBootLoader::cmdInvia_Click()
{
    dialogue_->cmdInvia();
}

// Goes through closeEvent, so the button and the title bar give the port back the same way.
void frmBootLoader::cmdEsc_Click()
{
    close();
}

// The factory keeps a reference to ctx, which must therefore outlive the registry's use of it.
void registerFrmBootLoader(AppContext& ctx)
{
    // A window of its own that stays over the main window: while it holds the port, a
    // click on the main window must not hide it there.
    ctx.forms.registerFactory(QStringLiteral("frmBootLoader"), [&ctx] { return new frmBootLoader(ctx, ctx.mainWindow); });
}

}  // namespace velmaro
