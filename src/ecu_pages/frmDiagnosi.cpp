/*
 * Shows the ECU's diagnostic counters, injector counts, timers and failure history, and writes
 * counters back. A read fills the image's DiagValori and marks in nonLetta_ the entries without an
 * answer; Mostra then turns the image into text and leaves the marked ones blank. Writing runs
 * through scriviVoce, which takes numbers one higher than the image index, for a single button or
 * for a whole batch. Resets send a command, wait and offer a new read. AbilWriteOk holds the write
 * permission, which the flags page looks up by name, and a login on either page is passed on to
 * the other.
 */
#include "ecu_pages/frmDiagnosi.h"

#include "core/AppContext.h"
#include "core/LoginGate.h"
#include "core/MousePointer.h"
#include "ecu_link/AskedWrite.h"
#include "ecu_link/ConnSeriale.h"
#include "ecu_link/EcuImage.h"
#include "ecu_pages/Diagnosi.h"
#include "ecu_pages/frmDiagFlags.h"
#include "main_window/MdiChild.h"
#include "platform/EventWait.h"
#include "platform/VbRound.h"
#include "widgets/FitToText.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace velmaro {

namespace {

// The leading number of a text ("12abc" is 12); an empty or non-numeric text gives 0.
double numeroIniziale(const QString& text)
{
    // Leading blanks and a sign are accepted, and ".5" gives 0.5. Only a point separates decimals,
    // so "12,5" stops at the comma and gives 12. The expression is static, so it is built once and
    // not for each box.
    static const QRegularExpression re(QStringLiteral("^\\s*([-+]?\\d*\\.?\\d+)"));
    const auto m = re.match(text);
    return m.hasMatch() ? m.captured(1).toDouble() : 0.0;
}

}  // namespace

