/*
 * Shows the state of a UserArchiveEditor and passes the user's actions to it, holding no archive
 * rules itself. Each editing click runs the same cycle: pull copies the typed values into the
 * editor, one editor method acts on them, and push copies the resulting texts, enabled flags and
 * list back to the widgets. Form_Load must run before editing, since it loads the archive;
 * showEvent calls it if nobody has. Edits stay in the editor until OK saves them, and closing by
 * another way drops them.
 */
#include "core/frmPassword.h"

#include "core/AppContext.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace velmaro {

namespace {
constexpr int kMaxText = UserArchive::kMaxFieldBytes;  // one byte a character in the archive

// Applies the archive's field limit to each text box, so typing stops at the longest text a field
// can hold. secret masks the characters.
QLineEdit* lineEdit(QWidget* parent, const char* name, bool secret)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(kMaxText);
    if (secret) e->setEchoMode(QLineEdit::Password);
    return e;
}

QPushButton* button(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}
}  // namespace

// editor_ is ready before any widget exists, so the final push can read it. The captions given
// here stand until Form_Load replaces them.
frmPassword::frmPassword(AppContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx), editor_(ctx)
{
    setObjectName(QStringLiteral("frmPassword"));
    setAttribute(Qt::WA_DeleteOnClose);
    // A window of its own over its parent, the main window: a dialog, which the window manager
    // keeps over it (a plain top-level window would drop behind it at its first click).
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Gestione passwords"));

    lblLista = new QLabel(QStringLiteral("Lista utenti abilitati:"), this);
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    Frame1 = new QGroupBox(QStringLiteral("Utente"), this);
    lblUser = new QLabel(QStringLiteral("User name:"), Frame1);
    lblPassw = new QLabel(QStringLiteral("Password:"), Frame1);
    lblNewPassw = new QLabel(QStringLiteral("Nuova password:"), Frame1);
    lblVerifica = new QLabel(QStringLiteral("Verifica password:"), Frame1);
    lblLivello = new QLabel(QStringLiteral("Livello password:"), Frame1);
    txtUser = lineEdit(Frame1, "txtUser", false);
    txtPassw = lineEdit(Frame1, "txtPassw", true);
    txtNewPass = lineEdit(Frame1, "txtNewPass", true);
    txtVerifica = lineEdit(Frame1, "txtVerifica", true);
    txtLivello = new QDoubleSpinBox(Frame1);
    txtLivello->setObjectName(QStringLiteral("txtLivello"));
    // The range of a signed 16-bit integer, the type the editor uses for levels.
    txtLivello->setRange(-32768, 32767);
    txtLivello->setDecimals(2);
    cmdNewPass = button(Frame1, "cmdNewPass", QStringLiteral("Cambia pass&word"));
    cmdChange = button(Frame1, "cmdChange", QStringLiteral("A&pplica"));
    cmdNewUser = button(this, "cmdNewUser", QStringLiteral("&Nuovo utente"));
    cmdAdd = button(this, "cmdAdd", QStringLiteral("A&ggiungi"));
    cmdRem = button(this, "cmdRem", QStringLiteral("&Rimuovi"));
    fraOldPass = new QGroupBox(QStringLiteral("Password vecchio utente"), this);
    txtOldPass = lineEdit(fraOldPass, "txtOldPass", true);
    cmdOK = button(this, "cmdOK", QStringLiteral("&OK"));
    cmdAnnulla = button(this, "cmdAnnulla", QStringLiteral("&Annulla"));

    auto* fields = new QGridLayout(Frame1);
    int row = 0;
    // Pairs each label with its box, one grid row per pair. The row advances only in the second
    // addWidget, so both land on the same row; after five pairs row is 5, where the two frame
    // buttons go.
    for (auto [label, field] : {std::pair<QLabel*, QWidget*>{lblUser, txtUser}, {lblPassw, txtPassw},
                                {lblNewPassw, txtNewPass}, {lblVerifica, txtVerifica}, {lblLivello, txtLivello}}) {
        // Lets a mnemonic in the label's caption, if it has one, move the focus to the box.
        label->setBuddy(field);
        fields->addWidget(label, row, 0);
        fields->addWidget(field, row++, 1);
    }
    auto* frameButtons = new QHBoxLayout;
    frameButtons->addWidget(cmdNewPass);
    frameButtons->addWidget(cmdChange);
    fields->addLayout(frameButtons, row, 0, 1, 2);
    (new QVBoxLayout(fraOldPass))->addWidget(txtOldPass);

    auto* left = new QVBoxLayout;
    left->addWidget(lblLista);
    left->addWidget(List1);
    auto* right = new QVBoxLayout;
    right->addWidget(Frame1);
    right->addWidget(fraOldPass);
    auto* userButtons = new QHBoxLayout;
    userButtons->addWidget(cmdNewUser);
    userButtons->addWidget(cmdAdd);
    userButtons->addWidget(cmdRem);
    right->addLayout(userButtons);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(cmdOK);
    bottom->addWidget(cmdAnnulla);
    right->addLayout(bottom);
    auto* top = new QHBoxLayout(this);
    top->addLayout(left);
    top->addLayout(right);
    // Keeps the window at its layout's preferred size, so it follows changes such as the
    // authorising box being shown or hidden, and the user cannot resize it.
    top->setSizeConstraint(QLayout::SetFixedSize);

    // itemClicked comes only from the user's mouse. A signal such as currentRowChanged would also
    // fire when push refills the list or sets the row, and would call back into the editor from
    // inside push.
    connect(List1, &QListWidget::itemClicked, this, &frmPassword::List1_Click);
    connect(cmdNewUser, &QPushButton::clicked, this, &frmPassword::cmdNewUser_Click);
    connect(cmdNewPass, &QPushButton::clicked, this, &frmPassword::cmdNewPass_Click);
    connect(cmdAdd, &QPushButton::clicked, this, &frmPassword::cmdAdd_Click);
    connect(cmdChange, &QPushButton::clicked, this, &frmPassword::cmdChange_Click);
    connect(cmdRem, &QPushButton::clicked, this, &frmPassword::cmdRem_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmPassword::cmdOK_Click);
    connect(cmdAnnulla, &QPushButton::clicked, this, &frmPassword::cmdAnnulla_Click);
    // Puts the widgets in the editor's starting state before any archive is read: New user
    // enabled, the other editor-controlled buttons disabled and the authorising box hidden.
    push();
}

