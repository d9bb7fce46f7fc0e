/*
 * Builds and runs the editor of the engine's multiplier map. Two grids on two tabs show the map
 * held in the image, multipliers on the first and petrol-time targets on the second, while the
 * live values move a red cell cursor over both. Edits start from the selected cells (applica) or
 * from the live cell (inserisciCella); both go through a ModificaMappa, with the polling paused
 * around the writes, and end in fineScrittureMappa, which reports what did not reach the ECU.
 * Form_Load must run before the window is used: it sets the tick units, fills the grids and
 * decides whether writes are allowed. The end of the code registers the factories that create this
 * window and the three it belongs with.
 */
#include "maps/frmMappe.h"

#include "core/AppContext.h"
#include "core/FormatStandard.h"
#include "core/GeneralFunction.h"
#include "core/LoginGate.h"
#include "ecu_link/AskedWrite.h"
#include "ecu_link/ConnSeriale.h"
#include "ecu_link/EcuImage.h"
#include "core/ChildWindow.h"
#include "main_window/MdiChild.h"
#include "ecu_link/ImageTransfer.h"
#include "maps/EditorParts.h"
#include "maps/MapMath.h"
#include "maps/TypedLiveBox.h"
#include "maps/frmGraficoMappa.h"
#include "maps/frmStoriaMappa.h"
#include "maps/frmVettoriMoltInj.h"
#include "platform/EventWait.h"
#include "platform/VbRound.h"
#include "platform/VbTimer.h"
#include "widgets/DarkBackdrop.h"
#include "widgets/FitToText.h"
#include "widgets/FlexGrid.h"
#include "widgets/Led.h"
#include "widgets/NumEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>
#include <optional>