// Creates the controls with built-in texts, most of which Form_Load replaces by those of the
// language. No ECU access happens here, and the context is kept by reference, so it must outlive
// the page.
frmDiagnosi::frmDiagnosi(AppContext& ctx, QWidget* parent) : MaximisedWindow(parent), ctx_(ctx)
{
    setObjectName(QStringLiteral("frmDiagnosi"));
    setWindowTitle(QStringLiteral("Gestione diagnosi"));
    // Held in a replaceable function, so the wait in Reset can be exchanged without touching the
    // code around it.
    Pausa = [](int ms) { Sleep(ms); };

    // Boxes are read-only unless the second argument asks otherwise; the injector counts are among
    // the editable ones.
    auto box = [this](const QString& name, bool editable = false) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setAlignment(Qt::AlignCenter);
        e->setReadOnly(!editable);
        return e;
    };
    auto button = [this](const QString& name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        return b;
    };
    auto frame = [this](const QString& name, const QString& title) {
        auto* f = new QGroupBox(title, this);
        f->setObjectName(name);
        f->setStyleSheet(QStringLiteral("QGroupBox { color: blue; }"));
        return f;
    };
    auto label = [this](const QString& name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(name);
        return l;
    };

    txtDIAGN_GEN = box(QStringLiteral("txtDIAGN_GEN"));
    txtSW_VERSION = box(QStringLiteral("txtSW_VERSION"));
    txtDiagn_Trail = box(QStringLiteral("txtDiagn_Trail"));
    txtDiagn_Trid = box(QStringLiteral("txtDiagn_Trid"));
    txtDiagn_Prail = box(QStringLiteral("txtDiagn_Prail"));
    txtDiagn_Pmap = box(QStringLiteral("txtDiagn_Pmap"));
    txtDiagn_Lambda = box(QStringLiteral("txtDiagn_Lambda"));
    txtContRid_Freddo = box(QStringLiteral("txtContRid_Freddo"));
    txtDiagn_Rele = box(QStringLiteral("txtDiagn_Rele"));
    txtTIMER = box(QStringLiteral("txtTIMER"));
    txtTIMER_GAS = box(QStringLiteral("txtTIMER_GAS"), true);
    // Each injector has two boxes that share one image entry: the A box takes the gas count, the B
    // box the petrol count.
    for (int i = 0; i < 8; ++i) {
        txtDIA_INJA[i] = box(QStringLiteral("txtDIA_INJ%1A").arg(i), true);
        txtDIA_INJB[i] = box(QStringLiteral("txtDIA_INJ%1B").arg(i), true);
    }
    // The arrays count from 0 but the object names from 1, so txtFail[0] is found as "txtFail1".
    for (int r = 0; r < 5; ++r) {
        txtFail[r] = box(QStringLiteral("txtFail%1").arg(r + 1));
        txtTempoFail[r] = box(QStringLiteral("txtTempoFail%1").arg(r + 1));
    }

    cmdLeggi = button(QStringLiteral("cmdLeggi"), QStringLiteral("Leggi"));
    cmdFlags = button(QStringLiteral("cmdFlags"), QStringLiteral("Flags"));
    cmdResDiag = button(QStringLiteral("cmdResDiag"), QStringLiteral("Reset diagnosi"));
    cmdAbilita = button(QStringLiteral("cmdAbilita"), QStringLiteral("Abilita"));
    cmdAgg = button(QStringLiteral("cmdAgg"), QStringLiteral("Scrivi"));
    cmdChiudi = button(QStringLiteral("cmdChiudi"), QStringLiteral("&Chiudi"));
    cmdResTim = button(QStringLiteral("cmdResTim"), QStringLiteral("X"));
    cmdResTim->setToolTip(QStringLiteral("Reset timer"));
    cmdAbilita->hide();
    cmdAgg->hide();
    // These numbers are the ones scriviVoce takes, one above the image index: button 4 writes
    // entry 3, and button 23 writes entry 22. The number is captured by value, since the loop
    // variable is gone when a click comes.
    for (int k : {4, 5, 6, 7, 8, 9, 23}) {
        cmdWsingle[k] = button(QStringLiteral("cmdWsingle_%1").arg(k), QStringLiteral("W"));
        cmdWsingle[k]->hide();
        connect(cmdWsingle[k], &QPushButton::clicked, this, [this, k] { cmdWsingle_Click(k); });
    }

    Frame1 = frame(QStringLiteral("Frame1"), QStringLiteral("Valori"));
    Frame2 = frame(QStringLiteral("Frame2"), QStringLiteral("Software centralina"));
    frameCntDiagnostici = frame(QStringLiteral("frameCntDiagnostici"), QString());
    FrameTimer = frame(QStringLiteral("FrameTimer"), QStringLiteral("Timer"));
    frameCntInjGas = frame(QStringLiteral("frameCntInjGas"), QString());
    frameCntInjBenz = frame(QStringLiteral("frameCntInjBenz"), QString());
    frameStorico = frame(QStringLiteral("frameStorico"), QString());
    TimerBenzina = label(QStringLiteral("TimerBenzina"), QStringLiteral("Auto a Benzina"));
    TimerGas = label(QStringLiteral("TimerGas"), QStringLiteral("Auto a Gas"));
    LabelVersione = label(QStringLiteral("LabelVersione"), QStringLiteral("Versione"));
    LabelRidFreddo = label(QStringLiteral("LabelRidFreddo"), QStringLiteral("RidFreddo:"));
    LabelRele = label(QStringLiteral("LabelRele"), QStringLiteral("Rele:"));
    lblFail = label(QStringLiteral("lblFail"), QStringLiteral("Fail"));
    lblTempo = label(QStringLiteral("lblTempo"), QStringLiteral("Tempo Gas"));

    // The counters: "Gen:" over the timers, then two columns of counters.
    auto* timers = new QGridLayout(FrameTimer);
    timers->addWidget(TimerBenzina, 0, 0);
    timers->addWidget(txtTIMER, 0, 1);
    timers->addWidget(TimerGas, 1, 0);
    timers->addWidget(txtTIMER_GAS, 1, 1);
    // Spans both timer rows, as the one button stands for the pair.
    timers->addWidget(cmdResTim, 0, 2, 2, 1);
    auto* counters = new QGridLayout(frameCntDiagnostici);
    counters->addWidget(label(QStringLiteral("lblGen"), QStringLiteral("Gen:")), 0, 0);
    counters->addWidget(txtDIAGN_GEN, 0, 1);
    // Spans rows 1 to 3 and both columns under "Gen:", beside the rows of counters that fill
    // columns 2 to 5.
    counters->addWidget(FrameTimer, 1, 0, 3, 2);
    // The box named txtDiagn_Lambda carries the caption "DP:"; go by the entry it shows, number 7,
    // and not by its name.
    const std::pair<QString, QLineEdit*> middle[] = {{QStringLiteral("DP:"), txtDiagn_Lambda},
                                                     {QStringLiteral("Pmap:"), txtDiagn_Pmap}};
    for (int r = 0; r < 2; ++r) {
        counters->addWidget(new QLabel(middle[r].first, this), r, 2);
        counters->addWidget(middle[r].second, r, 3);
    }
    counters->addWidget(LabelRidFreddo, 2, 2);
    counters->addWidget(txtContRid_Freddo, 2, 3);
    const std::pair<QString, QLineEdit*> right[] = {{QStringLiteral("Trail:"), txtDiagn_Trail},
                                                    {QStringLiteral("Trid:"), txtDiagn_Trid},
                                                    {QStringLiteral("Prail:"), txtDiagn_Prail}};
    for (int r = 0; r < 3; ++r) {
        counters->addWidget(new QLabel(right[r].first, this), r, 4);
        counters->addWidget(right[r].second, r, 5);
    }
    counters->addWidget(LabelRele, 3, 4);
    counters->addWidget(txtDiagn_Rele, 3, 5);
    // The write buttons beside their boxes (hidden).
    const std::pair<int, std::pair<int, int>> wPlace[] = {{4, {0, 6}}, {5, {1, 6}}, {6, {2, 6}}, {7, {1, 7}},
                                                          {8, {0, 7}}, {9, {2, 7}}, {23, {3, 6}}};
    // A button's row is that of its box. Column 6 serves the right-hand counters, column 7 the
    // middle ones: button 8 at row 0, column 7 belongs to txtDiagn_Lambda, also in row 0.
    for (const auto& [k, place] : wPlace) counters->addWidget(cmdWsingle[k], place.first, place.second);

    auto* gas = new QGridLayout(frameCntInjGas);
    auto* benz = new QGridLayout(frameCntInjBenz);
    // Index 0 to 7 becomes the letter A to H, so the row labelled C holds the boxes with index 2.
    for (int i = 0; i < 8; ++i) {
        const QChar letter(QLatin1Char(static_cast<char>('A' + i)));
        gas->addWidget(new QLabel(QStringLiteral("INJ GAS %1:").arg(letter), this), i, 0);
        gas->addWidget(txtDIA_INJA[i], i, 1);
        benz->addWidget(new QLabel(QStringLiteral("INJ %1:").arg(letter), this), i, 0);
        benz->addWidget(txtDIA_INJB[i], i, 1);
    }
    auto* storico = new QGridLayout(frameStorico);
    storico->addWidget(lblFail, 0, 0);
    storico->addWidget(lblTempo, 0, 1);
    // Row 0 is taken by the two headings, so history entry r sits in row r + 1.
    for (int r = 0; r < 5; ++r) {
        storico->addWidget(txtFail[r], r + 1, 0);
        storico->addWidget(txtTempoFail[r], r + 1, 1);
    }
    // The failure names take what room the history has; the times keep their own width.
    storico->setColumnStretch(0, 1);
    auto* values = new QVBoxLayout(Frame1);
    values->addWidget(frameCntDiagnostici);
    // The injector counters keep the width they need; the room left goes to the history.
    auto* lower = new QHBoxLayout;
    lower->addWidget(frameCntInjGas, 0);
    lower->addWidget(frameCntInjBenz, 0);
    lower->addWidget(frameStorico, 1);
    values->addLayout(lower);

    auto* version = new QVBoxLayout(Frame2);
    version->addWidget(LabelVersione);
    version->addWidget(txtSW_VERSION);
    auto* column = new QVBoxLayout;
    // The casts give the braced list one element type, which the compiler could not deduce from
    // the mix of buttons and a group box.
    for (QWidget* w : {static_cast<QWidget*>(cmdLeggi), static_cast<QWidget*>(cmdFlags),
                       static_cast<QWidget*>(cmdResDiag), static_cast<QWidget*>(cmdAbilita),
                       static_cast<QWidget*>(cmdAgg), static_cast<QWidget*>(Frame2)})
        column->addWidget(w);
    column->addStretch(1);
    column->addWidget(cmdChiudi);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(Frame1, 1);
    layout->addLayout(column);

    connect(cmdLeggi, &QPushButton::clicked, this, &frmDiagnosi::cmdLeggi_Click);
    connect(cmdFlags, &QPushButton::clicked, this, &frmDiagnosi::cmdFlags_Click);
    connect(cmdResDiag, &QPushButton::clicked, this, &frmDiagnosi::cmdResDiag_Click);
    connect(cmdResTim, &QPushButton::clicked, this, &frmDiagnosi::cmdResTim_Click);
    connect(cmdAbilita, &QPushButton::clicked, this, &frmDiagnosi::cmdAbilita_Click);
    connect(cmdAgg, &QPushButton::clicked, this, &frmDiagnosi::cmdAgg_Click);
    connect(cmdChiudi, &QPushButton::clicked, this, &frmDiagnosi::cmdChiudi_Click);
}

