/*
 * Turns the typed boxes into a checked request, lets the link build or send it, and shows frame
 * bytes. The parsing functions know no widgets; leggiIngressi feeds them the box texts and reports
 * a refusal. Sending goes through InviaFrame and then AttendiRisposta, and the frames shown are
 * read from the link's FrameInvio and FrameRicevuto. The window keeps no copy of them, so the byte
 * boxes show what the link held at the last click.
 */
#include "ecu_link/frmDiagSer.h"

#include "core/AppContext.h"
#include "core/ChildWindow.h"
#include "core/GeneralFunction.h"
#include "ecu_link/ConnSeriale.h"
#include "platform/EventWait.h"
#include "platform/VbRound.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace velmaro {

namespace {

// The largest values that fit in 10, 5 and 8 bits.
constexpr int CellaMassima = 1023;
constexpr int ComandoMassimo = 31;
constexpr int DatoMassimo = 255;

// One box as read: refused, empty, or a value in range.
struct Campo {
    // At most one of the two flags is set, and valore is other than 0 only for a number in range.
    bool rifiutato = false;
    bool vuoto = false;
    int valore = 0;
};

// Rounds first and checks the range afterwards: with a maximum of 255, "254.5" gives 254 and is
// taken, "255.5" gives 256 and is refused, "-0.4" gives 0.
Campo leggiCampo(const QString& testo, int massimo, bool rigorosa)
{
    const QString t = testo.trimmed();
    // Blanks alone count as empty. This comes before the number test, so an empty box is not
    // refused in strict mode.
    if (t.isEmpty()) return {false, true, 0};
    const std::optional<double> n = numericValue(LooseValue(t));
    if (!n) return {rigorosa, false, 0};
    const double r = roundHalfEven(*n);
    // Written as a negation so that a NaN, which fails both comparisons, is refused too; the cast
    // below then only sees values that fit an int.
    if (!(r >= 0 && r <= massimo)) return {true, false, 0};
    return {false, false, static_cast<int>(r)};
}

}  // namespace

// The first refused box ends the reading, so a request is returned whole or not at all. The empty
// flag of the cell and command is not looked at, as valore is already 0.
std::optional<RichiestaDiagSer> LeggiRichiestaDiagSer(const QString& codice, const QString& tipo,
                                                      const QString (&dato)[3], bool rigorosa)
{
    const Campo cella = leggiCampo(codice, CellaMassima, rigorosa);
    const Campo comando = leggiCampo(tipo, ComandoMassimo, rigorosa);
    if (cella.rifiutato || comando.rifiutato) return std::nullopt;
    RichiestaDiagSer r{cella.valore, comando.valore, {}};
    for (const QString& d : dato) {
        const Campo byte = leggiCampo(d, DatoMassimo, rigorosa);
        if (byte.rifiutato) return std::nullopt;
        // An empty box leaves no gap: "5", "" and "7" give the two bytes 5 and 7. Text that is no
        // number, when not strict, does add a byte of 0.
        if (!byte.vuoto) r.dati.append(static_cast<char>(byte.valore));
    }
    return r;
}

frmDiagSer::frmDiagSer(AppContext& ctx, ConnSeriale& link, QWidget* parent)
    : MaximisedWindow(parent), ctx_(ctx), link_(link)
{
    setObjectName(QStringLiteral("frmDiagSer"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Tester collegamento seriale"));
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowSystemMenuHint));

    auto* grid = new QGridLayout(this);
    // Here col counts pairs of label and box, so col 1 means grid columns 2 and 3.
    auto box = [this, grid](const QString& name, const QString& label, int row, int col) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        grid->addWidget(new QLabel(label, this), row, col * 2);
        grid->addWidget(e, row, col * 2 + 1);
        return e;
    };
    txtCodice = box(QStringLiteral("txtCodice"), QStringLiteral("Codice:"), 0, 0);
    txtTipoMsg = box(QStringLiteral("txtTipoMsg"), QStringLiteral("Tipo:"), 1, 0);
    for (int i = 0; i < 3; ++i)
        txtDato[i] = box(QStringLiteral("txtDato%1").arg(i + 1), QStringLiteral("Dato%1:").arg(i + 1), 2 + i, 0);
    // Two blocks of eight rows: i = 10 lands in row 2, pair 2, which is grid columns 4 and 5.
    for (int i = 0; i < 16; ++i)
        txtByte[i] = box(QStringLiteral("txtByte%1").arg(i + 1), QStringLiteral("Byte%1:").arg(i + 1), i % 8,
                         1 + i / 8);
    txtMessTX = box(QStringLiteral("txtMessTX"), QStringLiteral("Msg TX:"), 8, 0);
    txtMessRX = box(QStringLiteral("txtMessRX"), QStringLiteral("Msg RX:"), 9, 0);
    txtMessTX->setReadOnly(true);
    txtMessRX->setReadOnly(true);
    txtStatus = box(QStringLiteral("txtStatus"), QStringLiteral("Stato"), 8, 1);

    // Unlike in box, col is a plain grid column.
    auto button = [this, grid](const QString& name, const QString& text, int col, void (frmDiagSer::*slot)()) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        grid->addWidget(b, 10, col);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    cmdBuild = button(QStringLiteral("cmdBuild"), QStringLiteral("&Costruisci"), 0, &frmDiagSer::cmdBuild_Click);
    cmdInvia = button(QStringLiteral("cmdInvia"), QStringLiteral("&Invia"), 1, &frmDiagSer::cmdInvia_Click);
    cmdRicevi = button(QStringLiteral("cmdRicevi"), QStringLiteral("&Ricevi"), 2, &frmDiagSer::cmdRicevi_Click);
    cmdScomp = button(QStringLiteral("cmdScomp"), QStringLiteral("&Scomponi"), 3, &frmDiagSer::cmdScomp_Click);
    cmdChiudi = button(QStringLiteral("cmdChiudi"), QStringLiteral("C&hiudi"), 4, &frmDiagSer::cmdChiudi_Click);
    // The empty row under the buttons takes the spare height, which keeps the boxes together at
    // the top.
    grid->setRowStretch(11, 1);
}