// May be called before the window is shown, to learn the result early. False means the window has
// already arranged its own closing.
bool frmPassword::Form_Load()
{
    // Set before the work starts, because load may open a message box, and a show event arriving
    // during it would otherwise load a second time.
    loaded_ = true;
    // Gives width and height their laid-out values for the centring below.
    adjustSize();
    if (QScreen* s = screen()) {
        const QRect area = s->geometry();
        // The screen's own origin is added for multi-monitor desktops: with a screen starting at x
        // 1920 and 1280 wide, a 400-pixel window goes to 1920 + 440 = 2360.
        move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    }
    setWindowTitle(ctx_.caption("frmPassword"));
    lblLista->setText(ctx_.caption("frmPassword", "LblLista"));
    Frame1->setTitle(ctx_.caption("frmPassword", "Frame1"));
    lblUser->setText(ctx_.caption("frmPassword", "lblUser"));
    lblPassw->setText(ctx_.caption("frmPassword", "lblPassw"));
    lblNewPassw->setText(ctx_.caption("frmPassword", "lblNewPassw"));
    lblVerifica->setText(ctx_.caption("frmPassword", "lblVerifica"));
    lblLivello->setText(ctx_.caption("frmPassword", "lblLivello"));
    cmdNewPass->setText(ctx_.caption("frmPassword", "cmdNewPass"));
    cmdChange->setText(ctx_.caption("frmPassword", "cmdChange"));
    cmdNewUser->setText(ctx_.caption("frmPassword", "cmdNewUser"));
    cmdAdd->setText(ctx_.caption("frmPassword", "cmdAdd"));
    cmdRem->setText(ctx_.caption("frmPassword", "cmdRem"));
    fraOldPass->setTitle(ctx_.caption("frmPassword", "fraOldPass"));
    cmdOK->setText(ctx_.caption("frmPassword", "cmdOK"));
    cmdAnnulla->setText(ctx_.caption("frmPassword", "cmdAnnulla"));

    const bool ok = editor_.load();
    // Done even after a failed load, so the widgets match the editor until the queued close
    // arrives.
    push();
    if (!ok) closeLater();
    return ok;
}

void frmPassword::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Later shows, such as after the window was hidden, must not reload: that would replace
    // unsaved edits.
    if (!loaded_) Form_Load();
}

