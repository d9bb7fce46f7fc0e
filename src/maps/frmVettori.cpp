/*
 * Copies six vectors of the image in memory into one-row grids and applies typed values back to
 * the selected cells. Controls of one vector share the same index in all the arrays, and the
 * handlers receive that index. Form_Load sets the texts, calls RefreshVettori to fill the grids
 * and then sets the write lock; RefreshVettori can be called again whenever the image changes.
 * CmdNewVal_Click works the other way, from the box through the grid to image and ECU. Calls that
 * may let events run are followed by a test that the window still exists.
 */
#include "maps/frmVettori.h"

#include "ecu_link/ImageTransfer.h"

#include "core/AppContext.h"
#include "core/FormatStandard.h"
#include "core/GeneralFunction.h"
#include "core/LoginGate.h"
#include "core/MousePointer.h"
#include "ecu_link/AskedWrite.h"
#include "ecu_link/ConnSeriale.h"
#include "ecu_link/EcuImage.h"
#include "main_window/MdiChild.h"
#include "maps/EditorParts.h"
#include "maps/frmDefVett.h"
#include "maps/VectorEditor.h"
#include "platform/EventWait.h"
#include "platform/VbRound.h"
#include "platform/VbTimer.h"
#include "widgets/FlexGrid.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace velmaro {

namespace {

// Frames top to bottom: RPM, MAP, Molt_Trail, Molt_Prail, Portata, then the hidden Prail_RPM.
constexpr int kOrdineFrame[frmVettori::N] = {0, 1, 3, 4, 5, 2};
// Column widths are the grid's width over these. Each is slightly above the grid's column count
// (11.1 for 11, 9.1 for 9, 17.5 for 17), so the columns together stay just short of the full
// width.
constexpr double kDivisoreColonna[frmVettori::N] = {11.1, 9.1, 11.1, 17.5, 17.5, 11.1};

// A cell's number as a single-precision value and back to text (1.50 gives 1.5).
QString testoSingolo(double value)
{
    // The text goes into a box that is read back as a number, so a thousands separator must not
    // appear: in an Italian locale 1500 would otherwise read "1.500".
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale.toString(static_cast<double>(static_cast<float>(value)), 'g', 7);
}

}  // namespace

