/*
 * Builds the delete dialog and carries a pick in the combo through to the deletion of one row.
 * Form_Load fills the combo from the list of a business object that mappature() creates once and
 * keeps; pickedCode turns the selected item back into a code by its bookmark. Both the preview and
 * elimina then look the code up with SearchFromKey, so that the object stands on the row they show
 * or delete. Errors raised on the way are caught in the slots and shown, and the window remains.
 */
#include "archive/frmDelMappatura.h"

#include "archive/ArchiveWindow.h"
#include "archive/OB_Mappature.h"
#include "core/AppContext.h"
#include "core/GeneralFunction.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmaro {

bool EliminaMappatura(OB_Mappature& mappature) { return mappature.Delete(); }

frmDelMappatura::frmDelMappatura(AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx)
{
    setObjectName(QStringLiteral("frmDelMappatura"));
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    archive_window::setUp(*this, *Frame1);

    lblCodice = new QLabel(Frame1);
    lblCodice->setObjectName(QStringLiteral("lblCodice"));
    lblCodice->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cmbCodici = new QComboBox(Frame1);
    cmbCodici->setObjectName(QStringLiteral("cmbCodici"));
    lblNSerie = new QLabel(Frame1);
    lblNSerie->setObjectName(QStringLiteral("lblNSerie"));
    lblNSerie->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The serial number is for display only: its label and field are disabled, and
    // cmbCodici_Change fills it.
    lblNSerie->setEnabled(false);
    txtNSerie = new QLineEdit(Frame1);
    txtNSerie->setObjectName(QStringLiteral("txtNSerie"));
    txtNSerie->setEnabled(false);
    lblNote = new QLabel(Frame1);
    lblNote->setObjectName(QStringLiteral("lblNote"));
    txtNote = new QPlainTextEdit(Frame1);
    txtNote->setObjectName(QStringLiteral("txtNote"));
    // Read-only and not disabled, so long notes can still be scrolled and copied.
    txtNote->setReadOnly(true);
    txtNote->setTabChangesFocus(true);
    archive_window::fixNotesHeight(*txtNote);

    auto* grid = new QGridLayout(Frame1);
    grid->addWidget(lblCodice, 0, 0);
    grid->addWidget(cmbCodici, 0, 1);
    grid->addWidget(lblNSerie, 1, 0);
    grid->addWidget(txtNSerie, 1, 1);
    grid->addWidget(lblNote, 2, 0, 1, 2, Qt::AlignBottom);
    grid->addWidget(txtNote, 3, 0, 1, 2);
    grid->setColumnStretch(1, 1);

    cmdElimina = new QPushButton(this);
    cmdElimina->setObjectName(QStringLiteral("cmdElimina"));
    cmdChiudi = new QPushButton(this);
    cmdChiudi->setObjectName(QStringLiteral("cmdChiudi"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdElimina);
    buttons->addWidget(cmdChiudi);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame1, 1);
    layout->addLayout(buttons);

    // A pick by the user, not the combo's own choice of its first item while it is filled.
    connect(cmbCodici, &QComboBox::activated, this, &frmDelMappatura::cmbCodici_Change);
    connect(cmdElimina, &QPushButton::clicked, this, &frmDelMappatura::cmdElimina_Click);
    connect(cmdChiudi, &QPushButton::clicked, this, &frmDelMappatura::cmdChiudi_Click);
    // Comes last because it writes into the widgets made above.
    Form_Load();
}

// Defined here, where OB_Mappature is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
frmDelMappatura::~frmDelMappatura() = default;

