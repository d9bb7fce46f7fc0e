#include "main_window/frmAnnotazioni.h"

#include "core/AppContext.h"
#include "core/Twips.h"
#include "main_window/NotesWrap.h"
#include "main_window/RtfText.h"
#include "platform/EventWait.h"
#include "platform/SafeWrite.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>
#include <functional>
#include <memory>

namespace velmaro {

namespace {
// Bigger files are not notes: they are not read.
constexpr qint64 kMaxNotesFile = 64LL * 1024 * 1024;

QAction* addCommand(QMenu* menu, const char* name, const char* caption, const char* shortcut = nullptr)
{
    QAction* a = menu->addAction(QString::fromUtf8(caption));
    a->setObjectName(QLatin1String(name));
    if (shortcut) a->setShortcut(QKeySequence(QLatin1String(shortcut)));
    return a;
}

// The icon theme's icon of that name (the theme is chosen at start-up); the style's own
// icon when the theme has none.
QIcon desktopIcon(const QStyle* style, const QString& name, QStyle::StandardPixmap fallback)
{
    const QIcon icon = QIcon::fromTheme(name);
    return icon.isNull() ? style->standardIcon(fallback) : icon;
}

// The editing control: what is pasted or dropped goes in only when the window admits it.
class NotesTextEdit : public QTextEdit {
public:
    NotesTextEdit(QWidget* parent, std::function<bool(const QTextDocumentFragment&)> admits)
        : QTextEdit(parent), admits_(std::move(admits))
    {
    }

protected:
    void insertFromMimeData(const QMimeData* source) override
    {
        if (!source || isReadOnly()) return;
        // Rich text when there is some, else plain text, as the control itself takes it.
        QTextDocumentFragment fragment;
        if (acceptRichText() && source->hasFormat(QStringLiteral("application/x-qrichtext"))) {
            fragment = QTextDocumentFragment::fromHtml(
                QStringLiteral("<meta name=\"qrichtext\" content=\"1\" />") +
                    QString::fromUtf8(source->data(QStringLiteral("application/x-qrichtext"))),
                document());
        } else if (acceptRichText() && source->hasHtml()) {
            fragment = QTextDocumentFragment::fromHtml(source->html(), document());
        } else if (source->hasText()) {
            fragment = QTextDocumentFragment::fromPlainText(source->text());
        }
        if (fragment.isEmpty() || !admits_(fragment)) return;
        QTextCursor cursor = textCursor();
        cursor.insertFragment(fragment);
        setTextCursor(cursor);
        ensureCursorVisible();
    }

private:
    std::function<bool(const QTextDocumentFragment&)> admits_;
};

}  // namespace

frmAnnotazioni::frmAnnotazioni(AppContext& ctx, QWidget* parent) : QMainWindow(parent), ctx_(ctx)
{
    setObjectName(QStringLiteral("frmAnnotazioni"));
    setAttribute(Qt::WA_DeleteOnClose);
    // A dialog, so that the window manager keeps it over the main window: X11 window managers
    // are told which window another one stays over only for dialogs and tool windows, so a
    // plain top-level window would drop behind the main window at its first click.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Annotazioni"));
    setFixedSize(twipsToPixels(11115), twipsToPixels(5610));

    mnuFile = menuBar()->addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuOpen = addCommand(mnuFile, "mnuOpen", "&Apri", "Ctrl+O");
    mnuSalva = addCommand(mnuFile, "mnuSalva", "&Salva");  // no plain save: does nothing
    mnuSave = addCommand(mnuFile, "mnuSave", "Salva &come...", "Ctrl+S");
    mnuFile->addSeparator();
    mnuPrint = addCommand(mnuFile, "mnuPrint", "S&tampa...", "Ctrl+P");
    mnuFile->addSeparator();
    mnuExit = addCommand(mnuFile, "mnuExit", "C&hiudi", "Ctrl+F4");
    mnuStyle = menuBar()->addMenu(QStringLiteral("&Stile"));
    mnuStyle->setObjectName(QStringLiteral("mnuStyle"));
    mnuFont = addCommand(mnuStyle, "mnuFont", "&Carattere", "Ctrl+F");

    // Its menus open while the program talks to the ECU, as the main window's do; their
    // entries, which open dialogs, are refused then and said so.
    const auto entry = [this](QAction* action, void (frmAnnotazioni::*handler)()) {
        connect(action, &QAction::triggered, this, [this, handler] {
            if (talkingToTheEcu()) {
                sayRefusedWhileTalking();
                return;
            }
            (this->*handler)();
        });
    };
    entry(mnuOpen, &frmAnnotazioni::mnuOpen_Click);
    entry(mnuSave, &frmAnnotazioni::mnuSave_Click);
    entry(mnuPrint, &frmAnnotazioni::mnuPrint_Click);
    entry(mnuExit, &frmAnnotazioni::mnuExit_Click);
    entry(mnuFont, &frmAnnotazioni::mnuFont_Click);

    // Positions 2, 3, 4 and 6 carry the commands; 1 and 5 hold none.
    Toolbar1 = addToolBar(QStringLiteral("Toolbar1"));
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    Toolbar1->addSeparator();
    // The buttons show the desktop's standard icons, their keys stay their names.
    Toolbar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    struct Pulsante {
        const char* key;
        const char* icon;
        QStyle::StandardPixmap fallback;  // when the desktop has no icon theme
    };
    const Pulsante pulsanti[] = {{"Open", "document-open", QStyle::SP_DialogOpenButton},
                                 {"Save", "document-save-as", QStyle::SP_DialogSaveButton},
                                 {"Print", "document-print", QStyle::SP_FileIcon},
                                 {"", nullptr, QStyle::SP_CustomBase},
                                 {"Font", "preferences-desktop-font", QStyle::SP_FileDialogContentsView}};
    for (const Pulsante& p : pulsanti) {
        const char* key = p.key;
        if (!*key) {
            Toolbar1->addSeparator();
            continue;
        }
        // No text of its own: the key is no caption (the tooltip names the command).
        QAction* button = Toolbar1->addAction(desktopIcon(style(), QLatin1String(p.icon), p.fallback), QString());
        button->setObjectName(QLatin1String(key));
        connect(button, &QAction::triggered, this, [this, k = QString::fromLatin1(key)] { Toolbar1_ButtonClick(k); });
    }

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    RichTextBox1 = new NotesTextEdit(central, [this](const QTextDocumentFragment& f) { return admitsPaste(f); });
    RichTextBox1->setObjectName(QStringLiteral("RichTextBox1"));
    RichTextBox1->setAcceptRichText(true);
    notes::guardWordWrap(*RichTextBox1);
    layout->addWidget(RichTextBox1);
    cmdChiudi = new QPushButton(QStringLiteral("&Chiudi"), central);
    cmdChiudi->setObjectName(QStringLiteral("cmdChiudi"));
    layout->addWidget(cmdChiudi, 0, Qt::AlignRight);
    setCentralWidget(central);
    connect(cmdChiudi, &QPushButton::clicked, this, &frmAnnotazioni::cmdChiudi_Click);

    Form_Load();
}

void frmAnnotazioni::registra(AppContext& ctx)
{
    // A window of its own that stays over the main window, not one of its child windows.
    ctx.forms.registerFactory(QStringLiteral("frmAnnotazioni"), [&ctx] { return new frmAnnotazioni(ctx, ctx.mainWindow); });
}

QAction* frmAnnotazioni::toolbarButton(const QString& key) const
{
    return Toolbar1->findChild<QAction*>(key);
}

void frmAnnotazioni::Form_Load()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
    setWindowTitle(ctx_.caption("frmAnnotazioni"));
    cmdChiudi->setText(ctx_.caption("frmAnnotazioni", "cmdChiudi"));
    mnuFile->setTitle(ctx_.caption("frmAnnotazioni", "mnuFile"));
    mnuOpen->setText(ctx_.caption("frmAnnotazioni", "mnuApri"));
    mnuSalva->setText(ctx_.caption("frmAnnotazioni", "mnuSalva"));
    mnuSave->setText(ctx_.caption("frmAnnotazioni", "mnuSave"));
    mnuPrint->setText(ctx_.caption("frmAnnotazioni", "mnuPrint"));
    mnuExit->setText(ctx_.caption("frmAnnotazioni", "mnuExit"));
    mnuStyle->setTitle(ctx_.caption("frmAnnotazioni", "mnuStyle"));
    mnuFont->setText(ctx_.caption("frmAnnotazioni", "mnuFont"));
    toolbarButton(QStringLiteral("Open"))->setToolTip(ctx_.caption("frmAnnotazioni", "ToolTipApri"));
    toolbarButton(QStringLiteral("Save"))->setToolTip(ctx_.caption("frmAnnotazioni", "ToolTipSalva"));
    toolbarButton(QStringLiteral("Print"))->setToolTip(ctx_.caption("frmAnnotazioni", "ToolTipPrint"));
    toolbarButton(QStringLiteral("Font"))->setToolTip(ctx_.caption("frmAnnotazioni", "ToolTipFont"));
}