// The order matters: the page is shown and captioned first, then the history columns are sized
// with the language's own texts, then the locks are set, and the read that may wait on the user
// and the ECU comes last.
void frmDiagnosi::Form_Load()
{
    windowFrame(this)->show();
    setWindowTitle(ctx_.caption(QStringLiteral("frmDiagnosi")));
    cmdAbilita->setText(ctx_.caption(QStringLiteral("frmDiagnosi"), QStringLiteral("cmdAbilita")));
    cmdLeggi->setText(ctx_.caption(QStringLiteral("frmDiagnosi"), QStringLiteral("cmdLeggi")));
    cmdAgg->setText(ctx_.caption(QStringLiteral("frmDiagnosi"), QStringLiteral("cmdAgg")));
    cmdChiudi->setText(ctx_.caption(QStringLiteral("frmDiagnosi"), QStringLiteral("cmdChiudi")));
    cmdFlags->setText(ctx_.caption(QStringLiteral("frmDiagnosi"), QStringLiteral("cmdFlags")));
    cmdResDiag->setText(ctx_.caption(QStringLiteral("frmDiagnosi"), QStringLiteral("cmdResDiag")));
    Frame1->setTitle(ctx_.caption(QStringLiteral("frmDiagnosi"), QStringLiteral("Frame1")));
    Frame2->setTitle(ctx_.caption(QStringLiteral("frmDiagnosi"), QStringLiteral("Frame2")));
    frameCntInjGas->setTitle(ctx_.caption(QStringLiteral("frmDiagnosi"), QStringLiteral("frameCntInjGas")));
    frameCntInjBenz->setTitle(ctx_.caption(QStringLiteral("frmDiagnosi"), QStringLiteral("frameCntInjBenz")));
    frameCntDiagnostici->setTitle(ctx_.caption(QStringLiteral("frmDiagnosi"), QStringLiteral("frameCntDiagnostici")));
    TimerGas->setText(ctx_.caption(QStringLiteral("frmDiagnosi"), QStringLiteral("TimerGas")));
    TimerBenzina->setText(ctx_.caption(QStringLiteral("frmDiagnosi"), QStringLiteral("TimerBenzina")));
    FrameTimer->setTitle(ctx_.caption(QStringLiteral("frmDiagnosi"), QStringLiteral("FrameTimer")));
    LabelVersione->setText(ctx_.caption(QStringLiteral("frmDiagnosi"), QStringLiteral("LabelVersione")));
    LabelRidFreddo->setText(ctx_.caption(QStringLiteral("frmDiagnosi"), QStringLiteral("LabelRidFreddo")));
    LabelRele->setText(ctx_.caption(QStringLiteral("frmDiagnosi"), QStringLiteral("LabelRele")));
    frameStorico->setTitle(ctx_.caption(QStringLiteral("frmDiagnosi"), QStringLiteral("frameStorico")));
    lblFail->setText(ctx_.caption(QStringLiteral("frmDiagnosi"), QStringLiteral("lblFail")));
    lblTempo->setText(ctx_.caption(QStringLiteral("frmDiagnosi"), QStringLiteral("lblTempo")));

    // The history's boxes show the longest failure name of the language and the widest time
    // of its one-byte cells (up to 255 minutes) whole.
    QStringList guasti, tempi;
    // The width is measured over exactly these codes, so a new failure text in DescriviGuasto
    // needs its code added here to be sure of fitting.
    for (int codice : {1, 10, 11, 12, 13, 14, 15, 16, 17, 20, 21, 22, 23, 24, 25, 26, 27, 30, 40, 50, 60, 70, 80})
        guasti << diagnosi::DescriviGuasto(ctx_, static_cast<std::int16_t>(codice));
    for (int minuti = 1; minuti <= 255; ++minuti) tempi << diagnosi::FormattaOre(minuti);
    // Measured once on the first box and applied to all five rows, which keeps each history column
    // even.
    const int largoGuasto = lineEditWidthToShow(txtFail[0], guasti);
    const int largoTempo = lineEditWidthToShow(txtTempoFail[0], tempi);
    for (int r = 0; r < 5; ++r) {
        txtFail[r]->setMinimumWidth(largoGuasto);
        txtTempoFail[r]->setMinimumWidth(largoTempo);
    }

    // Outside expert mode the timer reset stays out of sight, whatever the write lock below says.
    cmdResTim->setVisible(ctx_.state.ModoSuperUser);

    // With passwords every writing control starts locked (the timer reset included) and
    // the unlock button opens the login gate.
    const bool protetta = ScrittureProtette(ctx_);
    // The flags page reads this by name when it opens and starts unlocked if it is true, so it has
    // to follow the state of the buttons here.
    AbilWriteOk = !protetta;
    for (QPushButton* b : {cmdAgg, cmdResDiag, cmdResTim}) b->setEnabled(!protetta);
    for (int k = 4; k <= 9; ++k) cmdWsingle[k]->setEnabled(!protetta);
    // Shown only when passwords are in use; otherwise there is nothing to unlock.
    cmdAbilita->setVisible(protetta);
    cmdAbilita->setEnabled(protetta);

    // Draws the page at once; without it, the question and the read that follow could stand over a
    // page that is not yet painted.
    repaint();
    cmdLeggi_Click();
}