namespace velmaro {

namespace {

constexpr int kRighe = 9;     // grid rows, header included
constexpr int kColonne = 11;  // grid columns, header included
// Key codes as the grid's KeyDown passes them, not Qt::Key values.
constexpr int kKeyDelete = 46;
constexpr int kKeyEnter = 13;
// A mask, not a bit number: a status word of 6 (binary 110) has it set, 5 (binary 101) has not.
constexpr std::int32_t kBitCutOff = 2;

QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

void place(QWidget* w, int left, int top, int width, int height) { placeTwips(w, left, top, width, height); }

// Changes the horizontal place alone, so the height given by place() in buildControls holds in
// both layouts.
void moveLeft(QWidget* w, int left) { w->move(twipsToPixels(left), w->y()); }

QPushButton* button(QWidget* parent, const char* name, const QString& caption)
{
    return editorButton(parent, QLatin1String(name), caption);
}

QLabel* label(QWidget* parent, const char* name, const QString& caption)
{
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

QLineEdit* liveBox(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignCenter);
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(14.25);
    f.setBold(true);
    e->setFont(f);
    e->setStyleSheet(QStringLiteral("QLineEdit { color: yellow; background: black; }"));
    return e;
}

QGroupBox* blueFrame(QWidget* parent, const char* name, const QString& caption)
{
    auto* f = new QGroupBox(caption, parent);
    f->setObjectName(QLatin1String(name));
    f->setStyleSheet(QStringLiteral("QGroupBox { color: blue; }"));
    return f;
}

Led* lamp(QWidget* parent, const char* name, VbColor color)
{
    auto* l = new Led(parent);
    l->setObjectName(QLatin1String(name));
    l->setBackColor(color);
    return l;
}

NumEdit* numBox(QWidget* parent, const char* name, double min, double max)
{
    auto* n = new NumEdit(parent);
    n->setObjectName(QLatin1String(name));
    n->SetMinMax(min, max);
    n->setIncDecValue(1);
    n->setDecimals(0);
    return n;
}

// The grid of an edit as the edit sees it.
class GrigliaFlex : public GrigliaModifica {
public:
    // Used for edits of a selection: the edit makes each cell current as it goes, so whoever uses
    // it must put the user's current cell back afterwards, as applica does.
    explicit GrigliaFlex(FlexGrid& g) : g_(g) {}
    QString testo(int r, int c) const override { return g_.TextMatrix(r, c); }
    void rendiCorrente(int r, int c) override
    {
        g_.setRow(r);
        g_.setCol(c);
    }
    void impostaTesto(int r, int c, const QString& text) override { g_.setTextMatrix(r, c, text); }

private:
    FlexGrid& g_;
};

}  // namespace

frmMappe::frmMappe(AppContext& ctx, QWidget* parent) : MaximisedWindow(parent), ctx_(ctx)
{
    setObjectName(QStringLiteral("frmMappe"));
    setWindowTitle(QStringLiteral("Gestione moltiplicatori"));
    // Both callables can be replaced from outside after construction, for the read and for the
    // wait. Their direct calls test them first, so an empty one just skips its step.
    ChiediCaricaDati = caricamentoImmagine(ctx_);
    Pausa = [](int ms) { Sleep(ms); };
    buildControls();
}

frmMappe::~frmMappe() = default;

void frmMappe::buildControls()
{
    // Positions and sizes here are the design's, in twips. They are a starting point:
    // layoutBySuperUser and fitTexts move and widen many of these controls once the captions are
    // known.
    setFixedSize(twipsToPixels(11010), twipsToPixels(8280));
    // The design's dark picture behind the yellow texts.
    useDarkBackdrop(this);

    tbsOptions = new QTabWidget(this);
    tbsOptions->setObjectName(QStringLiteral("tbsOptions"));
    place(tbsOptions, 360, 480, 8415, 3450);
    // The index of the tab is also the index of its grid and the `tab` given to ModificaMappa: 0
    // for the multipliers, 1 for the petrol-time targets. The lambdas copy i, so each grid reports
    // its own index.
    for (int i = 0; i < 2; ++i) {
        auto* page = new QWidget;
        auto* g = new FlexGrid(page, kRighe, kColonne, 1, 1);
        g->setObjectName(QStringLiteral("Griglia1_%1").arg(i));
        place(g, 0, 0, 8295, 3075);
        Griglia1[static_cast<std::size_t>(i)] = g;
        tbsOptions->addTab(page, i == 0 ? QStringLiteral("Tab 0") : QStringLiteral("Tab 1"));
        connect(g, &FlexGrid::Click, this, [this, i] { Griglia1_Click(i); });
        connect(g, &FlexGrid::DblClick, this, [this, i] { Griglia1_DblClick(i); });
        connect(g, &FlexGrid::KeyDown, this, [this, i](int k, int s) { Griglia1_KeyDown(i, k, s); });
        connect(g, &FlexGrid::KeyPress, this, [this, i](int k) { Griglia1_KeyPress(i, k); });
        connect(g, &FlexGrid::RowColChange, this, [this, i] { Griglia1_RowColChange(i); });
    }
    // Connected after both tabs are in: QTabWidget emits currentChanged when its first page is
    // added, and the slot uses tbenz_, cmdInsTbenz and the suggestion controls, which do not exist
    // yet at that point.
    connect(tbsOptions, &QTabWidget::currentChanged, this, &frmMappe::tbsOptions_Click);

    FrameModifica = blueFrame(this, "FrameModifica", QStringLiteral("Modifica mappa"));
    place(FrameModifica, 4365, 3960, 6495, 1335);
    CWVarPercentuale = numBox(FrameModifica, "CWVarPercentuale", -50, 50);
    place(CWVarPercentuale, 75, 225, 930, 615);
    Label4 = label(FrameModifica, "Label4", QStringLiteral("%"));
    place(Label4, 975, 300, 300, 375);
    cmdNewvalPercentuale = button(FrameModifica, "cmdNewvalPercentuale", QStringLiteral("Nuovo &valore"));
    place(cmdNewvalPercentuale, 1350, 300, 1575, 375);
    txtNewVal = new QLineEdit(FrameModifica);
    txtNewVal->setObjectName(QStringLiteral("txtNewVal"));
    txtNewVal->setAlignment(Qt::AlignCenter);
    place(txtNewVal, 3375, 300, 1035, 375);
    cmdNewval = button(FrameModifica, "cmdNewval", QStringLiteral("Nuovo &valore"));
    place(cmdNewval, 4575, 300, 1575, 375);
    cmdStartStop = button(FrameModifica, "cmdStartStop", QStringLiteral("&Start/Stop cursore"));
    place(cmdStartStop, 1650, 880, 2295, 375);
    pctSemVerde = lamp(FrameModifica, "pctSemVerde", vbGreen);
    place(pctSemVerde, 4125, 780, 495, 495);
    pctSemRosso = lamp(FrameModifica, "pctSemRosso", vbRed);
    // Both lamps share one rectangle, so they read as a single light that changes colour. fitTexts
    // must move them together to keep it so.
    place(pctSemRosso, 4125, 780, 495, 495);
    // Needs the two lamps, so it comes after them. The cursor switch, the double click, the load
    // and the closing all act on the polling through this one object.
    polling_ = std::make_unique<PollingPause>(ctx_, pctSemVerde, pctSemRosso);
    cmdAbilita = button(FrameModifica, "cmdAbilita", QStringLiteral("Abilita"));
    place(cmdAbilita, 4800, 880, 1575, 375);
    cmdAbilita->hide();
    connect(cmdNewvalPercentuale, &QPushButton::clicked, this, &frmMappe::cmdNewvalPercentuale_Click);
    connect(cmdNewval, &QPushButton::clicked, this, &frmMappe::CmdNewVal_Click);
    // Enter in the box is passed on as a key code, so that it ends in the same CmdNewVal_Click as
    // the button.
    connect(txtNewVal, &QLineEdit::returnPressed, this, [this] { txtNewVal_KeyDown(kKeyEnter, 0); });
    connect(cmdStartStop, &QPushButton::clicked, this, &frmMappe::cmdStartStop_Click);
    connect(cmdAbilita, &QPushButton::clicked, this, &frmMappe::cmdAbilita_Click);

    FrameKTar = blueFrame(this, "FrameKTar", QStringLiteral("Costante di taratura"));
    place(FrameKTar, 405, 3960, 3930, 1335);
    lblKMoltTar = label(FrameKTar, "lblKMoltTar", QStringLiteral("K Tar:"));
    place(lblKMoltTar, -120, 600, 795, 375);
    lblKMoltTar->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    TextKMoltTar = liveBox(FrameKTar, "TextKMoltTar");
    place(TextKMoltTar, 720, 480, 1095, 450);
    lblK = label(FrameKTar, "lblK", QStringLiteral("K:"));
    place(lblK, 2040, 420, 315, 375);
    CWKEdit = numBox(FrameKTar, "CWKEdit", -25, 400);
    place(CWKEdit, 2520, 225, 855, 615);
    Label3 = label(FrameKTar, "Label3", QStringLiteral("%"));
    place(Label3, 3360, 390, 300, 375);
    cmdInsK = button(FrameKTar, "cmdInsK", QStringLiteral("Nuovo &valore"));
    place(cmdInsK, 2160, 880, 1575, 360);

    // One row for each live value. The first and third fields point to the window's own member
    // pointers, so the loop below creates the widgets and fills the members in one go; left and
    // lleft are the twips of the box and of its name.
    struct Live { QLineEdit** box; const char* name; QLabel** lbl; const char* lname; const char* caption; int left, lleft; };
    const Live lives[] = {
        {&txtTrail, "txtTrail", &Label1, "Label1", "Trail:", 840, 375},
        {&txtPrail, "txtPrail", &Label2, "Label2", "Prail:", 2235, 1770},
        {&txtPmap, "txtPmap", &Label5, "Label5", "MAP:", 3720, 3015},
        {&txtRPM, "txtRPM", &Label6, "Label6", "RPM:", 5160, 4635},
        {&txtTgas, "txtTgas", &lblTgas, "lblTgas", "tGas:", 6720, 6120},
        {&txtTbenz, "txtTbenz", &Label17_0, "Label17_0", "tBenz:", 8280, 7560},
        {&txtTbenzTarget, "txtTbenzTarget", &lblTbenzTarget, "lblTbenzTarget", "Target:", 9960, 8880},
    };
    for (const Live& l : lives) {
        *l.box = liveBox(this, l.name);
        place(*l.box, l.left, 5760, 835, 450);
        *l.lbl = label(this, l.lname, QString::fromLatin1(l.caption));
        (*l.lbl)->setStyleSheet(QStringLiteral("QLabel { color: yellow; }"));
        place(*l.lbl, l.lleft, 5880, 600, 300);
    }
    cmdInsTbenz = button(this, "cmdInsTbenz", QStringLiteral("Nuovo &valore"));
    place(cmdInsTbenz, 9300, 5790, 1215, 375);
    // Tab 0 is current at the start, where no petrol time can be typed; tbsOptions_Click shows the
    // button on tab 1.
    cmdInsTbenz->hide();
    tbenz_ = std::make_unique<TypedLiveBox>(txtTbenz, cmdInsTbenz);
    // Fixes the destination at the start of the typing, because the live cell goes on moving with
    // the engine. While no cell is live the coordinates are 0, and MuoviCursoreMappa fills them in
    // later.
    tbenz_->typingBegins = [this] {
        rigaDigitata_ = XCellaAtt;
        colonnaDigitata_ = YCellaAtt;
    };

    chkSuggerimento = new QCheckBox(QStringLiteral("chkSuggerimento"), this);
    chkSuggerimento->setObjectName(QStringLiteral("chkSuggerimento"));
    chkSuggerimento->setStyleSheet(QStringLiteral("QCheckBox { background: #FFFF80; }"));
    place(chkSuggerimento, 8880, 2640, 1815, 255);
    connect(chkSuggerimento, &QCheckBox::clicked, this, &frmMappe::chkSuggerimento_Click);
    // The range of a 16-bit word. The limit for the map's current scale can be lower and is tested
    // again in cmdInsSugg_Click.
    CWNumSugg = numBox(this, "CWNumSugg", 0, 65535);
    place(CWNumSugg, 8880, 3000, 855, 615);
    cmdInsSugg = button(this, "cmdInsSugg", QStringLiteral("Nuovo &valore"));
    place(cmdInsSugg, 9840, 3000, 855, 615);
    lblDescGridCur = label(this, "lblDescGridCur", QStringLiteral("lblDescGridCur"));
    lblDescGridCur->setAlignment(Qt::AlignCenter);
    lblDescGridCur->setStyleSheet(QStringLiteral("QLabel { color: yellow; }"));
    QFont eurostile(QStringLiteral("Eurostile"));
    eurostile.setPointSize(12);
    lblDescGridCur->setFont(eurostile);
    place(lblDescGridCur, 8880, 600, 1815, 255);
    GridCursFine = new FlexGrid(this, 3, 3, 0, 0);
    GridCursFine->setObjectName(QStringLiteral("GridCursFine"));
    GridCursFine->setBackColor(vbBlack);
    // Without a highlight the yellow cell painted by MuoviCursoreMappa is the one mark in this
    // grid.
    GridCursFine->setHighLight(false);
    place(GridCursFine, 8880, 915, 1815, 1635);

    txtMOLT_QUOZ = new QLineEdit(this);
    txtMOLT_QUOZ->setObjectName(QStringLiteral("txtMOLT_QUOZ"));
    txtMOLT_QUOZ->setReadOnly(true);
    place(txtMOLT_QUOZ, 600, 6780, 1095, 375);
    txtMOLT_QUOZ->hide();
    cmdGrafico = button(this, "cmdGrafico", QStringLiteral("&Grafico"));
    place(cmdGrafico, 1860, 6780, 1050, 375);
    cmdGrafico->hide();
    cmdStoria = button(this, "cmdStoria", QStringLiteral("&Storia Mappa ECU"));
    place(cmdStoria, 3105, 6780, 1995, 375);
    cmdStoria->hide();
    CmdMoltInj = button(this, "CmdMoltInj", QStringLiteral("&Moltiplicatori Iniettori"));
    place(CmdMoltInj, 5280, 6780, 1995, 375);
    cmdReadRAM = button(this, "cmdReadRAM", QStringLiteral("&Leggi mappa"));
    place(cmdReadRAM, 7425, 6780, 1575, 375);
    cmdEsc = button(this, "cmdEsc", QStringLiteral("&Chiudi"));
    place(cmdEsc, 9120, 6780, 1755, 375);
    connect(cmdGrafico, &QPushButton::clicked, this, &frmMappe::cmdGrafico_Click);
    connect(cmdStoria, &QPushButton::clicked, this, &frmMappe::cmdStoria_Click);
    connect(CmdMoltInj, &QPushButton::clicked, this, &frmMappe::CmdMoltInj_Click);
    connect(cmdInsK, &QPushButton::clicked, this, &frmMappe::cmdInsK_Click);
    connect(cmdInsSugg, &QPushButton::clicked, this, &frmMappe::cmdInsSugg_Click);
    connect(cmdInsTbenz, &QPushButton::clicked, this, &frmMappe::cmdInsTbenz_Click);
    connect(cmdReadRAM, &QPushButton::clicked, this, &frmMappe::cmdReadRAM_Click);
    connect(cmdEsc, &QPushButton::clicked, this, &frmMappe::cmdEsc_Click);

    TimerRitardo = creaTimerRitardo(this);
    connect(TimerRitardo, &VbTimer::Timer, this, &frmMappe::TimerRitardo_Timer);

    // The grey rectangle around the working area, 120,240 to 10920,6645.
    const QRect lines[] = {twipsRect(120, 240, 10800, 30), twipsRect(120, 6615, 10800, 30),
                           twipsRect(120, 240, 30, 6405), twipsRect(10890, 240, 30, 6405)};
    // The order of the rectangles is top, bottom, left, right, and fitTexts relies on it: it
    // lengthens 0 and 1 and shifts 3.
    for (std::size_t i = 0; i < Line.size(); ++i) {
        auto* f = new QFrame(this);
        f->setObjectName(QStringLiteral("Line%1").arg(i + 1));
        f->setStyleSheet(QStringLiteral("QFrame { background: #808080; }"));
        // At least 2 pixels each way, so that a side 30 twips thick does not shrink to a hairline
        // or vanish when converted.
        f->setGeometry(lines[i].x(), lines[i].y(), std::max(2, lines[i].width()), std::max(2, lines[i].height()));
        // Behind the other controls, which may overlap the rectangle's sides.
        f->lower();
        Line[i] = f;
    }
}

void frmMappe::setCaptions()
{
    // Must run before layoutBySuperUser, whose last step measures these texts. Some keys differ
    // from the control's name: cmdReadRAM takes "cmdRead", the second tab takes "tbsOption2", and
    // cmdInsK shares the text of cmdInsTbenz.
    setWindowTitle(ctx_.caption(QStringLiteral("frmMappe")));
    cmdStoria->setText(ctx_.caption(QStringLiteral("frmMappe"), QStringLiteral("cmdStoria")));
    cmdEsc->setText(ctx_.caption(QStringLiteral("frmMappe"), QStringLiteral("cmdEsc")));
    cmdReadRAM->setText(ctx_.caption(QStringLiteral("frmMappe"), QStringLiteral("cmdRead")));
    cmdStartStop->setText(ctx_.caption(QStringLiteral("frmMappe"), QStringLiteral("cmdStartStop0")));
    cmdNewval->setText(ctx_.caption(QStringLiteral("frmMappe"), QStringLiteral("cmdNewval0")));
    cmdGrafico->setText(ctx_.caption(QStringLiteral("frmMappe"), QStringLiteral("cmdGrafico")));
    tbsOptions->setTabText(0, ctx_.caption(QStringLiteral("frmMappe"), QStringLiteral("tbsOption0")));
    tbsOptions->setTabText(1, ctx_.caption(QStringLiteral("frmMappe"), QStringLiteral("tbsOption2")));
    lblDescGridCur->setText(ctx_.caption(QStringLiteral("frmMappe"), QStringLiteral("lblDescGridCur")));
    cmdInsSugg->setText(ctx_.caption(QStringLiteral("frmMappe"), QStringLiteral("cmdInsSugg")));
    chkSuggerimento->setText(ctx_.caption(QStringLiteral("frmMappe"), QStringLiteral("chkSuggerimento")));
    cmdInsTbenz->setText(ctx_.caption(QStringLiteral("frmMappe"), QStringLiteral("cmdInsTbenz")));
    lblTbenzTarget->setText(ctx_.caption(QStringLiteral("frmMappe"), QStringLiteral("lblTbenzTarget")));
    CmdMoltInj->setText(ctx_.caption(QStringLiteral("frmMappe"), QStringLiteral("CmdMoltInj")));
    FrameKTar->setTitle(ctx_.caption(QStringLiteral("frmMappe"), QStringLiteral("FrameKTar")));
    lblKMoltTar->setText(ctx_.caption(QStringLiteral("frmMappe"), QStringLiteral("lblKMoltTar")));
    cmdInsK->setText(ctx_.caption(QStringLiteral("frmMappe"), QStringLiteral("cmdInsTbenz")));
    FrameModifica->setTitle(ctx_.caption(QStringLiteral("frmMappe"), QStringLiteral("FrameModifica")));
    cmdNewvalPercentuale->setText(ctx_.caption(QStringLiteral("frmMappe"), QStringLiteral("cmdNewvalPercentuale")));
    cmdAbilita->setText(ctx_.caption(QStringLiteral("frmMappe"), QStringLiteral("cmdAbilita")));
}

void frmMappe::layoutBySuperUser()
{
    // Shows or hides the expert controls and chooses between two sets of positions. It takes tab 0
    // as the current one: the suggestion controls it shows here are hidden by tbsOptions_Click on
    // tab 1.
    const bool su = ctx_.state.ModoSuperUser;
    CmdMoltInj->setVisible(su);
    // The history button needs both expert mode and a firmware version that keeps a history.
    // Without an image the version is unknown and the button stays as it was, hidden since
    // buildControls.
    if (su && ctx_.image && VersioneConStoria(ctx_.image->DiagValori[1])) cmdStoria->show();
    else if (!su) cmdStoria->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{chkSuggerimento, CWNumSugg, cmdInsSugg, FrameKTar, txtTbenzTarget,
                                                       lblTbenzTarget, txtTbenz, Label17_0, txtTgas, lblTgas})
        w->setVisible(su);
    // First value for expert mode, where the K frame stands to the left; second for normal mode,
    // where the edit frame is alone. The live boxes below spread out in the same way when the
    // three expert pairs are hidden.
    moveLeft(FrameModifica, su ? 4120 : 2120);
    moveLeft(Label1, 135);
    moveLeft(txtTrail, 600);
    moveLeft(Label2, su ? 1530 : 3000);
    moveLeft(txtPrail, su ? 2000 : 3480);
    moveLeft(Label5, su ? 2775 : 5780);
    moveLeft(txtPmap, su ? 3480 : 6480);
    moveLeft(Label6, su ? 4395 : 9000);
    moveLeft(txtRPM, su ? 4920 : 9550);
    // Last, because it depends on which widgets are hidden and starts from the positions just set.
    fitTexts();
}

