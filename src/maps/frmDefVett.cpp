/*
 * Lets the technician browse, edit and confirm numbered sets of multipliers, then applies the
 * confirmed vector's set to the image and the ECU. Form_Load must run after construction: it reads
 * the set numbers into the labels, loads the values into valori_ and fills the grids from them.
 * meno and piu change the label and reload, CmdNewVal_Click edits the grid and valori_ together,
 * and conferma saves valori_ and sets defConfermato_. That flag is what makes cmdEsc_Click call
 * applica, which writes point by point while BusyWindow keeps the dialog open.
 */
#include "maps/frmDefVett.h"

#include "core/AppContext.h"
#include "core/FormatStandard.h"
#include "core/GeneralFunction.h"
#include "core/MousePointer.h"
#include "core/frmProgress.h"
#include "ecu_link/AskedWrite.h"
#include "ecu_link/ConnSeriale.h"
#include "ecu_link/EcuImage.h"
#include "maps/DefaultSets.h"
#include "maps/EditorParts.h"
#include "maps/VectorEditor.h"
#include "maps/frmVettori.h"
#include "platform/EventWait.h"
#include "platform/VbRound.h"
#include "widgets/FlexGrid.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace velmaro {

namespace {

// Compared with the key code the grid's KeyDown signal delivers.
constexpr int kKeyDelete = 46;
// The top of each vector's frame in twips, 1680 apart; a frame is 1575 high, which leaves a gap of
// 105.
constexpr int kTopFrame[frmDefVett::N] = {120, 1800, 3480};
const QString kSezione = QStringLiteral("default");

int twipsRounded(double twips) { return static_cast<int>(roundHalfEven(twips)); }

}  // namespace

// Builds the controls only. Until Form_Load runs, valori_ holds empty vectors and numMax_ zeros,
// so the grids must not be filled before it.
frmDefVett::frmDefVett(AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx)
{
    setObjectName(QStringLiteral("frmDefVett"));
    setWindowTitle(QStringLiteral("Gestione vettori moltiplicatori"));
    // A fixed single border with the close box, no minimise or maximise box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(false);
    // Kept as a replaceable member because applica hands it to applicaColonna, which calls it
    // after each ECU write.
    Pausa = [](int ms) { Sleep(ms); };
    buildControls();
}

