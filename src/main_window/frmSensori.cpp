#include "main_window/frmSensori.h"

#include "ecu_link/ImageTransfer.h"

#include "core/AppContext.h"
#include "core/ChildWindow.h"
#include "core/MousePointer.h"
#include "core/Twips.h"
#include "ecu_link/AskedWrite.h"
#include "ecu_link/ConnSeriale.h"
#include "ecu_link/EcuImage.h"
#include "main_window/FuelSwitch.h"
#include "main_window/MdiChild.h"
#include "main_window/frmMDImain.h"
#include "platform/Dialogs.h"
#include "platform/EventWait.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmaro {

std::function<void(AppContext&)> caricaDatiEcuSenzaDomanda;

namespace {
constexpr int kLarghezzaProgetto = 11040;  // design size of the window, twips
constexpr int kAltezzaProgetto = 6375;
constexpr int kAltezzaJig = 7345;          // test-jig mode: tall enough for the result below the frames
constexpr int IndiceFlagDiag = 9;    // diagnostic flags byte
constexpr int BitAbilDiag = 4;
// Takes the mouse on a frame's border, so that the user cannot resize it (no resize arrow,
// no drag); the title bar still moves it.
class FixedBorder : public QObject {
public:
    explicit FixedBorder(QMdiSubWindow* frame) : QObject(frame) { frame->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::MouseMove)
            return false;
        auto* frame = static_cast<QMdiSubWindow*>(watched);
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (type == QEvent::MouseMove && mouse->buttons() != Qt::NoButton) return false;  // a move under way
        const QMargins m = frame->contentsMargins();
        const QRect titleBar(m.left(), m.left(), frame->width() - m.left() - m.right(), m.top() - m.left());
        const QPoint at = mouse->position().toPoint();
        if (titleBar.contains(at) || frame->contentsRect().contains(at)) return false;
        frame->unsetCursor();
        return true;
    }
};
}  // namespace

frmSensori::frmSensori(AppContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx)
{
    setObjectName(QStringLiteral("frmSensori"));
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    // No layout on the window itself: its contents keep their size when the window is
    // made lower, and are cut at its bottom edge.
    designLayout = new QWidget(this);
    designLayout->setObjectName(QStringLiteral("designLayout"));
    auto* top = new QVBoxLayout(designLayout);
    auto* frames = new QHBoxLayout;
    top->addLayout(frames, 1);

    FrameGrafici = new QGroupBox(QStringLiteral("Grafici"), designLayout);
    FrameGrafici->setObjectName(QStringLiteral("FrameGrafici"));
    buildGrafici();
    frames->addWidget(FrameGrafici, 1);

    Frame1 = new QGroupBox(QStringLiteral("Valori"), designLayout);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    buildValori();
    frames->addWidget(Frame1);

    // Below the frames, in the part of the window that only test-jig mode shows.
    Label51 = new QLabel(QStringLiteral("Sensors OK"), designLayout);
    Label51->setObjectName(QStringLiteral("Label51"));
    QFont bold = Label51->font();
    bold.setBold(true);
    Label51->setFont(bold);
    Label51->setFixedHeight(twipsToPixels(kAltezzaJig - kAltezzaProgetto) - top->spacing() - top->contentsMargins().bottom());
    Label51->hide();
    top->addWidget(Label51);
    // Hidden, it keeps its room: the frames end where the window's design height does.
    QSizePolicy keep = Label51->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    Label51->setSizePolicy(keep);

    connect(cmdChiudi, &QPushButton::clicked, this, &frmSensori::cmdChiudi_Click);
    connect(CmdCommuta, &QPushButton::clicked, this, &frmSensori::CmdCommuta_Click);
    connect(cmdReset, &QPushButton::clicked, this, &frmSensori::CmdReset_Click);
    connect(ComJig, &QPushButton::clicked, this, &frmSensori::ComJig_Click);
    connect(chkAbilDiag, &QCheckBox::clicked, this, &frmSensori::chkAbilDiag_Click);
}

