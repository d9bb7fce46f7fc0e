// The notes' Rich Text Format: our own files round-trip with their formats, and files of
// word processors load their text.

#include "LongParagraph.h"
#include "main_window/RtfText.h"
#include "support/QStringPrinter.h"

#include <QColor>
#include <QFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <gtest/gtest.h>
#include <optional>

namespace velmaro {
namespace {

// One stretch of text in one format, the unit the tests compare. The defaulted equality takes in
// every field, the size exactly. An empty colour means that no foreground was set, which differs
// from an explicit black.
struct TextRun {
    QString text;
    QString family = "Arial";
    double size = 12;
    bool bold = false, italic = false, underline = false, strike = false;
    std::optional<QColor> color;
    bool operator==(const TextRun&) const = default;
};
// GoogleTest finds this by its name and the argument's type, and uses it to show a run when a
// comparison fails. Flags and colour appear only when set.
void PrintTo(const TextRun& r, std::ostream* os)
{
    *os << '"' << r.text.toStdString() << "\" " << r.family.toStdString() << ' ' << r.size
        << (r.bold ? " b" : "") << (r.italic ? " i" : "") << (r.underline ? " u" : "") << (r.strike ? " s" : "")
        << (r.color ? " " + r.color->name().toStdString() : std::string());
}

TextRun plain(QString t)
{
    TextRun r;
    r.text = std::move(t);
    return r;
}

using Paragraphs = std::vector<std::vector<TextRun>>;

// Expects an empty document, since the cursor starts at position 0 and any text already there
// would end up behind the new text.
void fill(QTextDocument& doc, const Paragraphs& paragraphs)
{
    QTextCursor c(&doc);
    c.beginEditBlock();  // one change: the cursor does not lay each insertion out
    for (size_t p = 0; p < paragraphs.size(); ++p) {
        // A new document already has one block, so only the second and later paragraphs add one.
        // Three paragraphs make two insertBlock calls, and an empty paragraph stays as an empty
        // block.
        if (p) c.insertBlock();
        for (const TextRun& r : paragraphs[p]) {
            QTextCharFormat f;
            f.setFontFamilies(QStringList{r.family});
            f.setFontPointSize(r.size);
            f.setFontWeight(r.bold ? QFont::Bold : QFont::Normal);
            f.setFontItalic(r.italic);
            f.setFontUnderline(r.underline);
            f.setFontStrikeOut(r.strike);
            if (r.color) f.setForeground(*r.color);
            c.insertText(r.text, f);
        }
    }
    c.endEditBlock();
}

// The reverse of fill, taken from the document's fragments. Qt joins neighbouring text of equal
// format into one fragment, so the runs may be fewer than those inserted. The round-trip tests
// therefore compare two documents through this function, not a document with the list it was
// filled from. An empty block gives an empty list.
Paragraphs runsOf(const QTextDocument& doc)
{
    Paragraphs out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        auto& runs = out.emplace_back();
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            TextRun r = plain(it.fragment().text());
            // A format without a family gives an empty name here, which differs from the Arial
            // default and so shows up in a comparison.
            r.family = f.fontFamilies().toStringList().value(0);
            r.size = f.fontPointSize();
            r.bold = f.fontWeight() >= QFont::DemiBold;
            r.italic = f.fontItalic();
            r.underline = f.fontUnderline();
            r.strike = f.fontStrikeOut();
            // Without this test, text with no colour of its own would come back with the default
            // brush's colour and no longer equal a run whose colour is empty.
            if (f.hasProperty(QTextFormat::ForegroundBrush)) r.color = f.foreground().color();
            runs.push_back(r);
        }
    }
    return out;
}

TextRun bold(QString t) { TextRun r = plain(std::move(t)); r.bold = true; return r; }
TextRun styled(QString t, QString family, double size) { TextRun r = plain(std::move(t)); r.family = std::move(family); r.size = size; return r; }
TextRun colored(QString t, QColor c) { TextRun r = plain(std::move(t)); r.color = c; return r; }

struct Sample {
    const char* name;
    Paragraphs paragraphs;
};

class RtfRoundTrip : public ::testing::TestWithParam<Sample> {};

