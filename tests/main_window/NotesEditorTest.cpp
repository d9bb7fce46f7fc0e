// The notes window: open, save as, print and font through the dialogs, and the RTF files.

#include "main_window/RtfText.h"
#include "LongParagraph.h"
#include "main_window/frmAnnotazioni.h"
#include "platform/EventWait.h"
#include "support/FakeDialogs.h"
#include "support/FileSizeLimit.h"
#include "support/TestContext.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolBar>
#include <gtest/gtest.h>

namespace velmaro {
namespace {

// Drives the notes window through its menus, tool bar and clipboard, while fake dialogs hand out
// queued answers and record what was shown. Tests on this fixture start from a newly shown window
// and an empty temporary folder. Many of them type some text, keep its RTF bytes from content(),
// act, and compare the bytes again, so that a change of formatting counts as much as a change of
// letters. The two tests at the end build the window on a context of their own, because they need
// other dialogs.
class NotesTest : public ::testing::Test {
protected:
    NotesTest()
    {
        // The form is registered first because show() looks it up by name.
        frmAnnotazioni::registra(t.ctx);
        window = qobject_cast<frmAnnotazioni*>(t.ctx.forms.show(QStringLiteral("frmAnnotazioni")));
    }
    // The window goes here, before the members are destroyed, since it still uses t.ctx. If a test
    // has already closed it, the QPointer is null and the delete does nothing.
    ~NotesTest() override { delete window.data(); }

    QTextEdit* editor() { return window->RichTextBox1; }
    QString file(const QString& name) const { return dir.filePath(name); }

    // Some formatted text: "Pressione " then "alta" in bold.
    void typeNotes()
    {
        // Tests rely on the positions this gives in an empty document: "Pressione " fills 0 to 10
        // and the bold "alta" 10 to 14.
        QTextCursor c(editor()->document());
        c.insertText(QStringLiteral("Pressione "));
        QTextCharFormat f;
        f.setFontWeight(QFont::Bold);
        c.insertText(QStringLiteral("alta"), f);
    }
    // Same writer and code page as a save, so a saved file can be compared with this byte for
    // byte.
    QByteArray content() { return rtf::write(*editor()->document(), t.ctx.dataCodePage()); }