void frmDefVett::buildControls()
{
    setFixedSize(twipsToPixels(12615), twipsToPixels(5745));
    static const char* const kTitoloFrame[N] = {"Vettore moltiplicatori Molt_Trail", "Vettore moltiplicatori Molt_Prail",
                                                "Vettore moltiplicatori Portata"};
    // Gathers the number labels in the order of k, so that the named members can be set after the
    // loop.
    std::array<QLabel*, N> numeri{};
    for (int k = 0; k < N; ++k) {
        const auto kk = static_cast<std::size_t>(k);
        const setdefault::Variante& v = setdefault::variante(k);
        // The same suffix names the controls here and builds the settings keys in leggiSet and
        // conferma.
        const QString suffisso = QLatin1String(v.suffisso);
        auto* frame = new QGroupBox(QString::fromUtf8(kTitoloFrame[k]), this);
        frame->setObjectName(QStringLiteral("Frame1_%1").arg(k));
        frame->setStyleSheet(QStringLiteral("QGroupBox { color: blue; }"));
        placeTwips(frame, 120, kTopFrame[k], 12375, 1575);
        Frame1[kk] = frame;

        // One column more than the points: column 0 carries the row heading, so column c shows
        // point c, held in valori_ at c - 1.
        auto* g = new FlexGrid(frame, 2, v.punti + 1, 1, 1);
        g->setObjectName(QStringLiteral("Griglia1_%1").arg(k));
        placeTwips(g, 240, 300, 11895, 615);
        Griglia1[kk] = g;
        connect(g, &FlexGrid::Click, this, [this, k] { Griglia1_Click(k); });
        connect(g, &FlexGrid::MouseDown, this, [this, k] { Griglia1_MouseDown(k); });
        connect(g, &FlexGrid::KeyDown, this, [this, k](int key, int shift) { Griglia1_KeyDown(k, key, shift); });
        connect(g, &FlexGrid::KeyPress, this, [this, k](int key) { Griglia1_KeyPress(k, key); });
        connect(g, &FlexGrid::SelChange, this, [this, k] { Griglia1_SelChange(k); });

        auto* stato = new QLabel(frame);
        stato->setObjectName(QStringLiteral("Stato_%1").arg(k));
        stato->setFrameShape(QFrame::Box);
        // Being disabled is what makes eventFilter pass over the label's double click; Form_Load
        // enables only the chosen vector's label.
        stato->setEnabled(false);
        // QLabel has no double-click signal, so the event is caught in eventFilter.
        stato->installEventFilter(this);
        placeTwips(stato, 240, 1020, 3015, 375);
        Stato[kk] = stato;

        auto* box = new QLineEdit(frame);
        box->setObjectName(QStringLiteral("txtNewVal_%1").arg(k));
        box->setAlignment(Qt::AlignCenter);
        // Stays hidden with its button until Stato_DblClick shows both; while it is hidden,
        // Griglia1_KeyPress drops the keys.
        box->hide();
        box->installEventFilter(this);
        placeTwips(box, 3375, 1020, 1215, 375);
        txtNewVal[kk] = box;
        cmdNewval[kk] = editorButton(frame, QStringLiteral("cmdNewval_%1").arg(k), QStringLiteral("Nuovo valore"));
        cmdNewval[kk]->hide();
        placeTwips(cmdNewval[kk], 4710, 1020, 1575, 375);
        connect(cmdNewval[kk], &QPushButton::clicked, this, [this, k] { CmdNewVal_Click(k); });

        auto* numero = new QLabel(frame);
        numero->setObjectName(QStringLiteral("lblDef") + suffisso);
        numero->setFrameShape(QFrame::Box);
        numero->setAlignment(Qt::AlignCenter);
        numero->setStyleSheet(QStringLiteral("QLabel { color: blue; font-weight: bold; }"));
        placeTwips(numero, 6600, 1020, 975, 375);
        numeri[kk] = numero;

        minus_[kk] = editorButton(frame, QStringLiteral("cmdMinus") + suffisso, QString());
        plus_[kk] = editorButton(frame, QStringLiteral("cmdPlus") + suffisso, QString());
        conferma_[kk] = editorButton(frame, QStringLiteral("cmdConferma") + suffisso, QString());
        placeTwips(minus_[kk], 7800, 1020, 1095, 375);
        placeTwips(plus_[kk], 9015, 1020, 1095, 375);
        placeTwips(conferma_[kk], 10230, 1020, 1905, 375);
        // Form_Load enables these for the chosen vector alone, so the other two sets can be seen
        // but not browsed or confirmed.
        for (QPushButton* b : {minus_[kk], plus_[kk], conferma_[kk]}) b->setEnabled(false);
        connect(minus_[kk], &QPushButton::clicked, this, [this, k] { meno(k); });
        connect(plus_[kk], &QPushButton::clicked, this, [this, k] { piu(k); });
        connect(conferma_[kk], &QPushButton::clicked, this, [this, k] { conferma(k); });
    }
    // The named members point to the same widgets as the arrays; the frames own them, and nothing
    // is created twice.
    lblDefTrail = numeri[0];
    lblDefPrail = numeri[1];
    lblDefPortata = numeri[2];
    cmdMinusTrail = minus_[0];
    cmdMinusPrail = minus_[1];
    cmdMinusPortata = minus_[2];
    cmdPlusTrail = plus_[0];
    cmdPlusPrail = plus_[1];
    cmdPlusPortata = plus_[2];
    cmdConfermaTrail = conferma_[0];
    cmdConfermaPrail = conferma_[1];
    cmdConfermaPortata = conferma_[2];

    cmdEsc = editorButton(this, QStringLiteral("cmdEsc"), QStringLiteral("&Chiudi"));
    placeTwips(cmdEsc, 10680, 5160, 1815, 375);
    connect(cmdEsc, &QPushButton::clicked, this, &frmDefVett::cmdEsc_Click);
}

