/*
 * Runs a maximised window in which a grid of cells, headed by Map and RPM levels, is filled by
 * sampling, corrected by hand and applied. Controls are built first, then a small view class over
 * them, the engine that draws through that view, and a polling helper; the load comes last because
 * it uses them all. Clicks go either to the engine or to handlers here that edit headers and cells
 * or switch fuel. Two timers watch the fuel change and the reducer temperature. Unload takes
 * effect once, whether it comes from a close or from destruction.
 */
#include "calibration/frmTaraturaAvanzata.h"

#include "core/AppContext.h"
#include "core/GeneralFunction.h"
#include "core/MousePointer.h"
#include "ecu_link/ConnSeriale.h"
#include "ecu_link/EcuImage.h"
#include "ecu_link/ImageTransfer.h"
#include "main_window/MdiChild.h"
#include "maps/MapMath.h"
#include "maps/PollingPause.h"
#include "platform/EventWait.h"
#include "platform/VbRound.h"
#include "platform/VbTimer.h"
#include "widgets/FitToText.h"
#include "widgets/FlexGrid.h"
#include "widgets/Led.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <cmath>

namespace velmaro {

namespace {
// These are positions in the image's SensValori array, not ECU cells; the ECU cells read directly
// are 423 and 399, named below.
constexpr int kEntryTrid = 1, kEntryStatus = 10;  // SensValori
constexpr int kEntrySogliaRid = 31;               // ParamValori: cell 423, 2 bytes
// Mask tested on the status entry: a status of 5 gives 5 & 4 = 4 and counts as gas, while a status
// of 3 gives 0 and counts as petrol.
constexpr std::int32_t kBitGas = 4;
constexpr int kCellaSogliaRid = 423, kCellaUnitaTbenz = 399;
constexpr int kComandoPresenza = 2, kComandoBenzina = 12, kComandoGas = 13;
// Counted in ticks of TimerAttesaCommutazione, whose interval is 1000 ms, so a fuel switch is
// awaited for about six seconds.
constexpr int kTickAttesaMassimi = 6;

// VbColor keeps red in the lowest byte, then green, then blue: 0xC000 is a green of 192, while the
// plain 192 below is a red of the same strength.
constexpr VbColor kColoreGas = 0xC000;
constexpr VbColor kColoreBenzina = 192;
constexpr VbColor kColoreGrigliaDisabilitata = 0xE0E0E0;
// 0x40C0 splits into red 0xC0 and green 0x40, an orange distinct from the pure red of the fuel
// lamps. The cell pictures and the legend both use this pair, so a change here keeps them in
// agreement.
constexpr VbColor kColoreAcqBenzina = 0x40C0;
constexpr VbColor kColoreAcqGas = 0xC000;

// Highest multiplier that CmdNewVal_Click accepts, in display units; MoltNormale16000 selects the
// second value.
constexpr std::int32_t kLimiteMolt = 4095, kLimiteMolt16000 = 65535;

// Griglia1: 6 x 6, row and column 0 hidden, headers in row and column 1.
constexpr int kRighe = 6, kColonne = 6;
// Sizes are in twips. Row and column 0 have no size, so five columns of 1660 take 8300 of the 8400
// and five rows of 620 take exactly 3100; a new cell size needs a new grid size with it.
constexpr int kLarghezzaGriglia = 8400, kAltezzaGriglia = 3100;
constexpr int kLarghezzaColonna = 1660, kAltezzaRiga = 620;

// Positions are relative to the parent widget, so a control inside a frame is measured from the
// frame's corner and not from the window's.
void place(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

QPushButton* pulsante(QWidget* parent, const char* name)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

QLabel* etichetta(QWidget* parent, const char* name, const QString& text = {})
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

QGroupBox* cornice(QWidget* parent, const char* name)
{
    auto* f = new QGroupBox(parent);
    f->setObjectName(QLatin1String(name));
    return f;
}

// The lamp comes back lit. A caller that wants it dark at first has to switch it off, as
// buildControls does for LedBenz and LedGas.
Led* luce(QWidget* parent, const char* name, VbColor color)
{
    auto* l = new Led(parent);
    l->setObjectName(QLatin1String(name));
    l->setOnColor(color);
    l->setValue(true);
    return l;
}

// Colour sample for the legend. A label leaves its background unpainted unless auto-fill is on, so
// without that call the palette colour would not show.
QLabel* campione(QWidget* parent, VbColor color)
{
    auto* l = new QLabel(parent);
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, toQColor(color));
    l->setPalette(p);
    return l;
}

// The window-background colour of the system, as the grid takes it while enabled.
VbColor coloreSfondoFinestra() { return fromQColor(QApplication::palette().color(QPalette::Base)); }
}  // namespace

// The window's controls as the engine draws on them.
class frmTaraturaAvanzata::Vista : public AdvancedCalibrationView {
public:
    // Keeps only a reference to the window and reads its control pointers at each call, so the
    // controls must exist before the engine draws anything.
    explicit Vista(frmTaraturaAvanzata& w) : w_(w) {}