// Asks before reading. After a No, or without a link, the boxes are still filled from what the
// image already holds, so the page does not stay empty for lack of a read.
void frmDiagnosi::cmdLeggi_Click()
{
    const BusyWindow busy(this, cmdChiudi);
    QPointer<frmDiagnosi> self(this);
    setScreenHourglass(true);
    const int risposta = ctx_.showMessage(QStringLiteral("MESS_LOADDIAGNOSI"), vbYesNo | vbQuestion);
    bool perso = false;
    // The link state, the link and the image are tested after the question, as any of them may
    // have changed while it was open.
    if (risposta == vbYes && ctx_.state.EcuConnessa == 1 && ctx_.link && ctx_.image) {
        const diagnosi::EsitoLettura esito = diagnosi::LeggiDiagnosi(*ctx_.link, *ctx_.image, ctx_.state);
        // The link lost, or cells the ECU left unanswered (shown empty): said once.
        perso = esito.collegamentoPerso || esito.senzaRisposta > 0;
        // The marks change only after a read. When the user answers No, entries left unanswered by
        // the last read therefore stay blank.
        if (self)
            for (int k = 0; k < diagnosi::NumVoci; ++k) nonLetta_[k] = !esito.letta[k];
    }
    if (self) Mostra();
    setScreenHourglass(false);
    // Comes after the boxes are filled and the hourglass is gone, so the user sees the partial
    // result behind the message.
    if (perso) ctx_.showMessage(QStringLiteral("MESS_ERR_SER1"), vbOKOnly | vbExclamation, QStringLiteral("INT_ERR_SER1"));
}