    // Types a paragraph of `letters` letters with no place to break a line, in `runs` runs
    // bold and italic in turn, as one edit.
    void typeParagraph(int letters, int runs)
    {
        QTextCursor c(editor()->document());
        c.movePosition(QTextCursor::End);
        // The edit block joins up to 30,000 insertions into one change; otherwise the document
        // would handle each of them separately.
        c.beginEditBlock();
        for (int r = 0; r < runs; ++r) {
            QTextCharFormat f;
            // Run 0 is italic, run 1 bold, run 2 italic again. Neighbours differ, so they stay
            // separate runs instead of merging into one.
            f.setFontWeight(r % 2 ? QFont::Bold : QFont::Normal);
            f.setFontItalic(r % 2 == 0);
            c.insertText(test::runOfParagraph(letters, runs, r), f);
        }
        c.endEditBlock();
    }
    void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        // A failed ASSERT leaves only this helper, not the test that called it. The file is
        // flushed and closed when f goes out of scope.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray readFile(const QString& path)
    {
        QFile f(path);
        // A file that cannot be opened reads as empty, so compare the result with known, non-empty
        // bytes.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Declared first, so it is destroyed last, after the folder and the window pointer.
    test::TestContext t;
    QPointer<frmAnnotazioni> window;
    QTemporaryDir dir;
};

TEST_F(NotesTest, OpensByNameAsATopLevelWindowWithItsTexts)
{
    // Stops here if the form was not found or is of another class, as the lines below dereference
    // the pointer.
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isWindow());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Annotazioni");
    EXPECT_EQ(window->mnuSave->text(), "Salva &come...");
    EXPECT_EQ(window->mnuOpen->shortcut(), QKeySequence("Ctrl+O"));
    EXPECT_EQ(window->toolbarButton("Print")->toolTip(), "Stampa");
    EXPECT_TRUE(editor()->document()->isEmpty());
    // The menu brings the open window to the front rather than opening a second.
    EXPECT_EQ(t.ctx.forms.show(QStringLiteral("frmAnnotazioni")), window.data());
    EXPECT_TRUE(t.dialogs.messages.empty());
}

// The tool bar shows pictures, not its button keys: each command button carries an icon
// and shows it alone; the keys stay the buttons' names and the tooltips stay the language's.
TEST_F(NotesTest, ToolBarButtonsShowIconsNotTheirKeys)
{
    ASSERT_TRUE(window);
    const std::pair<const char*, const char*> buttons[] = {
        {"Open", "frmAnnotazioniToolTipApri"},
        {"Save", "frmAnnotazioniToolTipSalva"},
        {"Print", "frmAnnotazioniToolTipPrint"},
        {"Font", "frmAnnotazioniToolTipFont"}};
    for (const auto& [key, tip] : buttons) {
        SCOPED_TRACE(key);
        QAction* action = window->toolbarButton(QLatin1String(key));
        ASSERT_NE(action, nullptr);
        // The expected tip is read from the language section of the ini file, so the test holds
        // whatever the wording is.
        EXPECT_EQ(action->toolTip(), t.ctx.ini.IniRead(t.ctx.state.SezioneLingua, QLatin1String(tip)));
        // The bar makes the button for an action itself; widgetForAction is the way to reach it
        // and see what is really drawn.
        auto* button = qobject_cast<QToolButton*>(window->Toolbar1->widgetForAction(action));
        ASSERT_NE(button, nullptr);
        // An icon without a picture gives a null pixmap, so this fails for a button that would
        // look blank.
        EXPECT_FALSE(button->icon().pixmap(16, 16).isNull());
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
        EXPECT_FALSE(button->text().contains(QLatin1String(key)));
    }
}

TEST_F(NotesTest, SaveAsThenOpenBringsTheFormattedTextBack)
{
    typeNotes();
    const QByteArray saved = content();
    // The answer is queued before the trigger, because the dialog is asked for and answered inside
    // trigger().
    t.dialogs.queueSaveFile(file("note.rtf"));
    window->toolbarButton("Save")->trigger();  // the tool bar's Save saves as
    ASSERT_TRUE(QFile::exists(file("note.rtf")));
    ASSERT_EQ(t.dialogs.fileDialogs.size(), 1u);
    EXPECT_EQ(t.dialogs.fileDialogs[0].filter, "Documenti RTF (*.rtf);;Tutti i file (*.*)");

    // Emptied first, so that the text checked below can only have come from the file.
    editor()->clear();
    t.dialogs.queueOpenFile(file("note.rtf"));
    window->mnuOpen->trigger();
    EXPECT_EQ(editor()->toPlainText(), "Pressione alta");
    EXPECT_EQ(content(), saved);
    EXPECT_TRUE(t.dialogs.messages.empty());
}

TEST_F(NotesTest, CancelInEveryDialogChangesNothing)
{
    typeNotes();
    // Everything is selected so that the font command has text it could change. The cursor is a
    // copy and has to be set back on the editor.
    QTextCursor c = editor()->textCursor();
    c.select(QTextCursor::Document);
    editor()->setTextCursor(c);
    const QByteArray before = content();
    // Unlike the file and font dialogs, which cancel when nothing is queued, the print dialog is
    // told its answer.
    t.dialogs.setPrintResult(false);

    window->mnuOpen->trigger();                 // no file queued: Cancel
    window->mnuSave->trigger();
    window->toolbarButton("Open")->trigger();
    window->toolbarButton("Font")->trigger();   // no font queued: Cancel
    window->mnuFont->trigger();
    window->mnuPrint->trigger();

    // Each dialog was offered, and cancelled.
    EXPECT_EQ(t.dialogs.fileDialogs.size(), 3u);
    // File dialogs come from the two menu entries and the tool bar's Open, which makes 3; font
    // dialogs from the tool bar and the menu, which makes 2.
    EXPECT_EQ(t.dialogs.fontDialogs.size(), 2u);
    // printDialogs holds the text offered to the dialog, printed only what was accepted, so a
    // cancelled print shows up in the first and not in the second.
    EXPECT_EQ(t.dialogs.printDialogs, QStringList{"Pressione alta"});
    EXPECT_TRUE(t.dialogs.printed.isEmpty());
    EXPECT_EQ(content(), before);
    EXPECT_TRUE(t.dialogs.messages.empty());
    // No file may be left behind by the cancelled save.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    EXPECT_TRUE(window->isVisible());
}

// Its own menus' entries chosen while the program talks to the ECU open no dialog inside
// the conversation: refused, and said as the rest of the program's refused presses are.
TEST_F(NotesTest, ItsMenuEntriesDuringAConversationOpenNothingAndSaySo)
{
    int notices = 0;
    setRefusedWhileTalkingNotice([&] { ++notices; });
    {
        // The conversation lasts as long as this object, so the inner block sets exactly which
        // triggers fall inside it.
        const EcuConversation reading;
        for (QAction* entry : {window->mnuOpen, window->mnuSave, window->mnuPrint, window->mnuFont})
            entry->trigger();
    }
    // The notice refers to the local counter and has to be taken away before the test returns.
    setRefusedWhileTalkingNotice({});
    // One notice for each of the four entries.
    EXPECT_EQ(notices, 4);
    EXPECT_TRUE(t.dialogs.fileDialogs.empty());
    EXPECT_TRUE(t.dialogs.fontDialogs.empty());
    EXPECT_TRUE(t.dialogs.printDialogs.isEmpty());
    window->mnuOpen->trigger();  // afterwards as ever
    // No file is queued, so this dialog is cancelled; that it was offered at all shows the entry
    // works again.
    EXPECT_EQ(t.dialogs.fileDialogs.size(), 1u);
}

TEST_F(NotesTest, SalvaDoesNothing)
{
    typeNotes();
    const QByteArray before = content();
    // A different action from mnuSave, which opens the save dialog.
    window->mnuSalva->trigger();
    EXPECT_TRUE(t.dialogs.fileDialogs.empty());
    EXPECT_EQ(content(), before);
    // A button key the window does not know is ignored.
    window->Toolbar1_ButtonClick(QStringLiteral("Other"));
    EXPECT_TRUE(t.dialogs.fileDialogs.empty());
}

TEST_F(NotesTest, AFileThatIsNotRtfLeavesTheTextAsItWas)
{
    typeNotes();
    const QByteArray before = content();
    QFile f(file("plain.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("just text");
    // Closed before the window reads it, so that the bytes are no longer only in the buffer.
    f.close();
    t.dialogs.queueOpenFile(file("plain.txt"));
    // The two answers are used in order, one per trigger: first a file that is not RTF, then one
    // that does not exist. Both are passed over without a message.
    t.dialogs.queueOpenFile(file("missing.rtf"));
    window->mnuOpen->trigger();
    window->mnuOpen->trigger();
    EXPECT_EQ(content(), before);
    EXPECT_TRUE(t.dialogs.messages.empty());
}

TEST_F(NotesTest, AFileTooDeepOrTooLargeIsRefusedWithAMessageNamingIt)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        QString message;
    };
    // Each case breaks a different bound. The first opens 1 + 300 = 301 groups, over the 256
    // allowed. The second has hardly any text but 150,000 paragraph marks. The third is a single
    // paragraph of 8 x 262,144 = 2,097,152 characters.
    const Case cases[] = {
        {"deep.rtf", "{\\rtf1 " + QByteArray(300, '{') + "x",
         QString::fromUtf8("Il file non è stato aperto: i suoi gruppi sono annidati oltre 256 livelli.")},
        {"large.rtf", "{\\rtf1 " + QByteArray("\\par").repeated(150000) + "}",
         QString::fromUtf8("Il file non è stato aperto: il documento è troppo grande per le annotazioni.")},
        {"paragraph.rtf", "{\\rtf1 " + QByteArray("abcdefg ").repeated(256 * 1024) + "}",
         QString::fromUtf8("Il file non è stato aperto: il documento è troppo grande per le annotazioni.")},
    };
    typeNotes();
    const QByteArray before = content();
    for (const auto& c : cases) {
        QFile f(file(c.name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        // Cleared for each case, so that the count of one message below belongs to this file
        // alone.
        t.dialogs.clear();
        t.dialogs.queueOpenFile(file(c.name));
        window->mnuOpen->trigger();
        EXPECT_EQ(content(), before) << c.name;
        ASSERT_EQ(t.dialogs.messages.size(), 1u) << c.name;
        EXPECT_EQ(t.dialogs.last().text, c.message + "\n" + QDir::toNativeSeparators(file(c.name)));
        EXPECT_EQ(t.dialogs.last().style, vbExclamation | vbOKOnly);
    }
}

TEST_F(NotesTest, ParagraphsAsLargeAsTheNotesTakeAreSavedAndOpenedWhole)
{
    struct Case {
        const char* name;
        int letters, runs;
    };
    // The runs are 7 letters long in the second case and 3 in the third. The last case sits on
    // both limits at once, 200,000 characters and 30,000 runs; the paste test below shows that one
    // more of either is refused.
    for (const Case& c : {Case{"150,000 characters", 150000, 1}, Case{"10,000 runs", 70000, 10000},
                          Case{"20,000 runs", 60000, 20000}, Case{"200,000 characters in 30,000 runs", 200000, 30000}}) {
        editor()->clear();
        typeParagraph(c.letters, c.runs);
        const QByteArray typed = content();
        t.dialogs.clear();
        t.dialogs.queueSaveFile(file("long.rtf"));
        window->mnuSave->trigger();
        // Other text takes its place, so an open that did nothing would be noticed.
        editor()->setPlainText(QStringLiteral("altro"));
        t.dialogs.queueOpenFile(file("long.rtf"));
        window->mnuOpen->trigger();
        EXPECT_TRUE(t.dialogs.messages.empty()) << c.name;
        EXPECT_EQ(editor()->document()->blockCount(), 1) << c.name;
        // Qt counts the closing paragraph separator as a character, hence the + 1.
        EXPECT_EQ(editor()->document()->characterCount(), c.letters + 1) << c.name;
        EXPECT_TRUE(content() == typed) << c.name;  // same text, same runs (too long to print)
        // Letters without a place to break: the document wraps anywhere.
        EXPECT_EQ(editor()->wordWrapMode(), QTextOption::WrapAnywhere) << c.name;
    }
    // An ordinary note opened next wraps at words again.
    editor()->clear();
    typeNotes();
    t.dialogs.queueSaveFile(file("short.rtf"));
    window->mnuSave->trigger();
    t.dialogs.queueOpenFile(file("short.rtf"));
    window->mnuOpen->trigger();
    EXPECT_EQ(editor()->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
}

TEST_F(NotesTest, APasteThatWouldMakeTheNotesTooLargeToOpenIsRefusedWhole)
{
    const QString refused =
        QString::fromUtf8("Il testo non è stato incollato: il documento diventerebbe troppo grande per le annotazioni.");
    const auto letters = [](int n) { return QString(n, QLatin1Char('q')); };
    QString spans;  // rich text: 30,001 runs, italic and bold in turn
    // One letter per run, in alternating formats so that they do not merge. That is only 30,001
    // characters, far below the character limit, so the number of runs alone causes the refusal.
    for (int i = 0; i < 30001; ++i) spans += i % 2 ? QStringLiteral("<b>y</b>") : QStringLiteral("<i>y</i>");
    struct Case {
        const char* name;
        int before;     // letters already in the paragraph, the cursor after them
        int selected;   // of which the last ones are selected, to be replaced
        QString text;   // pasted as plain text, or as rich text when html is set
        bool html;
        int after;      // the characters of the document after the paste; -1: refused
    };
    // The limit is on the paragraph as it would be after the paste. 100,001 + 100,000 = 200,001 is
    // refused, but replacing one selected letter gives 200,000 and is taken. Three paragraphs of
    // 150,000 pass although the whole is larger: 450,000 letters and 2 separators make 450,002.
    const Case cases[] = {
        {"200,001 characters into nothing", 0, 0, letters(200001), false, -1},
        {"200,000 characters into nothing", 0, 0, letters(200000), false, 200000},
        {"a paragraph grown past the limit", 100001, 0, letters(100000), false, -1},
        {"the same replacing one letter", 100001, 1, letters(100000), false, 200000},
        {"three paragraphs of 150,000", 0, 0, letters(150000) + '\n' + letters(150000) + '\n' + letters(150000),
         false, 450002},
        {"30,001 runs of rich text", 0, 0, spans, true, -1},
    };
    for (const auto& c : cases) {
        editor()->setPlainText(letters(c.before));
        QTextCursor at = editor()->textCursor();
        at.movePosition(QTextCursor::End);
        // Moves back from the end with the anchor left there, which selects the last letters; with
        // 0 the selection stays empty.
        at.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, c.selected);
        editor()->setTextCursor(at);
        const QByteArray before = content();
        auto* data = new QMimeData;
        if (c.html) data->setHtml(c.text);
        else data->setText(c.text);
        // The clipboard takes ownership of the data, so it is not deleted here.
        QGuiApplication::clipboard()->setMimeData(data);
        t.dialogs.clear();
        editor()->paste();
        if (c.after < 0) {
            // Refused whole means that no part of the text goes in and a selected letter is not
            // removed either.
            EXPECT_EQ(content(), before) << c.name;
            ASSERT_EQ(t.dialogs.messages.size(), 1u) << c.name;
            EXPECT_EQ(t.dialogs.last().text, refused);
            EXPECT_EQ(t.dialogs.last().style, vbExclamation | vbOKOnly);
        } else {
            EXPECT_TRUE(t.dialogs.messages.empty()) << c.name;
            EXPECT_EQ(editor()->document()->characterCount(), c.after + 1) << c.name;
        }
    }
}

TEST_F(NotesTest, NotesTheNotesCouldNotOpenAgainAreNotSaved)
{
    const QString target = file("note.rtf");
    // An earlier note already stands at the target, so the test can tell a refused save from one
    // that emptied or replaced the file.
    writeFile(target, "{\\rtf1 nota di prima}");
    typeParagraph(200001, 1);  // typed, not pasted: one letter past the limit
    t.dialogs.queueSaveFile(target);
    window->mnuSave->trigger();
    ASSERT_EQ(t.dialogs.messages.size(), 1u);
    EXPECT_EQ(t.dialogs.last().text,
              QString::fromUtf8("Il file non è stato salvato: il documento è troppo grande per le annotazioni.") + "\n" +
                  QDir::toNativeSeparators(target));
    EXPECT_EQ(t.dialogs.last().style, vbExclamation | vbOKOnly);
    EXPECT_EQ(readFile(target), "{\\rtf1 nota di prima}");
    // 200,001 letters and the closing separator.
    EXPECT_EQ(editor()->document()->characterCount(), 200002);  // the text stays in the editor
}

TEST_F(NotesTest, AFailedSaveShowsAnErrorNamingTheFile)
{
    typeNotes();
    // The folder does not exist, so the file cannot be created.
    const QString target = file("no-such-folder/note.rtf");
    t.dialogs.queueSaveFile(target);
    window->mnuSave->trigger();
    ASSERT_EQ(t.dialogs.messages.size(), 1u);
    EXPECT_TRUE(t.dialogs.last().text.contains(QDir::toNativeSeparators(target)));
    EXPECT_TRUE(t.dialogs.last().text.startsWith("Impossibile salvare il file"));
    EXPECT_EQ(msgIcon(t.dialogs.last().style), vbCritical);
}

TEST_F(NotesTest, AFullDiskKeepsTheOldFileByteForByteAndSaysSo)
{
    const QString target = file("note.rtf");
    const QByteArray before = "{\\rtf1\\ansi old notes}";
    writeFile(target, before);
    QTextCursor(editor()->document()).insertText(QString(4000, QLatin1Char('n')));
    // Makes sure the notes really exceed the 1,024 bytes allowed below; otherwise the save would
    // succeed and the test would prove nothing.
    ASSERT_GT(content().size(), 1024);

    t.dialogs.queueSaveFile(target);
    {
        // The limit holds only inside this block, so the reading below and the second save run
        // without it.
        test::FileSizeLimit full(1024);
        window->mnuSave->trigger();
    }
    EXPECT_EQ(readFile(target), before);
    ASSERT_EQ(t.dialogs.messages.size(), 1u);
    EXPECT_EQ(t.dialogs.last().text,
              t.ctx.caption("frmAnnotazioni", "msgErrSalva") + "\n" + QDir::toNativeSeparators(target));
    EXPECT_EQ(msgIcon(t.dialogs.last().style), vbCritical);

    // With room again the same save writes the notes whole.
    t.dialogs.clear();
    t.dialogs.queueSaveFile(target);
    window->mnuSave->trigger();
    EXPECT_TRUE(t.dialogs.messages.empty());
    EXPECT_EQ(readFile(target), content());
}

TEST_F(NotesTest, PrintTakesTheSelectionWhenThereIsOneElseTheWholeText)
{
    typeNotes();
    window->mnuPrint->trigger();
    QTextCursor c = editor()->textCursor();
    // Positions 10 to 14 are "alta". The print before this had no selection and took the whole
    // text.
    c.setPosition(10);
    c.setPosition(14, QTextCursor::KeepAnchor);
    editor()->setTextCursor(c);
    window->toolbarButton("Print")->trigger();
    EXPECT_EQ(t.dialogs.printed, (QStringList{"Pressione alta", "alta"}));
}

TEST_F(NotesTest, TheChosenFontAppliesToTheSelectionOnly)
{
    typeNotes();
    QTextCursor c = editor()->textCursor();
    c.setPosition(10);
    c.setPosition(14, QTextCursor::KeepAnchor);  // "alta", bold
    editor()->setTextCursor(c);

    QFont chosen(QStringLiteral("Courier New"));
    chosen.setPointSizeF(15);
    chosen.setItalic(true);
    chosen.setUnderline(true);
    chosen.setStrikeOut(true);
    // "alta" is bold beforehand, so a font that is not bold has to take the weight away, not
    // merely add to what is there.
    chosen.setBold(false);
    t.dialogs.queueFont(chosen);
    window->mnuFont->trigger();

    QTextCursor probe(editor()->document());
    // charFormat() describes the character before the cursor, so 12 reads a letter within "alta"
    // and 5 one within "Pressione".
    probe.setPosition(12);
    const QTextCharFormat inside = probe.charFormat();
    EXPECT_EQ(inside.fontFamilies().toStringList().value(0), "Courier New");
    EXPECT_EQ(inside.fontPointSize(), 15);
    EXPECT_TRUE(inside.fontItalic());
    EXPECT_TRUE(inside.fontUnderline());
    EXPECT_TRUE(inside.fontStrikeOut());
    EXPECT_LT(inside.fontWeight(), QFont::DemiBold);
    probe.setPosition(5);
    EXPECT_FALSE(probe.charFormat().fontItalic());  // outside the selection: unchanged
}

TEST_F(NotesTest, ClosingDiscardsTheTextAndTheNextOpeningStartsEmpty)
{
    typeNotes();
    QTest::mouseClick(window->cmdChiudi, Qt::LeftButton);
    // Closing only posts the deletion, and no event loop runs here to carry it out, so it is
    // delivered by hand. The QPointer then turns null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window);
    EXPECT_TRUE(t.dialogs.messages.empty());
    // Stored in the same member, so editor() works again and the fixture deletes the new window.
    window = qobject_cast<frmAnnotazioni*>(t.ctx.forms.show(QStringLiteral("frmAnnotazioni")));
    ASSERT_TRUE(window);
    EXPECT_TRUE(editor()->document()->isEmpty());
}

// Dialogs whose print goes to a PDF file, as a printer would print it.
class PdfPrintingDialogs : public test::FakeDialogs {
public:
    explicit PdfPrintingDialogs(QString pdf) : pdf_(std::move(pdf)) {}
    // Prints for real, then notes the text in the inherited list and reports acceptance, so tests
    // can check it as with the plain fake. The printer is local, so the PDF is finished by the
    // time this returns.
    bool Print(QTextDocument& document) override
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf_);
        document.print(&printer);
        printed << document.toPlainText();
        return true;
    }

private:
    QString pdf_;
};

TEST(NotesPrint, PrintsOnlyTheSelectionToAPdfPrinter)
{
    QTemporaryDir out;
    const QString pdf = out.filePath("notes.pdf");
    test::TestProgramFolder folder;
    PdfPrintingDialogs dialogs(pdf);
    // The context is put together by hand here, so that the window gets these dialogs.
    AppContext ctx(Paths(folder.path(), folder.path()), dialogs);
    ctx.ini.setIniFileName(folder.iniPath());
    ctx.ImpostaLingua(0);

    frmAnnotazioni window(ctx);
    // The window lives on the stack, so it must not delete itself when closed.
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.RichTextBox1->setPlainText(QStringLiteral("prima riga\nseconda riga da stampare\nterza"));
    QTextCursor c = window.RichTextBox1->textCursor();
    // "prima riga" takes 0 to 10 and the line break position 10, so the second line starts at 11.
    // It has 24 letters and ends at 35.
    c.setPosition(11);
    c.setPosition(35, QTextCursor::KeepAnchor);
    window.RichTextBox1->setTextCursor(c);
    window.mnuPrint_Click();

    ASSERT_EQ(dialogs.printed.size(), 1);
    EXPECT_EQ(dialogs.printed[0], "seconda riga da stampare");
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The bytes every PDF file begins with, which shows that something was really printed.
    EXPECT_TRUE(f.readAll().startsWith("%PDF"));
}

// Dialogs that remember the font the font dialog was seeded with and cancel it.
class SeedRecordingDialogs : public test::FakeDialogs {
public:
    // Returning no font stands for Cancel, so the window asks, its seed is kept, and the text does
    // not change.
    std::optional<QFont> ChooseFont(const QFont& initial) override
    {
        seeds.push_back(initial);
        return std::nullopt;
    }
    std::vector<QFont> seeds;
};

TEST(NotesFont, TheFontDialogIsSeededFromTheSelection)
{
    test::TestProgramFolder folder;
    SeedRecordingDialogs dialogs;
    AppContext ctx(Paths(folder.path(), folder.path()), dialogs);
    ctx.ini.setIniFileName(folder.iniPath());
    ctx.ImpostaLingua(0);
    frmAnnotazioni window(ctx);
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    QTextCursor c(window.RichTextBox1->document());
    QTextCharFormat f;
    f.setFontFamilies(QStringList{QStringLiteral("Times New Roman")});
    f.setFontPointSize(18);
    f.setFontWeight(QFont::Bold);
    f.setFontStrikeOut(true);
    c.insertText(QStringLiteral("titolo"), f);
    // The plain format is given explicitly; without it the new text would carry on in the format
    // of "titolo".
    c.insertText(QStringLiteral(" testo"), QTextCharFormat());

    c.setPosition(0);
    c.setPosition(6, QTextCursor::KeepAnchor);
    window.RichTextBox1->setTextCursor(c);
    window.mnuFont_Click();
    // A selection mixing two formats seeds from its first character.
    c.setPosition(3);
    // Selects "olo" from the title and " tes" from the plain text. The first character is in the
    // title's format, so the seed must match the one from the first call.
    c.setPosition(10, QTextCursor::KeepAnchor);
    window.RichTextBox1->setTextCursor(c);
    window.mnuFont_Click();

    ASSERT_EQ(dialogs.seeds.size(), 2u);
    // Both seeds must carry the title's whole format, strike-out included, and must not be italic,
    // which the title is not.
    for (const QFont& seed : dialogs.seeds) {
        EXPECT_EQ(seed.family(), "Times New Roman");
        EXPECT_EQ(seed.pointSizeF(), 18);
        EXPECT_TRUE(seed.bold());
        EXPECT_TRUE(seed.strikeOut());
        EXPECT_FALSE(seed.italic());
    }
    EXPECT_EQ(window.RichTextBox1->toPlainText(), "titolo testo");
}

}  // namespace
}  // namespace velmaro