// Builds all controls and connections but reads nothing from the image. The texts set here stand
// until Form_Load replaces them.
frmVettori::frmVettori(AppContext& ctx, QWidget* parent) : MaximisedWindow(parent), ctx_(ctx)
{
    setObjectName(QStringLiteral("frmVettori"));
    setWindowTitle(QStringLiteral("Gestione vettori moltiplicatori"));
    // Both hooks need a target before a handler runs: the handlers call or pass them on untested,
    // and calling an empty std::function throws.
    ChiediCaricaDatiECU = caricamentoImmagine(ctx_);
    Pausa = [](int ms) { Sleep(ms); };

    static const char* const kFrameTitle[N] = {
        "Vettore moltiplicatori Intervalli_RPM", "Vettore moltiplicatori Intervalli_MAP",
        "Vettore moltiplicatori Prail_RPM",      "Vettore moltiplicatori Molt_Trail",
        "Vettore moltiplicatori Molt_Prail",     "Vettore correttivi della Portata"};
    // Column counts include the row header, so 11 columns leave 10 for values, 9 leave 8 and 17
    // leave 16.
    static const int kCols[N] = {11, 9, 11, 17, 17, 11};

    auto* layout = new QVBoxLayout(this);
    for (int i = 0; i < N; ++i) {
        Frame1[i] = new QGroupBox(QString::fromUtf8(kFrameTitle[i]), this);
        Frame1[i]->setObjectName(QStringLiteral("Frame1_%1").arg(i));
        Frame1[i]->setStyleSheet(QStringLiteral("QGroupBox { color: blue; }"));
        auto* row = new QHBoxLayout(Frame1[i]);
        Griglia1[i] = new FlexGrid(Frame1[i], 2, kCols[i], 1, 1);
        Griglia1[i]->setObjectName(QStringLiteral("Griglia1_%1").arg(i));
        // A grid of one row of values under its header row: as high as its rows (each row
        // is the grid's height / 2.3, see RefreshVettori), not a tall box.
        const int rowHeight = Griglia1[i]->fontMetrics().height() + 8;
        // The inverse of the division in RefreshVettori: with a row of 24 pixels, 2.3 x 24 = 55.2
        // is rounded up to 56, and dividing by 2.3 later gives about 24 again. The frame's two
        // edges come on top.
        Griglia1[i]->setFixedHeight(static_cast<int>(std::ceil(2.3 * rowHeight)) + 2 * Griglia1[i]->frameWidth());
        Griglia1[i]->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        row->addWidget(Griglia1[i], 1, Qt::AlignTop);
        auto* side = new QVBoxLayout;
        txtNewVal[i] = new QLineEdit(Frame1[i]);
        txtNewVal[i]->setObjectName(QStringLiteral("txtNewVal_%1").arg(i));
        txtNewVal[i]->setAlignment(Qt::AlignCenter);
        CmdNewVal[i] = new QPushButton(QStringLiteral("Nuovo valore"), Frame1[i]);
        CmdNewVal[i]->setObjectName(QStringLiteral("CmdNewVal_%1").arg(i));
        Stato[i] = new QLabel(Frame1[i]);
        Stato[i]->setObjectName(QStringLiteral("Stato_%1").arg(i));
        Stato[i]->setFrameShape(QFrame::Box);
        Stato[i]->hide();
        side->addWidget(txtNewVal[i]);
        side->addWidget(CmdNewVal[i]);
        row->addLayout(side);
        // Captured by value, so each connection keeps the index of its own vector after the loop
        // has ended.
        const int index = i;
        connect(CmdNewVal[i], &QPushButton::clicked, this, [this, index] { CmdNewVal_Click(index); });
        // Enter in the value box takes it, as its button does (not while the button is locked).
        connect(txtNewVal[i], &QLineEdit::returnPressed, this, [this, index] {
            if (CmdNewVal[index]->isEnabled() && !CmdNewVal[index]->isHidden()) CmdNewVal_Click(index);
        });
        connect(Griglia1[i], &FlexGrid::Click, this, [this, index] { Griglia1_Click(index); });
        connect(Griglia1[i], &FlexGrid::SelChange, this, [this, index] { Griglia1_SelChange(index); });
        connect(Griglia1[i], &FlexGrid::KeyDown, this, [this, index](int k, int s) { Griglia1_KeyDown(index, k, s); });
        connect(Griglia1[i], &FlexGrid::KeyPress, this, [this, index](int k) { Griglia1_KeyPress(index, k); });
    }
    // Puts an extra button under the value box. Item 1 of the frame's row must be the side column:
    // the loop above adds the grid first and the side column second, and the cast relies on that
    // order.
    auto addDefault = [&](const char* name, int frame) {
        auto* b = new QPushButton(QLatin1String(name), Frame1[frame]);
        b->setObjectName(QLatin1String(name));
        static_cast<QVBoxLayout*>(Frame1[frame]->layout()->itemAt(1)->layout())->addWidget(b);
        return b;
    };
    cmdDefaultTrail = addDefault("cmdDefaultTrail", 3);
    cmdDefaultPrail = addDefault("cmdDefaultPrail", 4);
    cmdDefaultPortata = addDefault("cmdDefaultPortata", 5);
    // The Molt_Trail and Molt_Prail editors are not offered: their grids are shown only.
    for (int i : {3, 4}) {
        // Hidden, not left out, so the arrays have no null entries and loops over all vectors need
        // no test. Griglia1_KeyPress asks for this hidden state.
        txtNewVal[i]->hide();
        CmdNewVal[i]->hide();
    }
    cmdDefaultTrail->hide();
    cmdDefaultPrail->hide();
    for (int i : kOrdineFrame) layout->addWidget(Frame1[i]);
    layout->addStretch(1);  // the frames stand at the top, each as high as its grid
    Frame1[2]->hide();  // Prail_RPM is never shown

    auto* buttons = new QHBoxLayout;
    cmdRead = new QPushButton(QStringLiteral("cmdRead"), this);
    cmdRead->setObjectName(QStringLiteral("cmdRead"));
    cmdEsc = new QPushButton(QStringLiteral("&Chiudi"), this);
    cmdEsc->setObjectName(QStringLiteral("cmdEsc"));
    cmdAbilita = new QPushButton(QStringLiteral("&Abilita scrittura su ECU"), this);
    cmdAbilita->setObjectName(QStringLiteral("cmdAbilita"));
    // Stays hidden until Form_Load knows whether the writes are protected.
    cmdAbilita->hide();
    for (QPushButton* b : {cmdRead, cmdEsc, cmdAbilita}) buttons->addWidget(b);
    layout->addLayout(buttons);

    connect(cmdDefaultTrail, &QPushButton::clicked, this, &frmVettori::cmdDefaultTrail_Click);
    connect(cmdDefaultPrail, &QPushButton::clicked, this, &frmVettori::cmdDefaultPrail_Click);
    connect(cmdDefaultPortata, &QPushButton::clicked, this, &frmVettori::cmdDefaultPortata_Click);
    connect(cmdRead, &QPushButton::clicked, this, &frmVettori::cmdRead_Click);
    connect(cmdEsc, &QPushButton::clicked, this, &frmVettori::cmdEsc_Click);
    connect(cmdAbilita, &QPushButton::clicked, this, &frmVettori::cmdAbilita_Click);

    TimerRitardo = creaTimerRitardo(this);
    connect(TimerRitardo, &VbTimer::Timer, this, &frmVettori::TimerRitardo_Timer);
}