// leggiSet, meno, piu and conferma all take the set number from this label, so changing its text
// is what selects another set.
QLabel* frmDefVett::etichetta(int k) const
{
    return k == 0 ? lblDefTrail : k == 1 ? lblDefPrail : lblDefPortata;
}

void frmDefVett::setCaptions()
{
    setWindowTitle(ctx_.caption(QStringLiteral("frmDefVett")));
    cmdEsc->setText(ctx_.caption(QStringLiteral("frmDefVett"), QStringLiteral("cmdEsc")));
    Frame1[0]->setTitle(ctx_.caption(QStringLiteral("frmDefVett"), QStringLiteral("Frame1_0")));
    Frame1[1]->setTitle(ctx_.caption(QStringLiteral("frmDefVett"), QStringLiteral("Frame1_1")));
    Frame1[2]->setTitle(ctx_.caption(QStringLiteral("frmDefVett"), QStringLiteral("Frame1_2")));
    cmdConfermaTrail->setText(ctx_.caption(QStringLiteral("frmDefVett"), QStringLiteral("cmdConfermaTrail")));
    cmdConfermaPrail->setText(ctx_.caption(QStringLiteral("frmDefVett"), QStringLiteral("cmdConfermaPrail")));
    cmdConfermaPortata->setText(ctx_.caption(QStringLiteral("frmDefVett"), QStringLiteral("cmdConfermaPortata")));
    cmdPlusTrail->setText(ctx_.caption(QStringLiteral("frmDefVett"), QStringLiteral("cmdPlusTrail")));
    cmdPlusPrail->setText(ctx_.caption(QStringLiteral("frmDefVett"), QStringLiteral("cmdPlusPrail")));
    cmdPlusPortata->setText(ctx_.caption(QStringLiteral("frmDefVett"), QStringLiteral("cmdPlusPortata")));
    cmdMinusTrail->setText(ctx_.caption(QStringLiteral("frmDefVett"), QStringLiteral("cmdMinusTrail")));
    cmdMinusPrail->setText(ctx_.caption(QStringLiteral("frmDefVett"), QStringLiteral("cmdMinusPrail")));
    cmdMinusPortata->setText(ctx_.caption(QStringLiteral("frmDefVett"), QStringLiteral("cmdMinusPortata")));
    // The three buttons share one caption key, unlike the others, which have a key for each
    // vector.
    for (QPushButton* b : cmdNewval) b->setText(ctx_.caption(QStringLiteral("frmDefVett"), QStringLiteral("cmdNewval")));
}