    int Rows() const override { return w_.Griglia1->Rows(); }
    int Cols() const override { return w_.Griglia1->Cols(); }
    int Row() const override { return w_.Griglia1->Row(); }
    int Col() const override { return w_.Griglia1->Col(); }
    void setRow(int r) override { w_.Griglia1->setRow(r); }
    void setCol(int c) override { w_.Griglia1->setCol(c); }
    void setText(const QString& text) override { w_.Griglia1->setText(text); }
    void setCellBackColor(VbColor color) override { w_.Griglia1->setCellBackColor(color); }
    void setCellForeColor(VbColor color) override { w_.Griglia1->setCellForeColor(color); }
    void setCellAlignment(int alignment) override { w_.Griglia1->setCellAlignment(alignment); }
    void setCellPicture(ImmagineCella picture) override { w_.Griglia1->setCellPicture(w_.immagine(picture)); }
    void setCellPictureAlignment(int alignment) override { w_.Griglia1->setCellPictureAlignment(alignment); }
    void setFixedAlignment(int col, int alignment) override { w_.Griglia1->setFixedAlignment(col, alignment); }
    void setFineCellBackColor(VbColor color) override { w_.GridCursFine->setCellBackColor(color); }
    void setFineRowCol(int r, int c) override
    {
        w_.GridCursFine->setCol(c);
        w_.GridCursFine->setRow(r);
    }
    void setLedCarburante(bool gas) override
    {
        // One argument drives both lamps, so they can never be lit together through this call.
        w_.LedGas->setValue(gas);
        w_.LedBenz->setValue(!gas);
    }
    void setLabelRid(const QString& text, bool visible) override
    {
        w_.LabelRid->setText(text);
        w_.LabelRid->setVisible(visible);
    }
    void setPulsanti(const StatoPulsanti& s) override
    {
        w_.CmdStart->setEnabled(s.CmdStart);
        w_.CmdStop->setEnabled(s.CmdStop);
        w_.CmdReset->setEnabled(s.CmdReset);
        w_.CmdCalcola->setEnabled(s.CmdCalcola);
        w_.CmdApplica->setEnabled(s.CmdApplica);
        w_.ComAcqImmediata->setEnabled(s.ComAcqImmediata);
        // This field is optional: with no value in it the frame keeps its present state, whereas
        // the six buttons above are set on every call.
        if (s.FrameModifica) w_.FrameModifica->setEnabled(*s.FrameModifica);
    }
    void repaint() override { w_.repaint(); }

private:
    frmTaraturaAvanzata& w_;
};

frmTaraturaAvanzata::frmTaraturaAvanzata(AppContext& ctx, QWidget* parent) : MaximisedWindow(parent), ctx_(ctx)
{
    setObjectName(QStringLiteral("frmTaraturaAvanzata"));
    buildControls();
    vista_ = std::make_unique<Vista>(*this);
    motore_ = std::make_unique<AdvancedCalibration>(ctx_, *vista_);
    // Applica asks for petrol through this window's switch, with its wait.
    motore_->CommutaBenzina = [this] { CommutaBenzina(); };
    // Receives the two semaphore lamps by pointer, so it has to come after buildControls has
    // created them.
    polling_ = std::make_unique<PollingPause>(ctx_, pctSemVerde, pctSemRosso);
    // The polling tick reaches the window by name from the start of its load on.
    ctx_.forms.add(this);
    // The load runs inside the constructor and has no return value. After a failed read the object
    // still exists, and TaraturaAvanzataAttiva left at false is what tells the outcome.
    Form_Load();
}

// Covers destruction without a close event. After a normal close, scaricata_ is already set and
// this call does nothing.
frmTaraturaAvanzata::~frmTaraturaAvanzata() { Form_Unload(); }

// Draws the mark for a cell at 14 by 14 pixels, transparent wherever nothing is painted. Nessuna
// returns a null pixmap before any painter is opened.
QPixmap frmTaraturaAvanzata::immagine(ImmagineCella which) const
{
    if (which == ImmagineCella::Nessuna) return {};
    QPixmap p(14, 14);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::black);
    switch (which) {
    case ImmagineCella::Acquisizione:  // PictureAcq
        g.setBrush(toQColor(vbRed));
        g.drawEllipse(1, 1, 12, 12);
        break;
    case ImmagineCella::GasBenz:  // PictureGasBenz
        // Petrol takes pixel columns 0 to 6 and gas 7 to 13, seven each. The outline is drawn
        // afterwards with no brush, so that it neither gets covered nor covers the two halves.
        g.fillRect(0, 0, 7, 14, toQColor(kColoreAcqBenzina));
        g.fillRect(7, 0, 7, 14, toQColor(kColoreAcqGas));
        g.setBrush(Qt::NoBrush);
        // A one-pixel pen makes the drawn rectangle one pixel larger than the size given, hence 13
        // for a 14-pixel picture.
        g.drawRect(0, 0, 13, 13);
        break;
    case ImmagineCella::SoloBenz:  // PictureSoloBenz
        g.setBrush(toQColor(kColoreAcqBenzina));
        g.drawRect(0, 0, 13, 13);
        break;
    case ImmagineCella::SoloGas:  // PictureSoloGas
        g.setBrush(toQColor(kColoreAcqGas));
        g.drawRect(0, 0, 13, 13);
        break;
    case ImmagineCella::Nessuna:
        break;
    }
    return p;
}

