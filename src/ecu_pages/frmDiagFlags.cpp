/*
 * Builds a page of fault LEDs, mask check boxes and one threshold box, and keeps them in step with
 * the ECU image. RefreshFlags reads four cells into the image and fills the controls from there; a
 * click on a mask box or a change of the threshold goes the other way, first into the image, then
 * to the ECU, and is undone when a linked ECU does not take it. The flags bloccata_ and
 * mascheraLetta_ decide together which controls are enabled. The page can be closed while a serial
 * call or dialog is running, so the handlers watch it through a QPointer.
 */
#include "ecu_pages/frmDiagFlags.h"

#include "core/AppContext.h"
#include "core/LoginGate.h"
#include "core/MousePointer.h"
#include "ecu_link/AskedWrite.h"
#include "ecu_link/ConnSeriale.h"
#include "ecu_link/EcuImage.h"
#include "ecu_pages/Diagnosi.h"
#include "main_window/MdiChild.h"
#include "platform/EventWait.h"
#include "platform/VbRound.h"
#include "widgets/Led.h"
#include "widgets/NumEdit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace velmaro {

namespace diagflags {

// Box 2 is ignored even when ticked, and image bits above 7 are dropped. With boxes 0 and 3 ticked
// and an image mask of 0xF4, the result is 4 + 1 + 8 = 13. The caller must rule out the
// failed-read mark -1 first, since its bit 2 would count as set.
std::int32_t maskFromBoxes(const std::array<bool, 8>& checked, std::int32_t imageMask)
{
    std::int32_t mask = imageMask & 4;
    for (int k = 0; k < 8; ++k)
        if (k != 2 && checked[k]) mask |= 1 << k;
    return mask;
}

}  // namespace diagflags

namespace {

// Image entries of the four cells the page reads.
constexpr int kVoceSensori = 2;     // DiagValori: sensor fault flags, cell 442
constexpr int kVoceMaschera = 9;    // DiagValori: diagnostic-enable mask, cell 449
constexpr int kVoceIniettori = 11;  // DiagValori: injector fault flags, cell 451
constexpr int kVoceSoglia = 30;     // ParamValori: cold-reducer threshold in kelvin, cell 422
// Whole degrees, so the threshold stays an integer in both directions: 298 K shows as 25, and 25
// goes back as 298.
constexpr int kKelvin = 273;
// Time between the reset command and the read that follows it.
constexpr int kPausaResetMs = 300;

// Left to right, the sensor LEDs in their row.
constexpr std::array<int, 7> kOrdineSensori{0, 2, 4, 1, 3, 5, 6};
// Top to bottom, the rows of the mask boxes (box 2, hidden, stands right of box 3).
constexpr std::array<int, 7> kRigheMaschera{0, 1, 3, 4, 5, 6, 7};

// The LED starts as a child of the page; the layout it is added to later moves it into its group
// box. Red stands for a set fault bit, dark green for a clear or unread one.
Led* nuovoLed(QWidget* parent, const QString& name)
{
    auto* led = new Led(parent, Led::Style::Round);
    led->setObjectName(name);
    led->setOnColor(vbRed);
    led->setOffColor(0x004000);
    led->setFixedSize(18, 18);
    return led;
}

}  // namespace