void frmDefVett::Form_Load()
{
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->geometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
    // Each opening starts unconfirmed, so Chiudi applies nothing until a set is confirmed again.
    defConfermato_ = false;
    setCaptions();
    // The labels must be filled before the loop below, since leggiSet builds its settings key from
    // their text.
    lblDefTrail->setText(ctx_.ini.IniRead(QStringLiteral("default"), QStringLiteral("NVettDefTrail")));
    lblDefPrail->setText(ctx_.ini.IniRead(QStringLiteral("default"), QStringLiteral("NVettDefPrail")));
    lblDefPortata->setText(ctx_.ini.IniRead(QStringLiteral("default"), QStringLiteral("NVettDefPortata")));
    numMax_[0] = ValInt(ctx_.ini.IniRead(QStringLiteral("default"), QStringLiteral("nMaxElemDefTrail")));
    numMax_[1] = ValInt(ctx_.ini.IniRead(QStringLiteral("default"), QStringLiteral("nMaxElemDefPrail")));
    numMax_[2] = ValInt(ctx_.ini.IniRead(QStringLiteral("default"), QStringLiteral("nMaxElemDefPortata")));
    for (int k = 0; k < N; ++k) {
        // Zeros of the full length come first: when leggiSet loads nothing, riempiDati still finds
        // one value for each column. Such zeros lie outside 0.5..2, so the set cannot be confirmed
        // as it stands.
        valori_[static_cast<std::size_t>(k)].assign(static_cast<std::size_t>(setdefault::variante(k).punti), 0.0f);
        leggiSet(k);
    }

    // A guarded pointer, since the progress window may go while the grids are being filled; it is
    // tested again before each later use.
    QPointer<frmProgress> progress = frmProgress::Carica(ctx_);
    const int maxBarra = (Griglia1[0]->Cols() - 1) * (Griglia1[0]->Rows() - 1) * 3;
    progress->ImpostaFase(ctx_.caption(QStringLiteral("frmDefVett"), QStringLiteral("txtCaricamento")), maxBarra);
    progress->cmdAnnulla->hide();
    progress->FormChiamante = objectName();
    progress->show();
    for (int k = 0; k < N; ++k) {
        FlexGrid* g = Griglia1[static_cast<std::size_t>(k)];
        g->setColWidth(-1, twipsRounded(g->widthTwips() / setdefault::variante(k).divisoreColonna));
        g->setRowHeight(-1, twipsRounded(g->heightTwips() / 2.3));
        for (int r = 1; r < g->Rows(); ++r) {
            g->setTextMatrix(r, 0, QStringLiteral("R%1").arg(r));
            g->setCellAlignmentAt(r, 0, FlexGrid::AlignCenterCenter);
        }
        for (int c = 1; c < g->Cols(); ++c) {
            g->setFixedAlignment(c, FlexGrid::AlignCenterCenter);
            g->setTextMatrix(0, c, QStringLiteral("C%1").arg(c));
        }
        riempiDati(k);
        if (progress) progress->Avanza();
    }
    if (progress) progress->Unload();

    // A negative index means that no vector is chosen: all the browsing controls then stay
    // disabled.
    const int scelto = setdefault::indiceDaVettoreDefault(ctx_.state.VettoreDefault);
    if (scelto >= 0) {
        const auto s = static_cast<std::size_t>(scelto);
        for (QPushButton* b : {minus_[s], plus_[s], conferma_[s]}) b->setEnabled(true);
        Stato[s]->setEnabled(true);
    }
}

// Loads the set whose number the label shows: with "2" in the Trail label the key is
// VettDefTrail2. Only a set read whole replaces valori_; a faulty text brings the message, and any
// other outcome is silent. In both of these cases the values held before stay, so the caller must
// have sized valori_ already.
void frmDefVett::leggiSet(int k)
{
    const setdefault::Variante& v = setdefault::variante(k);
    // settings-keys: default/VettDef{Trail,Prail,Portata}1 (the set number is the label's)
    const QString key = QStringLiteral("VettDef") + QLatin1String(v.suffisso) + etichetta(k)->text().trimmed();
    const setdefault::SetLetto set = setdefault::leggiSet(ctx_.ini.IniRead(kSezione, key), v.punti);
    if (set.esito == setdefault::Esito::Letto) valori_[static_cast<std::size_t>(k)] = set.valori;
    else if (set.esito == setdefault::Esito::Errato) rifiutaValore();
}

// Rewrites the data row from valori_, which must hold at least Cols() - 1 values. It ends on the
// first data cell, so a selection made in the previous set is not carried over to the next one.
void frmDefVett::riempiDati(int k)
{
    FlexGrid* g = Griglia1[static_cast<std::size_t>(k)];
    const std::vector<float>& valori = valori_[static_cast<std::size_t>(k)];
    for (int c = 1; c < g->Cols(); ++c) {
        g->setCellAlignmentAt(1, c, FlexGrid::AlignCenterCenter);
        g->setTextMatrix(1, c, FormatStandard(valori[static_cast<std::size_t>(c - 1)]));
    }
    g->setRowCol(1, 1);
}