void frmTaraturaAvanzata::buildControls()
{
    LabelTitoloMappa = etichetta(this, "LabelTitoloMappa");
    QFont titolo = LabelTitoloMappa->font();
    titolo.setBold(true);
    titolo.setPointSize(11);
    LabelTitoloMappa->setFont(titolo);
    place(LabelTitoloMappa, 240, 90, kLarghezzaGriglia, 360);

    Griglia1 = new FlexGrid(this, kRighe, kColonne, 1, 1);
    Griglia1->setObjectName(QStringLiteral("Griglia1"));
    Griglia1->move(twipsToPixels(240), twipsToPixels(480));
    // Three of these signals work together: a click records the cell, a double click on a header
    // opens a list over it, and leaving the cell stores the choice and hides the list.
    connect(Griglia1, &FlexGrid::Click, this, &frmTaraturaAvanzata::Griglia1_Click);
    connect(Griglia1, &FlexGrid::DblClick, this, &frmTaraturaAvanzata::Griglia1_DblClick);
    connect(Griglia1, &FlexGrid::LeaveCell, this, &frmTaraturaAvanzata::Griglia1_LeaveCell);
    connect(Griglia1, &FlexGrid::Scroll, this, &frmTaraturaAvanzata::Griglia1_Scroll);
    connect(Griglia1, &FlexGrid::RowColChange, this, &frmTaraturaAvanzata::Griglia1_RowColChange);

    lblDescGridCur = etichetta(this, "lblDescGridCur");
    lblDescGridCur->setAlignment(Qt::AlignCenter);
    place(lblDescGridCur, 9000, 480, 2400, 300);
    GridCursFine = new FlexGrid(this, 3, 3, 0, 0);
    GridCursFine->setObjectName(QStringLiteral("GridCursFine"));
    GridCursFine->setBackColor(vbBlack);
    GridCursFine->setHighLight(false);
    GridCursFine->setFocusRect(false);
    GridCursFine->setEnabled(false);  // shows the live point only
    place(GridCursFine, 9000, 810, 2400, 1500);

    // The fuel frame.
    FrameTipoAcq = cornice(this, "FrameTipoAcq");
    place(FrameTipoAcq, 8880, 2400, 4800, 1860);
    LabelGasBenz = etichetta(FrameTipoAcq, "LabelGasBenz");
    QFont carburante = LabelGasBenz->font();
    carburante.setBold(true);
    carburante.setPointSize(14);
    LabelGasBenz->setFont(carburante);
    place(LabelGasBenz, 180, 330, 2460, 450);
    // PictureGreen and PictureRed share one position, and VisualizzaGasBenz shows one while hiding
    // the other. Move both or neither.
    PictureGreen = luce(FrameTipoAcq, "PictureGreen", kColoreGas);
    place(PictureGreen, 2700, 300, 480, 480);
    PictureRed = luce(FrameTipoAcq, "PictureRed", kColoreBenzina);
    place(PictureRed, 2700, 300, 480, 480);
    CmdCommuta = pulsante(FrameTipoAcq, "CmdCommuta");
    place(CmdCommuta, 3300, 330, 1320, 420);
    connect(CmdCommuta, &QPushButton::clicked, this, &frmTaraturaAvanzata::CmdCommuta_Click);
    LedBenz = luce(FrameTipoAcq, "LedBenz", kColoreBenzina);
    LedBenz->setValue(false);
    place(LedBenz, 180, 1020, 360, 360);
    lblLedBenz = etichetta(FrameTipoAcq, "lblLedBenz");
    place(lblLedBenz, 600, 1050, 1700, 300);
    LedGas = luce(FrameTipoAcq, "LedGas", kColoreGas);
    LedGas->setValue(false);
    place(LedGas, 2400, 1020, 360, 360);
    lblLedGas = etichetta(FrameTipoAcq, "lblLedGas");
    place(lblLedGas, 2820, 1050, 1800, 300);

    lblTbenz = etichetta(this, "lblTbenz", QStringLiteral("Tbenz:"));
    place(lblTbenz, 9000, 4440, 900, 330);
    txtTbenz = new QLineEdit(this);
    txtTbenz->setObjectName(QStringLiteral("txtTbenz"));
    txtTbenz->setReadOnly(true);
    txtTbenz->setStyleSheet(QStringLiteral("QLineEdit { color: yellow; background: black; }"));
    place(txtTbenz, 9900, 4380, 1500, 420);

    // Editing of the points.
    FrameModifica = cornice(this, "FrameModifica");
    place(FrameModifica, 240, 3690, kLarghezzaGriglia, 1140);
    cmdStartStop = pulsante(FrameModifica, "cmdStartStop");
    place(cmdStartStop, 120, 570, 2280, 420);
    connect(cmdStartStop, &QPushButton::clicked, this, &frmTaraturaAvanzata::cmdStartStop_Click);
    // Another pair stacked in one place. The polling helper is given both lamps, and the double
    // click on the grid asks it to change them through mostraSemaforo.
    pctSemVerde = luce(FrameModifica, "pctSemVerde", vbGreen);
    place(pctSemVerde, 2460, 540, 480, 480);
    pctSemRosso = luce(FrameModifica, "pctSemRosso", vbRed);
    place(pctSemRosso, 2460, 540, 480, 480);
    LblMoltTeo = etichetta(FrameModifica, "LblMoltTeo");
    place(LblMoltTeo, 3060, 300, 2700, 270);
    TxtMoltTeorico = new QLineEdit(FrameModifica);
    TxtMoltTeorico->setObjectName(QStringLiteral("TxtMoltTeorico"));
    TxtMoltTeorico->setAlignment(Qt::AlignCenter);
    place(TxtMoltTeorico, 3060, 585, 2220, 390);
    CmdNewVal = pulsante(FrameModifica, "CmdNewVal");
    place(CmdNewVal, 5400, 570, 1440, 420);
    connect(CmdNewVal, &QPushButton::clicked, this, &frmTaraturaAvanzata::CmdNewVal_Click);
    CmdResetCella = pulsante(FrameModifica, "CmdResetCella");
    place(CmdResetCella, 6900, 570, 1380, 420);
    connect(CmdResetCella, &QPushButton::clicked, this, &frmTaraturaAvanzata::CmdResetCella_Click);

    // Acquisition and computation.
    FrameCalcola = cornice(this, "FrameCalcola");
    place(FrameCalcola, 240, 4950, 5820, 1440);
    // One row of the button table: the address of the member pointer to fill, the object name, the
    // position in twips and the handler to connect.
    struct Pulsante {
        QPushButton** p;
        const char* name;
        int left, top;
        void (frmTaraturaAvanzata::*slot)();
    };
    // Two rows of three buttons. The left edges advance by 1890 twips, which leaves a gap of 90
    // between buttons 1800 wide.
    const Pulsante pulsanti[] = {
        {&CmdStart, "CmdStart", 120, 330, &frmTaraturaAvanzata::CmdStart_Click},
        {&CmdStop, "CmdStop", 2010, 330, &frmTaraturaAvanzata::CmdStop_Click},
        {&CmdReset, "CmdReset", 3900, 330, &frmTaraturaAvanzata::CmdReset_Click},
        {&CmdCalcola, "CmdCalcola", 120, 870, &frmTaraturaAvanzata::CmdCalcola_Click},
        {&CmdApplica, "CmdApplica", 2010, 870, &frmTaraturaAvanzata::CmdApplica_Click},
        {&ComAcqImmediata, "ComAcqImmediata", 3900, 870, &frmTaraturaAvanzata::ComAcqImmediata_Click},
    };
    // The new button is stored through the table's pointer first, because the placing and
    // connecting lines read it back from the member.
    for (const Pulsante& b : pulsanti) {
        *b.p = pulsante(FrameCalcola, b.name);
        place(*b.p, b.left, b.top, 1800, 420);
        connect(*b.p, &QPushButton::clicked, this, b.slot);
    }

    // The legend, one line each under the fuel frame, so that the window fits a laptop's
    // work area beside the panel.
    FrameLegenda = cornice(this, "FrameLegenda");
    place(FrameLegenda, 8880, 4950, 4800, 1920);
    place(campione(FrameLegenda, kColoreAcqBenzina), 180, 360, 300, 240);
    LabelTBenzAcq = etichetta(FrameLegenda, "LabelTBenzAcq");
    place(LabelTBenzAcq, 600, 330, 4080, 300);
    place(campione(FrameLegenda, kColoreAcqGas), 180, 750, 300, 240);
    LabelTGasAcq = etichetta(FrameLegenda, "LabelTGasAcq");
    place(LabelTGasAcq, 600, 720, 4080, 300);
    place(etichetta(FrameLegenda, "lblCancelletto", QStringLiteral("#")), 210, 1110, 240, 300);
    LblMoltTeorico = etichetta(FrameLegenda, "LblMoltTeorico");
    place(LblMoltTeorico, 600, 1110, 4080, 300);
    place(etichetta(FrameLegenda, "lblEsclamativo", QStringLiteral("!")), 240, 1500, 240, 300);
    LblMoltMedio = etichetta(FrameLegenda, "LblMoltMedio");
    place(LblMoltMedio, 600, 1500, 4080, 300);

    // The reducer and acquisition notices, on two lines under the buttons when long.
    LabelRid = etichetta(this, "LabelRid");
    QFont stato = LabelRid->font();
    stato.setBold(true);
    LabelRid->setFont(stato);
    LabelRid->setStyleSheet(QStringLiteral("QLabel { color: #C00000; }"));
    LabelRid->setWordWrap(true);
    LabelRid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    place(LabelRid, 240, 6510, kLarghezzaGriglia, 720);
    LabelRid->setVisible(false);
    cmdEsc = pulsante(this, "cmdEsc");
    place(cmdEsc, 11880, 7020, 1800, 420);
    connect(cmdEsc, &QPushButton::clicked, this, &frmTaraturaAvanzata::cmdEsc_Click);

    // The header editors, hidden until a double click.
    for (QComboBox** c : {&ComboMap, &ComboRPM}) {
        *c = new QComboBox(this);
        (*c)->hide();
    }
    ComboMap->setObjectName(QStringLiteral("ComboMap"));
    ComboRPM->setObjectName(QStringLiteral("ComboRPM"));

    // Stays off until commuta has sent a fuel command, and its own tick switches it off again.
    TimerAttesaCommutazione = new VbTimer(this, 1000, false);
    TimerAttesaCommutazione->setObjectName(QStringLiteral("TimerAttesaCommutazione"));
    connect(TimerAttesaCommutazione, &VbTimer::Timer, this, &frmTaraturaAvanzata::TimerAttesaCommutazione_Timer);
    // Enabled from the start, but a tick needs the event loop, so none can arrive before the
    // constructor has gone on to create the view that the tick draws on.
    TimerControlloTRid = new VbTimer(this, 3000, true);
    TimerControlloTRid->setObjectName(QStringLiteral("TimerControlloTRid"));
    connect(TimerControlloTRid, &VbTimer::Timer, this, &frmTaraturaAvanzata::TimerControlloTRid_Timer);
}