void frmVettori::Form_Load()
{
    // Shown before the grids are filled, because RefreshVettori takes column widths from the
    // grids' real width, which a layout settles when the window is shown.
    windowFrame(this)->show();
    setWindowTitle(ctx_.caption(QStringLiteral("frmVettori")));
    // The key numbers do not follow the vector index: vector 1 uses Frame1_5 and vector 4 uses
    // Frame1_1. Sorting this list would put titles on the wrong grids.
    static const char* const kFrameKey[N] = {"Frame1_0", "Frame1_5", "Frame1_6", "Frame1_7", "Frame1_1", "Frame1_2"};
    for (int i = 0; i < N; ++i) {
        // language-keys: frmVettoriFrame1_0 frmVettoriFrame1_5 frmVettoriFrame1_6 frmVettoriFrame1_7 frmVettoriFrame1_1 frmVettoriFrame1_2
        Frame1[i]->setTitle(ctx_.caption(QStringLiteral("frmVettori"), QLatin1String(kFrameKey[i])));
        // language-keys: frmVettoricmdNewval{0..5}
        CmdNewVal[i]->setText(ctx_.caption(QStringLiteral("frmVettori"), QStringLiteral("cmdNewval%1").arg(i)));
    }
    cmdDefaultTrail->setText(ctx_.caption(QStringLiteral("frmVettori"), QStringLiteral("cmdDefaultTrail")));
    cmdDefaultPrail->setText(ctx_.caption(QStringLiteral("frmVettori"), QStringLiteral("cmdDefaultPrail")));
    cmdDefaultPortata->setText(ctx_.caption(QStringLiteral("frmVettori"), QStringLiteral("cmdDefaultPortata")));
    cmdRead->setText(ctx_.caption(QStringLiteral("frmVettori"), QStringLiteral("cmdRead")));
    cmdEsc->setText(ctx_.caption(QStringLiteral("frmVettori"), QStringLiteral("cmdEsc")));
    cmdAbilita->setText(ctx_.caption(QStringLiteral("frmVettori"), QStringLiteral("cmdAbilita")));

    // The last three vectors are for the expert mode; the RPM and MAP frames stay visible in
    // either mode.
    for (int i : {3, 4, 5}) Frame1[i]->setVisible(ctx_.state.ModoSuperUser);
    RefreshVettori();

    // With passwords the writing buttons start locked; the unlock button opens the gate.
    const bool protetta = ScrittureProtette(ctx_);
    // The lock and the unlock button follow the same flag, so the button is offered exactly when
    // there is something to unlock.
    bloccaScrittura(protetta);
    cmdAbilita->setVisible(protetta);
    cmdAbilita->setEnabled(protetta);

    // Just starts the delay; the offer itself comes later from the timer, when the load has
    // returned.
    if (ctx_.state.RiletturaNecessaria) TimerRitardo->setEnabled(true);
    repaint();
}