// Steps down to set 1 at the lowest. At 1 the number stays, but the set is still read again, which
// replaces unconfirmed edits if the stored text can be read.
void frmDefVett::meno(int k)
{
    QLabel* numero = etichetta(k);
    const int n = ValInt(numero->text());
    if (n > 1) numero->setText(QString::number(n - 1));
    leggiSet(k);
    riempiDati(k);
}

// The upper limit is the count read from the settings: with 5 sets, "4" becomes "5" and "5" stays.
// As in meno, the set is reloaded even when the number did not change.
void frmDefVett::piu(int k)
{
    QLabel* numero = etichetta(k);
    const int n = ValInt(numero->text());
    if (n < numMax_[static_cast<std::size_t>(k)]) numero->setText(QString::number(n + 1));
    leggiSet(k);
    riempiDati(k);
}

// Checks the whole set before writing, so a refused one leaves the settings and defConfermato_
// untouched. Confirming Portata set 3 stores "3" under NVettDefPortata and the values under
// VettDefPortata3.
void frmDefVett::conferma(int k)
{
    const std::vector<float>& valori = valori_[static_cast<std::size_t>(k)];
    if (!setdefault::setAmmesso(valori)) {
        rifiutaValore();
        return;
    }
    defConfermato_ = true;
    const QString suffisso = QLatin1String(setdefault::variante(k).suffisso);
    const QString numero = etichetta(k)->text();
    // settings-keys: default/NVettDef{Trail,Prail,Portata}
    ctx_.ini.IniWrite(kSezione, QStringLiteral("NVettDef") + suffisso, numero);
    ctx_.ini.IniWrite(kSezione, QStringLiteral("VettDef") + suffisso + numero.trimmed(), setdefault::testoSet(valori));
}

// Closes at once when nothing was confirmed, no vector is chosen or there is no image. Otherwise
// it applies the values shown now, which may have been edited or browsed since the confirmation;
// hence the second check with setAmmesso.
void frmDefVett::cmdEsc_Click()
{
    if (BusyWindow::busy(this)) return;  // an apply runs
    const int k = setdefault::indiceDaVettoreDefault(ctx_.state.VettoreDefault);
    if (!defConfermato_ || k < 0 || !ctx_.image) {
        close();
        return;
    }
    // A copy, because applica keeps a reference to it through its pauses, during which the dialog
    // and its valori_ may go.
    const std::vector<float> valori = valori_[static_cast<std::size_t>(k)];
    if (!setdefault::setAmmesso(valori)) {
        rifiutaValore();
        return;
    }
    // The dialog may be destroyed during the apply, so close() is called only if this pointer
    // still holds.
    QPointer<frmDefVett> self(this);
    // Closed once the apply is over: while it runs the dialog stays.
    if (applica(k, valori) && self) close();
}

