/*
 * Shows a row of multipliers for each of eight injectors over a common RPM axis, applies typed
 * values to a run of columns and marks in red the column of the present engine speed. Form_Load
 * sets the texts, fills the grids with the polling suspended, sets the write permission and starts
 * the polling. RefreshVettoriInj and showMultipliers carry image to grid; CmdNewVal_Click carries
 * the box to image and ECU through InjectorVectorEdit. The control arrays are used from 1, while
 * tables and image rows start at 0. A double click stops the polling and an apply resumes it.
 */
#include "maps/frmVettoriMoltInj.h"

#include "core/AppContext.h"
#include "core/GeneralFunction.h"
#include "core/LoginGate.h"
#include "core/frmProgress.h"
#include "ecu_link/AskedWrite.h"
#include "ecu_link/ConnSeriale.h"
#include "ecu_link/EcuImage.h"
#include "maps/EditorParts.h"
#include "maps/InjectorVectorEdit.h"
#include "maps/MapMath.h"
#include "platform/EventWait.h"
#include "platform/VbRound.h"
#include "platform/VbTimer.h"
#include "widgets/FitToText.h"
#include "widgets/FlexGrid.h"
#include "widgets/Led.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <algorithm>

namespace velmaro {

namespace {

constexpr int kKeyDelete = 46;
// Also the length passed for the RPM axis when the cursor column is looked up.
constexpr int kColonne = 11;  // grid columns, the row header included
// Tops of the injector rows: labels, grids and boxes, buttons (twips).
constexpr int kTopLabel[frmVettoriMoltInj::NumIniettori] = {345, 1185, 2025, 2865, 3705, 4560, 5385, 6345};
constexpr int kTopGriglia[frmVettoriMoltInj::NumIniettori] = {120, 960, 1800, 2640, 3480, 4320, 5160, 6120};
constexpr int kTopBottone[frmVettoriMoltInj::NumIniettori] = {360, 1200, 2040, 2880, 3720, 4560, 5400, 6360};

// The built width, against which fitNames measures how far the other controls must move.
constexpr int kLarghezzaEtichette = 1215;  // twips: the injector names' column

// Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int twipsRounded(double twips) { return static_cast<int>(roundHalfEven(twips)); }

}  // namespace

// The hooks are filled before the controls exist, so no handler can meet them empty unless a
// caller clears them.
frmVettoriMoltInj::frmVettoriMoltInj(AppContext& ctx, QWidget* parent) : MaximisedWindow(parent), ctx_(ctx)
{
    setObjectName(QStringLiteral("frmVettoriMoltInj"));
    setWindowTitle(QStringLiteral("Gestione vettori moltiplicatori"));
    ChiediCaricaDati = caricamentoImmagine(ctx_);
    Pausa = [](int ms) { Sleep(ms); };
    buildControls();
}

// Defined here, where the full type behind polling_ is known: a unique_ptr needs it to delete its
// object.
frmVettoriMoltInj::~frmVettoriMoltInj() = default;

// Creates and places all controls at fixed positions in twips, without a layout; setCaptions
// adjusts them later to the texts in use.
void frmVettoriMoltInj::buildControls()
{
    // The window's dark background, on which the injector names are drawn in green.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x20, 0x28, 0x30));
    setPalette(pal);

    QFont eurostile(QStringLiteral("Eurostile"));
    eurostile.setPointSize(12);
    eurostile.setBold(true);
    for (int i = 1; i <= NumIniettori; ++i) {
        // i names the controls and the injector, k indexes the position tables: injector 3 has k =
        // 2, is called "Iniettore C" and has its grid at 1800.
        const int k = i - 1;
        auto* l = new QLabel(QStringLiteral("Iniettore %1").arg(QChar(u'A' + k)), this);
        l->setObjectName(QStringLiteral("LabInj_%1").arg(i));
        l->setFont(eurostile);
        l->setStyleSheet(QStringLiteral("QLabel { color: #00FF00; background: transparent; }"));
        placeTwips(l, 0, kTopLabel[k], kLarghezzaEtichette, 375);
        LabInj[i] = l;

        auto* g = new FlexGrid(this, 2, kColonne, 1, 1);
        g->setObjectName(QStringLiteral("Griglia1_%1").arg(i));
        placeTwips(g, 1200, kTopGriglia[k], 8295, 615);
        Griglia1[i] = g;
        connect(g, &FlexGrid::Click, this, [this, i] { Griglia1_Click(i); });
        connect(g, &FlexGrid::DblClick, this, [this, i] { Griglia1_DblClick(i); });
        connect(g, &FlexGrid::KeyDown, this, [this, i](int key, int shift) { Griglia1_KeyDown(i, key, shift); });
        connect(g, &FlexGrid::KeyPress, this, [this, i](int key) { Griglia1_KeyPress(i, key); });
        connect(g, &FlexGrid::MouseDown, this, [this, i] { Griglia1_MouseDown(i); });

        auto* box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("txtNewVal_%1").arg(i));
        box->setAlignment(Qt::AlignCenter);
        placeTwips(box, 9480, kTopGriglia[k], 1395, 285);
        txtNewVal[i] = box;

        cmdNewval[i] = editorButton(this, QStringLiteral("cmdNewval_%1").arg(i), QStringLiteral("Nuovo valore"));
        // Under its box, not over its lower edge.
        placeTwips(cmdNewval[i], 9480, std::max(kTopBottone[k], kTopGriglia[k] + 300), 1395, 380);
        connect(cmdNewval[i], &QPushButton::clicked, this, [this, i] { CmdNewVal_Click(i); });
    }