// The result is compared three ways: by runs for the formats, by plain text for the paragraph and
// line breaks, and by writing it once more. The last catches what the first two cannot see, such
// as a file that changes a little with each save.
TEST_P(RtfRoundTrip, KeepsTextParagraphsAndFormats)
{
    QTextDocument original;
    fill(original, GetParam().paragraphs);
    const QByteArray bytes = rtf::write(original, CodePage::Windows1252);
    ASSERT_TRUE(bytes.startsWith("{\\rtf1"));
    QTextDocument back;
    // The target starts with other text, so a load that added to the document instead of replacing
    // its content would fail the comparison.
    fill(back, {{plain("old text")}});
    ASSERT_EQ(rtf::read(bytes, back, CodePage::Windows1252), rtf::ReadResult::Loaded);
    EXPECT_EQ(runsOf(back), runsOf(original)) << bytes.toStdString();
    EXPECT_EQ(back.toPlainText(), original.toPlainText());
    // Writing what was read gives the same file.
    EXPECT_EQ(rtf::write(back, CodePage::Windows1252), bytes);
}

// Every property differs from the defaults at once, so a format that leaks into the plain
// paragraph after it is noticed. RTF counts font sizes in half points, so 9.5 is the finest step
// it can hold: 19 half points.
TextRun all(QString t)
{
    TextRun r = plain(std::move(t));
    r.bold = r.italic = r.underline = r.strike = true;
    r.color = QColor(10, 20, 30);
    r.family = "Courier New";
    r.size = 9.5;
    return r;
}
TextRun italicUnderline(QString t) { TextRun r = plain(std::move(t)); r.italic = r.underline = true; return r; }
TextRun struck(QString t) { TextRun r = plain(std::move(t)); r.strike = true; return r; }

