/*
 * Builds the save dialog and writes its three fields to the archive as a new or an overwritten
 * row. Form_Load takes the starting texts from the program state; salva checks the code, searches
 * for it, and so decides between Insert and Update in ArchiviaMappatura. Only a successful store
 * copies the texts back to the state and closes the window. The business object is made on demand
 * and replaced during a save, so references to it are short-lived.
 */
#include "archive/frmSaveMappatura.h"

#include "archive/ArchiveWindow.h"
#include "archive/OB_Mappature.h"
#include "core/AppContext.h"
#include "core/GeneralFunction.h"

#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmaro {

bool ArchiviaMappatura(OB_Mappature& mappature, bool nuovo)
{
    // Update needs the object to stand on the existing row, which the search in salva brings
    // about.
    return nuovo ? mappature.Insert() : mappature.Update();
}

frmSaveMappatura::frmSaveMappatura(AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx)
{
    setObjectName(QStringLiteral("frmSaveMappatura"));
    // A default that can be replaced before a save; salva asks for the time only when it fills the
    // row.
    Now = [] { return QDateTime::currentDateTime(); };
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    archive_window::setUp(*this, *Frame1);

    lblCodice = new QLabel(Frame1);
    lblCodice->setObjectName(QStringLiteral("lblCodice"));
    lblCodice->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtCodice = new QLineEdit(Frame1);
    txtCodice->setObjectName(QStringLiteral("txtCodice"));
    lblNSerie = new QLabel(Frame1);
    lblNSerie->setObjectName(QStringLiteral("lblNSerie"));
    lblNSerie->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtNSerie = new QLineEdit(Frame1);
    txtNSerie->setObjectName(QStringLiteral("txtNSerie"));
    lblNote = new QLabel(Frame1);
    lblNote->setObjectName(QStringLiteral("lblNote"));
    txtNote = new QPlainTextEdit(Frame1);
    txtNote->setObjectName(QStringLiteral("txtNote"));
    txtNote->setTabChangesFocus(true);
    archive_window::fixNotesHeight(*txtNote);

    auto* grid = new QGridLayout(Frame1);
    grid->addWidget(lblCodice, 0, 0);
    grid->addWidget(txtCodice, 0, 1);
    grid->addWidget(lblNSerie, 1, 0);
    grid->addWidget(txtNSerie, 1, 1);
    grid->addWidget(lblNote, 2, 0, 1, 2, Qt::AlignBottom);
    grid->addWidget(txtNote, 3, 0, 1, 2);
    grid->setColumnStretch(1, 1);

    cmdSalva = new QPushButton(this);
    cmdSalva->setObjectName(QStringLiteral("cmdSalva"));
    cmdChiudi = new QPushButton(this);
    cmdChiudi->setObjectName(QStringLiteral("cmdChiudi"));
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(0);
    buttons->addWidget(cmdSalva);
    buttons->addWidget(cmdChiudi);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Frame1, 1);
    layout->addLayout(buttons);

    connect(cmdSalva, &QPushButton::clicked, this, &frmSaveMappatura::cmdSalva_Click);
    connect(cmdChiudi, &QPushButton::clicked, this, &frmSaveMappatura::cmdChiudi_Click);
    // Runs after all widgets exist, since it sets their texts.
    Form_Load();
}

// Kept in this file because unique_ptr needs the complete OB_Mappature to delete it, and the
// header only declares that type.
frmSaveMappatura::~frmSaveMappatura() = default;