void frmMappe::fitTexts()
{
    // Lays the window out again around the real widths of the texts. It can be called repeatedly,
    // as RefreshMappa does when the K box widens: the frames and the window are computed from the
    // design's sizes, so growth does not add up from call to call.
    const bool su = ctx_.state.ModoSuperUser;
    auto fit = [](QWidget* w, int least = 0) { widenToText(w, least); };
    // Places the widgets side by side from x, at their own tops and widths.
    auto row = [](std::initializer_list<QWidget*> ws, int x, int gap) {
        for (QWidget* w : ws) {
            // isHidden() and not !isVisible(): before the window is on screen its children all
            // count as not visible, while isHidden() is true just for those hidden on purpose.
            if (w->isHidden()) continue;
            w->move(x, w->y());
            x += w->width() + gap;
        }
        // The x after the last widget, its gap included. From x = 5 with a gap of 6, widgets 62
        // and 20 wide stand at 5 and 73, and the result is 99.
        return x;
    };

    // The edit frame: percentage, its button, the typed value and its button; under them
    // the cursor button, the lamps and the unlock button.
    for (QWidget* b : {static_cast<QWidget*>(cmdNewvalPercentuale), static_cast<QWidget*>(cmdNewval),
                       static_cast<QWidget*>(cmdStartStop), static_cast<QWidget*>(cmdAbilita)})
        fit(b, twipsToPixels(1575));
    Label4->resize(Label4->sizeHint().width(), Label4->height());
    int inner = row({CWVarPercentuale, Label4, cmdNewvalPercentuale, txtNewVal, cmdNewval}, twipsToPixels(75), 6);
    // Both lamps get the same x, just right of the cursor button, so that one still covers the
    // other.
    const int lampsX = cmdStartStop->x() + cmdStartStop->width() + 8;
    pctSemVerde->move(lampsX, pctSemVerde->y());
    pctSemRosso->move(lampsX, pctSemRosso->y());
    cmdAbilita->move(lampsX + pctSemVerde->width() + 8, cmdAbilita->y());
    // The lower row ends at the unlock button, or at the lamps while that button is hidden. The
    // wider of the two rows decides the frame's width.
    inner = std::max(inner, cmdAbilita->isHidden() ? lampsX + pctSemVerde->width() + 6
                                                   : cmdAbilita->x() + cmdAbilita->width() + 6);
    // Never narrower than the design, so short texts leave the frame as drawn.
    FrameModifica->resize(std::max(twipsToPixels(6495), inner), FrameModifica->height());

    // The calibration-constant frame: its label, the read-only value, K and its box.
    fit(lblKMoltTar);
    fit(lblK);
    fit(CWKEdit, twipsToPixels(855));
    fit(cmdInsK, twipsToPixels(1575));
    Label3->resize(Label3->sizeHint().width(), Label3->height());
    // k carries the right end along: the read-only K Tar comes first, then K and its percent sign
    // after a further 10 pixels.
    int k = row({lblKMoltTar, TextKMoltTar}, 8, 4);
    k = row({lblK, CWKEdit, Label3}, k + 10, 4);
    // The button ends flush with the K box, so a wide text grows to the left, under the K Tar box.
    cmdInsK->move(CWKEdit->x() + CWKEdit->width() - cmdInsK->width(), cmdInsK->y());
    FrameKTar->resize(std::max(k + 4, cmdInsK->x() + cmdInsK->width() + 8), FrameKTar->height());
    // In expert mode the two frames stand side by side.
    if (su) moveLeft(FrameModifica, 4120);
    // A K frame widened by its texts pushes the edit frame to the right instead of being covered
    // by it; 6 pixels stay between them.
    if (su && FrameModifica->x() < FrameKTar->x() + FrameKTar->width() + 6)
        FrameModifica->move(FrameKTar->x() + FrameKTar->width() + 6, FrameModifica->y());

    // The live values: each name just left of its box. In expert mode the seven pairs
    // share the row from its left end.
    const std::pair<QLabel*, QLineEdit*> lives[] = {
        {Label1, txtTrail}, {Label2, txtPrail},    {Label5, txtPmap},
        {Label6, txtRPM},   {lblTgas, txtTgas},    {Label17_0, txtTbenz},
        {lblTbenzTarget, txtTbenzTarget},
    };
    int needed = 0, shown = 0;
    for (const auto& [label, box] : lives) {
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Each name is made exactly as wide as its text, so that it can be set 4 pixels from its
        // box. This is done for hidden pairs too, before they are skipped.
        label->resize(label->sizeHint().width(), label->height());
        if (box->isHidden()) continue;
        needed += label->width() + 4 + box->width();
        ++shown;
    }
    if (su) {
        const int left = twipsToPixels(135), right = twipsToPixels(10860);
        // The space left over is shared between the pairs, and no gap goes below 4 pixels. With
        // left 9, right 724, needed 655 and seven pairs, the gap is (724 - 9 - 655) / 6 = 10. A
        // single pair has no gap, which also avoids a division by 0.
        const int gap = shown > 1 ? std::max(4, (right - left - needed) / (shown - 1)) : 0;
        int x = left;
        for (const auto& [label, box] : lives) {
            if (box->isHidden()) continue;
            label->move(x, label->y());
            box->move(x + label->width() + 4, box->y());
            x = box->x() + box->width() + gap;
        }
    } else {
        // The first box leaves its name room inside the grey rectangle.
        const int first = twipsToPixels(135) + Label1->width() + 4;
        // Just this box can come too close to the left side, so the others keep the places given
        // by layoutBySuperUser and their names follow them.
        if (txtTrail->x() < first) txtTrail->move(first, txtTrail->y());
        for (const auto& [label, box] : lives) label->move(box->x() - 4 - label->width(), label->y());
    }

    // The bottom buttons, as wide as their texts, keep their right end.
    int bottomRight = twipsToPixels(10875);
    // From right to left: each button ends at its own right edge or, if that is further right, at
    // the space left by the one before. With 600 free, a button at 495 widened from 105 to 130
    // would end at 625; it is held to 600 and moves to 470. Hidden buttons are widened but take no
    // room.
    for (QPushButton* b : {cmdEsc, cmdReadRAM, CmdMoltInj, cmdStoria, cmdGrafico}) {
        widenToText(b);
        if (b->isHidden()) continue;
        bottomRight = std::min(bottomRight, b->x() + b->width());
        b->move(bottomRight - b->width(), b->y());
        bottomRight = b->x() - 8;
    }

    // The right column: the fine cursor's title and the suggestion box, as wide as their texts.
    fit(chkSuggerimento, twipsToPixels(1815));
    fit(lblDescGridCur, twipsToPixels(1815));
    fit(cmdInsSugg, twipsToPixels(855));
    // The suggestion box keeps room for its widest value (it refuses to be narrower); its
    // button follows it.
    CWNumSugg->resize(twipsToPixels(855), CWNumSugg->height());
    // At its design place, or further right when the number box has grown beyond it.
    cmdInsSugg->move(std::max(twipsToPixels(9840), CWNumSugg->x() + CWNumSugg->width() + 4), cmdInsSugg->y());

    // A language whose texts need more room than the design, or a suggestion row wider
    // than the column, widens the window, and the grey rectangle with it.
    int widest = 0;
    for (QWidget* w : {static_cast<QWidget*>(FrameModifica), static_cast<QWidget*>(FrameKTar)})
        if (!w->isHidden()) widest = std::max(widest, w->x() + w->width());
    // How far the frames exceed the design width, with a margin of 180 twips. At 15 twips a pixel
    // the design is 734 wide and the margin 12, so a frame ending at 740 gives 740 + 12 - 734 =
    // 18; one that fits gives 0.
    int grow = std::max(0, widest + twipsToPixels(180) - twipsToPixels(11010));
    // In expert mode the suggestion button may reach further than the frames, and the larger
    // excess wins.
    if (su) grow = std::max(grow, cmdInsSugg->x() + cmdInsSugg->width() - twipsToPixels(10860));
    // From the design width plus grow, not from the present width: a second call with the same
    // texts gives the same window.
    setFixedSize(twipsToPixels(11010) + grow, height());
    // The top and bottom sides lengthen and the right side shifts by the same amount, so the
    // rectangle stays closed.
    Line[0]->resize(twipsToPixels(10800) + grow, Line[0]->height());
    Line[1]->resize(twipsToPixels(10800) + grow, Line[1]->height());
    Line[3]->move(twipsToPixels(10890) + grow, Line[3]->y());
}