void frmTaraturaAvanzata::setTexts()
{
    setWindowTitle(ctx_.caption("frmTaraturaAvanzata"));
    FrameCalcola->setTitle(ctx_.caption("frmTaraturaAvanzata", "FrameCalcola"));
    cmdEsc->setText(ctx_.caption("frmTaraturaAvanzata", "CmdEsc"));
    CmdCalcola->setText(ctx_.caption("frmTaraturaAvanzata", "CmdCalcola"));
    CmdStop->setText(ctx_.caption("frmTaraturaAvanzata", "CmdStop"));
    CmdStart->setText(ctx_.caption("frmTaraturaAvanzata", "CmdStart"));
    lblDescGridCur->setText(ctx_.caption("frmTaraturaAvanzata", "lblDescGridCur"));
    lblLedGas->setText(ctx_.caption("frmTaraturaAvanzata", "lblLedGas"));
    lblLedBenz->setText(ctx_.caption("frmTaraturaAvanzata", "lblLedBenz"));
    FrameModifica->setTitle(ctx_.caption("frmTaraturaAvanzata", "FrameModifica"));
    cmdStartStop->setText(ctx_.caption("frmTaraturaAvanzata", "cmdStartStop"));
    LabelTGasAcq->setText(ctx_.caption("frmTaraturaAvanzata", "LabelTGasAcq"));
    LabelTBenzAcq->setText(ctx_.caption("frmTaraturaAvanzata", "LabelTBenzAcq"));
    FrameLegenda->setTitle(ctx_.caption("frmTaraturaAvanzata", "FrameLegenda"));
    FrameTipoAcq->setTitle(ctx_.caption("frmTaraturaAvanzata", "FrameTipoAcq"));
    LabelTitoloMappa->setText(ctx_.caption("frmTaraturaAvanzata", "LabelTitoloMappa"));
    CmdCommuta->setText(ctx_.caption("frmTaraturaAvanzata", "CmdCommuta"));
    CmdReset->setText(ctx_.caption("frmTaraturaAvanzata", "CmdReset"));
    ComAcqImmediata->setText(ctx_.caption("frmTaraturaAvanzata", "ComAcqImmediata"));
    CmdApplica->setText(ctx_.caption("frmTaraturaAvanzata", "CmdApplica"));
    CmdNewVal->setText(ctx_.caption("frmTaraturaAvanzata", "CmdNewVal"));
    CmdResetCella->setText(ctx_.caption("frmTaraturaAvanzata", "CmdResetCella"));
    LblMoltTeorico->setText(ctx_.caption("frmTaraturaAvanzata", "LblMoltTeorico"));
    LblMoltMedio->setText(ctx_.caption("frmTaraturaAvanzata", "LblMoltMedio"));
    LblMoltTeo->setText(ctx_.caption("frmTaraturaAvanzata", "LblMoltTeo"));
    // The two buttons of the editing frame keep to its right edge however long their texts,
    // and the value box gives up what they need.
    const int destra = FrameModifica->width() - twipsToPixels(120);
    // Work from right to left, since each position depends on the one before. With the built sizes
    // the right edge is 8400 - 120 = 8280, so the reset button starts at 8280 - 1380 = 6900,
    // CmdNewVal at 6900 - 60 - 1440 = 5400, and the box gets 5400 - 120 - 3060 = 2220 twips. A
    // longer caption moves these to the left and narrows the box.
    CmdResetCella->move(destra - widenToText(CmdResetCella), CmdResetCella->y());
    CmdNewVal->move(CmdResetCella->x() - twipsToPixels(60) - widenToText(CmdNewVal), CmdNewVal->y());
    TxtMoltTeorico->resize(CmdNewVal->x() - twipsToPixels(120) - TxtMoltTeorico->x(), TxtMoltTeorico->height());
    widenToText(cmdEsc);
    // QRect's right() is the last pixel inside, so one is added to reach the true edge. The button
    // must be widened first, as its final width decides where it starts.
    cmdEsc->move(FrameLegenda->geometry().right() + 1 - cmdEsc->width(), cmdEsc->y());
    // A work area smaller than the window scrolls it rather than cut its lower and right parts off.
    setMinimumSize(childrenRect().right() + twipsToPixels(120), childrenRect().bottom() + twipsToPixels(120));
}