// Goes through the points in order. If the ECU is connected and refuses point 5, points 1 to 4
// keep their new values, point 5 gets its old one back and the rest are never touched.
bool frmDefVett::applica(int k, const std::vector<float>& valori)
{
    // Marks the dialog busy until this method returns: meanwhile cmdEsc_Click does nothing and
    // closeEvent refuses to close.
    const BusyWindow busy(this, cmdEsc);
    const int indice = setdefault::variante(k).indiceVettore;
    EcuImage& image = *ctx_.image;
    const bool linkUp = ctx_.state.EcuConnessa == 1;
    QPointer<frmDefVett> self(this);
    // Null when the vector editor is not open; the image and the ECU are then updated without a
    // grid to refresh.
    QPointer<frmVettori> editor = qobject_cast<frmVettori*>(ctx_.forms.find(QStringLiteral("frmVettori")));
    setScreenHourglass(true);
    bool fallita = false;
    for (int i = 1; i <= static_cast<int>(valori.size()); ++i) {
        // The value and its known mark are saved before applicaColonna overwrites both in the
        // image, so that a refused write can be undone.
        const double prima = vettori::valoreImmagine(image, indice, i);
        const bool notoPrima = *vettori::puntoNoto(image, indice, i);
        const double valore = valori[static_cast<std::size_t>(i - 1)];
        // Without a link object the point goes to the image only and counts as a success. The
        // column equals the point here, because none of the three vectors is a breakpoint vector.
        const bool ok = ctx_.link ? vettori::applicaColonna(image, *ctx_.link, indice, i, valore, Pausa)
                                  : (vettori::impostaPunto(image, indice, i, valore), true);
        // The dialog went during the write or its pause: no member may be touched from here on,
        // and the global hourglass still has to be taken off.
        if (!self) {
            setScreenHourglass(false);
            return false;
        }
        if (!ok) {
            // With the ECU not connected a failed write does not stop the loop: the image takes
            // all the points, and one notice follows at the end.
            fallita = true;
            if (linkUp) {
                // Not acknowledged: this point and the rest stay as they were.
                vettori::impostaPunto(image, indice, i, prima, notoPrima);
                break;
            }
        }
        // Tested for each point, because the editor may be closed during a pause.
        if (editor) {
            FlexGrid* g = editor->Griglia1[indice];
            g->setRowCol(1, i);
            // The text comes from the image, so the editor shows what was really stored.
            g->setText(FormatStandard(vettori::valoreImmagine(image, indice, i)));
        }
    }
    setScreenHourglass(false);
    if (fallita) {
        // Raised only for a connected ECU. Without one the notice is shown all the same, but the
        // method returns true and the dialog closes.
        if (linkUp) ctx_.state.RiletturaNecessaria = true;
        segnalaNonScritto(ctx_);
        if (linkUp) return false;  // the dialog stays open: a second Chiudi applies again
    }
    return true;
}

// Shows the value box and its button, or hides them again, always as a pair. isHidden tells
// whether the button itself was hidden, whatever the state of its parents.
void frmDefVett::Stato_DblClick(int k)
{
    const auto s = static_cast<std::size_t>(k);
    const bool mostra = cmdNewval[s]->isHidden();
    cmdNewval[s]->setVisible(mostra);
    txtNewVal[s]->setVisible(mostra);
}

// Puts one value into all the selected cells. It runs from the button and also when the box loses
// the focus, so it may run twice for the same text, with the same result.
void frmDefVett::CmdNewVal_Click(int k)
{
    const auto s = static_cast<std::size_t>(k);
    const QString testo = ValStr(txtNewVal[s]->text());
    // The Portata rule serves all three vectors here, as it has the same 0.5..2 limits that the
    // dialog sets for a whole set.
    const std::optional<double> valore = vettori::valoreAccettato(vettori::Portata, testo);  // 0.5..2
    if (!valore) {
        rifiutaValore();
        return;
    }
    FlexGrid* g = Griglia1[s];
    // A selection can be dragged either way, so its ends are put in order first: from column 6
    // back to column 3 gives 3..6.
    const int r1 = std::min(g->Row(), g->RowSel()), r2 = std::max(g->Row(), g->RowSel());
    // Starting at 1 spares the heading column and keeps the index c - 1 below from going negative.
    const int c1 = std::max(1, std::min(g->Col(), g->ColSel())), c2 = std::max(g->Col(), g->ColSel());
    for (int r = std::max(r1, 1); r <= r2; ++r) {
        for (int c = c1; c <= c2; ++c) {
            g->setTextMatrix(r, c, testo);
            // Grid and valori_ change together: the grid is only the display, while conferma and
            // applica read valori_.
            valori_[s][static_cast<std::size_t>(c - 1)] = static_cast<float>(*valore);
        }
    }
}

// Copies the clicked cell into the value box as a starting point for an edit and highlights the
// cell. Clicks outside the data row are ignored, and a cell whose text is no number gives 0.
void frmDefVett::Griglia1_Click(int k)
{
    FlexGrid* g = Griglia1[static_cast<std::size_t>(k)];
    if (g->Col() <= 0 || g->Row() != 1) return;
    const float valore = static_cast<float>(parseNumber(g->Text()).value_or(0.0));
    txtNewVal[static_cast<std::size_t>(k)]->setText(numberText(valore));
    g->setCellBackColor(fromQColor(QApplication::palette().color(QPalette::Highlight)));
    g->setCellForeColor(vbWhite);
}

