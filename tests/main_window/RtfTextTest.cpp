// The notes' Rich Text Format: our own files round-trip with their formats, and files of
// word processors load their text.

#include "main_window/RtfText.h"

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

struct TextRun {
    QString text;
    QString family = "Arial";
    double size = 12;
    bool bold = false, italic = false, underline = false, strike = false;
    std::optional<QColor> color;
    bool operator==(const TextRun&) const = default;
};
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

void fill(QTextDocument& doc, const Paragraphs& paragraphs)
{
    QTextCursor c(&doc);
    for (size_t p = 0; p < paragraphs.size(); ++p) {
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
}

Paragraphs runsOf(const QTextDocument& doc)
{
    Paragraphs out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        auto& runs = out.emplace_back();
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            TextRun r = plain(it.fragment().text());
            r.family = f.fontFamilies().toStringList().value(0);
            r.size = f.fontPointSize();
            r.bold = f.fontWeight() >= QFont::DemiBold;
            r.italic = f.fontItalic();
            r.underline = f.fontUnderline();
            r.strike = f.fontStrikeOut();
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

TEST_P(RtfRoundTrip, KeepsTextParagraphsAndFormats)
{
    QTextDocument original;
    fill(original, GetParam().paragraphs);
    const QByteArray bytes = rtf::write(original);
    ASSERT_TRUE(bytes.startsWith("{\\rtf1"));
    QTextDocument back;
    fill(back, {{plain("old text")}});
    ASSERT_TRUE(rtf::read(bytes, back));
    EXPECT_EQ(runsOf(back), runsOf(original)) << bytes.toStdString();
    EXPECT_EQ(back.toPlainText(), original.toPlainText());
    // Writing what was read gives the same file.
    EXPECT_EQ(rtf::write(back), bytes);
}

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

QByteArray fixture(const char* name)
{
    QFile f(QStringLiteral(VELMARO_SOURCE_DIR "/tests/main_window/fixtures/") + name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

TEST(RtfRead, AWordPadFileLoadsItsTextAndFormats)
{
    QTextDocument doc;
    ASSERT_TRUE(rtf::read(fixture("wordpad.rtf"), doc));
    const QStringList lines = doc.toPlainText().split('\n');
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
    ASSERT_TRUE(rtf::read(fixture("word.rtf"), doc));
    const QStringList lines = doc.toPlainText().split('\n');
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0], "Controllo perdite: negativo");
    EXPECT_EQ(lines[1], "Scheda tecnica");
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
    for (const QByteArray& bytes : {QByteArray(), QByteArray("plain text"), QByteArray("<html>{\\rtf1}</html>")})
        EXPECT_FALSE(rtf::read(bytes, doc));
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
        EXPECT_TRUE(rtf::read(QByteArray(in), doc)) << in;
        EXPECT_TRUE(doc.toPlainText().startsWith(QString::fromUtf8(text))) << in << " -> " << doc.toPlainText().toStdString();
    }
}

}  // namespace
}  // namespace velmaro