void frmSensori::buildValori()
{
    QGroupBox* f = Frame1;
    auto* v = new QGridLayout(f);
    // Two pairs of name and box a row; the expert group last.
    const struct {
        const char* label;
        const char* text;
        const char* box;
    } values[] = {{"Label1", "Trail:", "txtTrail"}, {"Label2", "Prail:", "txtPrail"},  {"Label4", "Trid:", "txtTrid"},
                  {"Label5", "MAP:", "txtPmap"},    {"Label11", "Level:", "txtLevel"}, {"lblDP", "DP:", "txtDP"},
                  {"Label17", "tBenz:", "txtTbenz"}, {"lblTgas", "tGas:", "txtTgas"},  {"Label6", "RPM:", "txtRPM"},
                  {"Label10", "Lambda:", "txtLambda"}, {"lblSfasamentoNumerico", "", "txtSfas"},
                  {"Label7", "Q:", "txtQ"},         {"Label8", "Molt:", "txtMolt"}};
    int i = 0;
    for (const auto& r : values) {
        const int row = i / 2, column = (i % 2) * 2;
        v->addWidget(label(f, r.label, QLatin1String(r.text)), row, column);
        QLineEdit* box = valueBox(f, r.box);
        box->setFixedWidth(60);
        v->addWidget(box, row, column + 1);
        ++i;
    }
    int row = (i + 1) / 2;
    // Labels of the design with nothing to show: they take no room (shown in expert mode,
    // they would otherwise lie over the frames and take their clicks).
    for (const char* n : {"Label34", "Label42", "Label43", "Label44", "Label48", "Label49"}) {
        QLabel* l = label(f, n, QString());
        l->hide();
        l->setGeometry(0, 0, 0, 0);
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    chkAbilDiag = new QCheckBox(f);
    chkAbilDiag->setObjectName(QStringLiteral("chkAbilDiag"));
    v->addWidget(chkAbilDiag, row++, 0, 1, 4);
    LabelVersione = label(f, "LabelVersione", QString());
    txtSW_VERSION_S = valueBox(f, "txtSW_VERSION_S");
    v->addWidget(LabelVersione, row, 0, 1, 2);
    v->addWidget(txtSW_VERSION_S, row++, 2, 1, 2);
    cmdReset = new QPushButton(f);
    cmdReset->setObjectName(QStringLiteral("cmdReset"));
    ComJig = new QPushButton(QStringLiteral("Imposta &Parametri Jig"), f);
    ComJig->setObjectName(QStringLiteral("ComJig"));
    ComJig->hide();
    v->addWidget(cmdReset, row++, 0, 1, 4);
    v->addWidget(ComJig, row++, 0, 1, 4);
    v->setRowStretch(row, 1);
}

QLabel* frmSensori::label(QWidget* parent, const char* name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

QLineEdit* frmSensori::valueBox(QWidget* parent, const char* name)
{
    auto* b = new QLineEdit(parent);
    b->setObjectName(QLatin1String(name));
    b->setReadOnly(true);
    return b;
}

QWidget* frmSensori::frameWindow() { return windowFrame(this); }

void frmSensori::placeFrame(int heightTwips)
{
    QWidget* frame = frameWindow();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(frame)) {
        // A fixed border: the user does not resize it, only the detail menu entries do. (A
        // fixed-size hint would give the frame a close box in the work area.)
        new FixedBorder(sub);
        // Never maximised, also not by the work area when it is shown over a maximised page.
        connect(sub, &QMdiSubWindow::windowStateChanged, this,
                [sub](Qt::WindowStates, Qt::WindowStates now) {
                    if (now & Qt::WindowMaximized)
                        QMetaObject::invokeMethod(sub, [sub] { sub->showNormal(); }, Qt::QueuedConnection);
                });
    }
    frame->setGeometry(0, 0, twipsToPixels(kLarghezzaProgetto), twipsToPixels(heightTwips));
    // The contents at their design size: the inside of the window at its full width and
    // at the height test-jig mode gives it.
    const QMargins m = frame != this ? frame->contentsMargins() : QMargins();
    designLayout->setFixedSize(twipsToPixels(kLarghezzaProgetto) - m.left() - m.right(),
                               twipsToPixels(kAltezzaJig) - m.top() - m.bottom());
}

void frmSensori::Form_Load()
{
    // 1-2. No control box, at the main window's top-left: the work area's.
    placeFrame(ctx_.state.ModoJig ? kAltezzaJig : kAltezzaProgetto);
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
        // The height that shows the test result was set with the frame (step 2).
        for (const char* n : {"txtMolt", "Label8", "Label49", "txtDP", "lblDP"})
            if (auto* w = findChild<QWidget*>(QLatin1String(n))) w->hide();
    }
    // Made again while a calibration holds the menus locked: its fuel switch is locked too.
    if (auto* main = qobject_cast<frmMDImain*>(ctx_.mainWindow)) CmdCommuta->setEnabled(!main->menuBloccato());
    const bool esperto = ctx_.state.ModoSuperUser && !jig;
    for (const char* n : {"Label7", "txtQ", "Label34", "lblSfasamentoNumerico", "txtSfas", "Label48", "lblSfasamento",
                          "Label44", "Label42", "Label43", "GaugeSfasamento", "txtMolt", "Label8"})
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

void frmSensori::CmdCommuta_Click()
{
    const BusyWindow busy(this, cmdChiudi);
    switchFuel(ctx_);
}

void frmSensori::CmdReset_Click()
{
    const BusyWindow busy(this, cmdChiudi);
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
    const BusyWindow busy(this, cmdChiudi);
    if (!ctx_.link || !ctx_.image) return;
    setScreenHourglass(true);
    const EcuImage& im = *ctx_.image;
    const bool collegata = ctx_.state.EcuConnessa != 0;
    EsitoPressione esito;
    esito.aggiungi(scriviSeCollegata(ctx_, im.ParamIndirizzi[9], im.ParamDimensioni[9], 1));
    Sleep(5);
    esito.aggiungi(scriviSeCollegata(ctx_, im.ParamIndirizzi[13], im.ParamDimensioni[13],
                                     ctx_.state.TipoECU < 80 ? 6 : 12));
    setScreenHourglass(false);
    // A constant the ECU did not take is said before the re-read shows what it holds.
    if (collegata) segnalaSeNonScritto(ctx_, esito);
    if (caricaDatiEcuSenzaDomanda)
        caricaDatiEcuSenzaDomanda(ctx_);
    else
        ImageTransfer(ctx_).ChiediCaricaDatiECU(false);
    // With the link down nothing was sent: the re-read's check of the link says so when the
    // ECU is still absent; when it answers again, the constants are still not in it.
    if (!collegata && ctx_.state.EcuConnessa == 1) segnalaNonScritto(ctx_);
}

void frmSensori::chkAbilDiag_Click()
{
    const BusyWindow busy(this, cmdChiudi);
    if (!ctx_.state.AbilDiagDaCodice || !ctx_.image) return;
    EcuImage& im = *ctx_.image;
    // A failed read leaves -1 in the image: a byte built on it would switch on every
    // other diagnostic, so nothing is changed or written then, and the technician is told
    // that the ECU did not get his choice.
    if (im.DiagValori[IndiceFlagDiag] < 0 || im.DiagValori[IndiceFlagDiag] > 255) {
        segnalaNonScritto(ctx_);
        return;
    }
    setScreenHourglass(true);
    if (chkAbilDiag->isChecked())
        im.DiagValori[IndiceFlagDiag] |= BitAbilDiag;
    else
        im.DiagValori[IndiceFlagDiag] &= 251;
    // With the link down only the image takes the bit.
    const EsitoScrittura esito =
        scriviSeCollegata(ctx_, im.DiagIndirizzi[IndiceFlagDiag], im.DiagDimensioni[IndiceFlagDiag],
                          im.DiagValori[IndiceFlagDiag]);
    setScreenHourglass(false);
    segnalaSeNonScritto(ctx_, esito);
}

}  // namespace velmaro