bool frmTaraturaAvanzata::CursoreAttivo() const { return polling_->cursoreAttivo(); }
bool frmTaraturaAvanzata::TimerSensFermato() const { return polling_->timerSospeso(); }

// Reads the status held in the image and sends nothing to the ECU, so the answer is as recent as
// the last update of SensValori.
bool frmTaraturaAvanzata::suGas() const { return (ctx_.image->SensValori[kEntryStatus] & kBitGas) != 0; }

// ---------------- load and unload ----------------

void frmTaraturaAvanzata::Form_Load()
{
    const EcuConversation conversazione;  // the whole read, the two cells and the presence check
    ProgramState& st = ctx_.state;
    EcuImage& img = *ctx_.image;
    // 1-2.
    setScreenHourglass(true);
    if (QWidget* mappe = ctx_.forms.find(QStringLiteral("frmMappe"))) unloadWindow(mappe);
    // 3.
    polling_->sospendi();
    // 4-5.
    setTexts();
    // The matching SbloccaMenu is in Form_Unload. A load that stops early relies on that too, so
    // the early return below does not unlock the menu.
    ctx_.forms.call(QStringLiteral("frmMDImain"), "BloccaMenu");
    // 6.
    for (int i = 0; i < 3; ++i) {
        // Dividing by 3.2 and not by 3 leaves a margin: a width of 2400 twips gives three columns
        // of 750, or 2250, and a height of 1500 gives three rows of 469, or 1407.
        GridCursFine->setColWidth(i, static_cast<int>(roundHalfEven(GridCursFine->widthTwips() / 3.2)));
        GridCursFine->setRowHeight(i, static_cast<int>(roundHalfEven(GridCursFine->heightTwips() / 3.2)));
    }
    // 7.
    grigliaAbilitata_ = false;
    // 8. The whole image, unless a map set was just downloaded. A failed read leaves an
    // image the calibration cannot work on: the window stops here (the polling running
    // again, nothing more sent) and the dispatcher closes it.
    const bool saltaLettura = st.MappaAppenaCaricata;
    // The flag serves one load only. It is cleared before the read is attempted, so the next
    // opening reads the image again whatever happens here.
    st.MappaAppenaCaricata = false;
    // When the flag was set the read is skipped altogether and needs no link at this point;
    // otherwise a null link counts as a failed read.
    if (!saltaLettura && !(ctx_.link && ImageTransfer(ctx_).ChiediCaricaDatiECU(false))) {
        polling_->avvia();
        st.TaraturaAvanzataAttiva = false;
        setScreenHourglass(false);
        return;
    }
    // Without a link this gives -1, which the threshold check below treats like a failed read.
    auto leggi = [this](int cella, int larghezza) { return ctx_.link ? ctx_.link->LeggiIndirizzo(cella, larghezza) : -1.0; };
    // 9. The reducer threshold; a failed read keeps the image's value.
    const std::int32_t soglia = ValLng(leggi(kCellaSogliaRid, 2));
    // Zero is accepted as a real threshold; only negative results are dropped. This has to precede
    // InizializzaGriglia, which ends by comparing the temperature with this entry.
    if (soglia >= 0) {
        img.ParamValori[kEntrySogliaRid] = soglia;
        img.setParameterKnown(kEntrySogliaRid, true);
    }
    // 10.
    motore_->UnitaTbenz = UnitaTbenzDaValore(ValLng(leggi(kCellaUnitaTbenz, 1)));
    // 11.
    InizializzaGriglia();
    motore_->IntestazioniGriglia();
    // Gives coloreGasBenz_ its first value, which the three-second watch later compares with the
    // status bit.
    VisualizzaGasBenz(suGas());
    // 12.
    polling_->avvia();
    // 13.
    if (ctx_.link && ctx_.link->InviaComando(0, kComandoPresenza)) {
        // Set only once the presence command has been accepted. If it fails, the user gets a
        // message and the window stays open with the flag at false.
        st.TaraturaAvanzataAttiva = true;
    } else {
        st.TaraturaAvanzataAttiva = false;
        ctx_.showMessage(QStringLiteral("MESS_ERR_SER1"), vbOKOnly | vbExclamation, QStringLiteral("INT_ERR_SER1"));
    }
    // 14.
    motore_->impostaPulsanti(kPulsantiFinestraCaricata);
    // Cleared at the end of the load, so that Form_Unload posts its event only for a map applied
    // while this window was open.
    motore_->MappaApplicata = false;
    setScreenHourglass(false);
}

void frmTaraturaAvanzata::InizializzaGriglia()
{
    FlexGrid& g = *Griglia1;
    // Zero size hides row and column 0, which is why headers sit at index 1 and calibration cells
    // at 2 to 5 throughout this class.
    g.setColWidth(0, 0);
    g.setRowHeight(0, 0);
    for (int i = 1; i < kColonne; ++i) g.setColWidth(i, kLarghezzaColonna);
    for (int i = 1; i < kRighe; ++i) g.setRowHeight(i, kAltezzaRiga);
    g.setFixedSize(twipsToPixels(kLarghezzaGriglia), twipsToPixels(kAltezzaGriglia));
    // Headers take the system's button colour cell by cell, so they stay distinct from the grid
    // background, which is changed whenever the grid is enabled or disabled.
    const VbColor faccia = fromQColor(QApplication::palette().color(QPalette::Button));
    for (int i = 1; i < kRighe; ++i) {
        g.setCellBackColorAt(i, 1, faccia);
        g.setCellBackColorAt(1, i, faccia);
    }
    for (int r = 0; r < kRighe; ++r)
        for (int c = 0; c < kColonne; ++c) {
            g.setColAlignment(c, FlexGrid::AlignCenterCenter);
            if (r > 1 && c > 1) g.setCellFontSizeAt(r, c, 10);
        }
    g.setCellFontSizeAt(1, 1, 16);
    g.setTextMatrix(1, 1, QStringLiteral("Map\\RPM"));
    // The engine's cells are reset before the redraw, so the first picture of the grid comes from
    // the cleared data.
    motore_->AzzeraCelle();
    motore_->RinfrescaGriglia();
    // Sets the first enabled or disabled state at once. Otherwise the grid would wait up to three
    // seconds for the first timer tick.
    ControlloTempRiduttore();
}