// The load, in an order that matters: polling paused before the window's own reads, captions
// before the layout that measures them, tick units before the grids that convert with them, and
// the polling started when all is drawn.
void frmMappe::Form_Load()
{
    const BusyWindow busy(this, cmdEsc);  // loading talks to the ECU: no other operation of the window meanwhile
    SospendiPolling();
    setCaptions();
    layoutBySuperUser();

    // The suggestion starts switched off with its controls disabled; applyWritesAllowed later
    // reads EnSugg to decide on the insert button.
    EnSugg = false;
    chkSuggerimento->setChecked(false);
    CWNumSugg->setEnabled(false);
    cmdInsSugg->setEnabled(false);

    readTickCells();

    // A little less than a third for each cell, so the three fit inside the border: 1815 / 3.2
    // gives 567, and three of them take 1701.
    GridCursFine->setColWidth(-1, static_cast<int>(GridCursFine->widthTwips() / 3.2));
    GridCursFine->setRowHeight(-1, static_cast<int>(GridCursFine->heightTwips() / 3.2));

    // During a calibration the map is read from the ECU cell by cell, and the grids fill as it
    // arrives; otherwise they show the image already in memory.
    if (ctx_.state.TaraturaInCorso) {
        loadDuringCalibration();
    } else {
        sizeGridCells(9.4);
        fillGrid(0);
        fillGrid(1);
    }

    // Asked anew at each load, so an unlock obtained in an earlier window does not carry over
    // through this member.
    scrittureAbilitate_ = !ScrittureProtette(ctx_);
    applyWritesAllowed();

    polling_->avvia();
    // The flag is kept in the shared state: a write that failed before this window was opened
    // still leads to the offer of a new read.
    if (ctx_.state.RiletturaNecessaria) TimerRitardo->setEnabled(true);
    update();
}

