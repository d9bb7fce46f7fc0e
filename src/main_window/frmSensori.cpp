#include "main_window/frmSensori.h"

#include "ecu_link/ImageTransfer.h"

#include "core/AppContext.h"
#include "core/ChildWindow.h"
#include "core/MousePointer.h"
#include "core/Twips.h"
#include "ecu_link/ConnSeriale.h"
#include "ecu_link/EcuImage.h"
#include "main_window/FuelSwitch.h"
#include "main_window/MdiChild.h"
#include "platform/Dialogs.h"
#include "platform/EventWait.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmaro {

std::function<void(AppContext&)> caricaDatiEcuSenzaDomanda;

namespace {
constexpr int IndiceFlagDiag = 9;    // diagnostic flags byte
constexpr int BitAbilDiag = 4;
}  // namespace

frmSensori::frmSensori(AppContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx)
{
    setObjectName(QStringLiteral("frmSensori"));
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    auto* top = new QVBoxLayout(this);
    auto* frames = new QHBoxLayout;
    top->addLayout(frames);

    FrameGrafici = new QGroupBox(QStringLiteral("Grafici"), this);
    FrameGrafici->setObjectName(QStringLiteral("FrameGrafici"));
    auto* g = new QVBoxLayout(FrameGrafici);
    CmdCommuta = new QPushButton(QStringLiteral("GPL / Benzina"), FrameGrafici);
    CmdCommuta->setObjectName(QStringLiteral("CmdCommuta"));
    cmdChiudi = new QPushButton(FrameGrafici);
    cmdChiudi->setObjectName(QStringLiteral("cmdChiudi"));
    g->addWidget(CmdCommuta);
    for (const char* n : {"lblDescPmap", "lblDescTrid", "lblDescTempoBenzina", "lblDescLevel", "lblDescTrail",
                          "lblDescPrail", "lblDescLambda", "lblSfasamento", "lblLedSensOk", "lblLedCutoff",
                          "lblLedGas", "lblLedSafety"}) {
        QLabel* l = label(n, QString());
        l->setParent(FrameGrafici);
        g->addWidget(l);
    }
    g->addWidget(cmdChiudi);
    frames->addWidget(FrameGrafici);

    Frame1 = new QGroupBox(QStringLiteral("Valori"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* v = new QGridLayout(Frame1);
    const struct {
        const char* label;
        const char* text;
        const char* box;
    } values[] = {{"Label1", "Trail:", "txtTrail"}, {"Label2", "Prail:", "txtPrail"}, {"Label4", "Trid:", "txtTrid"},
                  {"Label5", "MAP:", "txtPmap"},    {"Label11", "Level:", "txtLevel"}, {"lblDP", "DP:", "txtDP"},
                  {"Label17", "tBenz:", "txtTbenz"}, {"lblTgas", "tGas:", "txtTgas"}, {"lblSfasamentoNumerico", "", "txtSfas"},
                  {"Label6", "RPM:", "txtRPM"},     {"Label7", "Q:", "txtQ"},         {"Label10", "Lambda:", "txtLambda"},
                  {"Label8", "Molt:", "txtMolt"}};
    int row = 0;
    for (const auto& r : values) {
        v->addWidget(label(r.label, QLatin1String(r.text)), row, 0);
        v->addWidget(valueBox(r.box), row, 1);
        ++row;
    }
    // Labels of the design with nothing to show: they take no room (shown in expert mode,
    // they would otherwise lie over the frames and take their clicks).
    for (const char* n : {"Label34", "Label42", "Label43", "Label44", "Label48", "Label49"}) {
        QLabel* l = label(n, QString());
        l->hide();
        l->setGeometry(0, 0, 0, 0);
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    chkAbilDiag = new QCheckBox(Frame1);
    chkAbilDiag->setObjectName(QStringLiteral("chkAbilDiag"));
    v->addWidget(chkAbilDiag, row++, 0, 1, 2);
    LabelVersione = label("LabelVersione", QString());
    txtSW_VERSION_S = valueBox("txtSW_VERSION_S");
    v->addWidget(LabelVersione, row, 0);
    v->addWidget(txtSW_VERSION_S, row++, 1);
    cmdReset = new QPushButton(Frame1);
    cmdReset->setObjectName(QStringLiteral("cmdReset"));
    ComJig = new QPushButton(QStringLiteral("Imposta &Parametri Jig"), Frame1);
    ComJig->setObjectName(QStringLiteral("ComJig"));
    ComJig->hide();
    v->addWidget(cmdReset, row, 0);
    v->addWidget(ComJig, row, 1);
    frames->addWidget(Frame1);

    Label51 = new QLabel(QStringLiteral("Sensors OK"), this);
    Label51->setObjectName(QStringLiteral("Label51"));
    QFont bold = Label51->font();
    bold.setBold(true);
    Label51->setFont(bold);
    Label51->hide();
    top->addWidget(Label51);

    connect(cmdChiudi, &QPushButton::clicked, this, &frmSensori::cmdChiudi_Click);
    connect(CmdCommuta, &QPushButton::clicked, this, &frmSensori::CmdCommuta_Click);
    connect(cmdReset, &QPushButton::clicked, this, &frmSensori::CmdReset_Click);
    connect(ComJig, &QPushButton::clicked, this, &frmSensori::ComJig_Click);
    connect(chkAbilDiag, &QCheckBox::clicked, this, &frmSensori::chkAbilDiag_Click);
}

QLabel* frmSensori::label(const char* name, const QString& text)
{
    auto* l = new QLabel(text, this);
    l->setObjectName(QLatin1String(name));
    return l;
}

QLineEdit* frmSensori::valueBox(const char* name)
{
    auto* b = new QLineEdit(this);
    b->setObjectName(QLatin1String(name));
    b->setReadOnly(true);
    return b;
}

QWidget* frmSensori::frameWindow() { return windowFrame(this); }

void frmSensori::Form_Load()
{
    if (ctx_.mainWindow) frameWindow()->move(ctx_.mainWindow->geometry().topLeft());
    setWindowTitle(ctx_.caption(QStringLiteral("frmSensori")));
    cmdChiudi->setText(ctx_.caption(QStringLiteral("frmSensori"), QStringLiteral("cmdChiudi")));
    Frame1->setTitle(ctx_.caption(QStringLiteral("frmSensori"), QStringLiteral("Frame1")));
    for (const char* n : {"lblDescPmap", "lblDescTrid", "lblDescTempoBenzina", "lblDescLevel", "lblDescTrail",
                          "lblDescPrail", "lblDescLambda", "lblSfasamento", "lblLedCutoff", "lblLedGas", "lblLedSafety",
                          "lblLedSensOk"})
        if (auto* l = findChild<QLabel*>(QLatin1String(n)))
            // language-keys: frmSensorilblDescPmap frmSensorilblDescTrid frmSensorilblDescTempoBenzina frmSensorilblDescLevel frmSensorilblDescTrail frmSensorilblDescPrail frmSensorilblDescLambda frmSensorilblSfasamento frmSensorilblLedCutoff frmSensorilblLedGas frmSensorilblLedSafety frmSensorilblLedSensOk
            l->setText(ctx_.caption(QStringLiteral("frmSensori"), QLatin1String(n)));
    findChild<QLabel*>(QStringLiteral("lblSfasamentoNumerico"))
        ->setText(ctx_.caption(QStringLiteral("frmSensori"), QStringLiteral("lblSfasamentoNum")));
    findChild<QLabel*>(QStringLiteral("lblTgas"))->setText(ctx_.caption(QStringLiteral("frmSensori"), QStringLiteral("lbllblTGas")));
    CmdCommuta->setToolTip(ctx_.caption(QStringLiteral("frmSensori"), QStringLiteral("CmdCommuta")));
    chkAbilDiag->setText(ctx_.caption(QStringLiteral("frmDiagFlags"), QStringLiteral("chkAbilDiag_2")));
    chkAbilDiag->setToolTip(ctx_.caption(QStringLiteral("frmSensori"), QStringLiteral("chkAbilDiag")));
    cmdReset->setText(ctx_.caption(QStringLiteral("frmResetECU"), QStringLiteral("cmdReset")));
    LabelVersione->setText(QStringLiteral("Firmware"));

    const bool jig = ctx_.state.ModoJig;
    for (QWidget* w : {static_cast<QWidget*>(ComJig), static_cast<QWidget*>(cmdReset),
                       static_cast<QWidget*>(txtSW_VERSION_S), static_cast<QWidget*>(LabelVersione)})
        w->setVisible(jig);
    if (jig) {
        for (const char* n : {"txtMolt", "Label8", "Label49", "txtDP", "lblDP"})
            if (auto* w = findChild<QWidget*>(QLatin1String(n))) w->hide();
        frameWindow()->resize(frameWindow()->width(), twipsToPixels(7345));
    }
    const bool esperto = ctx_.state.ModoSuperUser && !jig;
    for (const char* n : {"Label7", "txtQ", "Label34", "lblSfasamentoNumerico", "txtSfas", "Label48", "lblSfasamento",
                          "Label44", "Label42", "Label43", "txtMolt", "Label8"})
        if (auto* w = findChild<QWidget*>(QLatin1String(n))) w->setVisible(esperto);
}

void frmSensori::closeEvent(QCloseEvent* e)
{
    if (!ChiusuraConsentita) {
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

void frmSensori::cmdChiudi_Click()
{
    ChiusuraConsentita = true;
    frameWindow()->hide();
}

void frmSensori::CmdCommuta_Click() { switchFuel(ctx_); }

void frmSensori::CmdReset_Click()
{
    if (!ctx_.link) return;
    setScreenHourglass(true);
    if (ctx_.link->InviaComando(0, 7)) {
        ctx_.showMessage(QStringLiteral("MESS_RESETOK"), vbInformation);
        unloadWindow(this);  // refused until Chiudi was used
    } else {
        ctx_.showMessage(QStringLiteral("MESS_RESETKO"), vbExclamation);
    }
    setScreenHourglass(false);
}

void frmSensori::ComJig_Click()
{
    if (!ctx_.link || !ctx_.image) return;
    setScreenHourglass(true);
    const EcuImage& im = *ctx_.image;
    if (ctx_.state.EcuConnessa != 0) ctx_.link->ScriviIndirizzo(im.ParamIndirizzi[9], im.ParamDimensioni[9], 1);
    Sleep(5);
    if (ctx_.state.EcuConnessa != 0)
        ctx_.link->ScriviIndirizzo(im.ParamIndirizzi[13], im.ParamDimensioni[13], ctx_.state.TipoECU < 80 ? 6 : 12);
    setScreenHourglass(false);
    if (caricaDatiEcuSenzaDomanda)
        caricaDatiEcuSenzaDomanda(ctx_);
    else
        ImageTransfer(ctx_).ChiediCaricaDatiECU(false);
}

void frmSensori::chkAbilDiag_Click()
{
    if (!ctx_.state.AbilDiagDaCodice || !ctx_.image) return;
    EcuImage& im = *ctx_.image;
    // A failed read leaves -1 in the image: a byte built on it would switch on every
    // other diagnostic, so nothing is changed or written then.
    if (im.DiagValori[IndiceFlagDiag] < 0 || im.DiagValori[IndiceFlagDiag] > 255) return;
    setScreenHourglass(true);
    if (chkAbilDiag->isChecked())
        im.DiagValori[IndiceFlagDiag] |= BitAbilDiag;
    else
        im.DiagValori[IndiceFlagDiag] &= 251;
    if (ctx_.state.EcuConnessa == 1 && ctx_.link)
        ctx_.link->ScriviIndirizzo(im.DiagIndirizzi[IndiceFlagDiag], im.DiagDimensioni[IndiceFlagDiag],
                                   im.DiagValori[IndiceFlagDiag]);
    setScreenHourglass(false);
}

}  // namespace velmaro