void frmSaveMappatura::Form_Load()
{
    setWindowTitle(ctx_.caption(QStringLiteral("frmSaveMappatura")));
    lblCodice->setText(ctx_.caption(QStringLiteral("frmSaveMappatura"), QStringLiteral("lblCodice")));
    lblNSerie->setText(ctx_.caption(QStringLiteral("frmSaveMappatura"), QStringLiteral("lblNSerie")));
    lblNote->setText(ctx_.caption(QStringLiteral("frmSaveMappatura"), QStringLiteral("lblNote")));
    cmdSalva->setText(ctx_.caption(QStringLiteral("frmSaveMappatura"), QStringLiteral("cmdSalva")));
    cmdChiudi->setText(ctx_.caption(QStringLiteral("frmSaveMappatura"), QStringLiteral("cmdChiudi")));
    Frame1->setTitle(ctx_.caption(QStringLiteral("frmSaveMappatura"), QStringLiteral("Frame1")));
    archive_window::placeFixed(*this, 5775, 3405);

    // These three state fields are the ones salva writes back, so a dialog opened after a save
    // starts from what was stored.
    txtCodice->setText(ctx_.state.FileMappaCorrente);
    txtNSerie->setText(ctx_.state.NSerieCorrente);
    txtNote->setPlainText(ctx_.state.AnnotazioniCorrenti);
}

// salva may reset or replace the object between two calls, so a reference from here must not be
// kept across those steps.
OB_Mappature& frmSaveMappatura::mappature()
{
    if (!mappature_) mappature_ = std::make_unique<OB_Mappature>(ctx_);
    return *mappature_;
}

// Qt does not support exceptions that leave a slot, so errors raised by the business object end
// here in a message.
void frmSaveMappatura::cmdSalva_Click()
{
    try {
        salva();
    } catch (const VbError& e) {
        archive_window::showRaised(ctx_, e);  // the window stays open
    }
}

void frmSaveMappatura::salva()
{
    // One copy serves the search, the row and the state, so all three hold the same text.
    const QString code = txtCodice->text();
    if (code.isEmpty()) {
        ctx_.showMessage(QStringLiteral("MESS_NOCODE"), vbExclamation | vbOKOnly, QStringLiteral("INT_NOCODE"));
        return;
    }
    // An archive or a table that could not be used was told in one box when the business
    // object was made: the save stops there, and the next one makes it anew (a lock
    // released meanwhile lets it through).
    if (mappature_ && !mappature_->usable()) mappature_.reset();
    // Making the object may itself fail; the user has been told by then, so no second box follows.
    if (!mappature().usable()) return;
    // Becomes false only when the code exists and the user agrees to overwrite it; any other
    // answer than Yes ends the save with nothing written.
    bool nuovo = true;
    if (mappature().SearchFromKey(code)) {
        if (ctx_.showMessage(QStringLiteral("MESS_OVERWRITEMAP"), vbQuestion | vbYesNo,
                             QStringLiteral("INT_OVERWRITEMAP")) != vbYes)
            return;
        nuovo = false;
    } else {
        // A new row takes nothing of a row looked at before.
        mappature_ = std::make_unique<OB_Mappature>(ctx_);
    }
    const QString serial = txtNSerie->text();
    const QString notes = txtNote->toPlainText();
    // Fetched only now: a reference taken before the search would dangle once the object had been
    // replaced.
    OB_Mappature& row = mappature();
    row.setCodMappatura(code);
    row.setNSerie(serial);
    row.setAnnotazioni(notes);
    // Keeps the date and drops the time of day: a save at 14:35 stores 00:00 of the same day.
    row.setDataUltimoAggiorn(ValStr(QDateTime(Now().date(), QTime(0, 0))));
    if (!ArchiviaMappatura(row, nuovo)) {
        // The object's own error text follows on a new line when it has one. The typed fields stay
        // as they are for another try.
        QString text = ctx_.message(QStringLiteral("MESS_ERR_DB"));
        if (!row.ExecuteError().isEmpty()) text += QLatin1Char('\n') + row.ExecuteError();
        ctx_.dialogs.MsgBox(text, vbCritical | vbOKOnly);
        return;
    }
    // Comes after the store has succeeded, so a failed or refused save leaves the program's
    // current values untouched.
    ctx_.state.FileMappaCorrente = code;
    ctx_.state.NSerieCorrente = serial;
    ctx_.state.AnnotazioniCorrenti = notes;
    close();
}

void frmSaveMappatura::cmdChiudi_Click() { close(); }

}  // namespace velmaro