// Sets cella20_ and unitaTbenzMappa_, the unit by which petrol times are turned into ticks and
// back. It must run before a grid is filled or a time is stored.
void frmMappe::readTickCells()
{
    // -1 stands for "not read". Without a link it goes as it is to the two conversions below,
    // which settle the values to use.
    std::int32_t c20 = -1, c399 = -1;
    if (ctx_.link) {
        c20 = ValLng(ctx_.link->LeggiIndirizzo(20, 2));
        c399 = ValLng(ctx_.link->LeggiIndirizzo(399, 2));
    }
    if (ctx_.state.TaraturaInCorso) {
        // The calibration-time load reads both again and shows cell 20 as read.
        if (ctx_.link) {
            c20 = ValLng(ctx_.link->LeggiIndirizzo(20, 2));
            txtMOLT_QUOZ->setText(QString::number(c20));
            c399 = ValLng(ctx_.link->LeggiIndirizzo(399, 2));
        }
    }
    cella20_ = Cella20DaValore(c20);
    unitaTbenzMappa_ = UnitaTbenzDaValore(c399);
}

void frmMappe::sizeGridCells(double rowDivisor)
{
    // Dividing by slightly more than the 11 columns and 9 rows leaves a margin inside the frame.
    // For a width of 8295 a column gets 747, and the eleven take 8217. The rows' divisor differs
    // between the two ways of loading.
    for (FlexGrid* g : Griglia1) {
        g->setColWidth(-1, static_cast<int>(g->widthTwips() / 11.1));
        g->setRowHeight(-1, static_cast<int>(g->heightTwips() / rowDivisor));
    }
}

// Writes the axis values into the fixed row and column. Without an image they show 0.
void frmMappe::fillHeaders(int index)
{
    FlexGrid* g = Griglia1[static_cast<std::size_t>(index)];
    const EcuImage* image = ctx_.image;
    // Grid row r shows breakpoint r of the array, whose element 0 is not displayed. It belongs to
    // the first row of the map, which the grid leaves out too; the columns work the same way.
    for (int r = 1; r <= g->Rows() - 1; ++r) {
        g->setTextMatrix(r, 0, QString::number(image ? image->VettIntervalliMap[static_cast<std::size_t>(r)] : 0));
        g->setCellAlignmentAt(r, 0, FlexGrid::AlignCenterCenter);
        g->setCellForeColorAt(r, 0, vbBlue);
    }
    for (int c = 1; c <= g->Cols() - 1; ++c) {
        g->setFixedAlignment(c, FlexGrid::AlignCenterCenter);
        g->setTextMatrix(0, c, QString::number(image ? image->VettIntervalliRpm[static_cast<std::size_t>(c)] : 0));
        g->setCellAlignmentAt(0, c, FlexGrid::AlignCenterCenter);
        g->setCellForeColorAt(0, c, vbBlue);
    }
}

// row and column count from 1 as in the map, and both must be at least 2: map cell (2, 2) is shown
// in grid cell (1, 1), while row 1 or column 1 would overwrite a header.
void frmMappe::fillDataCell(int index, int row, int column)
{
    FlexGrid* g = Griglia1[static_cast<std::size_t>(index)];
    // Without an image a default cell is converted, so the grid is filled all the same.
    const CellaMappaMolt cell = ctx_.image ? ctx_.image->Mappa(row, column) : CellaMappaMolt{};
    const QString text = index == 0 ? QString::number(MoltDaEcu(cell.Molt, ctx_.state.MoltNormale16000))
                                    : TestoTbenz(cell.TbenzTarget, unitaTbenzMappa_);
    g->setCellAlignmentAt(row - 1, column - 1, FlexGrid::AlignCenterCenter);
    g->setTextMatrix(row - 1, column - 1, text);
}

void frmMappe::fillGrid(int index)
{
    fillHeaders(index);
    for (int row = 2; row <= ecumap::RigheMappa; ++row)
        for (int column = 2; column <= ecumap::ColonneMappa; ++column) fillDataCell(index, row, column);
    // The current cell goes back to the first data cell, so a refill does not keep the user's
    // selection.
    Griglia1[static_cast<std::size_t>(index)]->setRowCol(1, 1);
}

void frmMappe::loadDuringCalibration()
{
    // Pushed on Qt's stack of override cursors: the restore at the end must be reached on each
    // path, so an early return in between would leave the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ConnSeriale* link = ctx_.link;
    EcuImage* image = ctx_.image;
    if (link && image) {
        // What a read gives is known (EcuImage::known), what it fails to give is not.
        for (int i = 1; i <= 11; ++i)
            if (ctx_.state.EcuConnessa == 1) {
                // Row, column, first cell, cells in a row and bytes: the axis is read as a table
                // of one row. A negative result means that the read failed.
                const double v = link->LeggiElemento(1, i, 21, 11, 2);
                image->VettIntervalliRpm[static_cast<std::size_t>(i - 1)] = ValInt(v);
                image->known.rpmBreakpoints[static_cast<std::size_t>(i - 1)] = v >= 0;
            }
        for (int i = 1; i <= 9; ++i)
            if (ctx_.state.EcuConnessa == 1) {
                // The connection is tested again before each read, so a link that drops midway
                // ends the reading there, and the entries not reached keep what the image already
                // had.
                const double v = link->LeggiElemento(1, i, 37, 11, 2);
                image->VettIntervalliMap[static_cast<std::size_t>(i - 1)] = ValInt(v);
                image->known.mapBreakpoints[static_cast<std::size_t>(i - 1)] = v >= 0;
            }
    }
    sizeGridCells(9.5);
    fillHeaders(0);
    fillHeaders(1);
    for (int row = 1; row <= ecumap::RigheMappa; ++row) {
        for (int column = 1; column <= ecumap::ColonneMappa; ++column) {
            if (link && image && ctx_.state.EcuConnessa == 1) {
                link->InviaComando(0, 8);
                CellaMappaMolt& cell = image->Mappa(row, column);
                // The multiplier comes as one number that carries two 16-bit halves.
                const double molt = link->LeggiElemento(row, column, kCelleMolt.base, 11, kCelleMolt.width);
                if (molt >= 0) {
                    // Through an unsigned type, so that a value with its top bit set survives the
                    // conversion. 0x00012710 splits into ParteAlta 1 and Molt 0x2710, which is
                    // 10000.
                    const auto v = static_cast<std::uint32_t>(molt);
                    cell.ParteAlta = static_cast<std::int32_t>(v >> 16);
                    cell.Molt = static_cast<std::int32_t>(v & 0xFFFF);
                } else {
                    cell.ParteAlta = 0;
                    cell.Molt = 0;
                }
                // Tells a multiplier that really is 0 from one stored as 0 because its read
                // failed. The array counts from 0, the loop from 1.
                image->known.multiplier[row - 1][column - 1] = molt >= 0;
                const double target = link->LeggiElemento(row, column, kCelleTarget.base, 11, kCelleTarget.width);
                cell.TbenzTarget = target >= 0 ? static_cast<std::int32_t>(target) : 0;
                image->known.target[row - 1][column - 1] = target >= 0;
            }
            // The first row and column are read into the image but have no place in the grid. The
            // others are shown one by one, so the user sees the map arrive.
            if (row > 1 && column > 1) {
                fillDataCell(0, row, column);
                fillDataCell(1, row, column);
            }
        }
    }
    Griglia1[0]->setRowCol(1, 1);
    if (QWidget* progress = ctx_.forms.find(QStringLiteral("frmProgress"))) progress->close();
    QApplication::restoreOverrideCursor();
}

// Brings the window in line with an image that has changed: the K boxes first, then both grids.
void frmMappe::RefreshMappa()
{
    if (ctx_.image) {
        const std::int32_t kTar = ctx_.image->SensValori[12];
        // The inverse of cmdInsK_Click: from the stored K and K Tar it works out the percentage,
        // with the range allowed to it. When there is no result the boxes keep what they show.
        if (const auto p = CalcolaPercentualeK(ctx_.image->SensValori[13], kTar)) {
            TextKMoltTar->setText(QString::number(kTar));
            // The range first, so that the new value is not held to the old range.
            const int width = CWKEdit->width();
            CWKEdit->SetMinMax(p->minimo, p->massimo);
            CWKEdit->setValue(p->valore);
            // A wider range widens the box: its frame is laid out again around it.
            if (CWKEdit->width() != width) fitTexts();
        }
    }
    fillGrid(0);
    fillGrid(1);
}

