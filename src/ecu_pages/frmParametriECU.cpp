/*
 * Shows an ECU's parameters in a frame of boxes and lists and sends the technician's changes back
 * through the parameter table. The constructor builds the controls; Form_Load then sets captions,
 * lists, the write lock and the values, and may start a delayed read. RefreshParam copies the
 * table's view into the controls with EventiAttivi off, so that filling them is not taken for a
 * choice. Lists and numeric boxes write at once, while text boxes just mark ParamModificato, which
 * cmdAgg_Click later walks. Layout runs in two steps: applyLayout sets tops and visibility, then
 * fitColumns sets widths and horizontal places from the current texts.
 */
#include "ecu_pages/frmParametriECU.h"

#include "core/AppContext.h"
#include "core/ChildWindow.h"
#include "core/LoginGate.h"
#include "core/MousePointer.h"
#include "ecu_link/EcuImage.h"
#include "ecu_link/ImageTransfer.h"
#include "main_window/MdiChild.h"
#include "main_window/ParameterPanel.h"
#include "platform/EventWait.h"
#include "platform/VbTimer.h"
#include "widgets/DarkBackdrop.h"
#include "widgets/NumEdit.h"

#include <algorithm>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <vector>

namespace velmaro {

using namespace param;

namespace {

int px(int twips) { return twipsToPixels(twips); }

void place(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(px(left), px(top), px(width), px(height));
}

// Changes the top alone: the horizontal place belongs to fitColumns, which in turn leaves the tops
// as they are.
void moveTop(QWidget* w, int top) { w->move(w->x(), px(top)); }

// Frame columns (twips): labels and boxes of column 1, 2 and 3.
constexpr int Col1Label = 120, Col1Box = 1320, Col2Label = 2400, Col2Box = 3900, Col2Unit = 4850;
constexpr int Col3Label = 5300, Col3Box = 6600;
// In twips, like the columns above. For text that may grow with the language these widths are
// minimums or first values, since fitColumns measures again.
constexpr int BoxW = 900, BoxH = 315, LabelW = 1450, ComboW = 1700;

// The design and compact tops of the controls that move in normal mode.
struct Posto {
    // The object name, looked up with findChild inside Frame1. The result is used without a null
    // test, so a name here must match a control that buildControls has already made.
    const char* control;
    int designTop;
    int compactTop;   // -1: hidden in normal mode
    int labelCompact; // top of its label in the compact layout
};
// One row for each control that applyLayout may move or hide. Names starting with "txt" go to
// column 2, the others to column 3. In normal mode the rows with -1 vanish and the rest close up:
// txtSoglia_cambio goes from 2040 to 360, where txtInj_stato stands in expert mode.
constexpr Posto kPosti[] = {
    {"txtInj_stato", 360, -1, 0},       {"txtEnablePre", 960, -1, 0},      {"txtSfasam", 1520, -1, 0},
    {"txtSoglia_cambio", 2040, 360, 420}, {"txtPrail_soglia", 2560, -1, 0}, {"txtT_out_cambio", 3080, 980, 1020},
    {"txtTrid_cambio", 3600, 1500, 1560}, {"txtOffsetPre", 4120, -1, 0},   {"CWCorDiretto", 240, -1, 0},
    {"cmbTipoComm", 960, 360, 420},     {"cmbTipoSensore", 1520, 960, 1020}, {"CWFattRPM", 1920, 1520, 1560},
    {"CheckInterpola", 2600, -1, 0},    {"cmbTipoPickup", 3080, -1, 0},    {"cmbTipoInj", 3600, 2560, 2600},
    {"cmbSogliaComp", 4120, 3045, 3120}, {"cmbGplMetano", 4650, 3530, 3570},
};

}  // namespace

// Builds the controls without showing any values; the factory in registerParamPage calls Form_Load
// for that.
frmParametriECU::frmParametriECU(AppContext& ctx, QWidget* parent) : MaximisedWindow(parent), ctx_(ctx), table_(ctx)
{
    setObjectName(QStringLiteral("frmParametriECU"));
    setWindowTitle(QStringLiteral("Gestione parametri"));
    buildControls();
}

// The order matters: controls get their object names first, then the placing loop and the text
// connections find them by name. Signals are connected last, so nothing set while building reaches
// a handler.
void frmParametriECU::buildControls()
{
    resize(px(12000), px(6600));
    // The design's dark picture behind the yellow texts.
    useDarkBackdrop(this);
    Frame1 = new QGroupBox(QStringLiteral("Valori"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setStyleSheet(QStringLiteral("QGroupBox { color: blue; }"));
    place(Frame1, 120, 120, 8400, 5300);

    auto label = [](QWidget* owner, const char* name, const QString& text) {
        auto* l = new QLabel(text, owner);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    // A maxChars of 0 leaves Qt's default length limit in place; the read-only boxes use it.
    auto box = [](QWidget* owner, const char* name, int maxChars) {
        auto* e = new QLineEdit(owner);
        e->setObjectName(QLatin1String(name));
        e->setAlignment(Qt::AlignCenter);
        if (maxChars > 0) e->setMaxLength(maxChars);
        return e;
    };
    auto combo = [this](const char* name) {
        auto* c = new QComboBox(Frame1);
        c->setObjectName(QLatin1String(name));
        // Its width follows its items (the language's texts), whenever they change.
        c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        return c;
    };

    // Column 1: the injector-group boxes, read-only.
    const int groupTops[8] = {360, 960, 1520, 2040, 2560, 3080, 3600, 4120};
    for (int i = 0; i < 8; ++i) {
        // The temporary byte array lives until the end of this statement, and box copies the name
        // into a QString before that, so the raw pointer does not outlive its data.
        txtGroup_inj[i] = box(Frame1, QStringLiteral("txtGroup_inj%1").arg(i).toLatin1().constData(), 0);
        txtGroup_inj[i]->setReadOnly(true);
        place(txtGroup_inj[i], Col1Box, groupTops[i], BoxW, BoxH);
        lblGroupInj[i] = label(Frame1, QStringLiteral("lblGroupInj_%1").arg(i).toLatin1().constData(),
                               QStringLiteral("Group_inj%1:").arg(i));
        // The label stands 60 twips below the top of its box, which brings its text level with the
        // text in the box. applyLayout uses the same offset for the design layout.
        place(lblGroupInj[i], Col1Label, groupTops[i] + 60, 1150, BoxH);
    }

    // Column 2: text boxes with their labels (and unit labels).
    txtInj_stato = box(Frame1, "txtInj_stato", 0);
    txtInj_stato->setReadOnly(true);
    txtEnablePre = box(Frame1, "txtEnablePre", 0);
    txtSfasam = box(Frame1, "txtSfasam", 3);
    txtSoglia_cambio = box(Frame1, "txtSoglia_cambio", 4);
    txtPrail_soglia = box(Frame1, "txtPrail_soglia", 3);
    txtT_out_cambio = box(Frame1, "txtT_out_cambio", 3);
    txtTrid_cambio = box(Frame1, "txtTrid_cambio", 3);
    txtOffsetPre = box(Frame1, "txtOffsetPre", 3);
    lblInjStato = label(Frame1, "lblInjStato", {});
    lblEnablePre = label(Frame1, "lblEnablePre", {});
    lblSfas = label(Frame1, "lblSfas", {});
    lblSogliaRPM = label(Frame1, "lblSogliaRPM", {});
    lblSogliaPrail = label(Frame1, "lblSogliaPrail", {});
    lblTOcambio = label(Frame1, "lblTOcambio", {});
    lblSogliaTrid = label(Frame1, "lblSogliaTrid", {});
    lblOffsetPre = label(Frame1, "lblOffsetPre", {});
    lblUnitaRPM = label(Frame1, "lblUnitaRPM", QStringLiteral("RPM"));
    lblUnitaS = label(Frame1, "lblUnitaS", QStringLiteral("s"));
    lblUnitaGradi = label(Frame1, "lblUnitaGradi", QString::fromUtf8("\u00B0C"));

    // Column 3: numeric boxes, combos, the interpolation box.
    CWCorDiretto = new NumEdit(Frame1);
    CWCorDiretto->setObjectName(QStringLiteral("CWCorDiretto"));
    CWCorDiretto->SetMinMax(-100, 400);
    CWFattRPM = new NumEdit(Frame1);
    CWFattRPM->setObjectName(QStringLiteral("CWFattRPM"));
    // A first range; Form_Load sets the maximum again once the ECU family is known.
    CWFattRPM->SetMinMax(1, 5);
    cmbTipoComm = combo("cmbTipoComm");
    cmbTipoSensore = combo("cmbTipoSensore");
    cmbTipoPickup = combo("cmbTipoPickup");
    cmbTipoInj = combo("cmbTipoInj");
    cmbSogliaComp = combo("cmbSogliaComp");
    cmbGplMetano = combo("cmbGplMetano");
    cmbGplMetano->setEnabled(false);  // locked: the fuel is not chosen here
    CheckInterpola = new QCheckBox(Frame1);
    CheckInterpola->setObjectName(QStringLiteral("CheckInterpola"));
    // The write is triggered from the mouse release caught in eventFilter, not from a toggle
    // signal, so setChecked in RefreshParam writes nothing.
    CheckInterpola->installEventFilter(this);
    lblCorDiretto = label(Frame1, "lblCorDiretto", {});
    lblTipoComm = label(Frame1, "lblTipoComm", {});
    lblTipoLev = label(Frame1, "lblTipoLev", {});
    lblFattRPM = label(Frame1, "lblFattRPM", {});
    lblTipoPickup = label(Frame1, "lblTipoPickup", {});
    lblTipoIniettori = label(Frame1, "lblTipoIniettori", {});
    lblSogliaCompar = label(Frame1, "lblSogliaCompar", {});
    lblGplMetano = label(Frame1, "lblGplMetano", {});

    // Six expert boxes with yellow labels, hidden at design (fitColumns places them).
    struct Fuori { QLineEdit** box; QLabel** label; const char* boxName; const char* labelName; int top; int chars; };
    // Holds the addresses of the member pointers, so that the loop below can create each pair and
    // store it in its member.
    const Fuori fuori[] = {
        {&txtTbenzMin, &lblTbenzMin, "txtTbenzMin", "lblTbenzMin", 2985, 4},
        {&txtDeltaTar, &lblDeltaTar, "txtDeltaTar", "lblDeltaTar", 3345, 4},
        {&txtRPMMin, &lblRPMMin, "txtRPMMin", "lblRPMMin", 3705, 4},
        {&txtMapMin, &lblMapMin, "txtMapMin", "lblMapMin", 4065, 3},
        {&txtDPTar, &lblDPTar, "txtDPTar", "lblDPTar", 4425, 3},
        {&txtKappa, &lblKappa, "txtKappa", "lblKappa", 4785, 5},
    };
    for (const Fuori& f : fuori) {
        *f.box = box(this, f.boxName, f.chars);
        place(*f.box, 9960, f.top, BoxW, BoxH);
        *f.label = label(this, f.labelName, {});
        (*f.label)->setStyleSheet(QStringLiteral("color: yellow; font-weight: bold; background: transparent;"));
        place(*f.label, 8625, f.top, 1300, BoxH);
        (*f.box)->hide();
        (*f.label)->hide();
    }

    auto button = [this](const char* name, const QString& text, int top, int height) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        place(b, 8640, top, 2400, height);
        return b;
    };
    cmdLeggi = button("cmdLeggi", QStringLiteral("&Leggi parametri"), 1080, 495);
    cmdAgg = button("cmdAgg", QStringLiteral("&Salva parametri"), 1680, 495);
    cmdAbilita = button("cmdAbilita", QStringLiteral("&Abilita scrittura su ECU"), 2280, 495);
    // Stays hidden until setWritesLocked shows it for a locked page.
    cmdAbilita->hide();
    cmdChiudi = button("cmdChiudi", QStringLiteral("&Chiudi"), 5475, 735);

    // Created stopped, with an interval of 800; Form_Load starts it when the parameters must be
    // read again.
    TimerRitardo = new VbTimer(this, 800, false);
    TimerRitardo->setObjectName(QStringLiteral("TimerRitardo"));

    // Design places: every control at its design top.
    for (const Posto& p : kPosti) {
        QWidget* w = Frame1->findChild<QWidget*>(QLatin1String(p.control));
        const bool column2 = QByteArray(p.control).startsWith("txt");
        const int left = column2 ? Col2Box : Col3Box;
        const int width = column2 ? BoxW : ComboW;
        // Lists and numeric boxes are 60 twips taller than text boxes, 375 against 315; the tick
        // box gets 400.
        place(w, left, p.designTop, width, w == CheckInterpola ? 400 : BoxH + (column2 ? 0 : 60));
    }
    // Comes after the buttons are made, because it ends in fitColumns, which places them too.
    applyLayout();

    // Events.
    connect(cmdLeggi, &QPushButton::clicked, this, &frmParametriECU::cmdLeggi_Click);
    connect(cmdAgg, &QPushButton::clicked, this, &frmParametriECU::cmdAgg_Click);
    connect(cmdChiudi, &QPushButton::clicked, this, &frmParametriECU::cmdChiudi_Click);
    connect(cmdAbilita, &QPushButton::clicked, this, &frmParametriECU::cmdAbilita_Click);
    connect(TimerRitardo, &VbTimer::Timer, this, &frmParametriECU::TimerRitardo_Timer);
    // Qt emits activated for a choice by the user, not for setCurrentIndex, so filling a list does
    // not by itself start a write.
    connect(cmbTipoComm, &QComboBox::activated, this, &frmParametriECU::cmbTipoComm_Click);
    connect(cmbTipoSensore, &QComboBox::activated, this, &frmParametriECU::cmbTipoSensore_Click);
    connect(cmbTipoPickup, &QComboBox::activated, this, &frmParametriECU::cmbTipoPickup_Click);
    connect(cmbSogliaComp, &QComboBox::activated, this, &frmParametriECU::cmbSogliaComp_Click);
    connect(cmbTipoInj, &QComboBox::activated, this, &frmParametriECU::cmbTipoInj_Click);
    connect(cmbGplMetano, &QComboBox::activated, this, &frmParametriECU::cmbGplMetano_Click);
    connect(CWFattRPM, &NumEdit::ValoreCambiato, this, &frmParametriECU::CWFattRPM_ValueChanged);
    connect(CWCorDiretto, &NumEdit::ValoreCambiato, this, &frmParametriECU::CWCorDiretto_ValueChanged);

    // A text change marks its parameter, whoever made it.
    for (const VoceTesto& v : vociTesto()) {
        auto* e = findChild<QLineEdit*>(QLatin1String(v.control));
        // Skips entries whose control is not a line edit, and the injector state, which is
        // read-only and so has nothing to save.
        if (!e || e == txtInj_stato) continue;
        // Marks count from 1 and table entries from 0: entry 0 sets mark 1. casellaDi turns the
        // number back.
        const int n = v.entry + 1;
        // textChanged also fires for setText, so RefreshParam has to clear the marks after filling
        // the boxes.
        connect(e, &QLineEdit::textChanged, this, [this, n] { ParamModificato[n] = true; });
    }
}

// The labels of column 2 stand left of their boxes, those of column 3 likewise.
void frmParametriECU::applyLayout()
{
    // Expert mode uses the design tops and shows the whole table; normal mode uses the compact
    // tops. For txtSoglia_cambio that gives box 2040 and label 2100 in expert mode, box 360 and
    // label 420 in normal mode.
    const bool esperto = ctx_.state.ModoSuperUser;
    struct Etichetta { const char* control; QLabel* label; QLabel* unit; };
    const Etichetta etichette[] = {
        {"txtInj_stato", lblInjStato, nullptr},       {"txtEnablePre", lblEnablePre, nullptr},
        {"txtSfasam", lblSfas, nullptr},              {"txtSoglia_cambio", lblSogliaRPM, lblUnitaRPM},
        {"txtPrail_soglia", lblSogliaPrail, nullptr}, {"txtT_out_cambio", lblTOcambio, lblUnitaS},
        {"txtTrid_cambio", lblSogliaTrid, lblUnitaGradi}, {"txtOffsetPre", lblOffsetPre, nullptr},
        {"CWCorDiretto", lblCorDiretto, nullptr},     {"cmbTipoComm", lblTipoComm, nullptr},
        {"cmbTipoSensore", lblTipoLev, nullptr},      {"CWFattRPM", lblFattRPM, nullptr},
        {"CheckInterpola", nullptr, nullptr},         {"cmbTipoPickup", lblTipoPickup, nullptr},
        {"cmbTipoInj", lblTipoIniettori, nullptr},    {"cmbSogliaComp", lblSogliaCompar, nullptr},
        {"cmbGplMetano", lblGplMetano, nullptr},
    };
    for (const Posto& p : kPosti) {
        QWidget* w = Frame1->findChild<QWidget*>(QLatin1String(p.control));
        const Etichetta* e = nullptr;
        // Finds the label and unit that go with the control. qstrcmp compares the characters,
        // since equal literals need not share an address.
        for (const Etichetta& x : etichette)
            if (qstrcmp(x.control, p.control) == 0) e = &x;
        const bool column2 = QByteArray(p.control).startsWith("txt");
        const bool shown = esperto || p.compactTop >= 0;
        // A control hidden in normal mode keeps its design top, so the -1 marker is never used as
        // a coordinate.
        const int top = esperto || p.compactTop < 0 ? p.designTop : p.compactTop;
        const int labelTop = esperto || p.compactTop < 0 ? p.designTop + 60 : p.labelCompact;
        moveTop(w, top);
        w->setVisible(shown);
        // CheckInterpola has a row without a label, because its text belongs to the tick box
        // itself.
        if (e && e->label) {
            place(e->label, column2 ? Col2Label : Col3Label, labelTop, LabelW, BoxH);
            e->label->setVisible(shown);
        }
        // The unit shares the label's top and visibility, so it disappears together with its box.
        if (e && e->unit) {
            place(e->unit, Col2Unit, labelTop, 500, BoxH);
            e->unit->setVisible(shown);
        }
    }
    // These boxes stand outside Frame1 and are not in kPosti, so their visibility is set here.
    for (QLineEdit* b : {txtTbenzMin, txtDeltaTar, txtRPMMin, txtMapMin, txtDPTar, txtKappa}) b->setVisible(esperto);
    for (QLabel* l : {lblTbenzMin, lblDeltaTar, lblRPMMin, lblMapMin, lblDPTar, lblKappa}) l->setVisible(esperto);
    // Must come last: it keeps the tops set above and works out the horizontal places and the
    // minimum size from them and from the mode.
    fitColumns();
}

// Lays the columns out from left to right, each starting where the widest content of the one
// before ends. It relies on size hints, so it has to run again after captions or list items
// change; Form_Load and RefreshParam do so.
void frmParametriECU::fitColumns()
{
    constexpr int gap = 6;     // between a label and its box
    constexpr int spacing = 14; // between columns
    using Controls = std::vector<QWidget*>;
    // Gives the largest size hint, but not less than the given minimum: hints of 80 and 130 with a
    // minimum of 97 give 130. Hidden controls count as well, so hiding one does not shift the
    // columns.
    auto widest = [](const Controls& ws, int least) {
        int w = least;
        for (QWidget* x : ws) w = std::max(w, x->sizeHint().width());
        return w;
    };
    // Sets left edge and width, and keeps the top and height given by applyLayout.
    auto setX = [](QWidget* w, int x, int width) { w->setGeometry(x, w->y(), width, w->height()); };

    // Column 1: the injector groups.
    int x = px(Col1Label);
    const int w1 = widest(Controls(lblGroupInj.begin(), lblGroupInj.end()), px(1150));
    for (int i = 0; i < 8; ++i) {
        setX(lblGroupInj[i], x, w1);
        setX(txtGroup_inj[i], x + w1 + gap, px(BoxW));
    }
    // Moves x past label, gap, box and column spacing, to the left edge of column 2.
    x += w1 + gap + px(BoxW) + spacing;

    // Column 2: labels, boxes, units.
    const Controls labels2{lblInjStato, lblEnablePre, lblSfas, lblSogliaRPM,
                                                  lblSogliaPrail, lblTOcambio, lblSogliaTrid, lblOffsetPre};
    const Controls boxes2{txtInj_stato, txtEnablePre, txtSfasam, txtSoglia_cambio,
                                                 txtPrail_soglia, txtT_out_cambio, txtTrid_cambio, txtOffsetPre};
    const int w2 = widest(labels2, px(LabelW));
    for (QWidget* l : labels2) setX(l, x, w2);
    for (QWidget* b : boxes2) setX(b, x + w2 + gap, px(BoxW));
    // The unit starts 4 pixels after the box, closer than the gap between a label and its box.
    const int unitX = x + w2 + gap + px(BoxW) + 4;
    const int wu = widest({lblUnitaRPM, lblUnitaS, lblUnitaGradi}, 0);
    for (QWidget* u : {lblUnitaRPM, lblUnitaS, lblUnitaGradi}) setX(u, unitX, wu);
    x = unitX + wu + spacing;

    // Column 3: labels, then the combos and numeric boxes, all as wide as the widest need.
    const Controls labels3{lblCorDiretto, lblTipoComm,      lblTipoLev,      lblFattRPM,
                                                  lblTipoPickup, lblTipoIniettori, lblSogliaCompar, lblGplMetano};
    const Controls controls3{CWCorDiretto, cmbTipoComm,   cmbTipoSensore, CWFattRPM,
                                                    cmbTipoPickup, cmbTipoInj,   cmbSogliaComp,  cmbGplMetano};
    const int w3 = widest(labels3, 0);
    const int wc = widest(controls3, px(ComboW));
    for (QWidget* l : labels3) setX(l, x, w3);
    for (QWidget* c : controls3) setX(c, x + w3 + gap, wc);
    // The interpolation box has no label of its own: its text is beside its tick.
    setX(CheckInterpola, x, std::max(w3 + gap + wc, CheckInterpola->sizeHint().width()));
    // Advances by the wider of the label-and-control pair and the tick box. With w3 = 100, gap =
    // 6, wc = 120 and a tick box of 250, the last term is max(120, 144) = 144, and x moves by 100
    // + 6 + 144 = 250.
    x += w3 + gap + std::max(wc, CheckInterpola->sizeHint().width() - w3 - gap);
    // Leaves the same margin on the right as before column 1. The height stays, so the rows below
    // keep their distance from the frame.
    Frame1->resize(x + px(Col1Label), Frame1->height());

    // Under the frame (beside it the page would be wider than a laptop's work area): the
    // buttons in a row, "Chiudi" at the frame's right end, then the expert boxes with their
    // labels in two columns.
    const int left = Frame1->x();
    const int buttonsTop = Frame1->y() + Frame1->height() + px(120);
    const int buttonH = px(495);
    int bx = left;
    // cmdAbilita gets its place in the row even while hidden, so unlocking or locking the page
    // needs no new layout.
    for (QPushButton* b : {cmdLeggi, cmdAgg, cmdAbilita}) {
        const int w = widest({b}, px(1800));
        b->setGeometry(bx, buttonsTop, w, buttonH);
        bx += w + gap;
    }
    const int wq = widest({cmdChiudi}, px(1800));
    // Right-aligned with the frame, but not left of bx: with long captions in a narrow frame the
    // button moves right instead of covering its neighbours.
    cmdChiudi->setGeometry(std::max(bx, left + Frame1->width() - wq), buttonsTop, wq, buttonH);
    const Controls expertLabels{lblTbenzMin, lblDeltaTar, lblRPMMin, lblMapMin, lblDPTar, lblKappa};
    QLineEdit* const expertBoxes[] = {txtTbenzMin, txtDeltaTar, txtRPMMin, txtMapMin, txtDPTar, txtKappa};
    const int we = widest(expertLabels, px(1300));
    const int expertTop = buttonsTop + buttonH + px(180);
    for (int i = 0; i < 6; ++i) {
        // Fills the first column from top to bottom, then the second: i = 4 gives column 1, row 1,
        // which is lblDPTar with txtDPTar. The label and box lists must therefore keep the same
        // order.
        const int x = left + (i / 3) * (we + gap + px(BoxW) + spacing * 2);
        const int y = expertTop + (i % 3) * px(360);
        expertLabels[static_cast<std::size_t>(i)]->setGeometry(x, y, we, px(BoxH));
        expertBoxes[i]->setGeometry(x + we + gap, y, px(BoxW), px(BoxH));
    }
    // A work area narrower than the page scrolls it rather than cut its right side off.
    setMinimumSize(std::max(Frame1->x() + Frame1->width(), cmdChiudi->x() + cmdChiudi->width()) + px(120),
                   (ctx_.state.ModoSuperUser ? expertTop + 3 * px(360) : buttonsTop + buttonH) + px(120));
}

// Sets texts but moves nothing; the caller has to run fitColumns afterwards, because longer
// captions change the widths.
void frmParametriECU::setCaptions()
{
    const QString w = QStringLiteral("frmParametriECU");
    setWindowTitle(ctx_.caption("frmParametriECU"));
    cmdAbilita->setText(ctx_.caption("frmParametriECU", "cmdAbilita"));
    Frame1->setTitle(ctx_.caption("frmParametriECU", "Frame1"));
    cmdAgg->setText(ctx_.caption("frmParametriECU", "cmdAgg"));
    cmdLeggi->setText(ctx_.caption("frmParametriECU", "cmdLeggi"));
    cmdChiudi->setText(ctx_.caption("frmParametriECU", "cmdChiudi"));
    for (int i = 0; i < 8; ++i)
        // language-keys: frmParametriECUlblGroupInj{0..7}
        lblGroupInj[i]->setText(ctx_.caption(w, QStringLiteral("lblGroupInj%1").arg(i)));
    // Here the language key equals the name of the label. Labels whose key differs, or comes from
    // another page, are set one by one after the loop.
    const std::pair<QLabel*, const char*> labels[] = {
        {lblTipoComm, "lblTipoComm"},   {lblTipoLev, "lblTipoLev"},       {lblEnablePre, "lblEnablePre"},
        {lblFattRPM, "lblFattRPM"},     {lblTOcambio, "lblTOcambio"},     {lblSogliaTrid, "lblSogliaTrid"},
        {lblSogliaRPM, "lblSogliaRPM"}, {lblCorDiretto, "lblCorDiretto"}, {lblSfas, "lblSfas"},
        {lblSogliaPrail, "lblSogliaPrail"}, {lblOffsetPre, "lblOffsetPre"}, {lblTbenzMin, "lblTbenzMin"},
        {lblDeltaTar, "lblDeltaTar"},   {lblTipoPickup, "lblTipoPickup"}, {lblSogliaCompar, "lblSogliaCompar"},
        {lblTipoIniettori, "lblTipoIniettori"}, {lblRPMMin, "lblRPMMin"}, {lblMapMin, "lblMapMin"},
        {lblDPTar, "lblDPTar"},         {lblKappa, "lblKappa"},
    };
    for (const auto& [l, key] : labels)
        // language-keys: frmParametriECUlbl{TipoComm,TipoLev,EnablePre,FattRPM,TOcambio,SogliaTrid,SogliaRPM,CorDiretto,Sfas,SogliaPrail,OffsetPre,TbenzMin,DeltaTar,TipoPickup,SogliaCompar,TipoIniettori,RPMMin,MapMin,DPTar,Kappa}
        l->setText(ctx_.caption(w, QLatin1String(key)));
    lblInjStato->setText(ctx_.caption("frmParametriECU", "lblInjstato"));
    CheckInterpola->setText(ctx_.caption("frmParametriECU", "lblInterpola"));
    // This caption is stored under the keys of another page, frmParametri.
    lblGplMetano->setText(ctx_.caption("frmParametri", "lblGplMetano"));
    txtInj_stato->setToolTip(ctx_.caption("frmParametriECU", "ToolTipStatoInj"));
}

// The order of the items is part of the data: the handlers turn the chosen index into the value to
// write, so moving an item changes what goes to the ECU.
void frmParametriECU::fillLists()
{
    const QString w = QStringLiteral("frmParametriECU");
    auto fill = [&](QComboBox* c, const QStringList& keys) {
        // Without clearing, a second fill would append the items again and the indices would no
        // longer match the values.
        c->clear();
        for (const QString& k : keys)
            // language-keys: (the item keys listed below)
            c->addItem(ctx_.caption(w, k));
    };
    // language-keys: frmParametriECU{Decelerazione,Accelerazione,Diretta}
    fill(cmbTipoComm, chiaviTipoCambio());
    // language-keys: frmParametriECU{ResistivoAscatti,MassaRiserva,Resistivo0-90,Resistivo90-0,Resistivo0-95,Ottico}
    fill(cmbTipoSensore, {"ResistivoAscatti", "MassaRiserva", "Resistivo0-90", "Resistivo90-0", "Resistivo0-95", "Ottico"});
    // language-keys: frmParametriECUcmbTipoPickup{1..3}
    fill(cmbTipoPickup, {"cmbTipoPickup1", "cmbTipoPickup2", "cmbTipoPickup3"});
    // Kept apart from the other lists because RefreshParam rebuilds this one when the software
    // family changes.
    fillInjectorList();
    // language-keys: frmParametriECUcmbSogliaComp{1..5}
    fill(cmbSogliaComp, {"cmbSogliaComp1", "cmbSogliaComp2", "cmbSogliaComp3", "cmbSogliaComp4", "cmbSogliaComp5"});
    // language-keys: frmParametriECUcmbGplMetano{1,2}
    fill(cmbGplMetano, {"cmbGplMetano1", "cmbGplMetano2"});
}

void frmParametriECU::fillInjectorList()
{
    // Remembers the family the list was built for. RefreshParam compares it with the current one,
    // and cmbTipoInj_Click needs it to turn an index back into a type.
    listaTipiNuova_ = table_.nuovoSoftware();
    cmbTipoInj->clear();
    for (int type : tipiIniettoreInLista(listaTipiNuova_, ctx_.state.ModoSuperUser))
        // language-keys: frmParametriECUcmbTipoInj{1..5}
        cmbTipoInj->addItem(ctx_.caption(QStringLiteral("frmParametriECU"), chiaveTipoIniettore(type)));
}

// Captions and lists come before the final fitColumns, which measures them. The lock and the range
// of CWFattRPM follow, then RefreshParam fills in the values and turns the events on.
void frmParametriECU::Form_Load()
{
    EventiAttivi = false;
    if (QScreen* s = screen()) move((s->geometry().width() - width()) / 2, (s->geometry().height() - height()) / 2);
    setCaptions();
    applyLayout();
    fillLists();
    // applyLayout has already fitted the columns once, but with the lists still empty; the new
    // items can make column 3 wider.
    fitColumns();
    // Must follow applyLayout, which makes this list visible in both modes.
    if (!ctx_.state.GplMetanoAbilitato) {
        cmbGplMetano->hide();
        lblGplMetano->hide();
    }
    setWritesLocked(ScrittureProtette(ctx_));
    // Set before RefreshParam puts the value in, so that the value meets the range of the
    // connected ECU family.
    CWFattRPM->setMaximum(famiglia4Cilindri(ctx_.state.TipoECU) ? passoMassimoFattoreRpm(40) : passoMassimoFattoreRpm(80));
    RefreshParam();
    // When a new read is needed, the flag is cleared so that the delayed read asks first;
    // TimerRitardo_Timer sets it afterwards. Otherwise it is set at once, and the read button
    // works without a question.
    if (ctx_.state.RiletturaNecessaria) {
        ctx_.state.LetturaSenzaConferma = false;
        TimerRitardo->setEnabled(true);
    } else {
        ctx_.state.LetturaSenzaConferma = true;
    }
    update();
}

// Locks (or unlocks) every control that writes to the ECU; while locked the login
// button is shown so the technician can unlock through the gate.
void frmParametriECU::setWritesLocked(bool locked)
{
    // Kept as a flag too, because the save, the tick box handler and the closing question test it
    // themselves.
    scrittureBloccate_ = locked;
    // The text boxes are not in this list: they can be edited while locked, but cmdAgg_Click
    // refuses to save them. cmbGplMetano is left out as well, so unlocking does not enable it.
    for (QWidget* w : std::initializer_list<QWidget*>{cmdAgg, cmbTipoComm, cmbTipoSensore, CWFattRPM, cmbTipoInj,
                                                       cmbSogliaComp, cmbTipoPickup, CWCorDiretto, CheckInterpola})
        w->setEnabled(!locked);
    cmdAbilita->setVisible(locked);
    cmdAbilita->setEnabled(locked);
}

// Takes a parameter number counted from 1 and returns its text box, or null when the entry has no
// text control.
QLineEdit* frmParametriECU::casellaDi(int n) const
{
    const VoceTesto* v = vocePerEntry(n - 1);
    return v ? findChild<QLineEdit*>(QLatin1String(v->control)) : nullptr;
}

void frmParametriECU::mostraInPrincipale(int entry) const
{
    showParametersOnPanel(ctx_, ctx_.mainWindow, entry);
}

void frmParametriECU::segnalaErroreSeriale() const { segnalaNonScritto(ctx_); }

void frmParametriECU::segnala(EsitoScrittura esito) const
{
    // A value that went only into the image (the link known to be down) did not reach the
    // ECU either: the technician is told so, as for a write the ECU did not acknowledge.
    segnalaSeNonScritto(ctx_, esito);
}

void frmParametriECU::RefreshParam()
{
    const BusyWindow busy(this, cmdChiudi);
    // Off while values are put in, so that a numeric box reporting a change here does not write it
    // back to the ECU.
    EventiAttivi = false;
    // The ECU's software family changed since the list was built (the page was opened
    // before the ECU answered, or the ECU was given new software): the list of the family
    // the version word says now, built while the events are off.
    if (table_.nuovoSoftware() != listaTipiNuova_) {
        fillInjectorList();
        fitColumns();
    }
    // Asked for after the list is up to date, because the injector index in the view refers to the
    // list built for listaTipiNuova_.
    const VistaParametri v = table_.vista(listaTipiNuova_);

    // A name without a matching line edit is skipped.
    for (const auto& [name, text] : v.testi)
        if (QLineEdit* e = findChild<QLineEdit*>(name)) e->setText(text);
    // Without a value the box keeps what it shows; the next line can then empty its text without
    // setting a number.
    if (v.passoFattoreRpm) CWFattRPM->setValue(*v.passoFattoreRpm);
    if (v.fattoreRpmVuoto) CWFattRPM->editor()->clear();
    CWCorDiretto->setValue(v.corDiretto);

    // An empty selection leaves the list on its current item.
    auto select = [](QComboBox* c, const Selezione& s) {
        if (s) c->setCurrentIndex(*s);
        return s.has_value();
    };
    select(cmbTipoComm, v.tipoComm);
    select(cmbTipoSensore, v.tipoSensore);
    // Has three states: without a value the visibility from applyLayout stands; otherwise the list
    // and its label are hidden or shown together.
    if (v.pickupNascosto) {
        cmbTipoPickup->setVisible(!*v.pickupNascosto);
        lblTipoPickup->setVisible(!*v.pickupNascosto);
    }
    select(cmbTipoPickup, v.tipoPickup);
    select(cmbSogliaComp, v.sogliaComp);
    cmbTipoInj->setCurrentIndex(v.tipoInj);
    CheckInterpola->setChecked(v.interpola);
    select(cmbGplMetano, v.gplMetano);

    // The main window's panel shows what the ECU holds: the image's values once they came
    // from the ECU (a whole read, or a download that wrote them all), not those of an image
    // loaded from a file, not read yet, or only partly written.
    if (ctx_.state.ParametriDallaEcu) mostraInPrincipale();

    // What the refresh put in the boxes is no edit of the technician's.
    ParamModificato.fill(false);
    // Turned on last, once the controls are filled and the marks cleared.
    EventiAttivi = true;
}

void frmParametriECU::cmbTipoComm_Click()
{
    const BusyWindow busy(this, cmdChiudi);
    if (!EventiAttivi) return;
    const ScreenHourglass c;
    const int i = cmbTipoComm->currentIndex();
    // The index itself is the value here: the first item writes 0 to entry 9. The panel is updated
    // just when the write succeeded, so it does not show a value the ECU lacks.
    const EsitoScrittura esito = table_.scrivi(9, i);
    if (esito == EsitoScrittura::Scritto) mostraInPrincipale(9);
    segnala(esito);
}

void frmParametriECU::cmbTipoSensore_Click()
{
    const BusyWindow busy(this, cmdChiudi);
    if (!EventiAttivi) return;
    const ScreenHourglass c;
    // This entry counts from 1, unlike the previous one: the first item writes 1 and the sixth
    // writes 6.
    segnala(table_.scrivi(10, cmbTipoSensore->currentIndex() + 1));
}

void frmParametriECU::cmbTipoPickup_Click()
{
    const BusyWindow busy(this, cmdChiudi);
    if (!EventiAttivi) return;
    const ScreenHourglass c;
    segnala(table_.scrivi(24, cmbTipoPickup->currentIndex()));
}

void frmParametriECU::cmbSogliaComp_Click()
{
    const BusyWindow busy(this, cmdChiudi);
    if (!EventiAttivi) return;
    const ScreenHourglass c;
    const std::array<std::int16_t, 5> soglie{ctx_.state.SogliaComparatore1, ctx_.state.SogliaComparatore2,
                                             ctx_.state.SogliaComparatore3, ctx_.state.SogliaComparatore4,
                                             ctx_.state.SogliaComparatore5};
    const int i = cmbSogliaComp->currentIndex();
    // The entry holds the threshold, not its position: index 2 writes SogliaComparatore3. An index
    // outside 0 to 4 repeats the value already in the image.
    const std::int32_t value = i >= 0 && i <= 4 ? soglie[i] : ctx_.image->ParamValori[25];
    segnala(table_.scrivi(25, value));
}

void frmParametriECU::cmbTipoInj_Click()
{
    const BusyWindow busy(this, cmdChiudi);
    if (!EventiAttivi) return;
    const ScreenHourglass c;
    // The list depends on software family and expert mode, so the same index can mean different
    // types. The conversion uses the family stored when the list was built, not the one the ECU
    // reports now.
    const std::int32_t value =
        valoreTipoIniettore(cmbTipoInj->currentIndex(), listaTipiNuova_, ctx_.state.ModoSuperUser);
    // Each command that fails its attempts is reported before the next one goes out.
    const EsitoTipoIniettore r = table_.scriviTipoIniettore(value, [this](int) { segnalaErroreSeriale(); });
    if (r.scrittura == EsitoScrittura::Scritto) mostraInPrincipale(26);
    segnala(r.scrittura);
}

void frmParametriECU::cmbGplMetano_Click()
{
    const BusyWindow busy(this, cmdChiudi);
    if (!EventiAttivi) return;
    const ScreenHourglass c;
    segnala(table_.scrivi(38, valoreGplMetano(cmbGplMetano->currentIndex())));
}

void frmParametriECU::CWFattRPM_ValueChanged()
{
    const BusyWindow busy(this, cmdChiudi);
    if (!EventiAttivi) return;
    // An empty result means there is no write outcome to report, so nothing is shown.
    if (const auto r = table_.scriviFattoreRpm(static_cast<int>(CWFattRPM->Value()))) segnala(*r);
}

void frmParametriECU::CWCorDiretto_ValueChanged()
{
    const BusyWindow busy(this, cmdChiudi);
    if (!EventiAttivi) return;
    segnala(table_.scriviCorDiretto(CWCorDiretto->Value()));
}

void frmParametriECU::CheckInterpola_MouseUp()
{
    const BusyWindow busy(this, cmdChiudi);
    // Tests the lock and not EventiAttivi, since this is reached from a mouse release and not from
    // filling the page.
    if (scrittureBloccate_) return;
    const ScreenHourglass c;
    segnala(table_.scrivi(29, valoreInterpola(CheckInterpola->isChecked()), true));
}

// Handles the release in place of the normal delivery, so that the write sees the new tick. The
// event is passed on through QObject because the widget class declares its event method protected.
bool frmParametriECU::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == CheckInterpola && event->type() == QEvent::MouseButtonRelease && CheckInterpola->isEnabled()) {
        const auto* me = static_cast<QMouseEvent*>(event);
        // Pressing on the box and releasing outside it leaves the tick alone, so nothing is
        // written then.
        const bool over = CheckInterpola->rect().contains(me->position().toPoint());
        // The box takes the release first (a left click toggles it), then the state it
        // shows is written.
        static_cast<QObject*>(CheckInterpola)->event(event);
        if (over) CheckInterpola_MouseUp();
        // The box has already had this event; passing it on again would deliver the release twice.
        return true;
    }
    return MaximisedWindow::eventFilter(watched, event);
}

// Saves the marked parameters one after the other. A rejected or failed one does not stop those
// after it.
void frmParametriECU::cmdAgg_Click()
{
    const BusyWindow busy(this, cmdChiudi);
    if (scrittureBloccate_) return;
    bool fallito = false;
    // Numbers 1 to 39 stand for entries 0 to 38; element 0 of the marks is not used.
    for (int n = 1; n <= 39; ++n) {
        if (!ParamModificato[n]) continue;
        QLineEdit* box = casellaDi(n);
        EsitoSalvataggio esito;
        {
            // The inner block ends the hourglass before a message box can open.
            const ScreenHourglass c;
            esito = table_.SalvaParametro(n, box ? box->text() : QString());
        }
        // A rejected value is reported at once, whereas failed writes are collected in fallito and
        // give one message after the loop.
        if (esito == EsitoSalvataggio::Rifiutato)
            ctx_.showMessage(QStringLiteral("MESS_ERR_VAL"), vbOKOnly | vbExclamation, QStringLiteral("INT_ERR_VAL"));
        else if (esito == EsitoSalvataggio::Fallito || esito == EsitoSalvataggio::SoloImmagine)
            fallito = true;  // not in the ECU: the link is down, or the ECU did not acknowledge
        else if (esito == EsitoSalvataggio::Scritto)
            mostraInPrincipale(n - 1);
    }
    // Clears the marks whatever the outcome, so a later save takes up a parameter again only after
    // its text has changed.
    ParamModificato.fill(false);
    if (fallito) segnalaErroreSeriale();
}

// Reads the ECU into the image, asking first unless LetturaSenzaConferma is set. Without a link or
// an image nothing is read, and a refusal leaves things as they are.
void frmParametriECU::cmdLeggi_Click()
{
    const BusyWindow busy(this, cmdChiudi);
    EventiAttivi = false;
    if (ctx_.state.LetturaSenzaConferma) {
        if (ctx_.link && ctx_.image) ImageTransfer(ctx_).ChiediCaricaDatiECU(true);
    } else if (ctx_.showMessage(QStringLiteral("MESS_LOADPARAM"), vbYesNo | vbQuestion) == vbYes) {
        if (ctx_.link && ctx_.image) ImageTransfer(ctx_).ChiediCaricaDatiECU(false);
    }
    // Reached on each path, including a refused question, so the handlers do not stay switched
    // off.
    EventiAttivi = true;
}

void frmParametriECU::TimerRitardo_Timer()
{
    // Stopped first, because the question and the read that follow may process events, and the
    // timer could otherwise fire again in the middle of them.
    TimerRitardo->setEnabled(false);
    cmdLeggi_Click();
    // Set after the read, not before, so that this first read still asks; later ones from the
    // button do not.
    ctx_.state.LetturaSenzaConferma = true;
}

void frmParametriECU::cmdChiudi_Click()
{
    // Starts at element 1, as the marks count from 1.
    const bool marcati = std::any_of(ParamModificato.begin() + 1, ParamModificato.end(), [](bool b) { return b; });
    // While writes are locked nothing could be saved, so nothing is asked.
    if (marcati && !scrittureBloccate_ &&
        ctx_.showMessage(QStringLiteral("MESS_SALVAREPARAMETRI"), vbYesNo | vbQuestion) == vbYes)
        cmdAgg_Click();
    // The page closes whether the technician accepted or declined; declined edits are dropped with
    // it.
    unloadWindow(this);
}

void frmParametriECU::cmdAbilita_Click()
{
    // The page may be destroyed while the login is open. The guarded pointer then becomes null and
    // the lock is not touched.
    QPointer<frmParametriECU> self(this);
    const bool granted = RichiediAbilitazione(ctx_);
    if (self && granted) setWritesLocked(false);
}

void registerParamPage(AppContext& ctx)
{
    // The factory keeps a reference to the context, so the context must outlive the registration.
    // A new page is built, adopted and loaded on each call.
    ctx.forms.registerFactory(QStringLiteral("frmParametriECU"), [&ctx]() -> QWidget* {
        auto* page = new frmParametriECU(ctx);
        // No control box: the page closes with its own button (or with the main window).
        adoptAsMdiChildWithoutControlBox(ctx, page);
        page->Form_Load();
        return page;
    });
}

}  // namespace velmaro