void frmDelMappatura::Form_Load()
{
    setWindowTitle(ctx_.caption(QStringLiteral("frmDelMappatura")));
    lblCodice->setText(ctx_.caption(QStringLiteral("frmDelMappatura"), QStringLiteral("lblCodice")));
    lblNSerie->setText(ctx_.caption(QStringLiteral("frmDelMappatura"), QStringLiteral("lblNSerie")));
    lblNote->setText(ctx_.caption(QStringLiteral("frmDelMappatura"), QStringLiteral("lblNote")));
    cmdElimina->setText(ctx_.caption(QStringLiteral("frmDelMappatura"), QStringLiteral("cmdElimina")));
    cmdChiudi->setText(ctx_.caption(QStringLiteral("frmDelMappatura"), QStringLiteral("cmdChiudi")));
    Frame1->setTitle(ctx_.caption(QStringLiteral("frmDelMappatura"), QStringLiteral("Frame1")));

    // A failure while the list is read is shown, and the steps after the catch still run, so the
    // dialog gets its place and has no selection.
    try {
        OB_Mappature& list = mappature();
        list.CreateList(QString(), QString());
        if (const RecordsetPtr& rows = list.List()) {
            // The bookmark kept as item data ties each entry to its row: the third row carries 2.
            // An empty list is at its end from the start and adds nothing.
            for (rows->MoveFirst(); !rows->isEOF(); rows->MoveNext())
                cmbCodici->addItem(ValStr(rows->Fields(QStringLiteral("CodMappatura"))), rows->Bookmark());
        }
    } catch (const VbError& e) {
        archive_window::showRaised(ctx_, e);
    }
    // A combo selects its first item by itself when it is filled. Without this reset pickedCode
    // would return that code, and the delete button would act on a row the user never chose.
    cmbCodici->setCurrentIndex(-1);  // nothing picked yet
    archive_window::placeFixed(*this, 6285, 3885);
}

OB_Mappature& frmDelMappatura::mappature()
{
    // The same object has to serve the whole life of the window, since the bookmarks in the combo
    // refer to the list it read.
    if (!mappature_) mappature_ = std::make_unique<OB_Mappature>(ctx_);
    return *mappature_;
}

QString frmDelMappatura::pickedCode()
{
    const RecordsetPtr& rows = mappature().List();
    const int index = cmbCodici->currentIndex();
    if (!rows || index < 0) return {};
    // Moves the list's current row as a side effect. A bookmark outside the list raises 3159,
    // which the calling slots catch.
    rows->setBookmark(cmbCodici->itemData(index).toInt());
    return ValStr(rows->Fields(QStringLiteral("CodMappatura")));
}

void frmDelMappatura::cmbCodici_Change()
{
    try {
        const QString code = pickedCode();
        if (code.isEmpty()) return;
        OB_Mappature& row = mappature();
        // The serial number and notes are read from the object only after the search has found the
        // code.
        if (row.SearchFromKey(code)) {
            txtNSerie->setText(ValStr(row.NSerie()));
            txtNote->setPlainText(ValStr(row.Annotazioni()));
        } else {
            txtNote->clear();
        }
    } catch (const VbError& e) {
        archive_window::showRaised(ctx_, e);
    }
}

// Catches VbError here because Qt does not support exceptions that leave a slot and pass through
// its event loop.
void frmDelMappatura::cmdElimina_Click()
{
    try {
        elimina();
    } catch (const VbError& e) {
        archive_window::showRaised(ctx_, e);  // the window stays open
    }
}

// Each check that fails returns early and leaves the dialog open, so the user can pick again or
// close it.
void frmDelMappatura::elimina()
{
    const QString code = pickedCode();
    if (code.isEmpty()) {
        ctx_.showMessage(QStringLiteral("MESS_NOCODE"), vbExclamation | vbOKOnly, QStringLiteral("INT_NOCODE"));
        return;
    }
    OB_Mappature& row = mappature();
    // Searched again right before the deletion: Delete takes no code and works on the object's
    // current row, and the row may have gone since the list was read.
    if (!row.SearchFromKey(code)) {
        ctx_.showMessage(QStringLiteral("MESS_NOECU"), vbExclamation | vbOKOnly, QStringLiteral("INT_NOECU"));
        return;
    }
    // Anything but Yes leaves the row alone.
    if (ctx_.showMessage(QStringLiteral("MESS_DELETE_MAP"), vbQuestion | vbYesNo, QStringLiteral("INT_OVERWRITEMAP")) !=
        vbYes)
        return;
    if (!EliminaMappatura(row)) {
        ctx_.showMessage(QStringLiteral("MESS_ERR_DELMAP"), vbCritical | vbOKOnly, QStringLiteral("INT_ERR_DELMAP"));
        return;
    }
    // Reached only after a successful deletion, so the combo never has to drop the deleted code.
    close();
}

void frmDelMappatura::cmdChiudi_Click() { close(); }

}  // namespace velmaro