// ---------------- polling pause and the cursor switch ----------------

void frmMappe::cmdStartStop_Click() { polling_->startStop(3); }

// ---------------- the live cell cursor and the live boxes ----------------

void frmMappe::MuoviCursoreMappa()
{
    // Finds the cell the engine is working in from the live MAP and RPM and marks it in both
    // grids, then its finer position in the 3 by 3 grid. The positions also go to the shared
    // state.
    if (!ctx_.image) return;
    const EcuImage& image = *ctx_.image;
    const int map = ValoreAsse(image.SensValori[3]);
    const int rpm = ValoreAsse(image.SensValori[5]);
    const RisultatoCursore cMap = IndiceCursore(image.VettIntervalliMap.data(), 9, map);
    const RisultatoCursore cRpm = IndiceCursore(image.VettIntervalliRpm.data(), 11, rpm);
    ctx_.state.RigaCursore = static_cast<std::int16_t>(cMap.indice);
    ctx_.state.ColonnaCursore = static_cast<std::int16_t>(cRpm.indice);

    // Painted in place: the current cell and the selection stay the user's.
    for (FlexGrid* g : Griglia1) g->setCellBackColorAt(XCellaAtt, YCellaAtt, vbWhite);
    // X is the grid row and Y the grid column. They change after the old cell has been painted
    // white; the other way round the old cell would stay red.
    XCellaAtt = cMap.indice;
    YCellaAtt = cRpm.indice;
    for (FlexGrid* g : Griglia1) g->setCellBackColorAt(XCellaAtt, YCellaAtt, vbRed);
    // A petrol time the technician began to type while no cell was live is for the first
    // cell that becomes live.
    if (rigaDigitata_ == 0 && tbenz_->typing()) {
        // A row of 0 means that the typing began before there was a live cell. Once filled in, the
        // pair stays put while the cursor moves on.
        rigaDigitata_ = XCellaAtt;
        colonnaDigitata_ = YCellaAtt;
    }

    const int rigaFine = PosizioneFine(cMap, image.VettIntervalliMap.data(), map, 1);
    const int colonnaFine = PosizioneFine(cRpm, image.VettIntervalliRpm.data(), rpm, 10);
    ctx_.state.RigaFine = static_cast<std::int16_t>(rigaFine);
    ctx_.state.ColonnaFine = static_cast<std::int16_t>(colonnaFine);
    // These calls colour the grid's current cell, which is still the one lit last time: black
    // first, then the move, then yellow.
    GridCursFine->setCellBackColor(vbBlack);
    GridCursFine->setCol(colonnaFine);
    GridCursFine->setRow(rigaFine);
    GridCursFine->setCellBackColor(vbYellow);
}

// Fills the live boxes from the latest values. vMoltQuoz2 turns ticks into the time shown; X and Y
// are used for the target during a cut-off, and the live cell's own coordinates otherwise.
void frmMappe::RefreshLiveMappa(float vMoltQuoz2, int X, int Y)
{
    if (!ctx_.image) return;
    const EcuImage& image = *ctx_.image;
    const auto& live = image.SensValori;
    auto target = [&](int row, int column) -> std::int32_t {
        // Coordinates outside the map give a target of 0 instead of reading beyond the array.
        if (row < 1 || row > ecumap::RigheMappa || column < 1 || column > ecumap::ColonneMappa) return 0;
        return image.Mappa(row, column).TbenzTarget;
    };
    // The subtraction is done in 64 bits so that it can go below zero: a stored 363 shows 90, a
    // stored 263 shows -10.
    txtTrail->setText(QString::number(std::int64_t(live[0]) - 273));
    txtPrail->setText(QString::number(live[2]));
    txtRPM->setText(QString::number(live[5]));
    txtPmap->setText(QString::number(live[3]));

    // With the injection cut off the times and the suggestion are shown as 0, while the target
    // stays visible. The return keeps the normal values below from replacing them.
    if (live[10] & kBitCutOff) {
        tbenz_->showLive(FormatStandard(0));
        txtTgas->setText(FormatStandard(0));
        CWNumSugg->setValue(0);
        txtTbenzTarget->setText(FormatStandard(static_cast<float>(target(X + 1, Y + 1) * vMoltQuoz2 / 1000.0f)));
        return;
    }
    tbenz_->showLive(TestoTbenz(live[8], vMoltQuoz2));
    txtTgas->setText(TestoTbenz(live[7], vMoltQuoz2));
    // One more than the grid coordinates, because grid cell (1, 1) holds map cell (2, 2).
    const std::int32_t t = target(XCellaAtt + 1, YCellaAtt + 1);
    // With 4000 ticks and a factor of 2.5 the box gets 4000 * 2.5 / 1000 = 10.
    txtTbenzTarget->setText(FormatStandard(static_cast<float>(t * vMoltQuoz2 / 1000.0f)));
    if (EnSugg) {
        std::int32_t s = 0;
        // A suggestion is worked out just for a cell with a target: live petrol time, present
        // multiplier and target go in, an ECU value comes out. Without a target the box shows 0.
        if (t > 0) s = SuggerimentoEcu(live[8], image.Mappa(XCellaAtt + 1, YCellaAtt + 1).Molt, t);
        CWNumSugg->setValue(t > 0 ? MoltDaEcu(s, ctx_.state.MoltNormale16000) : 0);
    }
}

// ---------------- tabs, suggestion, re-read, closing ----------------

void frmMappe::tbsOptions_Click()
{
    // Gives each tab its own way of inserting at the live cell: the suggested multiplier on tab 0,
    // a typed petrol time on tab 1.
    const bool su = ctx_.state.ModoSuperUser;
    if (tbsOptions->currentIndex() == 1) {
        for (QWidget* w : std::initializer_list<QWidget*>{chkSuggerimento, CWNumSugg, cmdInsSugg, txtTbenzTarget, lblTbenzTarget})
            w->hide();
        // Outside expert mode the petrol-time box is hidden, so its button stays hidden as well.
        if (su) cmdInsTbenz->show();
        txtTbenz->setReadOnly(false);
    } else {
        cmdInsTbenz->hide();
        if (su)
            for (QWidget* w : std::initializer_list<QWidget*>{chkSuggerimento, CWNumSugg, cmdInsSugg, txtTbenzTarget, lblTbenzTarget})
                w->show();
        txtTbenz->setReadOnly(true);
        tbenz_->showLiveAgain();  // locked: no petrol time is typed here
    }
}

void frmMappe::chkSuggerimento_Click()
{
    EnSugg = chkSuggerimento->checkState() != Qt::Unchecked;
    CWNumSugg->setEnabled(EnSugg);
    // The same condition as in applyWritesAllowed; the two must change together, or the button
    // would depend on which ran last.
    cmdInsSugg->setEnabled(EnSugg && scrittureAbilitate_);
}

void frmMappe::TimerRitardo_Timer()
{
    const BusyWindow busy(this, cmdEsc);  // the read it offers is this window's conversation
    // Receives the timer and the read itself, so the question, the timer and the reading are
    // handled in one place shared with other windows.
    offriRilettura(ctx_, TimerRitardo, this, QStringLiteral("MESS_LOADMAPECU"), ChiediCaricaDati);
}

void frmMappe::cmdReadRAM_Click()
{
    const BusyWindow busy(this, cmdEsc);
    if (ChiediCaricaDati) ChiediCaricaDati(true);
}

void frmMappe::cmdEsc_Click() { close(); }

void frmMappe::cmdGrafico_Click() { ctx_.forms.show(QStringLiteral("frmGraficoMappa")); }

void frmMappe::closeEvent(QCloseEvent* e)
{
    // The polling this window stopped (its cursor switch or a double click) runs again.
    polling_->chiusura();
    // Otherwise it could still offer a new read for a window that has been closed.
    TimerRitardo->setEnabled(false);
    QWidget::closeEvent(e);
}


// ---------------- the login gate ----------------