// Locks the hidden buttons too. Enter in a value box checks its button's enabled state, so this
// also closes the keyboard way to an apply.
void frmVettori::bloccaScrittura(bool bloccata)
{
    for (QPushButton* b : CmdNewVal) b->setEnabled(!bloccata);
    for (QPushButton* b : {cmdDefaultTrail, cmdDefaultPrail, cmdDefaultPortata}) b->setEnabled(!bloccata);
}

// Lays out and fills all six grids from the image. Without an image it returns at once and the
// grids keep what they show.
void frmVettori::RefreshVettori()
{
    if (!ctx_.image) return;
    EcuImage& image = *ctx_.image;
    // Gets the image before the loop reads it, so the cells show the values as this call leaves
    // them.
    vettori::azzeraPrimoPunto(image);
    for (int i = 0; i < N; ++i) {
        FlexGrid* g = Griglia1[i];
        // A grid 9990 twips wide with 11 columns gives 9990 / 11.1 = 900 twips a column, 9900 in
        // all.
        const int larghezza = static_cast<int>(std::lround(g->widthTwips() / kDivisoreColonna[i]));
        for (int c = 0; c < g->Cols(); ++c) g->setColWidth(c, larghezza);
        const int altezza = static_cast<int>(std::lround(g->heightTwips() / 2.3));
        for (int r = 0; r < g->Rows(); ++r) g->setRowHeight(r, altezza);
        g->setTextMatrix(1, 0, QStringLiteral("R1"));
        g->setCellAlignmentAt(1, 0, FlexGrid::AlignCenterCenter);
        for (int c = 1; c < g->Cols(); ++c) {
            g->setColAlignment(c, FlexGrid::AlignCenterCenter);
            g->setTextMatrix(0, c, QStringLiteral("C%1").arg(c));
        }
        // This vector has as many points as its grid has columns, so point 1 goes into column 0
        // and replaces the "R1" written above.
        if (i == vettori::PrailRpm) {
            // Points 1..11 in columns 0..10 (the frame is never shown).
            for (int p = 1; p <= 11; ++p) g->setTextMatrix(1, p - 1, FormatStandard(image.VettPrailRpm[p - 1]));
        } else {
            // Columns and points are numbered differently, and puntoDiColonna translates between
            // them. Column 0 keeps its row header.
            for (int c = 1; c <= vettori::colonneDati(i); ++c) {
                const double v = vettori::valoreImmagine(image, i, vettori::puntoDiColonna(i, c));
                // Breakpoints are shown as whole numbers and the cast cuts the fraction: 1500.9
                // would show as 1500. Multipliers go through the standard number format.
                g->setTextMatrix(1, c, vettori::isIntervalli(i) ? QString::number(static_cast<long long>(v))
                                                                : FormatStandard(v));
                g->setCellAlignmentAt(1, c, FlexGrid::AlignCenterCenter);
            }
        }
        // The whole-image upload shows its progress window meanwhile.
        if (QWidget* progress = ctx_.forms.find(QStringLiteral("frmProgress")))
            if (auto* bar = progress->findChild<QProgressBar*>(QStringLiteral("ProgressBar")))
                if (bar->value() < bar->maximum()) bar->setValue(bar->value() + 1);
        // Makes the first value the current cell, so after a refresh an apply does not start from
        // a header.
        g->setRowCol(1, 1);
    }
}