// Queued so that the close, which also deletes the window, runs from the event loop and not inside
// the show event or Form_Load call that asked for it.
void frmPassword::closeLater() { QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection); }

void frmPassword::List1_Click()
{
    // The pull must come first here and in the handlers below: push writes the editor's texts into
    // the boxes, so anything typed but not pulled would be overwritten by older values.
    pull();
    editor_.selectUser(List1->currentRow());
    push();
}

void frmPassword::cmdNewUser_Click()
{
    pull();
    editor_.newUser();
    push();
}

void frmPassword::cmdNewPass_Click()
{
    pull();
    editor_.newPassword();
    push();
}

void frmPassword::cmdAdd_Click()
{
    pull();
    editor_.add();
    push();
}

void frmPassword::cmdChange_Click()
{
    pull();
    editor_.change();
    push();
}

void frmPassword::cmdRem_Click()
{
    pull();
    editor_.remove();
    push();
}

// There is no pull, so text still sitting in the boxes is not saved; only changes already made
// through the add, change and remove buttons are. A failed save leaves the window open with those
// changes intact.
void frmPassword::cmdOK_Click()
{
    if (editor_.save()) close();
}

// Closes without saving, and the editor's copy of the archive goes away with the window.
void frmPassword::cmdAnnulla_Click() { close(); }

// Only the typed values travel this way. Enabled flags and visibility belong to the editor, and
// the selected row is passed by List1_Click alone.
void frmPassword::pull()
{
    editor_.user.text = txtUser->text();
    editor_.passw.text = txtPassw->text();
    editor_.newPass.text = txtNewPass->text();
    editor_.verifica.text = txtVerifica->text();
    editor_.oldPass.text = txtOldPass->text();
    editor_.level = txtLivello->value();
}

// Makes the widgets match the editor completely, so it can be called at any time and repeated
// without harm. A new editor field needs a line here, and one in pull if the user can type into
// it.
void frmPassword::push()
{
    const auto show = [](QLineEdit* box, QLabel* label, const UserArchiveEditor::Field& f) {
        // Writing only a differing text avoids moving the cursor in a box whose content has not
        // changed.
        if (box->text() != f.text) box->setText(f.text);
        box->setEnabled(f.enabled);
        if (label) label->setEnabled(f.enabled);
    };
    show(txtUser, lblUser, editor_.user);
    show(txtPassw, lblPassw, editor_.passw);
    show(txtNewPass, lblNewPassw, editor_.newPass);
    show(txtVerifica, lblVerifica, editor_.verifica);
    // This box has no label of its own, its group box title serving instead, hence the null.
    show(txtOldPass, nullptr, editor_.oldPass);
    // The spin box limits the value to its range and rounds it to two decimals, so the next pull
    // may return a slightly different number.
    txtLivello->setValue(editor_.level);
    txtLivello->setEnabled(editor_.levelEnabled);
    lblLivello->setEnabled(editor_.levelEnabled);
    cmdNewUser->setEnabled(editor_.cmdNewUserEnabled);
    cmdAdd->setEnabled(editor_.cmdAddEnabled);
    cmdRem->setEnabled(editor_.cmdRemEnabled);
    cmdNewPass->setEnabled(editor_.cmdNewPassEnabled);
    cmdChange->setEnabled(editor_.cmdChangeEnabled);
    fraOldPass->setVisible(editor_.fraOldPassVisible);

    const QStringList& names = editor_.list();
    // The list is refilled only when its names or their order differ. Equal counts are checked
    // first, so item(i) is not null in the loop, which stops at the first mismatch.
    bool same = List1->count() == names.size();
    for (int i = 0; same && i < names.size(); ++i) same = List1->item(i)->text() == names[i];
    if (!same) {
        List1->clear();
        List1->addItems(names);
    }
    // Comes after the refill, because clear drops the current row. A selection of -1 leaves no row
    // current.
    if (List1->currentRow() != editor_.selected()) List1->setCurrentRow(editor_.selected());
    // Placed last because a hidden or disabled box cannot take the focus, and both states were set
    // above. The request is cleared once served, or each later push would pull the focus back
    // here.
    if (editor_.focusOldPass) {
        txtOldPass->setFocus();
        editor_.focusOldPass = false;
    }
}

}  // namespace velmaro