// "RTF documents (*.rtf)|*.rtf|All files (*.*)|*.*" as the file dialogs take it.
QString frmAnnotazioni::dialogFilter() const
{
    return fileDialogFilter(ctx_.caption("frmAnnotazioni", "msgDialog"));
}

void frmAnnotazioni::mnuOpen_Click()
{
    const QString path = ctx_.dialogs.GetOpenFileName(QString(), QString(), dialogFilter());
    if (path.isEmpty()) return;  // cancelled
    QFile file(path);
    rtf::ReadResult result = rtf::ReadResult::TooLarge;
    if (file.size() <= kMaxNotesFile) {
        if (!file.open(QIODevice::ReadOnly)) return;  // unreadable: the text stays as it was
        result = rtf::read(file.readAll(), *RichTextBox1->document(), ctx_.dataCodePage());
    }
    if (result == rtf::ReadResult::Loaded) notes::fitWrapToDocument(*RichTextBox1);  // a new document
    // Not RTF: the text stays as it was, without a word. Too deep or too large to hold:
    // the text stays as it was too, and the box says why.
    QString why;
    if (result == rtf::ReadResult::TooDeep) why = ctx_.caption("frmAnnotazioni", "msgErrNidificato").arg(rtf::kMaxGroupDepth);
    if (result == rtf::ReadResult::TooLarge) why = ctx_.caption("frmAnnotazioni", "msgErrGrande");
    if (!why.isEmpty())
        ctx_.dialogs.MsgBox(why + QStringLiteral("\n") + QDir::toNativeSeparators(path), vbExclamation | vbOKOnly);
}