    // Made before the lamps and the button that stand on it, as later siblings are drawn above
    // earlier ones.
    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setStyleSheet(QStringLiteral("QFrame#Shape1 { border: 1px solid #C0C0C0; border-radius: 8px; }"));
    placeTwips(Shape1, 1200, 6840, 2655, 735);
    pctSemVerde = new Led(this);
    pctSemVerde->setObjectName(QStringLiteral("pctSemVerde"));
    pctSemVerde->setBackColor(vbGreen);
    placeTwips(pctSemVerde, 1320, 6960, 495, 495);
    pctSemRosso = new Led(this);
    pctSemRosso->setObjectName(QStringLiteral("pctSemRosso"));
    pctSemRosso->setBackColor(vbRed);
    // Both lamps take the same place, so what is seen depends on which one is visible.
    placeTwips(pctSemRosso, 1320, 6960, 495, 495);
    // Takes the two lamps, so it comes after them. The other methods start, stop and resume the
    // polling through this object.
    polling_ = std::make_unique<PollingPause>(ctx_, pctSemVerde, pctSemRosso);
    cmdStartStop = editorButton(this, QStringLiteral("cmdStartStop"), QStringLiteral("&Start/Stop cursore"));
    placeTwips(cmdStartStop, 1920, 6960, 1755, 495);
    cmdAbilita = editorButton(this, QStringLiteral("cmdAbilita"), QStringLiteral("&Abilita scrittura"));
    placeTwips(cmdAbilita, 4200, 6960, 2655, 555);
    cmdAbilita->hide();
    cmdRead = editorButton(this, QStringLiteral("cmdRead"), QStringLiteral("cmdRead"));
    placeTwips(cmdRead, 7200, 6960, 1755, 555);
    cmdEsc = editorButton(this, QStringLiteral("cmdEsc"), QStringLiteral("&Chiudi"));
    placeTwips(cmdEsc, 9120, 6960, 1755, 555);
    connect(cmdStartStop, &QPushButton::clicked, this, &frmVettoriMoltInj::cmdStartStop_Click);
    connect(cmdAbilita, &QPushButton::clicked, this, &frmVettoriMoltInj::cmdAbilita_Click);
    connect(cmdRead, &QPushButton::clicked, this, &frmVettoriMoltInj::cmdRead_Click);
    connect(cmdEsc, &QPushButton::clicked, this, &frmVettoriMoltInj::cmdEsc_Click);