void frmMappe::applyWritesAllowed()
{
    // Turns the flag into what the buttons show; call it after each change of scrittureAbilitate_.
    // The handlers test the flag again themselves, since Enter in txtNewVal reaches applica
    // without passing through a button.
    cmdNewval->setEnabled(scrittureAbilitate_);
    cmdNewvalPercentuale->setEnabled(scrittureAbilitate_);
    cmdInsK->setEnabled(scrittureAbilitate_);
    cmdInsTbenz->setEnabled(scrittureAbilitate_);
    cmdInsSugg->setEnabled(scrittureAbilitate_ && EnSugg);
    cmdAbilita->setVisible(!scrittureAbilitate_);
}

void frmMappe::cmdAbilita_Click()
{
    // The request waits for the user's answer, and the window may be gone when it returns; self is
    // then null and no member may be touched.
    QPointer<frmMappe> self(this);
    const bool granted = RichiediAbilitazione(ctx_);
    if (!self || !granted) return;
    scrittureAbilitate_ = true;
    applyWritesAllowed();
}

// ---------------- editing ----------------

void frmMappe::CmdNewVal_Click() { applica(ModoModifica::NuovoValore); }

void frmMappe::cmdNewvalPercentuale_Click() { applica(ModoModifica::Percentuale); }

void frmMappe::txtNewVal_KeyDown(int KeyCode, int /*Shift*/)
{
    if (KeyCode == kKeyEnter) CmdNewVal_Click();
}

// Applies one new value, or one percentage, to the selected cells of the current tab. A refusal
// leaves the map untouched; a failed write stops the loop, and the cells already written keep
// their new value.
void frmMappe::applica(ModoModifica modo)
{
    // Tested before the BusyWindow below is made, so a second click during an operation does
    // nothing.
    if (!scrittureAbilitate_ || !ctx_.image || BusyWindow::busy(this)) return;
    const BusyWindow busy(this, cmdEsc);
    const int tab = tbsOptions->currentIndex();
    FlexGrid* g = Griglia1[static_cast<std::size_t>(tab)];
    ModificaMappa edit(*ctx_.image, ctx_.state, ctx_.link, unitaTbenzMappa_, tab, modo);
    edit.impostaPercentuale(ValInt(CWVarPercentuale->Value()));
    // Refused before the polling is paused, so this return has nothing to resume, unlike the
    // percentage check further down.
    if (modo == ModoModifica::NuovoValore && !edit.impostaTesto(txtNewVal->text())) {
        rifiutaValore();
        return;
    }

    SospendiPolling();
    const int row = g->Row(), col = g->Col();
    // The selection may run either way from the current cell, and the header is left out: current
    // row 5 with RowSel 2 gives 2 to 5, row 0 with RowSel 3 gives 1 to 3. A selection of headers
    // alone gives 1 to 0, and no cell is touched.
    const int r1 = std::max(1, std::min(row, g->RowSel())), r2 = std::max(row, g->RowSel());
    const int c1 = std::max(1, std::min(col, g->ColSel())), c2 = std::max(col, g->ColSel());

    // A percentage needs a usable starting value, so the current cell's text is checked before
    // anything is written. The polling is already paused here and must be resumed.
    if (modo == ModoModifica::Percentuale && !edit.controllaCorrente(g->TextMatrix(row, col))) {
        rifiutaValore();
        RiprendiPolling();
        return;
    }

    GrigliaFlex grid(*g);
    bool failed = false;
    // Both conditions test failed, so the first cell that cannot be written ends the two loops.
    for (int r = r1; r <= r2 && !failed; ++r)
        for (int c = c1; c <= c2 && !failed; ++c) failed = !edit.modificaCella(grid, r, c);

    // The hand-edit mark is for changes actually made: with none there is nothing to mark and the
    // result counts as good. Otherwise the edit is told whether it went through to the end.
    const bool marcata = edit.celleModificate() == 0 || edit.marcaModificaManuale(!failed);
    // GrigliaFlex moved the current cell along with the edit; the user gets his own back.
    g->setRow(row);
    g->setCol(col);
    ridisegnaGrafico();
    fineScrittureMappa(failed, edit.soloInMemoria() || !marcata);
    RiprendiPolling();
}

void frmMappe::rifiutaValore()
{
    ctx_.showMessage(QStringLiteral("MESS_ERR_VAL"), vbOKOnly | vbExclamation, QStringLiteral("INT_ERR_VAL"));
}

void frmMappe::ridisegnaGrafico()
{
    // Called by name and just while the chart is loaded, so an edit never opens it.
    if (FormCaricato(ctx_.forms, QStringLiteral("frmGraficoMappa")))
        ctx_.forms.call(QStringLiteral("frmGraficoMappa"), "cmdDisegna_Click");
}

void frmMappe::fineScrittureMappa(bool fallita, bool nonArrivata)
{
    // A failure leaves the ECU and the image possibly different, so a new read is requested
    // through the shared flag and offered by the timer. It takes precedence over the milder case
    // below, and the user gets one message, not two.
    if (fallita) {
        ctx_.state.RiletturaNecessaria = true;
        segnalaNonScritto(ctx_);
        TimerRitardo->setEnabled(true);
    } else if (nonArrivata) {
        // Kept in memory (the link down) or the hand-edit mark unanswered: the grid holds what
        // was asked for, the ECU did not get all of it.
        segnalaNonScritto(ctx_);
    }
}

// ---------------- insertions at the live cell ----------------

namespace {

// The grid of an insertion: its current cell and selection stay where the user left them.
class GrigliaFerma : public GrigliaModifica {
public:
    explicit GrigliaFerma(FlexGrid& g) : g_(g) {}
    QString testo(int r, int c) const override { return g_.TextMatrix(r, c); }
    // Empty on purpose: an insertion goes to the live cell, which need not be the one the user has
    // selected.
    void rendiCorrente(int, int) override {}
    void impostaTesto(int r, int c, const QString& text) override { g_.setTextMatrix(r, c, text); }

private:
    FlexGrid& g_;
};

}  // namespace

// Turns the percentage typed in CWKEdit into an absolute K, writes it and then has the data read
// again.
void frmMappe::cmdInsK_Click()
{
    if (!scrittureAbilitate_ || !ctx_.image) return;
    const QString s = ValStr(CWKEdit->Value());
    if (s.isEmpty() || BusyWindow::busy(this)) return;
    const BusyWindow busy(this, cmdEsc);
    // K Tar as the box shows it: without a K Tar above 0 no K can be worked out.
    const std::optional<double> kTarShown = parseNumber(TextKMoltTar->text());
    // A text that is no number becomes 0 and is refused with the other values not above 0.
    const double kTar = kTarShown ? roundHalfEven(*kTarShown) : 0;
    if (!(kTar > 0)) {
        rifiutaValore();
        return;
    }
    SospendiPolling();
    // The write, the wait and the new read can outlast the window; self is tested after them,
    // before members are used again.
    QPointer<frmMappe> self(this);
    if (ctx_.link && ctx_.state.EcuConnessa == 1) {
        const std::int32_t pct = ValLng(s);
        // The percentage is a deviation from K Tar: with K Tar 200, +10 gives 220, -25 gives 150
        // and 0 gives K Tar itself.
        const std::int32_t k = ValLng(kTar / 100.0 * pct + kTar);
        ctx_.image->SensValori[13] = k;
        // Entry 13 of the address and size tables goes with entry 13 of the values, the same K
        // that RefreshMappa reads.
        const bool ok = ctx_.link->ScriviIndirizzo(ctx_.image->SensIndirizzi[13], ctx_.image->SensDimensioni[13], k);
        if (!self) return;
        if (!ok) segnalaNonScritto(ctx_);
        if (Pausa) Pausa(1500);
        if (ChiediCaricaDati) ChiediCaricaDati(false);
        if (!self) return;
    } else {
        segnalaNonScritto(ctx_);  // the link is down: K was not sent
    }
    RiprendiPolling();
}

void frmMappe::cmdInsSugg_Click()
{
    if (!scrittureAbilitate_ || !EnSugg || !ctx_.image) return;
    const QString s = ValStr(CWNumSugg->Value());
    // A coordinate of 0 means that no cell is live yet, or a header, where nothing can be stored.
    if (s.isEmpty() || XCellaAtt == 0 || YCellaAtt == 0 || BusyWindow::busy(this)) return;
    const BusyWindow busy(this, cmdEsc);
    // 0 (a cut-off or a cell without target) is stored like any value; one beyond the
    // ECU word is refused.
    const std::int32_t v = ValLng(s);
    if (v < 0 || v > MaxMolt(ctx_.state.MoltNormale16000)) {
        rifiutaValore();
        return;
    }
    inserisciCella(0, s, XCellaAtt, YCellaAtt);
}

