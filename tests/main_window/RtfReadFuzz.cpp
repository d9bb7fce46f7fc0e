/*
 * Reads the input as RTF once for each code page and returns the first broken rule as text, or an
 * empty string. Each read goes into a document that already holds known text, so a refusal can be
 * shown to have left it alone. A load is checked for undo state, surrogates and limits, then
 * written and read into a second document, whose paragraphs must match but for the characters the
 * writer drops.
 */
#include "main_window/RtfReadFuzz.h"

#include "main_window/RtfText.h"

#include <QTextBlock>
#include <QTextDocument>

namespace velmaro {

namespace {

// The text of every paragraph, as the editor holds it (no space for a no-break space).
QStringList paragraphs(const QTextDocument& doc)
{
    QStringList out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) out << b.text();
    return out;
}

// What survives writing: the writer leaves out control characters but tabs.
QStringList written(QStringList text)
{
    for (QString& p : text)
        p.removeIf([](QChar c) { return c.unicode() < 0x20 && c != QLatin1Char('\t'); });
    return text;
}

bool hasLoneSurrogate(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate()) {
            // A valid pair is stepped over as a whole, so its second half is not taken for a lone
            // one on the next turn.
            if (i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate()) return true;
            ++i;
        } else if (c.isLowSurrogate()) {
            return true;
        }
    }
    return false;
}

std::string readIn(const QByteArray& bytes, CodePage codePage)
{
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("kept"));
    const rtf::ReadResult result = rtf::read(bytes, doc, codePage);
    // The first five bytes alone decide: with them any answer but NotRtf is accepted, without them
    // only NotRtf is.
    const bool rtf = bytes.startsWith("{\\rtf");
    if ((result == rtf::ReadResult::NotRtf) == rtf) return "RTF and not RTF told apart wrongly";
    if (rtf::check(bytes, codePage) != result) return "the check and the read answer differently";
    if (result != rtf::ReadResult::Loaded) {
        if (doc.toPlainText() != QLatin1String("kept")) return "a refused file changed the document";
        if (doc.isUndoAvailable()) return "a refused file left an edit to undo";
        return {};
    }
    if (doc.isUndoAvailable()) return "a load left an edit to undo";
    const QStringList text = paragraphs(doc);
    qsizetype characters = 0;
    for (const QString& p : text) {
        if (hasLoneSurrogate(p)) return "half a surrogate pair in the text";
        if (p.size() > rtf::kMaxParagraphCharacters) return "a paragraph longer than the reader allows";
        characters += p.size();
    }
    // The budget is 134,217,728: at 48 a character that admits 2,796,202 characters, and at 1024 a
    // paragraph 131,072 paragraphs.
    if (characters * 48 > 128LL * 1024 * 1024) return "more text than the budget allows";
    if (text.size() * 1024LL > 128LL * 1024 * 1024) return "more paragraphs than the budget allows";

    // What the notes hold is saved and read back as the same text.
    QTextDocument back;
    if (rtf::read(rtf::write(doc, codePage), back, codePage) != rtf::ReadResult::Loaded)
        return "the saved document does not load";
    if (paragraphs(back) != written(text)) return "the saved document reads back as other text";
    return {};
}

}  // namespace

std::string fuzzRtfRead(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const CodePage codePage : {CodePage::Windows1252, CodePage::Windows1250})
        if (std::string problem = readIn(bytes, codePage); !problem.empty())
            return "Windows-" + std::to_string(static_cast<int>(codePage)) + ": " + problem;
    return {};
}

}  // namespace velmaro