    TimerRitardo = creaTimerRitardo(this);
    connect(TimerRitardo, &VbTimer::Timer, this, &frmVettoriMoltInj::TimerRitardo_Timer);
}

// Texts first, then positions: both fitting steps measure the texts just set.
void frmVettoriMoltInj::setCaptions()
{
    setWindowTitle(ctx_.caption(QStringLiteral("frmVettoriMoltInj")));
    // Inside a frame of its own, the title seen is the frame's, so it is set there too. Without
    // one, windowFrame gives this window back.
    if (QWidget* frame = windowFrame(this); frame != this) frame->setWindowTitle(windowTitle());
    cmdRead->setText(ctx_.caption(QStringLiteral("frmVettoriMoltInj"), QStringLiteral("cmdRead")));
    cmdEsc->setText(ctx_.caption(QStringLiteral("frmVettoriMoltInj"), QStringLiteral("cmdEsc")));
    // All the apply buttons share one caption, looked up once and copied.
    cmdNewval[1]->setText(ctx_.caption(QStringLiteral("frmVettoriMoltInj"), QStringLiteral("cmdNewval")));
    for (int i = 2; i <= NumIniettori; ++i) cmdNewval[i]->setText(cmdNewval[1]->text());
    for (int i = 1; i <= NumIniettori; ++i)
        // language-keys: frmVettoriMoltInjLabInj_{1..8}
        LabInj[i]->setText(ctx_.caption(QStringLiteral("frmVettoriMoltInj"), QStringLiteral("LabInj_%1").arg(i)));
    cmdAbilita->setText(ctx_.caption(QStringLiteral("frmVettoriMoltInj"), QStringLiteral("cmdAbilita")));
    cmdStartStop->setText(ctx_.caption(QStringLiteral("frmVettoriMoltInj"), QStringLiteral("cmdStartStop")));
    // Must come before the bottom row is packed below: it puts each control back to its built
    // position plus the shift and would undo that packing.
    fitNames();
    // Its buttons as wide as their texts in the language in use.
    for (QPushButton* b : {cmdStartStop, cmdAbilita, cmdRead, cmdEsc}) widenToText(b);
    for (int i = 1; i <= NumIniettori; ++i) widenToText(cmdNewval[i]);
    // The bottom row from its right end: each button left of the next one.
    int right = cmdEsc->x() + cmdEsc->width();
    // Works from right to left and does not push a button rightwards. With cmdEsc at x = 700,
    // cmdRead may end at 694 at most: at x = 560 and 170 wide it would end at 730, so it moves to
    // 524.
    for (QPushButton* b : {cmdEsc, cmdRead, cmdAbilita}) {
        right = std::min(right, b->x() + b->width());
        b->move(right - b->width(), b->y());
        right = b->x() - 6;
    }
}

// Can be called again for another language, since it computes from built positions and not from
// present ones.
void frmVettoriMoltInj::fitNames()
{
    // The names' column grows to the longest name of the language in use; everything
    // else moves right by as much.
    int widest = twipsToPixels(kLarghezzaEtichette);
    // The 6 pixels keep a name off its grid. At 15 twips a pixel the built column is 81 pixels; a
    // name 94 wide needs 100, so the rest moves by 19.
    for (int i = 1; i <= NumIniettori; ++i)
        widest = std::max(widest, LabInj[i]->fontMetrics().horizontalAdvance(LabInj[i]->text()) + 6);
    const int dx = widest - twipsToPixels(kLarghezzaEtichette);
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Remembers the built position the first time. Without it, a second call would add the
        // shift to a position already shifted.
        if (!child->property("velmaroLeft").isValid()) child->setProperty("velmaroLeft", child->x());
        const bool name = std::find(LabInj.begin(), LabInj.end(), child) != LabInj.end();
        if (name) child->resize(widest, child->height());
        else child->move(child->property("velmaroLeft").toInt() + dx, child->y());
    }
    // The minimum width grows by the same shift, so the controls at the right edge stay inside.
    setMinimumSize(twipsToPixels(11055) + dx, twipsToPixels(7800));
}