// Creates and connects the controls without touching the ECU; the language texts and the first
// read wait for Form_Load. The context is kept by reference, so it must outlive the page.
frmDiagFlags::frmDiagFlags(AppContext& ctx, QWidget* parent) : MaximisedWindow(parent), ctx_(ctx)
{
    setObjectName(QStringLiteral("frmDiagFlags"));
    setWindowTitle(QStringLiteral("Gestione diagnosi"));
    Pausa = [](int ms) { Sleep(ms); };

    // The three helpers below give each control an object name, because other code and the
    // language file find controls by name.
    auto frame = [this](const QString& name) {
        auto* f = new QGroupBox(this);
        f->setObjectName(name);
        f->setStyleSheet(QStringLiteral("QGroupBox { color: blue; }"));
        return f;
    };
    auto button = [this](const QString& name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        return b;
    };
    auto label = [this](const QString& name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(name);
        return l;
    };

    frameInjBenz = frame(QStringLiteral("frameInjBenz"));
    frameInjGas = frame(QStringLiteral("frameInjGas"));
    frameEnableDiag = frame(QStringLiteral("frameEnableDiag"));
    frameDiagSens = frame(QStringLiteral("frameDiagSens"));

    auto* benz = new QGridLayout(frameInjBenz);
    auto* gas = new QGridLayout(frameInjGas);
    // Index k is at once the array place, the grid row and the bit within the injector byte, so
    // the three must stay equal.
    for (int k = 0; k < 8; ++k) {
        ledDiagInjB[k] = nuovoLed(this, QStringLiteral("ledDiagInjB_%1").arg(k));
        ledDiagInjG[k] = nuovoLed(this, QStringLiteral("ledDiagInjG_%1").arg(k));
        lblLedDiagInjB[k] = label(QStringLiteral("lblLedDiagInjB_%1").arg(k), QStringLiteral("Comun."));
        lblLedDiagInjG[k] = label(QStringLiteral("lblLedDiagInjG_%1").arg(k), QStringLiteral("Comun."));
        benz->addWidget(ledDiagInjB[k], k, 0);
        benz->addWidget(lblLedDiagInjB[k], k, 1);
        gas->addWidget(ledDiagInjG[k], k, 0);
        gas->addWidget(lblLedDiagInjG[k], k, 1);
    }
    benz->setColumnStretch(1, 1);
    gas->setColumnStretch(1, 1);
    // Row 8 lies below the eight LED rows and takes the spare height, which keeps the rows
    // together at the top.
    benz->setRowStretch(8, 1);
    gas->setRowStretch(8, 1);

    // Listed by LED index, not by place on the screen; setCaptions replaces these texts by the
    // same index.
    const char* sensori[7] = {"DP", "Trid", "Trail", "Pmap", "Prail", "Cold rid", "Rele"};
    auto* sens = new QHBoxLayout(frameDiagSens);
    for (int i = 0; i < 7; ++i) {
        ledDiagSens[i] = nuovoLed(this, QStringLiteral("ledDiagSens_%1").arg(i));
        lblLedDiagSens[i] = label(QStringLiteral("lblLedDiagSens_%1").arg(i), QLatin1String(sensori[i]));
    }
    // Only the place on the screen follows kOrdineSensori, giving DP, Trail, Prail, Trid, Pmap,
    // Cold rid, Rele. The array indices stay as they are, since captions and kSensorLedBit depend
    // on them.
    for (int i : kOrdineSensori) {
        sens->addWidget(ledDiagSens[i]);
        sens->addWidget(lblLedDiagSens[i]);
        sens->addSpacing(12);
    }
    sens->addStretch(1);

    auto* maschera = new QGridLayout(frameEnableDiag);
    for (int k = 0; k < 8; ++k) {
        chkAbilDiag[k] = new QCheckBox(this);
        chkAbilDiag[k]->setObjectName(QStringLiteral("chkAbilDiag_%1").arg(k));
        // Qt emits clicked for a user's press but not for setChecked, so filling the boxes from
        // the image does not start a write. The index is captured by value because the loop
        // variable is gone when the click comes.
        connect(chkAbilDiag[k], &QCheckBox::clicked, this, [this, k] { chkAbilDiag_Click(k); });
    }
    for (int r = 0; r < static_cast<int>(kRigheMaschera.size()); ++r)
        maschera->addWidget(chkAbilDiag[kRigheMaschera[r]], r, 0);
    // The hidden box is still created and placed, so that an array index equals a mask bit for all
    // eight boxes.
    maschera->addWidget(chkAbilDiag[2], 2, 1);
    chkAbilDiag[2]->hide();
    maschera->setRowStretch(static_cast<int>(kRigheMaschera.size()), 1);

    cmdLeggi = button(QStringLiteral("cmdLeggi"), QStringLiteral("Leggi"));
    cmdResDiag = button(QStringLiteral("cmdResDiag"), QStringLiteral("Reset diagnosi"));
    cmdAbilita = button(QStringLiteral("cmdAbilita"), QStringLiteral("&Abilita scrittura su ECU"));
    cmdChiudi = button(QStringLiteral("cmdChiudi"), QStringLiteral("&Chiudi"));
    cmdResDiag->hide();
    // Form_Load shows this button when the page opens locked.
    cmdAbilita->hide();
    lblRidFreddo = label(QStringLiteral("lblRidFreddo"), QStringLiteral("Soglia Rid. freddo"));
    lblRidFreddo->setWordWrap(true);
    CWRidFreddo = new NumEdit(this);
    CWRidFreddo->setObjectName(QStringLiteral("CWRidFreddo"));
    // Degrees Celsius: the limits stand for 263 K and 372 K in the ECU's cell.
    CWRidFreddo->SetMinMax(-10, 99);
    CWRidFreddo->setIncDecValue(1);
    CWRidFreddo->setFormatString(QStringLiteral("0"));

    auto* upper = new QHBoxLayout;
    upper->addWidget(frameInjBenz, 1);
    upper->addWidget(frameInjGas, 1);
    upper->addWidget(frameEnableDiag, 1);
    auto* left = new QVBoxLayout;
    left->addLayout(upper);
    left->addWidget(frameDiagSens);
    left->addStretch(1);
    auto* column = new QVBoxLayout;
    // The casts give the braced list one element type; without them the compiler cannot deduce it
    // from the different widget classes.
    for (QWidget* w : {static_cast<QWidget*>(cmdLeggi), static_cast<QWidget*>(cmdResDiag),
                       static_cast<QWidget*>(cmdAbilita), static_cast<QWidget*>(lblRidFreddo),
                       static_cast<QWidget*>(CWRidFreddo)})
        column->addWidget(w);
    column->addStretch(1);
    column->addWidget(cmdChiudi);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(column);

    connect(cmdLeggi, &QPushButton::clicked, this, &frmDiagFlags::cmdLeggi_Click);
    connect(cmdResDiag, &QPushButton::clicked, this, &frmDiagFlags::cmdResDiag_Click);
    connect(cmdAbilita, &QPushButton::clicked, this, &frmDiagFlags::cmdAbilita_Click);
    connect(cmdChiudi, &QPushButton::clicked, this, &frmDiagFlags::cmdChiudi_Click);
    // Each change signalled by the box leads to a write, which is why mostraSoglia blocks the
    // box's signals while it fills it.
    connect(CWRidFreddo, &NumEdit::ValoreCambiato, this, &frmDiagFlags::CWRidFreddo_ValoreCambiato);
}