void frmMappe::cmdInsTbenz_Click()
{
    if (!scrittureAbilitate_ || !ctx_.image) return;
    const QString s = ValStr(txtTbenz->text());
    // A typed petrol time goes into the cell that was live when the technician began to
    // type it (or, typed while none was, the first cell that became live after), never into
    // one the engine has reached since; the live petrol time into the live cell.
    const bool typed = tbenz_->typing();
    // riga and colonna are grid coordinates, like the live cell's.
    const int riga = typed ? rigaDigitata_ : XCellaAtt;
    const int colonna = typed ? colonnaDigitata_ : YCellaAtt;
    if (s.isEmpty() || BusyWindow::busy(this)) return;
    if (riga == 0 || colonna == 0) {
        // No cell has been live since he began to type: he is told that there is no cell to
        // store his value in, and it stays in the box. The live value, with no cell, is not
        // stored, as the suggestion is not.
        if (typed)
            ctx_.dialogs.MsgBox(ctx_.caption(QStringLiteral("frmMappe"), QStringLiteral("msgNessunaCellaViva")),
                                vbOKOnly | vbExclamation);
        return;
    }
    const BusyWindow busy(this, cmdEsc);
    // A target of 0 ticks (the petrol time during a cut-off) is stored; a text that is no
    // number, or a tick count outside the 2-byte cell, is refused. So is a text with a digit
    // group separator: the grid shows the text as typed, and "1.000" read as 1000 ms would
    // show one petrol time while the ECU gets another.
    const std::optional<double> ms = parseNumber(s, Grouping::Rejected);
    // -1 stands for a text that cannot be read, so the single test below refuses it together with
    // the values out of range.
    const std::int32_t ticks = ms ? TickDaMillisecondi(static_cast<float>(*ms), unitaTbenzMappa_) : -1;
    if (ticks < 0 || ticks > 65535) {
        rifiutaValore();
        return;
    }
    // Stored: the box shows the live value again. Otherwise the typed text stays, to be
    // put right or tried again.
    if (inserisciCella(1, s, riga, colonna)) tbenz_->showLiveAgain();
}

// Writes one text into one grid cell and tells whether the write succeeded. The caller must have
// checked that there is an image, that the value is in range and that the window is not busy.
bool frmMappe::inserisciCella(int tab, const QString& testo, int riga, int colonna)
{
    SospendiPolling();
    QPointer<frmMappe> self(this);
    ModificaMappa edit(*ctx_.image, ctx_.state, ctx_.link, unitaTbenzMappa_, tab, ModoModifica::NuovoValore);
    // No limits are applied here, because the callers have already tested the value against the
    // cell's own range.
    edit.impostaTestoSenzaLimiti(testo);
    GrigliaFerma grid(*Griglia1[static_cast<std::size_t>(tab)]);
    const bool ok = edit.modificaCella(grid, riga, colonna);
    // The window was destroyed during the write: neither the grid nor the polling may be touched
    // any more.
    if (!self) return false;
    if (tab == 0) ridisegnaGrafico();  // the chart shows the multipliers only
    // Kept apart from ok: a value stored in memory alone counts as done for the caller, yet the
    // user is told that the ECU did not get it.
    fineScrittureMappa(!ok, edit.soloInMemoria());
    RiprendiPolling();
    return ok;
}

void frmMappe::CmdMoltInj_Click() { ctx_.forms.show(QStringLiteral("frmVettoriMoltInj")); }

void frmMappe::cmdStoria_Click() { ctx_.forms.show(QStringLiteral("frmStoriaMappa")); }

// ---------------- the grids' input ----------------

void frmMappe::Griglia1_Click(int Index)
{
    FlexGrid* g = Griglia1[static_cast<std::size_t>(Index)];
    // Remembered for the double click, which comes back to this cell after letting events through.
    colonnaCliccata_ = g->Col();
    rigaCliccata_ = g->Row();
}

void frmMappe::Griglia1_DblClick(int Index)
{
    if (BusyWindow::busy(this)) return;
    const BusyWindow busy(this, cmdEsc);  // the polling stops for it
    FlexGrid* g = Griglia1[static_cast<std::size_t>(Index)];
    // Left stopped on return, so the values stand still while the user types; the cursor switch or
    // the closing of the window starts it again.
    polling_->ferma();
    QPointer<frmMappe> self(this);
    // Lets waiting events run before the focus moves. One of them may close the window or change
    // the current cell, hence the test of self and the return to the clicked cell.
    for (int i = 0; i < 3; ++i) DoEvents();
    if (!self) return;
    g->setCol(colonnaCliccata_);
    g->setRow(rigaCliccata_);
    polling_->mostraSemaforo(false);
    txtNewVal->setFocus();
    txtNewVal->clear();
}

void frmMappe::Griglia1_KeyDown(int Index, int KeyCode, int /*Shift*/)
{
    // Delete puts zeros in the selected cells on screen alone: neither the image nor the ECU
    // changes here. The 0 copied to txtNewVal is ready to be applied with the new-value button or
    // Enter.
    if (KeyCode != kKeyDelete) return;
    FlexGrid* g = Griglia1[static_cast<std::size_t>(Index)];
    const int row = g->Row(), col = g->Col();
    const int r1 = std::min(row, g->RowSel()), r2 = std::max(row, g->RowSel());
    const int c1 = std::min(col, g->ColSel()), c2 = std::max(col, g->ColSel());
    for (int r = r1; r <= r2; ++r) {
        for (int c = c1; c <= c2; ++c) {
            g->setRow(r);
            g->setCol(c);
            g->setText(QStringLiteral("0"));
        }
    }
    // Read before the current cell is put back, so it is the text of the last cell set to zero.
    txtNewVal->setText(g->Text());
    g->setRow(row);
    g->setCol(col);
}

void frmMappe::Griglia1_KeyPress(int /*Index*/, int KeyAscii)
{
    // Typing on the grid starts a new value in the box: the first key replaces its text and the
    // cursor goes after it, so 7 followed by 5 gives 75.
    txtNewVal->setFocus();
    txtNewVal->setText(QString(QChar(KeyAscii)));
    txtNewVal->setCursorPosition(1);
}

void frmMappe::Griglia1_RowColChange(int Index)
{
    // The box follows the current cell, so an edit starts from the value already there.
    txtNewVal->setText(Griglia1[static_cast<std::size_t>(Index)]->Text());
}

// ---------------- registration ----------------

void registerMapsForms(AppContext& ctx)
{
    // The factories keep a reference to ctx, which must outlive the registry's use of them.
    ctx.forms.registerFactory(QStringLiteral("frmMappe"), [&ctx]() -> QWidget* {
        auto* w = new frmMappe(ctx);
        // No control box: the editor closes with its own button (or with the main window).
        adoptAsMdiChildWithoutControlBox(ctx, w);
        // Registered before the load, so that a search by name made while Form_Load runs already
        // finds the window.
        ctx.forms.add(w);
        w->Form_Load();
        return w;
    });
    ctx.forms.registerFactory(QStringLiteral("frmVettoriMoltInj"), [&ctx]() -> QWidget* {
        auto* w = new frmVettoriMoltInj(ctx);
        adoptAsMdiChildWithoutControlBox(ctx, w);
        ctx.forms.add(w);
        w->Form_Load();
        return w;
    });
    ctx.forms.registerFactory(QStringLiteral("frmGraficoMappa"), [&ctx]() -> QWidget* {
        auto* w = new frmGraficoMappa(ctx);
        adoptAsMdiChild(ctx, w);
        // Closed with its close box or its own button; never minimised, always maximised.
        setControlBox(w, ControlBox::CloseOnly);
        ctx.forms.add(w);
        w->Form_Load();
        return w;
    });
    ctx.forms.registerFactory(QStringLiteral("frmStoriaMappa"), [&ctx]() -> QWidget* {
        // A dialog of its own over the main window, not one of its child windows.
        auto* w = new frmStoriaMappa(ctx, ctx.mainWindow);
        // Its parent is the main window, which would otherwise keep each closed dialog until the
        // program ends.
        w->setAttribute(Qt::WA_DeleteOnClose);
        ctx.forms.add(w);
        w->Form_Load();
        return w;
    });
}

}  // namespace velmaro