void frmAnnotazioni::mnuSave_Click()
{
    const QString path = ctx_.dialogs.GetSaveFileName(QString(), QString(), dialogFilter());
    if (path.isEmpty()) return;  // cancelled
    const QByteArray bytes = rtf::write(*RichTextBox1->document(), ctx_.dataCodePage());
    // Never a file the notes would refuse to open: the old file, if any, stays.
    if (rtf::check(bytes, ctx_.dataCodePage()) != rtf::ReadResult::Loaded) {
        ctx_.dialogs.MsgBox(ctx_.caption("frmAnnotazioni", "msgErrSalvaGrande") + QStringLiteral("\n") +
                                QDir::toNativeSeparators(path),
                            vbExclamation | vbOKOnly);
        return;
    }
    // A failure keeps the old file as it was.
    if (!replaceFile(path, bytes)) {
        ctx_.dialogs.MsgBox(ctx_.caption("frmAnnotazioni", "msgErrSalva") + QStringLiteral("\n") +
                                QDir::toNativeSeparators(path),
                            vbCritical | vbOKOnly);
    }
}

bool frmAnnotazioni::admitsPaste(const QTextDocumentFragment& fragment)
{
    // The paste tried on a copy of the document: what the notes could not open again is
    // refused whole, before the editor lays any of it out.
    const std::unique_ptr<QTextDocument> trial(RichTextBox1->document()->clone());
    const QTextCursor now = RichTextBox1->textCursor();
    QTextCursor at(trial.get());
    at.setPosition(now.anchor());
    at.setPosition(now.position(), QTextCursor::KeepAnchor);
    at.insertFragment(fragment);
    if (rtf::opensAgain(*trial, ctx_.dataCodePage())) return true;
    ctx_.dialogs.MsgBox(ctx_.caption("frmAnnotazioni", "msgErrIncolla"), vbExclamation | vbOKOnly);
    return false;
}

void frmAnnotazioni::mnuPrint_Click()
{
    // The selection when text is selected, otherwise the whole text.
    const QTextCursor cursor = RichTextBox1->textCursor();
    QTextDocument toPrint;
    toPrint.setDefaultFont(RichTextBox1->document()->defaultFont());
    if (cursor.hasSelection()) {
        QTextCursor(&toPrint).insertFragment(cursor.selection());
    } else {
        QTextCursor(&toPrint).insertFragment(QTextDocumentFragment(RichTextBox1->document()));
    }
    ctx_.dialogs.Print(toPrint);  // cancelled or failed: nothing more to do
}

void frmAnnotazioni::mnuFont_Click()
{
    // Seeded from the start of the selection (a mixed selection shows its first character).
    QTextCursor probe = RichTextBox1->textCursor();
    if (probe.hasSelection()) {
        const int start = probe.selectionStart();
        probe.setPosition(start);
        probe.movePosition(QTextCursor::NextCharacter);
    }
    const QTextCharFormat current = probe.charFormat();
    QFont seed = RichTextBox1->document()->defaultFont();
    seed = current.font().resolve(seed);
    const auto chosen = ctx_.dialogs.ChooseFont(seed);
    if (!chosen) return;  // cancelled

    QTextCharFormat change;
    change.setFontFamilies(QStringList{chosen->family()});
    if (chosen->pointSizeF() > 0) change.setFontPointSize(chosen->pointSizeF());
    change.setFontWeight(chosen->bold() ? QFont::Bold : QFont::Normal);
    change.setFontItalic(chosen->italic());
    change.setFontStrikeOut(chosen->strikeOut());
    change.setFontUnderline(chosen->underline());
    RichTextBox1->mergeCurrentCharFormat(change);
}

void frmAnnotazioni::mnuExit_Click() { close(); }

void frmAnnotazioni::cmdChiudi_Click() { mnuExit_Click(); }

void frmAnnotazioni::Toolbar1_ButtonClick(const QString& key)
{
    if (key == QLatin1String("Open")) mnuOpen_Click();
    else if (key == QLatin1String("Save")) mnuSave_Click();
    else if (key == QLatin1String("Print")) mnuPrint_Click();
    else if (key == QLatin1String("Font")) mnuFont_Click();
}

}  // namespace velmaro