// Reached from both closeEvent and the destructor; scaricata_ is set before any other work, so a
// second or nested call returns immediately.
void frmTaraturaAvanzata::Form_Unload()
{
    if (scaricata_) return;
    scaricata_ = true;
    ProgramState& st = ctx_.state;
    // Both timers stop first, so no tick redraws labels or repeats the temperature check while the
    // rest is being shut down.
    TimerAttesaCommutazione->setEnabled(false);
    TimerControlloTRid->setEnabled(false);
    st.AcquisizioneInCorso = false;
    st.TaraturaAvanzataAttiva = false;
    // Only an applied map raises FlagTaraturaAvanzata and posts event 2; closing after mere
    // sampling or editing leaves both alone.
    if (motore_->MappaApplicata) {
        st.FlagTaraturaAvanzata = true;
        postPendingEvent(ctx_, 2);
    }
    // The polling this window stopped and left stopped (its cursor stands) runs again.
    polling_->chiusura();
    ctx_.forms.call(QStringLiteral("frmMDImain"), "SbloccaMenu");
}

void frmTaraturaAvanzata::closeEvent(QCloseEvent* event)
{
    // The flags, the polling and the menu are restored before the base class deals with the close.
    Form_Unload();
    MaximisedWindow::closeEvent(event);
}

void frmTaraturaAvanzata::cmdEsc_Click() { unloadWindow(this); }

// ---------------- acquisition (the engine's) ----------------

void frmTaraturaAvanzata::PassoAcquisizioneAvanzata() { motore_->PassoAcquisizioneAvanzata(); }
void frmTaraturaAvanzata::CmdStart_Click() { motore_->CmdStart_Click(); }
void frmTaraturaAvanzata::CmdStop_Click() { motore_->CmdStop_Click(); }
void frmTaraturaAvanzata::ComAcqImmediata_Click() { motore_->ComAcqImmediata_Click(); }
void frmTaraturaAvanzata::CmdReset_Click() { motore_->CmdReset_Click(); }
void frmTaraturaAvanzata::CmdResetCella_Click() { motore_->CmdResetCella_Click(); }
void frmTaraturaAvanzata::CmdCalcola_Click() { motore_->CmdCalcola_Click(); }
void frmTaraturaAvanzata::CmdApplica_Click()
{
    // Lives until the handler returns, so it spans the whole apply, including the wait for petrol
    // that the engine requests through CommutaBenzina.
    const BusyWindow busy(this, cmdEsc);
    motore_->CmdApplica_Click();
}

// ---------------- the live cursor ----------------

void frmTaraturaAvanzata::cmdStartStop_Click()
{
    // During an acquisition the button is ignored, so the cursor's polling cannot be stopped or
    // started under the engine.
    if (ctx_.state.AcquisizioneInCorso) return;
    polling_->startStop(0);
}

// ---------------- the grid ----------------

void frmTaraturaAvanzata::Griglia1_Click()
{
    // Remembered separately from the grid's current cell, because the live cursor may move that
    // cell before the double click is handled.
    rigaClick_ = Griglia1->Row();
    colClick_ = Griglia1->Col();
}

void frmTaraturaAvanzata::Griglia1_DblClick()
{
    if (ctx_.state.AcquisizioneInCorso) return;
    // 1-2.
    polling_->ferma();
    // Lets events already queued run after the stop, so that a late cursor move happens before the
    // clicked cell is restored and not after it.
    for (int i = 0; i < 3; ++i) DoEvents();
    // 3. The live cursor may have moved the current cell since the click.
    Griglia1->setCol(colClick_);
    Griglia1->setRow(rigaClick_);
    // 4.
    polling_->mostraSemaforo(false);
    // Kept for Griglia1_LeaveCell, which writes the chosen header text into this row.
    rigaModifica_ = Griglia1->Row();
    // 5.
    const int r = Griglia1->Row(), c = Griglia1->Col();
    // Three cases: row 3, column 1 opens the Map list; row 1, column 4 opens the RPM list; a body
    // cell such as row 3, column 4, or the corner, goes to the multiplier box, emptied for a new
    // value.
    if (c == 1 && r != 1) {
        CaricaComboMap(r);
        MSFlexGridEdit(Griglia1, ComboMap);
    } else if (r == 1 && c != 1) {
        CaricaComboRPM(c);
        MSFlexGridEdit(Griglia1, ComboRPM);
    } else {
        if (FrameModifica->isEnabled()) TxtMoltTeorico->setFocus();
        TxtMoltTeorico->clear();
    }
}

namespace {
// The breakpoints between the neighbouring headers (inclusive): the first level only
// from above, the last only from below.
template <std::size_t N>
void caricaLista(QComboBox* lista, const std::array<std::int16_t, N>& punti, int posizione, int ultima,
                 const std::function<int(int)>& intestazione)
{
    // The list is rebuilt at each opening because the permitted range depends on the neighbours'
    // present text. With 300 above and 700 below, a middle row offers the breakpoints from 300 to
    // 700, so the levels cannot pass each other.
    lista->clear();
    for (std::int16_t p : punti) {
        bool dentro;
        if (posizione <= 2) dentro = p <= intestazione(posizione + 1);
        else if (posizione >= ultima) dentro = p >= intestazione(posizione - 1);
        else dentro = intestazione(posizione - 1) <= p && p <= intestazione(posizione + 1);
        if (dentro) lista->addItem(QString::number(p));
    }
}
}  // namespace

void frmTaraturaAvanzata::CaricaComboMap(int riga)
{
    // Rows() - 1 is 5, the last level, which has no lower neighbour to limit it. The limits come
    // from the text on the grid, so an earlier choice counts immediately.
    caricaLista(ComboMap, ctx_.image->VettIntervalliMap, riga, Griglia1->Rows() - 1,
                [this](int r) { return ValLng(Griglia1->TextMatrix(r, 1)); });
}