// Fills every box from the image and changes nothing in it. Entry numbers here count from 0, one
// below those of scriviVoce: txtDiagn_Trail is entry 3 here and number 4 there.
void frmDiagnosi::Mostra()
{
    if (!ctx_.image) return;
    const auto& v = ctx_.image->DiagValori;
    // An entry without an answer gives an empty text, so a stale or failed value in the image is
    // not taken for a reading.
    auto testo = [&](int k, const QString& t) { return nonLetta_[k] ? QString() : t; };

    const std::pair<int, QLineEdit*> semplici[] = {{0, txtDIAGN_GEN},   {3, txtDiagn_Trail},  {4, txtDiagn_Trid},
                                                   {5, txtDiagn_Prail}, {6, txtDiagn_Pmap},   {7, txtDiagn_Lambda},
                                                   {8, txtContRid_Freddo}, {22, txtDiagn_Rele}};
    for (const auto& [k, box] : semplici) box->setText(testo(k, QString::number(v[k])));
    txtSW_VERSION->setText(testo(1, diagnosi::TestoVersione(v[1])));
    // Entries 12 to 19 each hold two counts. scriviVoce joins them as petrol + 256 * gas, so gas 3
    // with petrol 2 is 770; changing the split means changing it in both places. One unread mark
    // blanks both boxes of the pair.
    for (int i = 0; i < 8; ++i) {
        const auto c = diagnosi::DividiIniettore(v[12 + i]);
        txtDIA_INJA[i]->setText(testo(12 + i, QString::number(c.gas)));
        txtDIA_INJB[i]->setText(testo(12 + i, QString::number(c.benzina)));
    }
    // The gas timer comes first in the image, entry 20, although the petrol timer stands above it
    // on the page.
    txtTIMER_GAS->setText(testo(20, diagnosi::TestoTempo(v[20])));
    txtTIMER->setText(testo(21, diagnosi::TestoTempo(v[21])));
    // Codes are entries 23 to 27 and their times 28 to 32. For r = 1 that is entry 23 and entry
    // 28, shown in the boxes with index 0; entry 22 is the relay counter and not part of the
    // history.
    for (int r = 1; r <= 5; ++r) {
        // A code beyond 16 bits (an ECU answering a 1-byte cell with more) has no text.
        const std::int32_t codice = v[22 + r];
        // The range is tested before the cast, which would otherwise keep only the low 16 bits:
        // 65537 would become 1 and show the text of failure 1.
        const QString guasto = codice < -32768 || codice > 32767
                                   ? QStringLiteral("////////")
                                   : diagnosi::DescriviGuasto(ctx_, static_cast<std::int16_t>(codice));
        txtFail[r - 1]->setText(testo(22 + r, guasto));
        txtTempoFail[r - 1]->setText(testo(27 + r, diagnosi::FormattaOre(v[27 + r])));
    }
    // A box narrower than its value (a history time beyond what its one-byte cell holds)
    // shows the value from its start, not its end.
    for (QLineEdit* box : findChildren<QLineEdit*>()) box->setCursorPosition(0);
}