// Single controls are looked up by page and control name, the arrays by one joined key that ends
// in the index. Renaming a control here therefore needs the same change in the language file.
void frmDiagFlags::setCaptions()
{
    setWindowTitle(ctx_.caption(QStringLiteral("frmDiagFlags")));
    cmdAbilita->setText(ctx_.caption(QStringLiteral("frmDiagFlags"), QStringLiteral("cmdAbilita")));
    cmdLeggi->setText(ctx_.caption(QStringLiteral("frmDiagFlags"), QStringLiteral("cmdLeggi")));
    cmdChiudi->setText(ctx_.caption(QStringLiteral("frmDiagFlags"), QStringLiteral("cmdChiudi")));
    cmdResDiag->setText(ctx_.caption(QStringLiteral("frmDiagFlags"), QStringLiteral("cmdResDiag")));
    frameEnableDiag->setTitle(ctx_.caption(QStringLiteral("frmDiagFlags"), QStringLiteral("frameEnableDiag")));
    frameDiagSens->setTitle(ctx_.caption(QStringLiteral("frmDiagFlags"), QStringLiteral("frameDiagSens")));
    frameInjBenz->setTitle(ctx_.caption(QStringLiteral("frmDiagFlags"), QStringLiteral("frameInjBenz")));
    frameInjGas->setTitle(ctx_.caption(QStringLiteral("frmDiagFlags"), QStringLiteral("frameInjGas")));
    lblRidFreddo->setText(ctx_.caption(QStringLiteral("frmDiagFlags"), QStringLiteral("lblRidFreddo")));
    for (int k = 0; k < 8; ++k)
        // language-keys: frmDiagFlagslblLedDiagInjB_{0..7}
        lblLedDiagInjB[k]->setText(ctx_.languageText(QStringLiteral("frmDiagFlagslblLedDiagInjB_%1").arg(k)));
    for (int k = 0; k < 8; ++k)
        // language-keys: frmDiagFlagslblLedDiagInjG_{0..7}
        lblLedDiagInjG[k]->setText(ctx_.languageText(QStringLiteral("frmDiagFlagslblLedDiagInjG_%1").arg(k)));
    for (int i = 0; i < 7; ++i)
        // language-keys: frmDiagFlagslblLedDiagSens_{0..6}
        lblLedDiagSens[i]->setText(ctx_.languageText(QStringLiteral("frmDiagFlagslblLedDiagSens_%1").arg(i)));
    for (int k = 0; k < 8; ++k)
        // language-keys: frmDiagFlagschkAbilDiag_{0..7}
        chkAbilDiag[k]->setText(ctx_.languageText(QStringLiteral("frmDiagFlagschkAbilDiag_%1").arg(k)));
}