void frmTaraturaAvanzata::CaricaComboRPM(int colonna)
{
    caricaLista(ComboRPM, ctx_.image->VettIntervalliRpm, colonna, Griglia1->Cols() - 1,
                [this](int c) { return ValLng(Griglia1->TextMatrix(1, c)); });
}

// Lays the list over the current cell. The list and the grid are both children of the window, so
// the cell's offset is converted from twips and added to the grid's position; the list takes the
// cell's width but keeps its own height.
void frmTaraturaAvanzata::MSFlexGridEdit(FlexGrid* griglia, QComboBox* Edt)
{
    Edt->move(griglia->x() + twipsToPixels(griglia->CellLeft()), griglia->y() + twipsToPixels(griglia->CellTop()));
    Edt->resize(twipsToPixels(griglia->CellWidth()), Edt->height());
    Edt->setVisible(true);
    // If the header's text is not among the breakpoints offered, findText returns -1 and nothing
    // is selected. Leaving the cell then keeps the old header and does not fall back on the first
    // entry.
    Edt->setCurrentIndex(Edt->findText(griglia->Text(), Qt::MatchExactly));
    Edt->raise();
    Edt->setVisible(true);
    Edt->setFocus();
}

// Stores a header choice both in the grid text and in the engine's level arrays. Rows and columns
// 2 to 5 map to indices 0 to 3, so row 4 fills MapTaratura[2]; the range test keeps the index
// inside the array. The list is hidden whether or not something was chosen.
void frmTaraturaAvanzata::Griglia1_LeaveCell()
{
    const int r = Griglia1->Row(), c = Griglia1->Col();
    AdvancedCalibrationData& d = motore_->dati();
    // A list with nothing chosen leaves the header as it was.
    if (c == 1 && r != 1 && !ComboMap->isHidden()) {
        if (ComboMap->currentIndex() >= 0 && r >= 2 && r <= 5) {
            Griglia1->setTextMatrix(rigaModifica_, c, ComboMap->currentText());
            d.MapTaratura[static_cast<std::size_t>(r - 2)] = static_cast<std::int16_t>(ValInt(ComboMap->currentText()));
        }
        ComboMap->hide();
    } else if (r == 1 && c != 1 && !ComboRPM->isHidden()) {
        if (ComboRPM->currentIndex() >= 0 && c >= 2 && c <= 5) {
            Griglia1->setTextMatrix(rigaModifica_, c, ComboRPM->currentText());
            d.RpmTaratura[static_cast<std::size_t>(c - 2)] = static_cast<std::int16_t>(ValInt(ComboRPM->currentText()));
        }
        ComboRPM->hide();
    }
}

// A list does not move with the cells beneath it, so scrolling closes it and stores the choice
// just as leaving the cell does.
void frmTaraturaAvanzata::Griglia1_Scroll() { Griglia1_LeaveCell(); }

void frmTaraturaAvanzata::Griglia1_RowColChange()
{
    // The box follows the current cell only when the user moves it. Without the second test, the
    // loop in CmdNewVal_Click would overwrite the typed value with each cell it visits.
    if (ctx_.state.AcquisizioneInCorso || modificaInCorso_) return;
    const CellaTaratura& p = motore_->cella(Griglia1->Row(), Griglia1->Col());
    // Only states 3 and 4 show their multiplier, converted from ECU units to display units; for
    // other states the box is emptied so that no number from the previous cell remains.
    if (p.Stato == 3 || p.Stato == 4)
        TxtMoltTeorico->setText(QString::number(MoltDaEcu(p.MoltTeorico, ctx_.state.MoltNormale16000)));
    else
        TxtMoltTeorico->clear();
}

// ---------------- Nuovo Valore ----------------

void frmTaraturaAvanzata::CmdNewVal_Click()
{
    ProgramState& st = ctx_.state;
    if (st.AcquisizioneInCorso) return;
    // Only a number within 0..limit (display units) is taken: an empty or non-numeric box
    // and anything outside the range give the range message and change nothing.
    const QString testo = TxtMoltTeorico->text().trimmed();
    const std::int32_t limite = st.MoltNormale16000 ? kLimiteMolt16000 : kLimiteMolt;
    // Text that is not a number becomes -1 and fails the range test below. Rounding comes before
    // that test: 4095.4 becomes 4095 and passes the lower limit, while 4095.5 becomes 4096 and is
    // refused.
    const double valore = IsNumeric(testo) ? roundHalfEven(ValDbl(testo)) : -1.0;
    // The finiteness test is needed for NaN, which would pass both comparisons and then reach the
    // integer cast.
    if (!std::isfinite(valore) || valore < 0 || valore > limite) {
        ctx_.showMessage(QStringLiteral("MESS_ERR_VAL"), vbOKOnly | vbExclamation, QStringLiteral("INT_ERR_VAL"));
        return;
    }
    const std::int32_t molt = MoltVersoEcu(static_cast<std::int32_t>(valore), st.MoltNormale16000);

    // Raised before any cell is visited and lowered only after polling resumes, so the moves in
    // between do not change the box.
    modificaInCorso_ = true;
    polling_->sospendi();
    const int riga = Griglia1->Row(), colonna = Griglia1->Col();
    // A selection may be dragged in either direction: starting at row 5 and ending at row 3 gives
    // r0 = 3 and r1 = 5. The bounds are fixed before the loop, which itself moves the current
    // cell.
    const int r0 = std::min(riga, Griglia1->RowSel()), r1 = std::max(riga, Griglia1->RowSel());
    const int c0 = std::min(colonna, Griglia1->ColSel()), c1 = std::max(colonna, Griglia1->ColSel());
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
            Griglia1->setRow(r);
            Griglia1->setCol(c);
            // Only the theoretical multiplier changes, already in ECU units; the cell's state is
            // left as it was.
            motore_->cella(r, c).MoltTeorico = molt;
        }
    // Returns to the cell the user was on before the redraw, since the loop ends at the far corner
    // of the selection.
    Griglia1->setRow(riga);
    Griglia1->setCol(colonna);
    motore_->RinfrescaGriglia();
    polling_->riprendi();
    modificaInCorso_ = false;
}

