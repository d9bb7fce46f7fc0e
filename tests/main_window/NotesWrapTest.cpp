// The notes' wrap: at words, unless a paragraph holds a stretch without a place to break
// that word wrap would take too long over; then anywhere, before the editor lays it out.

#include "main_window/NotesWrap.h"
#include "support/QStringPrinter.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <gtest/gtest.h>
#include <vector>

namespace velmaro {
namespace {

// A paragraph of pieces, each bold or not.
struct Piece {
    QString text;
    bool bold = false;
};

// Fills the document with one paragraph of these pieces.
void paragraphOf(QTextDocument& doc, const std::vector<Piece>& pieces)
{
    QTextCursor c(&doc);
    c.beginEditBlock();
    for (const Piece& p : pieces) {
        QTextCharFormat f;
        f.setFontWeight(p.bold ? QFont::Bold : QFont::Normal);
        c.insertText(p.text, f);
    }
    c.endEditBlock();
}

TEST(NotesWrap, TheWorkOfWordWrapGrowsWithTheSquareOfEachStretchAndItsChanges)
{
    const QString a5477(5477, QLatin1Char('a'));
    std::vector<Piece> runs;  // 1,000 letters in 1,000 runs, no place to break
    for (int i = 0; i < 1000; ++i) runs.push_back({QStringLiteral("x"), i % 2 == 1});
    struct Case {
        const char* name;
        std::vector<Piece> pieces;
        qint64 work;
    };
    const Case cases[] = {
        {"empty", {}, 0},
        // "abc " and "def": 4 x 4 + 3 x 3.
        {"two words", {{"abc def"}}, 25},
        // The bold "b" starts two more items inside "abc ": 4 x (4 + 35 x 2) + 3 x 3.
        {"a format change inside a word", {{"a"}, {"b", true}, {"c def"}}, 305},
        {"a change of script inside a word", {{QString::fromUtf8("a\u03b1b def")}}, 305},
        {"a word as long as word wrap takes", {{a5477}}, 5477LL * 5477},
        {"one letter longer", {{a5477 + QLatin1Char('a')}}, notes::kMaxWordWrapWork + 1},
        // 1,000 x (1,000 + 35 x 999): past the limit, though the stretch alone is not.
        {"a thousand runs without a break", runs, 1000LL * (1000 + 35 * 999)},
    };
    for (const auto& c : cases) {
        QTextDocument doc;
        paragraphOf(doc, c.pieces);
        EXPECT_EQ(notes::wordWrapWork(doc.begin()), c.work) << c.name;
    }
    EXPECT_GT(1000LL * (1000 + 35 * 999), notes::kMaxWordWrapWork);
}

TEST(NotesWrap, OnlyTheParagraphsTouchedByAChangeAreWeighed)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("poche parole"));                   // 0..12
    c.insertBlock();
    c.insertText(QString(6000, QLatin1Char('7')));                 // 13..6013
    c.insertBlock();
    c.insertText(QStringLiteral("altre parole"));                  // 6014..
    struct Case {
        int from, length;
        bool anywhere;
    };
    for (const Case& k : {Case{0, 12, false}, Case{0, 13, true}, Case{20, 0, true}, Case{6014, 5, false},
                          Case{6013, 5, true}, Case{0, 6020, true}})
        EXPECT_EQ(notes::needsWrapAnywhere(doc, k.from, k.length), k.anywhere) << k.from << "+" << k.length;
}

TEST(NotesWrap, AnEditorWrapsAnywhereBeforeItLaysOutAParagraphTooLargeForWordWrap)
{
    QTextEdit editor;
    editor.resize(600, 300);
    notes::guardWordWrap(editor);
    editor.show();
    // The wrap in force each time the layout takes a change in.
    std::vector<QTextOption::WrapMode> laidOutWith;
    auto record = [&] { laidOutWith.push_back(editor.document()->defaultTextOption().wrapMode()); };
    QObject::connect(editor.document()->documentLayout(), &QAbstractTextDocumentLayout::update, record);
    QObject::connect(editor.document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, record);

    QTextCursor c(editor.document());
    c.insertText(QStringLiteral("Pressione del rail: "));
    QApplication::processEvents();
    ASSERT_FALSE(laidOutWith.empty());
    EXPECT_EQ(laidOutWith.back(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    EXPECT_EQ(editor.wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);

    laidOutWith.clear();
    c.insertText(QString(6000, QLatin1Char('7')));  // a pasted row of digits
    QApplication::processEvents();
    EXPECT_EQ(editor.wordWrapMode(), QTextOption::WrapAnywhere);
    ASSERT_FALSE(laidOutWith.empty());
    for (const auto mode : laidOutWith) EXPECT_EQ(mode, QTextOption::WrapAnywhere);

    // Once the document is replaced by one that word wrap takes, it wraps at words again.
    editor.document()->setPlainText(QStringLiteral("Poche parole."));
    EXPECT_EQ(editor.wordWrapMode(), QTextOption::WrapAnywhere);  // a change alone never goes back
    notes::fitWrapToDocument(editor);
    EXPECT_EQ(editor.wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    editor.document()->setPlainText(QString(6000, QLatin1Char('7')));
    notes::fitWrapToDocument(editor);
    EXPECT_EQ(editor.wordWrapMode(), QTextOption::WrapAnywhere);
}

}  // namespace
}  // namespace velmaro