void frmDiagFlags::Form_Load()
{
    // The frame is shown before the read, so the page is already on screen while the serial
    // exchange runs.
    windowFrame(this)->show();
    // Raised before the controls are filled; RefreshFlags lowers it once they show the image.
    // Until then chkAbilDiag_Click ignores clicks.
    InAggiornamento = true;
    setCaptions();
    // With passwords the page opens locked unless the diagnosis page was unlocked.
    bloccata_ = ScrittureProtette(ctx_) &&
                !ctx_.forms.property(QStringLiteral("frmDiagnosi"), "AbilWriteOk").toBool();
    cmdAbilita->setVisible(bloccata_);
    // On a first load no mask has been read yet, so this disables the mask boxes even on an
    // unlocked page; the refresh below can enable them.
    aggiornaAbilitazioni();
    lblRidFreddo->setVisible(ctx_.state.ModoSuperUser);
    CWRidFreddo->setVisible(ctx_.state.ModoSuperUser);
    // The read comes last, so that no step of the load touches the page after a wait in which it
    // may have been closed.
    cmdLeggi_Click();
}

// Must run after each change of bloccata_ or mascheraLetta_. The mask boxes need both an unlocked
// page and a mask that was read: after a failed mask read on an unlocked page they are disabled,
// while the threshold and the reset stay enabled.
void frmDiagFlags::aggiornaAbilitazioni()
{
    for (int k = 0; k < 8; ++k) chkAbilDiag[k]->setEnabled(!bloccata_ && mascheraLetta_);
    CWRidFreddo->setEnabled(!bloccata_);
    cmdResDiag->setEnabled(!bloccata_);
    cmdAbilita->setEnabled(bloccata_);
}

void frmDiagFlags::erroreSeriale() const { segnalaNonScritto(ctx_); }

// Sets all eight boxes, the hidden one included: a mask of 11 ticks boxes 0, 1 and 3. Bits above 7
// are ignored.
void frmDiagFlags::mostraMaschera(std::int32_t mask)
{
    for (int k = 0; k < 8; ++k) {
        const QSignalBlocker quiet(chkAbilDiag[k]);
        chkAbilDiag[k]->setChecked(((mask >> k) & 1) != 0);
    }
}

// Takes kelvin, with -1 as the mark for no value, so 303 shows 30 and -1 empties the box. With the
// signals blocked, filling the box cannot reach CWRidFreddo_ValoreCambiato and be written back to
// the ECU.
void frmDiagFlags::mostraSoglia(std::int32_t kelvin)
{
    const QSignalBlocker quiet(CWRidFreddo);
    if (kelvin == -1)
        CWRidFreddo->clear();  // a failed read has no temperature to show
    else
        CWRidFreddo->setValue(kelvin - kKelvin);
}