// ---------------- the fuel switch ----------------

void frmTaraturaAvanzata::CmdCommuta_Click()
{
    const BusyWindow busy(this, cmdEsc);
    // Refused only in the cell that is being sampled right now: a cell left half-sampled
    // by a Stop keeps its mark until it is filled.
    if (ctx_.state.AcquisizioneInCorso && motore_->cella(Griglia1->Row(), Griglia1->Col()).InAcquisizione) return;
    // The outcome of the switch is judged from the status bit in the image, so suspended readings
    // are resumed before the command goes out.
    if (polling_->timerSospeso()) polling_->riprendi();
    // The direction comes from the reported status and not from the lamp on screen, which may lag
    // behind it.
    if (suGas()) CommutaBenzina();
    else CommutaGas();
}

void frmTaraturaAvanzata::CommutaBenzina() { commuta(kComandoBenzina, false); }
void frmTaraturaAvanzata::CommutaGas() { commuta(kComandoGas, true); }

// Shared by both directions. A successful send is only a request: the expected fuel is noted and
// the timer waits for the status bit to agree. A missing link or a refused command shows the
// serial error and starts no wait.
void frmTaraturaAvanzata::commuta(int comando, bool versoGas)
{
    if (ctx_.link && ctx_.link->InviaComando(0, comando)) {
        commutaVersoGas_ = versoGas;
        TimerAttesaCommutazione->setEnabled(true);
        vista_->setLabelRid(ctx_.languageText(QStringLiteral("frmTaraturaAvanzataLabelRidAttesa")), true);
    } else {
        ctx_.showMessage(QStringLiteral("MESS_ERR_SER1"), vbOKOnly | vbExclamation, QStringLiteral("INT_ERR_SER1"));
    }
}

void frmTaraturaAvanzata::TimerAttesaCommutazione_Timer()
{
    // The status is compared before the tick is counted, so a change seen on the sixth tick still
    // succeeds.
    if (commutaVersoGas_ == suGas()) {
        VisualizzaGasBenz(commutaVersoGas_);
        restituisciLabelRid();
        TimerAttesaCommutazione->setEnabled(false);
        contaAttesa_ = 0;
        return;
    }
    // With no change, five ticks raise the count to 5 and the sixth reaches 6 and ends the wait.
    // The fuel display is left as it was, and the count returns to zero on both exits so that the
    // next wait begins afresh.
    if (++contaAttesa_ >= kTickAttesaMassimi) {
        TimerAttesaCommutazione->setEnabled(false);
        restituisciLabelRid();
        contaAttesa_ = 0;
    }
}

// LabelRid is shared by several notices. When the fuel wait ends during an acquisition, the
// acquisition text has to be put back; otherwise the label is hidden.
void frmTaraturaAvanzata::restituisciLabelRid()
{
    if (ctx_.state.AcquisizioneInCorso)
        vista_->setLabelRid(ctx_.languageText(QStringLiteral("frmTaraturaAvanzataLabelAcquisizioneInCorso")), true);
    else
        LabelRid->setVisible(false);
}

// The colour stored here doubles as a record of which fuel is on display, so change the lamps and
// the text only together with it.
void frmTaraturaAvanzata::VisualizzaGasBenz(bool gas)
{
    coloreGasBenz_ = gas ? kColoreGas : kColoreBenzina;
    if (gas) LabelGasBenz->setText(ctx_.languageText(QStringLiteral("frmTaraturaAvanzataLabelGasBenzGas")));
    else LabelGasBenz->setText(ctx_.languageText(QStringLiteral("frmTaraturaAvanzataLabelGasBenzBenz")));
    QPalette p = LabelGasBenz->palette();
    p.setColor(QPalette::WindowText, toQColor(coloreGasBenz_));
    LabelGasBenz->setPalette(p);
    PictureGreen->setVisible(gas);
    PictureRed->setVisible(!gas);
}

// ---------------- the reducer watch ----------------

void frmTaraturaAvanzata::TimerControlloTRid_Timer()
{
    ControlloTempRiduttore();
    const bool gas = suGas();
    // Corrects the display when the fuel changes without this window asking, for example when the
    // gas bit is set while the stored colour is still 192. During a requested switch it holds back
    // and leaves the update to the other timer.
    if (!TimerAttesaCommutazione->Enabled() && coloreGasBenz_ == (gas ? kColoreBenzina : kColoreGas))
        VisualizzaGasBenz(gas);
}

void frmTaraturaAvanzata::disabilitaGriglia()
{
    Griglia1->setEnabled(false);
    Griglia1->setBackColor(kColoreGrigliaDisabilitata);
    // Disabling the frame also disables the six acquisition buttons inside it, without altering
    // the individual states the engine has given them.
    FrameCalcola->setEnabled(false);
    grigliaAbilitata_ = false;
}

// Allows calibration only with the ECU connected and the reducer warm enough. It runs at load and
// then every three seconds, so the grid may become available, or be withdrawn, while the window is
// open.
void frmTaraturaAvanzata::ControlloTempRiduttore()
{
    const EcuImage& img = *ctx_.image;
    if (ctx_.state.EcuConnessa != 1) {
        disabilitaGriglia();
        vista_->setLabelRid(QString(), false);
        return;
    }
    // A threshold the ECU never gave (-1) lets the link alone decide.
    const std::int32_t soglia = img.ParamValori[kEntrySogliaRid];
    // The comparison is strict: with a threshold of 40 a reading of 40 keeps the grid disabled and
    // 41 enables it.
    if (soglia == -1 || img.SensValori[kEntryTrid] > soglia) {
        // The label is cleared only on the change from disabled to enabled. Doing so on each check
        // would wipe a fuel-switch or acquisition notice within three seconds.
        if (!grigliaAbilitata_) {
            Griglia1->setEnabled(true);
            Griglia1->setBackColor(coloreSfondoFinestra());
            FrameCalcola->setEnabled(true);
            vista_->setLabelRid(QString(), false);
        }
        grigliaAbilitata_ = true;
        return;
    }
    // Repeated at each check while the reducer is too cold, so this notice replaces whatever else
    // the shared label was showing.
    disabilitaGriglia();
    vista_->setLabelRid(ctx_.languageText(QStringLiteral("frmTaraturaAvanzataLabelRid")), true);
}

}  // namespace velmaro