std::optional<RichiestaDiagSer> frmDiagSer::leggiIngressi(bool rigorosa)
{
    const QString dati[3] = {txtDato[0]->text(), txtDato[1]->text(), txtDato[2]->text()};
    auto r = LeggiRichiestaDiagSer(txtCodice->text(), txtTipoMsg->text(), dati, rigorosa);
    if (!r) ctx_.showMessage(QStringLiteral("MESS_ERR_VAL"), vbOKOnly | vbExclamation, QStringLiteral("INT_ERR_VAL"));
    return r;
}

// A template, so that it takes both link frames whatever their types; a frame needs at least 11
// elements that QString::number accepts.
template <typename Frame>
void frmDiagSer::mostraFrame(const Frame& frame)
{
    for (QLineEdit* b : txtByte) b->clear();
    for (int i = 0; i <= 10; ++i) txtByte[i]->setText(QString::number(frame[static_cast<size_t>(i)]));
}

// Sends nothing: CostruisciFrame leaves its result in FrameInvio, which is then shown. A refused
// input leaves the byte boxes as they were.
void frmDiagSer::cmdBuild_Click()
{
    const auto r = leggiIngressi(true);
    if (!r) return;
    link_.CostruisciFrame(r->cella, r->dati, r->comando);
    mostraFrame(link_.FrameInvio);
}

void frmDiagSer::cmdInvia_Click()
{
    // Declared first, so that it spans the whole exchange and ends at every return.
    const BusyWindow busy(this, cmdChiudi);
    const auto r = leggiIngressi(false);
    if (!r) return;
    txtStatus->setText(QStringLiteral("SEND"));
    if (!link_.InviaFrame(r->cella, r->dati, r->comando)) {
        txtStatus->setText(QStringLiteral("ERR"));
        return;
    }
    txtStatus->setText(QStringLiteral("OK"));
    txtStatus->setText(QStringLiteral("RECEIVE"));
    // The reply is shown only when one arrived; after a failed wait the byte boxes keep their
    // earlier content.
    if (link_.AttendiRisposta()) {
        txtStatus->setText(QStringLiteral("OK"));
        cmdScomp_Click();
    } else {
        txtStatus->setText(QStringLiteral("ERR"));
    }
}

void frmDiagSer::cmdRicevi_Click()
{
    const BusyWindow busy(this, cmdChiudi);
    txtStatus->setText(QStringLiteral("RECEIVE"));
    txtStatus->setText(link_.AttendiRisposta() ? QStringLiteral("OK") : QStringLiteral("ERR"));
    // Runs after a failed wait as well, and then shows whatever FrameRicevuto holds.
    cmdScomp_Click();
}

// Empties the cell and data boxes too, so a send straight afterwards goes to cell 0 with no data
// bytes unless they are filled again.
void frmDiagSer::cmdScomp_Click()
{
    txtCodice->clear();
    for (QLineEdit* d : txtDato) d->clear();
    mostraFrame(link_.FrameRicevuto);
}

void frmDiagSer::cmdChiudi_Click() { unloadWindow(this); }

void registerFrameTester(AppContext& ctx)
{
    ctx.forms.registerFactory(QStringLiteral("frmDiagSer"), [&ctx]() -> QWidget* {
        // The window holds the link by reference, so it is not created without one; the link must
        // outlive it.
        if (!ctx.link) return nullptr;  // no serial link to test
        auto* w = addToMdiArea(ctx.mainWindow, new frmDiagSer(ctx, *ctx.link));
        setControlBox(w, ControlBox::None);  // closed with its own button only
        return w;
    });
}

}  // namespace velmaro