// Shared by both resets, which differ only in the command number. A failed command is reported,
// but the read is offered all the same, since it shows what the ECU really holds.
void frmDiagnosi::Reset(int comando)
{
    const BusyWindow busy(this, cmdChiudi);
    QPointer<frmDiagnosi> self(this);
    // Scoped, so the cursor is restored on the early return as well as at the end.
    const ScreenHourglass hourglass;
    const bool ok = ctx_.link && ctx_.link->InviaComando(0, comando);
    if (!ok) ctx_.showMessage(QStringLiteral("MESS_ERR_SER1"), vbOKOnly | vbExclamation, QStringLiteral("INT_ERR_SER1"));
    // Closed meanwhile: no read offered for a page that goes.
    if (!self || closingAfterWait(this)) return;
    // Gives the ECU a second before the next read. The replaceable sleep handles no events, so the
    // check for a closed page stands before it.
    Pausa(1000);
    cmdLeggi_Click();
}

// The flags page's reset button sends the same command number.
void frmDiagnosi::cmdResDiag_Click() { Reset(9); }

// Kept apart from the button's slot, so the timers can be reset without a click.
void frmDiagnosi::AzzeraTimer() { Reset(10); }

void frmDiagnosi::cmdResTim_Click() { AzzeraTimer(); }

// The page shown is built by the factory that registerDiagnosisPage sets up along with this one.
void frmDiagnosi::cmdFlags_Click() { ctx_.forms.show(QStringLiteral("frmDiagFlags")); }

void frmDiagnosi::cmdChiudi_Click() { unloadWindow(this); }

// A refused login leaves everything locked, and a page closed during the dialog is not touched.
// The grant then goes to the flags page, whose applyWriteGrant does not call back.
void frmDiagnosi::cmdAbilita_Click()
{
    QPointer<frmDiagnosi> self(this);
    if (!RichiediAbilitazione(ctx_) || !self) return;
    applyWriteGrant();
    ctx_.forms.call(QStringLiteral("frmDiagFlags"), "applyWriteGrant");
}

// Changes what is enabled, not what is visible, so the timer reset remains hidden outside expert
// mode. Setting AbilWriteOk lets a flags page opened later start unlocked.
void frmDiagnosi::applyWriteGrant()
{
    cmdAbilita->setEnabled(false);
    for (QPushButton* b : {cmdAgg, cmdResDiag, cmdResTim}) b->setEnabled(true);
    AbilWriteOk = true;
    for (int k = 4; k <= 9; ++k) cmdWsingle[k]->setEnabled(true);
}