void frmVettoriMoltInj::Form_Load()
{
    const BusyWindow busy(this, cmdEsc);  // no apply while loading
    setCaptions();
    // The polling is held off while the grids are filled, and starts below when contents and write
    // permission are in place.
    polling_->sospendi();
    RefreshVettoriInj();
    scrittureAbilitate_ = !ScrittureProtette(ctx_);
    applyWritesAllowed();
    polling_->avvia();
    // Comes last: the timer merely starts its delay here, and the offer follows from
    // TimerRitardo_Timer.
    if (ctx_.state.RiletturaNecessaria) TimerRitardo->setEnabled(true);
}

// Brings the controls in line with scrittureAbilitate_, so call it after each change of that flag.
// The unlock button is visible exactly while the writes are locked.
void frmVettoriMoltInj::applyWritesAllowed()
{
    for (int i = 1; i <= NumIniettori; ++i) cmdNewval[i]->setEnabled(scrittureAbilitate_);
    cmdAbilita->setVisible(!scrittureAbilitate_);
}

// Works without an image too: axis and multipliers then count as 0, which leaves all eight rows
// disabled.
void frmVettoriMoltInj::RefreshVettoriInj()
{
    const EcuImage* image = ctx_.image;
    for (int i = 1; i <= NumIniettori; ++i) {
        FlexGrid* g = Griglia1[i];
        // Index -1 addresses all columns, or all rows, at once. Dividing by 11.1 for 11 columns
        // leaves a tenth of a column free, so they fit the width.
        g->setColWidth(-1, twipsRounded(g->widthTwips() / 11.1));
        g->setRowHeight(-1, twipsRounded(g->heightTwips() / 2.3));
        for (int r = 1; r < g->Rows(); ++r) {
            g->setTextMatrix(r, 0, QStringLiteral("R%1").arg(r));
            g->setCellAlignmentAt(r, 0, FlexGrid::AlignCenterCenter);
        }
        for (int c = 1; c < g->Cols(); ++c) {
            g->setColAlignment(c, FlexGrid::AlignCenterCenter);
            g->setFixedAlignment(c, FlexGrid::AlignCenterCenter);
            // Column c shows axis element c, so element 0 has no column.
            g->setTextMatrix(0, c, QString::number(image ? image->VettIntervalliRpm[static_cast<std::size_t>(c)] : 0));
        }
        showMultipliers(i);
        // One step per injector, eight in a refresh. With no progress window the cast gives null
        // and the step is skipped.
        if (auto* progress = qobject_cast<frmProgress*>(ctx_.forms.find(QStringLiteral("frmProgress")))) progress->Avanza();
        g->setRowCol(1, 1);
    }
}

// Fills one injector's data row. CmdNewVal_Click also calls it to redraw the partner's row alone.
void frmVettoriMoltInj::showMultipliers(int injector)
{
    FlexGrid* g = Griglia1[injector];
    // Counts zero words over the ten columns shown. Ten zeros disable the row; a single other
    // value keeps it enabled.
    int zeri = 0;
    // p counts points from 1 and point 1 is not shown: p = 2 reads element 1 into column 1, p = 11
    // reads element 10 into column 10.
    for (int p = 2; p <= kColonne; ++p) {
        const std::uint16_t word = ctx_.image ? ctx_.image->VettMoltInj[static_cast<std::size_t>(injector - 1)]
                                                                       [static_cast<std::size_t>(p - 1)]
                                              : 0;
        g->setCellAlignmentAt(1, p - 1, FlexGrid::AlignCenterCenter);
        // The word is turned into text by the scale flag in the shared state, so the same word can
        // read differently when that flag changes.
        g->setTextMatrix(1, p - 1, testoMoltInj(word, ctx_.state.MoltNormale16000));
        if (word == 0) ++zeri;
    }
    // An injector without multipliers is not fitted: its row is shown disabled.
    g->setEnabled(zeri < kColonne - 1);
}