// Clears the highlight left by earlier clicks before Griglia1_Click colours the new cell. A
// selection spanning several columns keeps its colours.
void frmDefVett::Griglia1_MouseDown(int k)
{
    FlexGrid* g = Griglia1[static_cast<std::size_t>(k)];
    if (g->ColSel() != g->Col()) return;
    for (int c = 1; c < g->Cols(); ++c) {
        g->setCellBackColorAt(1, c, vbWhite);
        g->setCellForeColorAt(1, c, vbBlack);
    }
}

void frmDefVett::Griglia1_KeyDown(int k, int KeyCode, int /*Shift*/)
{
    if (KeyCode != kKeyDelete) return;
    FlexGrid* g = Griglia1[static_cast<std::size_t>(k)];
    azzeraSelezione(*g);
    txtNewVal[static_cast<std::size_t>(k)]->setText(g->Text());
}

// Typing on the grid starts an edit in the value box: the first character replaces the old text,
// and the cursor goes behind it. The focus moves too, so typing 1.5 puts "1" here and the box
// itself receives ".5".
void frmDefVett::Griglia1_KeyPress(int k, int KeyAscii)
{
    QLineEdit* box = txtNewVal[static_cast<std::size_t>(k)];
    if (box->isHidden()) return;  // no editor on screen: the key goes nowhere
    box->setFocus();
    box->setText(QString(QChar(KeyAscii)));
    box->setCursorPosition(box->text().size());
}

// Keeps the status label in step with the selection that CmdNewVal_Click would fill.
void frmDefVett::Griglia1_SelChange(int k)
{
    Stato[static_cast<std::size_t>(k)]->setText(descrizioneSelezione(*Griglia1[static_cast<std::size_t>(k)]));
}

// The one refusal message for a typed value, a set not allowed and a set text that cannot be read.
// It changes no data; the callers return without storing.
void frmDefVett::rifiutaValore()
{
    ctx_.showMessage(QStringLiteral("MESS_ERR_VAL"), vbOKOnly | vbExclamation, QStringLiteral("INT_ERR_VAL"));
}

void frmDefVett::closeEvent(QCloseEvent* e)
{
    // The close box applies nothing; while an apply runs the dialog stays.
    if (BusyWindow::busy(this)) {
        // The close() in cmdEsc_Click is not held up by this, as applica has returned by then and
        // its busy mark is gone.
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

// Watches the three status labels and value boxes. The double click is consumed, but a focus
// change is passed on, so that the box still handles its own loss of focus.
bool frmDefVett::eventFilter(QObject* watched, QEvent* event)
{
    for (int k = 0; k < N; ++k) {
        const auto s = static_cast<std::size_t>(k);
        // Only an enabled status label (the chosen vector's) takes the double click.
        if (watched == Stato[s] && event->type() == QEvent::MouseButtonDblClick && Stato[s]->isEnabled()) {
            Stato_DblClick(k);
            return true;
        }
        // Leaving the value box applies its text, as its button does; the focus going to
        // another window (a message box) is no leaving. Left while the program talks to the
        // ECU, the box's text is applied once the conversation is over: the set shown stays
        // the one an apply under way writes.
        if (watched == txtNewVal[s] && event->type() == QEvent::FocusOut) {
            const Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
            // Opening the box's context menu counts as a popup and applies nothing, nor does a box
            // that is not on screen.
            if (why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason && txtNewVal[s]->isVisible()) {
                // The lambda reads the box and the selection only when it runs, so a delayed call
                // applies what they hold at that time.
                if (talkingToTheEcu()) whenTheEcuIsFree(txtNewVal[s], [this, k] { CmdNewVal_Click(k); });
                else CmdNewVal_Click(k);
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace velmaro