// Takes numbers from 1 to 33 and works on the entry one below: 4 stores the text of txtDiagn_Trail
// in entry 3. Outside that range, or without an image, nothing is stored or sent, and the result
// says that no ECU write was tried. A number that has no box here sends the value the image
// already holds.
EsitoScrittura frmDiagnosi::scriviVoce(int index)
{
    if (!ctx_.image || index < 1 || index > 33) return EsitoScrittura::SoloImmagine;
    auto& v = ctx_.image->DiagValori;
    const int voce = index - 1;
    const std::pair<int, QLineEdit*> semplici[] = {{4, txtDiagn_Trail}, {5, txtDiagn_Trid},    {6, txtDiagn_Prail},
                                                   {7, txtDiagn_Pmap},  {8, txtDiagn_Lambda}, {9, txtContRid_Freddo},
                                                   {23, txtDiagn_Rele}};
    // Only the box that belongs to this number is taken over. Fractions round half to even, so
    // "2.5" is stored as 2 and "3.5" as 4.
    for (const auto& [w, box] : semplici)
        if (w == index) v[voce] = static_cast<std::int32_t>(roundHalfEven(numeroIniziale(box->text())));
    // Numbers 13 to 20 are the injectors 0 to 7. Both boxes go into one value, since the ECU holds
    // them in one cell: petrol 2 and gas 1 give 2 + 256 = 258. Writing one fuel therefore rewrites
    // the other from its box.
    if (index >= 13 && index <= 20) {
        const int i = index - 13;
        v[voce] = static_cast<std::int32_t>(
            roundHalfEven(numeroIniziale(txtDIA_INJB[i]->text()) + 256 * numeroIniziale(txtDIA_INJA[i]->text())));
    }
    // The image took the value before this call and keeps it whatever the result; telling the user
    // is left to the callers.
    return scriviSeCollegata(ctx_, ctx_.image->DiagIndirizzi[voce], ctx_.image->DiagDimensioni[voce], v[voce]);
}

// Index is the number from the button's name, passed on unchanged. The result is reported after
// the hourglass is off, and only if the page still exists.
void frmDiagnosi::cmdWsingle_Click(int Index)
{
    const BusyWindow busy(this, cmdChiudi);
    QPointer<frmDiagnosi> self(this);
    setScreenHourglass(true);
    const EsitoScrittura esito = scriviVoce(Index);
    setScreenHourglass(false);
    if (self) segnalaSeNonScritto(ctx_, esito);
}

void frmDiagnosi::cmdAgg_Click()
{
    const BusyWindow busy(this, cmdChiudi);
    QPointer<frmDiagnosi> self(this);
    // A value the ECU did not take, or the link down: said once for the press.
    EsitoPressione esito;
    setScreenHourglass(true);
    // Writes numbers 4 to 20 one by one, which are entries 3 to 19. Number 12 is left out because
    // its entry 11 holds the injector fault flags, not a counter. The page is checked before each
    // write, so closing it ends the batch. The relay counter, number 23, lies outside this range
    // and goes through its own button.
    for (int k = 4; k <= 20 && self; ++k)
        if (k != 12) esito.aggiungi(scriviVoce(k));
    setScreenHourglass(false);
    // The results of all sixteen writes have been gathered, so several failures lead to one
    // message.
    if (self) segnalaSeNonScritto(ctx_, esito);
}

// The factory keeps a reference to the context, which must outlive the registration.
void registerDiagnosisPage(AppContext& ctx)
{
    ctx.forms.registerFactory(QStringLiteral("frmDiagnosi"), [&ctx]() -> QWidget* {
        auto* w = new frmDiagnosi(ctx);
        // No control box: the page closes with its own button (or with the main window).
        adoptAsMdiChildWithoutControlBox(ctx, w);
        // Added before Form_Load, so that the page can be found by name while its first read is
        // still running.
        ctx.forms.add(w);
        w->Form_Load();
        return w;
    });
    // Registered together, because this page's Flags button opens the other by name and needs its
    // factory to be there.
    registerDiagFlagsPage(ctx);
}

}  // namespace velmaro