// Applies one typed value to all selected cells of a grid. Each cell is written to the grid, then
// to the image and the ECU, one column at a time; failures are gathered in esito and reported
// together at the end.
void frmVettori::CmdNewVal_Click(int Index)
{
    const BusyWindow busy(this, cmdEsc);
    if (Index < 0 || Index >= N) return;
    // Griglia1_Click sets this flag again. If the technician clicks a cell while the writes let
    // events run, the end of this method leaves the current cell where that click put it.
    GrigliaCliccata = false;
    const QString entry = txtNewVal[Index]->text();
    // Checked once, before anything changes: a refused entry leaves grid, image and ECU as they
    // were.
    const std::optional<double> valore = vettori::valoreAccettato(Index, entry);
    if (!valore) {
        ctx_.showMessage(QStringLiteral("MESS_ERR_VAL"), vbOKOnly | vbExclamation, QStringLiteral("INT_ERR_VAL"));
        return;
    }
    FlexGrid* g = Griglia1[Index];
    // Kept because the loop moves the current cell.
    const int rigaAtt = g->Row(), colAtt = g->Col();
    // A selection can be dragged either way. From C5 back to C2, Col is 5 and ColSel is 2, and the
    // minimum and maximum turn that into 2 to 5.
    const int r1 = std::min(g->Row(), g->RowSel()), r2 = std::max(g->Row(), g->RowSel());
    const int c1 = std::min(g->Col(), g->ColSel()), c2 = std::max(g->Col(), g->ColSel());
    // The grid may go while the writes let events run.
    QPointer<frmVettori> self(this);
    setScreenHourglass(true);
    EsitoPressione esito;
    // Starting at 1 keeps the header row and the header column out of the apply even when the
    // selection includes them.
    for (int r = std::max(r1, 1); r <= r2; ++r) {
        for (int c = std::max(c1, 1); c <= c2; ++c) {
            if (!self) {
                setScreenHourglass(false);
                return;
            }
            // setText writes to the current cell, so the cell is made current first.
            g->setRowCol(r, c);
            // The cell shows the entry as typed; the next RefreshVettori shows it in the vector's
            // own format.
            g->setText(entry);
            if (ctx_.image && ctx_.link)
                esito.aggiungi(vettori::applicaColonna(*ctx_.image, *ctx_.link, Index, c, *valore, Pausa));
        }
    }
    // The hourglass belongs to the whole screen, so it is taken back before asking whether the
    // window still exists.
    setScreenHourglass(false);
    // Needed besides the test in the loop, which does not run again after the last column.
    if (!self) return;
    // The grid and the image keep the value (a later download writes it); the ECU did not
    // take it, and the technician is told, once for the whole press.
    segnalaSeNonScritto(ctx_, esito);
    if (!GrigliaCliccata) g->setRowCol(rigaAtt, colAtt);
}

// Offers the clicked value for editing. A click on a header leaves the box alone but still counts
// as a click for a running apply.
void frmVettori::Griglia1_Click(int Index)
{
    FlexGrid* g = Griglia1[Index];
    if (g->Col() > 0 && g->Row() == 1) {
        const std::optional<double> numero = parseNumber(g->Text());
        if (numero) {
            txtNewVal[Index]->setText(testoSingolo(*numero));
        } else if (ctx_.image && Index != vettori::PrailRpm) {
            // A cell still showing a refused or odd entry: offer the value held in memory.
            const double v = vettori::valoreImmagine(*ctx_.image, Index, vettori::puntoDiColonna(Index, g->Col()));
            txtNewVal[Index]->setText(testoSingolo(v));
        }
    }
    GrigliaCliccata = true;
}