void frmDiagFlags::RefreshFlags()
{
    const BusyWindow busy(this, cmdChiudi);
    if (!ctx_.image) return;
    // The read may outlast the page; after it, no control may be touched before this pointer has
    // been checked.
    QPointer<frmDiagFlags> self(this);
    InAggiornamento = true;
    EcuImage& img = *ctx_.image;
    // Each entry points into the image, so the read stores its values there directly. The order is
    // a contract with the code below: place 0 is the sensors, 1 the mask, 2 the injectors, 3 the
    // threshold.
    const std::array<diagnosi::CellToRead, 4> cells{{
        {img.DiagIndirizzi[kVoceSensori], img.DiagDimensioni[kVoceSensori], &img.DiagValori[kVoceSensori]},
        {img.DiagIndirizzi[kVoceMaschera], img.DiagDimensioni[kVoceMaschera], &img.DiagValori[kVoceMaschera]},
        {img.DiagIndirizzi[kVoceIniettori], img.DiagDimensioni[kVoceIniettori], &img.DiagValori[kVoceIniettori]},
        {img.ParamIndirizzi[kVoceSoglia], img.ParamDimensioni[kVoceSoglia], &img.ParamValori[kVoceSoglia]},
    }};
    // Counts the cells reached before the link was lost; without a link it is 0 and everything
    // shows as unread. With 2, the sensors and the mask can be shown, while the injector LEDs stay
    // dark and the threshold box is emptied.
    const std::size_t letti = ctx_.link ? diagnosi::readCellsUntilLinkLost(*ctx_.link, ctx_.state, cells) : 0;
    if (!self) return;
    // A cell that was not read, or read as -1, shows nothing: dark LEDs, clear boxes, no threshold.
    auto letta = [&](std::size_t i) { return i < letti && *cells[i].entry != -1; };
    // The threshold is what the image holds of the ECU's cell (a map set carries it): a
    // read that answered, not a failed read's -1. One the reading never reached keeps its mark.
    if (letti > 3) img.setParameterKnown(kVoceSoglia, letta(3));

    mostraSoglia(letta(3) ? img.ParamValori[kVoceSoglia] : -1);
    // One cell carries both fuels, petrol in the low byte and gas in the high one: 0x0201 lights
    // petrol LED 0 and gas LED 1.
    const std::int32_t iniettori = letta(2) ? img.DiagValori[kVoceIniettori] : 0;
    for (int k = 0; k < 8; ++k) {
        ledDiagInjB[k]->setValue(((iniettori >> k) & 1) != 0);
        ledDiagInjG[k]->setValue(((iniettori >> (k + 8)) & 1) != 0);
    }
    // The bit comes from the table, not from the LED's index: a value of 0x80 lights LED 5, while
    // 0x40 lights none.
    const std::int32_t sensori = letta(0) ? img.DiagValori[kVoceSensori] : 0;
    for (int i = 0; i < 7; ++i) ledDiagSens[i]->setValue(((sensori >> diagflags::kSensorLedBit[i]) & 1) != 0);
    // Set before aggiornaAbilitazioni, which enables or disables the mask boxes by it.
    mascheraLetta_ = letta(1);
    mostraMaschera(mascheraLetta_ ? img.DiagValori[kVoceMaschera] : 0);
    aggiornaAbilitazioni();
    InAggiornamento = false;
    // One message covers the whole refresh, however many of the four cells failed, and comes after
    // the controls have been filled.
    if (!(letta(0) && letta(1) && letta(2) && letta(3))) erroreSeriale();
}

void frmDiagFlags::cmdLeggi_Click() { RefreshFlags(); }

// Qt has already toggled the box when this runs. The whole mask is rebuilt from all boxes and
// written as one cell; Index serves only for the range check and for putting the clicked box back.
void frmDiagFlags::chkAbilDiag_Click(int Index)
{
    const BusyWindow busy(this, cmdChiudi);
    if (InAggiornamento || !ctx_.image || Index < 0 || Index > 7) return;
    QPointer<frmDiagFlags> self(this);
    std::int32_t& voce = ctx_.image->DiagValori[kVoceMaschera];
    // Kept for two uses: it supplies the hidden bit 2 to the new mask, and it is what the image
    // and boxes return to if the write fails.
    const std::int32_t prima = voce;
    if (prima == -1) {
        // The polling loop failed to read the mask since: there is no bit 2 to keep, and
        // nothing is written; the box goes back, and the technician is told.
        {
            const QSignalBlocker quiet(chkAbilDiag[Index]);
            chkAbilDiag[Index]->setChecked(!chkAbilDiag[Index]->isChecked());
        }
        segnalaNonScritto(ctx_);
        return;
    }
    setScreenHourglass(true);
    std::array<bool, 8> spuntate{};
    // With an old mask of 7 and box 1 just cleared, only box 0 counts among the shown ones, and
    // the new mask is 1 + 4 = 5.
    for (int k = 0; k < 8; ++k) spuntate[k] = chkAbilDiag[k]->isChecked();
    const std::int32_t nuova = diagflags::maskFromBoxes(spuntate, prima);
    mostraMaschera(nuova);
    voce = nuova;
    // With the link down only the image takes the mask (a refresh shows the ECU's own again).
    const EsitoScrittura esito = scriviSeCollegata(ctx_, ctx_.image->DiagIndirizzi[kVoceMaschera],
                                                   ctx_.image->DiagDimensioni[kVoceMaschera], nuova);
    // Only a failed write is undone. When the result is that just the image took the mask, the new
    // value stays in the image and in the boxes.
    if (esito == EsitoScrittura::Fallito) {
        // Not acknowledged: the ECU keeps its mask, and so do the image and the boxes.
        ctx_.image->DiagValori[kVoceMaschera] = prima;
        if (self) mostraMaschera(prima);
    }
    setScreenHourglass(false);
    // Reported after the hourglass is taken off, so the message does not appear under a wait
    // cursor.
    if (self) segnalaSeNonScritto(ctx_, esito);
}