// Moves the red mark to the column of the present engine speed, in all eight grids because they
// share one axis.
void frmVettoriMoltInj::MuoviCursoreVettoriInj()
{
    if (!ctx_.image) return;
    const int rpm = ValoreAsse(ctx_.image->SensValori[5]);
    const int colonna = IndiceCursore(ctx_.image->VettIntervalliRpm.data(), kColonne, rpm).indice;
    // Published in the shared state as well as painted. A column outside 1 to 10 paints nothing
    // and just clears the old mark.
    ctx_.state.ColonnaCursore = static_cast<std::int16_t>(colonna);
    // Painted in place: the grids' current cells and selections stay as they are.
    for (int i = 1; i <= NumIniettori; ++i) {
        FlexGrid* g = Griglia1[i];
        for (int c = 1; c < g->Cols(); ++c) {
            // A cell goes back to white if it was red; other background colours are left alone.
            if (c == colonna) g->setCellBackColorAt(1, c, vbRed);
            else if (g->CellBackColorAt(1, c) == vbRed) g->setCellBackColorAt(1, c, vbWhite);
        }
    }
}

// Applies the typed value to the selected columns of one injector, left to right, stopping early
// when a column's result says so. Columns done before the stop keep their new value.
void frmVettoriMoltInj::CmdNewVal_Click(int Index)
{
    // The busy test must precede the BusyWindow made below, or the method would find itself busy.
    // It keeps a second press from starting while events run inside the first.
    if (Index < 1 || Index > NumIniettori || !scrittureAbilitate_ || !ctx_.image || BusyWindow::busy(this)) return;
    const BusyWindow busy(this, cmdEsc);
    // One object serves the whole press, so it can remember across columns whether a write failed
    // and whether the partner was read.
    InjectorVectorEdit edit(*ctx_.image, ctx_.state, ctx_.link, Pausa);
    // A refused entry ends here, before any column is touched.
    if (!edit.setTyped(ValStr(txtNewVal[Index]->text()))) {
        ctx_.showMessage(QStringLiteral("MESS_ERR_VAL"), vbOKOnly | vbExclamation, QStringLiteral("INT_ERR_VAL"));
        return;
    }
    // Taken before the writes, so it tells how the link stood when the button was pressed, even if
    // a failure changes the state.
    const bool linkUp = ctx_.state.EcuConnessa == 1;
    FlexGrid* g = Griglia1[Index];
    // Needed just to see that the selection reaches the data row; a selection within the header
    // row gives 0 and applies nothing.
    const int r2 = std::max(g->Row(), g->RowSel());
    // A selection over columns 0 to 3, in either direction, becomes 1 to 3.
    const int c1 = std::max(1, std::min(g->Col(), g->ColSel())), c2 = std::max(g->Col(), g->ColSel());
    QPointer<frmVettoriMoltInj> self(this);
    // The grid has one data row: the selection is a run of columns of row 1.
    for (int c = c1; c <= c2 && r2 >= 1; ++c) {
        const InjectorVectorEdit::ColumnResult result = edit.applyColumn(Index, c);
        // applyColumn may let events run, so the window is tested before its grid is touched
        // again.
        if (!self) return;
        // The cell changes when its point was stored, so the grid does not show a value the image
        // lacks.
        if (result.shownPointStored) g->setTextMatrix(1, c, edit.shownText());
        if (!result.carryOn) break;
    }
    // The partner's words read on the way: its row shows what the ECU holds.
    if (edit.partnerRead()) showMultipliers(EcuImage::injectorPartner(Index));
    if (edit.writeFailed()) {
        // A failed write with the link up calls for a new read. Without a link the technician is
        // told, but no read is offered.
        if (linkUp) ctx_.state.RiletturaNecessaria = true;
        segnalaNonScritto(ctx_);
        if (!self) return;
        // The re-read question's 800 ms start after the box, as in the map editor: it neither
        // opens over the box nor starts an upload while this apply still runs.
        if (linkUp) TimerRitardo->setEnabled(true);
    }
    // Ends the pause that a double click on a grid began.
    polling_->riprendi();
}

void frmVettoriMoltInj::cmdStartStop_Click() { polling_->startStop(0); }