void frmVettori::Griglia1_KeyDown(int Index, int KeyCode, int Shift)
{
    Q_UNUSED(Shift);
    // Key code 46 is Delete. The call below gets the grid alone, so image and ECU keep their
    // values until the button applies the entry.
    if (KeyCode != 46) return;
    azzeraSelezione(*Griglia1[Index]);
    txtNewVal[Index]->setText(Griglia1[Index]->Text());
}

// Typing on the grid starts a new entry: the first character replaces the box's text and focus
// moves there with the cursor behind it, so typing 1 and 5 gives 15.
void frmVettori::Griglia1_KeyPress(int Index, int KeyAscii)
{
    QLineEdit* box = txtNewVal[Index];
    if (box->isHidden()) return;  // Molt_Trail and Molt_Prail have no editor on screen
    box->setFocus();
    box->setText(QString(QChar(KeyAscii)));
    box->setCursorPosition(box->text().size());
}

void frmVettori::Griglia1_SelChange(int Index)
{
    Stato[Index]->setText(descrizioneSelezione(*Griglia1[Index]));
}

void frmVettori::apriDefault(int vettore)
{
    // Set before the dialog is shown, because its load can already run inside the call below.
    ctx_.state.VettoreDefault = static_cast<std::int16_t>(vettore);
    ctx_.forms.show(QStringLiteral("frmDefVett"));
}

// These numbers are the dialog's own, 1 to 3, and not the vector indexes 3 to 5 of the same grids.
void frmVettori::cmdDefaultTrail_Click() { apriDefault(1); }
void frmVettori::cmdDefaultPrail_Click() { apriDefault(2); }
void frmVettori::cmdDefaultPortata_Click() { apriDefault(3); }

void frmVettori::cmdRead_Click()
{
    const BusyWindow busy(this, cmdEsc);
    ChiediCaricaDatiECU(true);
}

void frmVettori::cmdEsc_Click() { unloadWindow(this); }

void frmVettori::cmdAbilita_Click()
{
    QPointer<frmVettori> self(this);
    // The request runs first and the window is tested after it, as the window may have closed
    // meanwhile. A refusal leaves the lock as it is.
    if (!RichiediAbilitazione(ctx_) || !self) return;
    bloccaScrittura(false);
    // The button stays visible but is greyed once the writes are open.
    cmdAbilita->setEnabled(false);
}

void frmVettori::TimerRitardo_Timer()
{
    const BusyWindow busy(this, cmdEsc);  // the read it offers is this window's conversation
    offriRilettura(ctx_, TimerRitardo, this, QStringLiteral("MESS_LOADMAPECU1"), ChiediCaricaDatiECU);
}

// The factories keep a reference to the context, so it must outlive them.
void registerVectorEditor(AppContext& ctx)
{
    ctx.forms.registerFactory(QStringLiteral("frmVettori"), [&ctx]() -> QWidget* {
        auto* w = new frmVettori(ctx);
        // No control box: the editor closes with its own button (or with the main window).
        adoptAsMdiChildWithoutControlBox(ctx, w);
        ctx.forms.add(w);
        w->Form_Load();
        return w;
    });
    ctx.forms.registerFactory(QStringLiteral("frmDefVett"), [&ctx]() -> QWidget* {
        // A dialog of its own over the main window, not one of its child windows.
        auto* w = new frmDefVett(ctx, ctx.mainWindow);
        // Closing destroys the dialog, so nothing of its state is carried to a later opening.
        w->setAttribute(Qt::WA_DeleteOnClose);
        ctx.forms.add(w);
        w->Form_Load();
        return w;
    });
}

}  // namespace velmaro