// The lambda turns each name into a part of the test's name, so names have to be unique and made
// of letters, digits and underscores. The colours sample uses red twice with blue between, so
// going back to an earlier colour is covered too.
INSTANTIATE_TEST_SUITE_P(
    Samples, RtfRoundTrip,
    ::testing::Values(
        Sample{"plain", {{plain("Cliente Rossi")}}},
        Sample{"empty", {{}}},
        Sample{"paragraphs", {{plain("uno")}, {}, {plain("tre")}}},
        Sample{"bold_in_text", {{plain("pressione "), bold("alta"), plain(" ok")}}},
        Sample{"styles", {{italicUnderline("corsivo sottolineato"), struck(" barrato")}}},
        Sample{"fonts_and_sizes", {{styled("Times", "Times New Roman", 10), styled("Grande", "Arial", 20.5)},
                                   {styled("Mono", "Courier New", 8)}}},
        Sample{"colours", {{colored("rosso", QColor(255, 0, 0)), colored("blu", QColor(0, 0, 255)),
                            colored("ancora rosso", QColor(255, 0, 0))}}},
        Sample{"everything_at_once", {{all("tutto")}, {plain("fine")}}},
        Sample{"special_characters", {{plain("graffe {} e \\ barra, tab\tqui")}}},
        Sample{"accents_and_beyond_ansi", {{plain("perché è così — 20 € ≥ Ω 漢")}}},
        Sample{"line_break_in_paragraph", {{plain(QString("riga1") + QChar(QChar::LineSeparator) + "riga2")}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A function that returns a value cannot use ASSERT, so a file that does not open is reported by
// name and gives an empty array. The callers then stop at their own ASSERT, because empty input
// reads as NotRtf.
QByteArray fixture(const char* name)
{
    QFile f(QStringLiteral(VELMARO_SOURCE_DIR "/tests/main_window/fixtures/") + name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

TEST(RtfRead, AWordPadFileLoadsItsTextAndFormats)
{
    QTextDocument doc;
    ASSERT_EQ(rtf::read(fixture("wordpad.rtf"), doc, CodePage::Windows1252), rtf::ReadResult::Loaded);
    const QStringList lines = doc.toPlainText().split('\n');
    // Has to be an ASSERT, as the lines below index into the list. More lines than three are
    // allowed, so paragraphs at the end of the file do not matter.
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0], "Cliente: Rossi Mario");
    EXPECT_EQ(lines[1], "Vettura: Fiat Punto 1.2 GPL");
    EXPECT_EQ(lines[2], QString("Iniettori sostituiti %1 ok è perché €20").arg(QChar(0x2013)));
    const Paragraphs runs = runsOf(doc);
    EXPECT_EQ(runs[0][0], styled("Cliente: ", "Calibri", 11));
    TextRun name = styled("Rossi Mario", "Calibri", 11);
    name.bold = true;
    EXPECT_EQ(runs[0][1], name);
    TextRun gpl = styled("GPL", "Calibri", 11);
    gpl.color = QColor(255, 0, 0);
    EXPECT_EQ(runs[1].back(), gpl);
    TextRun injectors = styled("Iniettori", "Arial", 14);
    injectors.underline = true;
    EXPECT_EQ(runs[2][0], injectors);
}

TEST(RtfRead, AWordFileSkipsTablesStylesInfoAndFieldInstructions)
{
    QTextDocument doc;
    ASSERT_EQ(rtf::read(fixture("word.rtf"), doc, CodePage::Windows1252), rtf::ReadResult::Loaded);
    const QStringList lines = doc.toPlainText().split('\n');
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0], "Controllo perdite: negativo");
    EXPECT_EQ(lines[1], "Scheda tecnica");
    // Each word is looked for in the whole text, not just in the two lines compared above, so a
    // leak further down is found as well.
    for (const char* leaked : {"Normal", "Note officina", "HYPERLINK", "504b03", "Times New Roman", "panose"})
        EXPECT_FALSE(doc.toPlainText().contains(leaked)) << leaked;
    TextRun negative = styled("negativo", "Arial", 12);
    negative.bold = true;
    negative.color = QColor(192, 0, 0);
    EXPECT_EQ(runsOf(doc)[0].back(), negative);
}

TEST(RtfRead, NotRtfLeavesTheDocumentAlone)
{
    QTextDocument doc;
    doc.setPlainText("keep me");
    // The last input does contain the RTF signature, but not at its start, and that must not be
    // enough. The three reads share one document, so its text has to survive them all.
    for (const QByteArray& bytes : {QByteArray(), QByteArray("plain text"), QByteArray("<html>{\\rtf1}</html>")})
        EXPECT_EQ(rtf::read(bytes, doc, CodePage::Windows1252), rtf::ReadResult::NotRtf);
    EXPECT_EQ(doc.toPlainText(), "keep me");
}

TEST(RtfRead, DamagedFilesNeverFail)
{
    // Unbalanced groups, cut-off escapes, absurd numbers, unknown words: text is kept where there is any.
    const std::pair<const char*, const char*> cases[] = {
        {"{\\rtf1 abc", "abc"},
        {"{\\rtf1 abc}}}} def", "abc"},
        {"{\\rtf1 a\\'", "a"},
        {"{\\rtf1 a\\'zz b}", "azz b"},
        {"{\\rtf1 \\fs99999999999999 big\\cf77 x}", "bigx"},
        {"{\\rtf1 \\unknownword123 y{\\*\\unknowndest hidden} z}", "y z"},
        {"{\\rtf1 \\u8364?\\u-10179?\\u-8704? x}", "\u20ac\U0001F600 x"},
        {"{\\rtf1 a\\", "a"},
    };
    for (const auto& [in, text] : cases) {
        QTextDocument doc;
        EXPECT_EQ(rtf::read(QByteArray(in), doc, CodePage::Windows1252), rtf::ReadResult::Loaded) << in;
        // Only the start is compared, so text after the expected part, such as what follows the
        // surplus braces, is left open.
        EXPECT_TRUE(doc.toPlainText().startsWith(QString::fromUtf8(text))) << in << " -> " << doc.toPlainText().toStdString();
    }
}

TEST(RtfRead, TextThatWasReadWrongBefore)
{
    // \uc counts, \u numbers outside 16 bits or without their other half, \bin payloads.
    const std::pair<const char*, const char16_t*> cases[] = {
        {"{\\rtf1 \\uc999999 \\u8364 abcdefgh}", u"\u20acefgh"},  // \uc is held to 4
        {"{\\rtf1 \\uc2 \\u8364\\'80\\'80 x}", u"\u20ac x"},
        {"{\\rtf1 a{\\uc9\\u8364 b}c}", u"a\u20acc"},              // a group's end ends the skip
        {"{\\rtf1 a\\u65545?b}", u"a\ufffdb"},                     // was a tab
        {"{\\rtf1 a\\u120000?b}", u"a\ufffdb"},                    // was half a surrogate pair
        {"{\\rtf1 a\\u-70000?b}", u"a\ufffdb"},
        {"{\\rtf1 a\\u99999999999?b}", u"a\ufffdb"},
        {"{\\rtf1 a\\u65535?b}", u"a\uffffb"},                     // the unsigned reading stays
        {"{\\rtf1 a\\u-10179?b}", u"a\ufffdb"},                    // a first half alone
        {"{\\rtf1 a\\u-8704?b}", u"a\ufffdb"},                     // a second half alone
        {"{\\rtf1 a\\u-10179?\\par b}", u"a\ufffd\u2029b"},
        {"{\\rtf1 a\\bin3 {}}b}", u"ab"},                          // the payload is no RTF
        {"{\\rtf1 a\\bin4 \\par b}", u"a b"},                      // four bytes: "\par", then " b}"
        {"{\\rtf1 a\\bin-5 b}", u"ab"},
        {"{\\rtf1 a\\bin999 xyz", u"a"},
    };
    for (const auto& [in, text] : cases) {
        QTextDocument doc;
        ASSERT_EQ(rtf::read(QByteArray(in), doc, CodePage::Windows1252), rtf::ReadResult::Loaded) << in;
        QString got;
        // The text is put together block by block because toPlainText would turn the paragraph
        // separator into a newline. With U+2029 between blocks, a real \par can be told apart in
        // the expected string.
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
            if (b != doc.begin()) got += QChar(0x2029);
            got += b.text();
        }
        EXPECT_EQ(got, QString::fromUtf16(text)) << in;
    }
}

QByteArray repeated(const char* piece, int times) { return QByteArray(piece).repeated(times); }

TEST(RtfRead, FilesTooDeepOrTooLargeAreRefusedWhole)
{
    // The group of the header counts as the first level, so 255 more braces make 256, the deepest
    // that loads. The 256 closing braces end them all.
    const QByteArray deepest = "{\\rtf1 " + repeated("{", 255) + "x" + repeated("}", 256);
    struct Case {
        const char* name;
        QByteArray bytes;
        rtf::ReadResult result;
    };
    // The cases sit on both sides of each limit. 199,999 letters and the x make 200,000. 14,999
    // pairs of runs, one more bold run and the plain x make 30,000. Two paragraphs each at a limit
    // still load, so those limits hold for a paragraph, not for the file. In the last 2 MB case
    // 240,000 \sa words add bytes but no text: it has 195,001 characters in 30,000 runs, so size
    // in bytes alone is no reason to refuse.
    const Case cases[] = {
        {"groups 256 deep", deepest, rtf::ReadResult::Loaded},
        {"groups 257 deep", "{\\rtf1 " + repeated("{", 256) + "x" + repeated("}", 257), rtf::ReadResult::TooDeep},
        {"a file of opening braces", "{\\rtf1 " + repeated("{", 100000), rtf::ReadResult::TooDeep},
        // Each of these would take well over 128 MB once loaded in the editor.
        {"paragraph marks", "{\\rtf1 " + repeated("\\par", 150000) + "}", rtf::ReadResult::TooLarge},
        {"format changes", "{\\rtf1 " + repeated("{\\b x}{\\i y}\\par ", 90000) + "}", rtf::ReadResult::TooLarge},
        {"plain text", "{\\rtf1 " + repeated(QByteArray(1000, 'a').append("\\par ").constData(), 3000) + "}",
         rtf::ReadResult::TooLarge},
        // One paragraph is at most 200,000 characters in 30,000 runs of one format.
        {"one paragraph of 200,000 characters", "{\\rtf1 " + repeated("a", 199999) + "x}", rtf::ReadResult::Loaded},
        {"one paragraph of 200,001 characters", "{\\rtf1 " + repeated("a", 200001) + "x}", rtf::ReadResult::TooLarge},
        {"one paragraph of 30,000 runs", "{\\rtf1 " + repeated("{\\b y}{\\i y}", 14999) + "{\\b y}x}",
         rtf::ReadResult::Loaded},
        {"one paragraph of 30,001 runs", "{\\rtf1 " + repeated("{\\b y}{\\i y}", 15000) + "x}",
         rtf::ReadResult::TooLarge},
        {"the same in paragraphs",
         "{\\rtf1 " + repeated("a", 200000) + "\\par " + repeated("{\\b y}{\\i y}", 15000) + "\\par x}",
         rtf::ReadResult::Loaded},
        // A paragraph of 2 MB: refused as soon as it is past the limits, unless it holds no more.
        {"2 MB of letters in one paragraph", "{\\rtf1 " + repeated("a", 2 * 1024 * 1024) + "x}",
         rtf::ReadResult::TooLarge},
        {"2 MB of words in one paragraph", "{\\rtf1 " + repeated("abcdefg ", 256 * 1024) + "x}",
         rtf::ReadResult::TooLarge},
        {"2 MB of runs in one paragraph", "{\\rtf1 " + repeated("{\\b y}{\\i y}", 2 * 1024 * 1024 / 12) + "x}",
         rtf::ReadResult::TooLarge},
        {"2 MB holding the largest paragraph",
         "{\\rtf1 " + repeated("{\\b abcdef}{\\i abcdefg}", 14999) + repeated("\\sa120 ", 240000) +
             "{\\b abcdef}{\\i abcdefgx}}",
         rtf::ReadResult::Loaded},
        {"colour table", "{\\rtf1{\\colortbl" + repeated(";", 1100000) + "}x}", rtf::ReadResult::TooLarge},
    };
    for (const auto& c : cases) {
        // The check has no document to work on, yet has to give the same answer as the read below.
        EXPECT_EQ(rtf::check(c.bytes, CodePage::Windows1252), c.result) << c.name;
        QTextDocument doc;
        doc.setPlainText("keep me");
        EXPECT_EQ(rtf::read(c.bytes, doc, CodePage::Windows1252), c.result) << c.name;
        if (c.result == rtf::ReadResult::Loaded) {
            // Every input that loads has x as its last character, so finding it at the end shows
            // that nothing was cut off on the way.
            EXPECT_TRUE(doc.toPlainText().endsWith(QLatin1Char('x'))) << c.name;
            EXPECT_FALSE(doc.toPlainText().contains(QLatin1String("keep me"))) << c.name;
        } else {
            // A refusal may come after much of the file has been gone through, and even then
            // nothing of it may show in the document.
            EXPECT_EQ(doc.toPlainText(), "keep me") << c.name;
        }
    }
}

// A paragraph of `letters` letters with no place to break a line, in `runs` runs of
// bold, coloured and italic-underlined text in turn.
Paragraphs longParagraph(int letters, int runs)
{
    std::vector<TextRun> paragraph;
    for (int r = 0; r < runs; ++r) {
        const QString text = test::runOfParagraph(letters, runs, r);
        // Neighbouring runs always differ in format. If two were alike Qt would join them, and the
        // document would hold fewer runs than asked for.
        paragraph.push_back(r % 3 == 0 ? bold(text) : r % 3 == 1 ? colored(text, QColor(200, 0, 0)) : italicUnderline(text));
    }
    return {paragraph};
}

TEST(RtfRead, ParagraphsAsLargeAsTheNotesTakeRoundTripWhole)
{
    struct Case {
        const char* name;
        Paragraphs paragraphs;
        std::size_t runs;
    };
    // The first three cases stay below both limits, while the last reaches both at once: 200,000
    // letters in 30,000 runs.
    const Case cases[] = {
        {"150,000 characters", longParagraph(150000, 1), 1},
        {"10,000 runs", longParagraph(10000 * 7, 10000), 10000},
        {"20,000 runs", longParagraph(20000 * 3, 20000), 20000},
        {"200,000 characters in 30,000 runs", longParagraph(200000, 30000), 30000},
    };
    for (const auto& c : cases) {
        QTextDocument original;
        fill(original, c.paragraphs);
        const Paragraphs written = runsOf(original);
        ASSERT_EQ(written.size(), 1u) << c.name;
        // Makes sure the document really holds the number of runs the case is named for, as
        // otherwise the round trip would test a smaller paragraph without saying so.
        ASSERT_EQ(written[0].size(), c.runs) << c.name;
        // The forecast for a document and the real read of its written form have to agree. The
        // next test covers the refusals.
        EXPECT_TRUE(rtf::opensAgain(original, CodePage::Windows1252)) << c.name;
        QTextDocument back;
        ASSERT_EQ(rtf::read(rtf::write(original, CodePage::Windows1252), back, CodePage::Windows1252),
                  rtf::ReadResult::Loaded)
            << c.name;
        EXPECT_EQ(back.toPlainText(), original.toPlainText()) << c.name;
        EXPECT_TRUE(runsOf(back) == written) << c.name;  // same runs, same formats (too long to print)
    }
}

TEST(RtfRead, ADocumentTheReaderWouldRefuseDoesNotOpenAgain)
{
    struct Case {
        const char* name;
        Paragraphs paragraphs;
    };
    // The first two are one past a paragraph limit. The third is 140,000 empty paragraphs, which
    // at 1024 each come to 143,360,000 and pass the 134,217,728 of the budget without a single
    // character.
    const Case cases[] = {
        {"200,001 characters", longParagraph(200001, 1)},
        {"30,001 runs", longParagraph(30001, 30001)},
        {"more paragraphs than the memory budget", Paragraphs(140000)},
    };
    for (const auto& c : cases) {
        QTextDocument doc;
        fill(doc, c.paragraphs);
        EXPECT_FALSE(rtf::opensAgain(doc, CodePage::Windows1252)) << c.name;
    }
}

TEST(RtfRead, ALoadIsOneChangeOfTheDocumentAndNoEditToUndo)
{
    QByteArray in = "{\\rtf1 ";
    // Bold and italic alternate so that the 200 letters cannot merge into one run. Inserted one
    // after the other outside an edit block, they would each signal a change.
    for (int i = 0; i < 200; ++i) in += (i % 2) ? "{\\b x}" : "{\\i y}";
    in += "\\par end}";
    QTextDocument doc;
    doc.setPlainText("before");
    int changes = 0;
    QObject::connect(&doc, &QTextDocument::contentsChange, [&changes](int, int, int) { ++changes; });
    ASSERT_EQ(rtf::read(in, doc, CodePage::Windows1252), rtf::ReadResult::Loaded);
    EXPECT_EQ(changes, 1);  // the whole new text in one change
    // The single \par gives two blocks, so the paragraph that was there before is gone and no
    // empty one is left over.
    EXPECT_EQ(doc.blockCount(), 2);
    EXPECT_FALSE(doc.isUndoAvailable());
    // Undo may not stay switched off after the load, or the user's first edit could not be taken
    // back.
    EXPECT_TRUE(doc.isUndoRedoEnabled());
}

TEST(RtfCodePage, NotesAreWrittenInTheCodePageGivenAndSayWhichItIs)
{
    QTextDocument doc;
    fill(doc, {{plain(QString::fromUtf8("Łódź, Győr"))}});
    struct Case { CodePage codePage; const char* header; const char* text; };
    for (const Case& c : std::vector<Case>{
             {CodePage::Windows1250, "{\\rtf1\\ansi\\ansicpg1250\\", "\\'a3\\'f3d\\'9f, Gy\\'f5r"},
             // Letters the code page lacks go as \uN with a stand-in.
             {CodePage::Windows1252, "{\\rtf1\\ansi\\ansicpg1252\\", "\\u321?\\'f3d\\u378?, Gy\\u337?r"},
         }) {
        const QByteArray bytes = rtf::write(doc, c.codePage);
        EXPECT_TRUE(bytes.startsWith(c.header)) << bytes.left(40).toStdString();
        EXPECT_TRUE(bytes.contains(c.text)) << bytes.toStdString();
        // Read back in the other code page, the file's own declaration wins.
        QTextDocument back;
        // The reader is given the wrong code page on purpose: were the header ignored, the byte a3
        // would read as £ instead of Ł.
        const CodePage other = c.codePage == CodePage::Windows1250 ? CodePage::Windows1252 : CodePage::Windows1250;
        ASSERT_EQ(rtf::read(bytes, back, other), rtf::ReadResult::Loaded);
        EXPECT_EQ(back.toPlainText(), QString::fromUtf8("Łódź, Győr"));
    }
}

// Each input holds one escaped byte, \'b3, and one raw byte, F5, so both ways into the text have
// to use the same table. In Windows-1250 they are ł and ő, in Windows-1252 ³ and õ. The page given
// differs from the declared one wherever the file names a page, which shows which of the two was
// followed.
TEST(RtfCodePage, EightBitCharactersFollowTheFilesCodePageOrElseTheOneGiven)
{
    struct Case { const char* in; CodePage given; const char* text; };
    for (const Case& c : std::vector<Case>{
             {"{\\rtf1\\ansi \\'b3\xF5}", CodePage::Windows1250, "łő"},
             {"{\\rtf1\\ansi \\'b3\xF5}", CodePage::Windows1252, "³õ"},
             {"{\\rtf1\\ansi\\ansicpg1252 \\'b3\xF5}", CodePage::Windows1250, "³õ"},
             {"{\\rtf1\\ansi\\ansicpg1250 \\'b3\xF5}", CodePage::Windows1252, "łő"},
             // A code page we have no table for: the one given.
             {"{\\rtf1\\ansi\\ansicpg1251 \\'b3\xF5}", CodePage::Windows1250, "łő"},
         }) {
        QTextDocument doc;
        ASSERT_EQ(rtf::read(QByteArray(c.in), doc, c.given), rtf::ReadResult::Loaded) << c.in;
        EXPECT_EQ(doc.toPlainText(), QString::fromUtf8(c.text)) << c.in;
    }
}

}  // namespace
}  // namespace velmaro