void frmDiagFlags::CWRidFreddo_ValoreCambiato()
{
    const BusyWindow busy(this, cmdChiudi);
    if (!ctx_.image) return;
    QPointer<frmDiagFlags> self(this);
    std::int32_t& soglia = ctx_.image->ParamValori[kVoceSoglia];
    const std::int32_t prima = soglia;
    // Value and known mark are saved together, since typing changes both and a failed write has to
    // restore both.
    const bool notaPrima = ctx_.image->parameterKnown(kVoceSoglia);
    // Taken before the write, so that the decision to undo rests on the link as it was when the
    // value was changed.
    const bool collegata = ctx_.state.EcuConnessa == 1;
    // Rounding is half to even on the kelvin value: 24.5 gives 297.5 and becomes 298, and 25.5
    // gives 298.5 and becomes 298 too.
    soglia = static_cast<std::int32_t>(roundHalfEven(CWRidFreddo->Value() + kKelvin));
    ctx_.image->setParameterKnown(kVoceSoglia, true);  // typed for it
    const bool ok = ctx_.link && ctx_.link->ScriviIndirizzo(ctx_.image->ParamIndirizzi[kVoceSoglia],
                                                            ctx_.image->ParamDimensioni[kVoceSoglia], soglia);
    if (ok) return;
    // Linked, the ECU keeps its old threshold: so do the image and the box.
    if (collegata) {
        // The mark goes back with the value, so a threshold that was unknown before does not count
        // as known after a failed write. Without a link this block is skipped: the typed value
        // stays in the image, and only the error is told.
        ctx_.image->ParamValori[kVoceSoglia] = prima;
        ctx_.image->setParameterKnown(kVoceSoglia, notaPrima);
        if (self) mostraSoglia(prima);
    }
    erroreSeriale();
}

// Sends the same command 9 as the diagnosis page's reset. A failed command is reported, but the
// flags are still read again, so the page shows what the ECU holds.
void frmDiagFlags::cmdResDiag_Click()
{
    const BusyWindow busy(this, cmdChiudi);
    QPointer<frmDiagFlags> self(this);
    const ScreenHourglass hourglass;
    const bool ok = ctx_.link && ctx_.link->InviaComando(0, 9);
    if (!ok) erroreSeriale();
    // Closed meanwhile: no read for a page that goes.
    if (!self || closingAfterWait(this)) return;
    // A plain sleep, so no events are handled during it; the check for a closed page stands before
    // it.
    Pausa(kPausaResetMs);
    cmdLeggi_Click();
}

// A refused login changes nothing. The page is checked after the dialog, as it may have been
// closed while that was open.
void frmDiagFlags::cmdAbilita_Click()
{
    QPointer<frmDiagFlags> self(this);
    if (!RichiediAbilitazione(ctx_) || !self) return;
    applyWriteGrant();
    // Passes the grant to the diagnosis page. The applyWriteGrant called there does not call back,
    // so the two pages cannot loop.
    ctx_.forms.call(QStringLiteral("frmDiagnosi"), "applyWriteGrant");
}

// Leaves the unlock button visible but disabled. Nothing locks the page again until it is loaded
// anew.
void frmDiagFlags::applyWriteGrant()
{
    bloccata_ = false;
    aggiornaAbilitazioni();
}

void frmDiagFlags::cmdChiudi_Click() { unloadWindow(this); }

// The factory keeps a reference to the context, which must outlive the registration. The page is
// added to the forms before Form_Load, so it can be found by name while its first read is still
// running.
void registerDiagFlagsPage(AppContext& ctx)
{
    ctx.forms.registerFactory(QStringLiteral("frmDiagFlags"), [&ctx]() -> QWidget* {
        auto* w = new frmDiagFlags(ctx);
        adoptAsMdiChildWithoutControlBox(ctx, w);
        ctx.forms.add(w);
        w->Form_Load();
        return w;
    });
}

}  // namespace velmaro