void frmVettoriMoltInj::cmdRead_Click()
{
    const BusyWindow busy(this, cmdEsc);
    // With an empty hook the button does nothing.
    if (ChiediCaricaDati) ChiediCaricaDati(true);
}

void frmVettoriMoltInj::cmdEsc_Click() { unloadWindow(this); }

void frmVettoriMoltInj::cmdAbilita_Click()
{
    QPointer<frmVettoriMoltInj> self(this);
    const bool granted = RichiediAbilitazione(ctx_);
    // The answer is kept first, because the window may be gone when the request returns.
    if (!self || !granted) return;
    scrittureAbilitate_ = true;
    applyWritesAllowed();
}

void frmVettoriMoltInj::TimerRitardo_Timer()
{
    const BusyWindow busy(this, cmdEsc);  // the read it offers is this window's conversation
    offriRilettura(ctx_, TimerRitardo, this, QStringLiteral("MESS_LOADMAPECU1"), ChiediCaricaDati);
}

void frmVettoriMoltInj::Griglia1_Click(int Index)
{
    FlexGrid* g = Griglia1[Index];
    // The first click after a double click just clears the flag: the box was emptied for typing
    // and must not be refilled with the old value.
    if (dopoDoppioClic_) dopoDoppioClic_ = false;
    else if (g->Col() > 0 && g->Row() == 1) txtNewVal[Index]->setText(QString::number(ValInt(g->Text())));
    // Kept for Griglia1_DblClick, which returns to this cell.
    colonnaCliccata_ = g->Col();
    rigaCliccata_ = g->Row();
}

// Prepares a cell for typing: stops the polling, goes back to the clicked cell and empties the
// box. The polling stays stopped until an apply or another call resumes it.
void frmVettoriMoltInj::Griglia1_DblClick(int Index)
{
    if (BusyWindow::busy(this)) return;
    const BusyWindow busy(this, cmdEsc);  // the polling stops for it
    FlexGrid* g = Griglia1[Index];
    polling_->ferma();
    QPointer<frmVettoriMoltInj> self(this);
    // Lets events already waiting be handled before going on; the window can close among them,
    // hence the test after the loop.
    for (int i = 0; i < 3; ++i) DoEvents();
    if (!self) return;
    polling_->mostraSemaforo(false);
    // The events just handled may have moved the current cell, so the last clicked one is set
    // again.
    g->setCol(colonnaCliccata_);
    g->setRow(rigaCliccata_);
    txtNewVal[Index]->setFocus();
    txtNewVal[Index]->clear();
    dopoDoppioClic_ = true;
}

void frmVettoriMoltInj::Griglia1_KeyDown(int Index, int KeyCode, int /*Shift*/)
{
    if (KeyCode != kKeyDelete) return;
    // Changes the grid alone; image and ECU follow when the button applies the value.
    azzeraSelezione(*Griglia1[Index]);
    txtNewVal[Index]->setText(Griglia1[Index]->Text());
}

void frmVettoriMoltInj::Griglia1_KeyPress(int Index, int KeyAscii)
{
    QLineEdit* box = txtNewVal[Index];
    box->setFocus();
    // The first key replaces the old text and later keys go to the box, which now has the focus.
    box->setText(QString(QChar(KeyAscii)));
    box->setCursorPosition(box->text().size());
}

// Sends the other seven grids back to their first value, so a cell picked earlier in another row
// does not stay current.
void frmVettoriMoltInj::Griglia1_MouseDown(int Index)
{
    for (int i = 1; i <= NumIniettori; ++i) {
        if (i == Index) continue;
        Griglia1[i]->setCol(1);
        Griglia1[i]->setRow(1);
    }
}

void frmVettoriMoltInj::closeEvent(QCloseEvent* e)
{
    // Polling and timer are stopped before the base class handles the close, so no re-read is
    // offered for a window that is going away.
    polling_->chiusura();
    TimerRitardo->setEnabled(false);
    MaximisedWindow::closeEvent(e);
}

}  // namespace velmaro
