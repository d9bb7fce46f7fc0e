#include "main_window/RtfText.h"

#include "platform/AnsiText.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QSet>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <variant>
#include <vector>

namespace velmaro::rtf {

namespace {

// ---------------------------------------------------------------- the run's format

struct RunFormat {
    QString family;
    double pointSize = 12.0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    std::optional<QColor> color;  // none: the default text colour
};

RunFormat formatOf(const QTextCharFormat& f, const QFont& documentFont)
{
    RunFormat r;
    const QStringList families = f.fontFamilies().toStringList();
    r.family = families.isEmpty() ? documentFont.family() : families.first();
    r.pointSize = f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize() : documentFont.pointSizeF();
    if (r.pointSize <= 0) r.pointSize = 12.0;
    r.bold = f.hasProperty(QTextFormat::FontWeight) ? f.fontWeight() >= QFont::DemiBold : documentFont.bold();
    r.italic = f.hasProperty(QTextFormat::FontItalic) ? f.fontItalic() : documentFont.italic();
    r.underline = f.hasProperty(QTextFormat::TextUnderlineStyle) || f.hasProperty(QTextFormat::FontUnderline)
                      ? f.fontUnderline()
                      : documentFont.underline();
    r.strike = f.hasProperty(QTextFormat::FontStrikeOut) ? f.fontStrikeOut() : documentFont.strikeOut();
    if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
        r.color = f.foreground().color();
    return r;
}

QTextCharFormat charFormatOf(const RunFormat& r)
{
    QTextCharFormat f;
    if (!r.family.isEmpty()) f.setFontFamilies(QStringList{r.family});
    f.setFontPointSize(r.pointSize);
    f.setFontWeight(r.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(r.italic);
    f.setFontUnderline(r.underline);
    f.setFontStrikeOut(r.strike);
    if (r.color) f.setForeground(*r.color);
    return f;
}

// A text that tells formats apart, for reusing the character format built for each.
QString formatKey(const RunFormat& r)
{
    return r.family + QLatin1Char('\t') + QString::number(r.pointSize) + QLatin1Char(r.bold ? 'b' : '-') +
           QLatin1Char(r.italic ? 'i' : '-') + QLatin1Char(r.underline ? 'u' : '-') + QLatin1Char(r.strike ? 's' : '-') +
           (r.color ? r.color->name(QColor::HexArgb) : QString());
}

// ---------------------------------------------------------------- writer

void appendEscaped(QByteArray& out, const QString& text, CodePage codePage)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += static_cast<char>(u);
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u == QChar::LineSeparator || u == '\n') {
            out += "\\line ";
        } else if (u == QChar::Nbsp) {
            out += "\\~";
        } else if (u >= 0x20 && u < 0x80) {
            out += static_cast<char>(u);
        } else if (u < 0x20) {
            // other control characters carry nothing worth keeping
        } else {
            const QByteArray ansi = toAnsi(QString(c), codePage);
            if (ansi != "?") {
                out += "\\'" + QByteArray::number(static_cast<uchar>(ansi[0]), 16).rightJustified(2, '0');
            } else {
                // \uN takes a signed 16-bit number, then one substitute character.
                out += "\\u" + QByteArray::number(static_cast<qint16>(u)) + '?';
            }
        }
    }
}

}  // namespace

QByteArray write(const QTextDocument& document, CodePage codePage)
{
    const QFont documentFont = document.defaultFont();

    // Paragraphs of runs, and the font and colour tables they need.
    struct Run { QString text; RunFormat format; };
    std::vector<std::vector<Run>> paragraphs;
    QStringList fonts;
    QList<QColor> colors;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        auto& runs = paragraphs.emplace_back();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid()) continue;
            Run run{fragment.text(), formatOf(fragment.charFormat(), documentFont)};
            if (!fonts.contains(run.format.family)) fonts << run.format.family;
            if (run.format.color && !colors.contains(*run.format.color)) colors << *run.format.color;
            runs.push_back(std::move(run));
        }
    }
    if (fonts.isEmpty()) fonts << documentFont.family();

    QByteArray out = "{\\rtf1\\ansi\\ansicpg" + QByteArray::number(static_cast<int>(codePage)) + "\\deff0{\\fonttbl";
    for (int i = 0; i < fonts.size(); ++i) {
        out += "{\\f" + QByteArray::number(i) + "\\fnil ";
        appendEscaped(out, fonts[i], codePage);
        out += ";}";
    }
    out += "}\r\n{\\colortbl ;";
    for (const QColor& c : colors) {
        out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue" +
               QByteArray::number(c.blue()) + ';';
    }
    out += "}\r\n\\uc1\\pard ";

    for (size_t p = 0; p < paragraphs.size(); ++p) {
        if (p > 0) out += "\\par\r\n";
        for (const Run& run : paragraphs[p]) {
            const RunFormat& f = run.format;
            out += "{\\f" + QByteArray::number(fonts.indexOf(f.family));
            out += "\\fs" + QByteArray::number(std::lround(f.pointSize * 2));
            if (f.bold) out += "\\b";
            if (f.italic) out += "\\i";
            if (f.underline) out += "\\ul";
            if (f.strike) out += "\\strike";
            if (f.color) out += "\\cf" + QByteArray::number(colors.indexOf(*f.color) + 1);
            out += ' ';
            appendEscaped(out, run.text, codePage);
            out += '}';
        }
    }
    out += "\r\n}\r\n";
    return out;
}

// ---------------------------------------------------------------- reader

namespace {

enum class Destination { Text, Skip, FontTable, FontEntry, ColorTable };

struct GroupState {
    Destination destination = Destination::Text;
    int font = -1;         // index into the font table; -1: the default font
    int halfPoints = 24;   // \fs
    bool bold = false, italic = false, underline = false, strike = false;
    int color = 0;         // \cf; 0: the default colour
    int unicodeSkip = 1;   // \uc
};

struct Paragraph {
    struct Run { QString text; RunFormat format; };
    std::vector<Run> runs;
};

// Destinations whose content is not part of the text.
bool isSkippedDestination(const QByteArray& word)
{
    static const QSet<QByteArray> skipped{
        "stylesheet", "info", "pict", "object", "header", "headerl", "headerr", "headerf", "footer",
        "footerl", "footerr", "footerf", "footnote", "annotation", "listtable", "listoverridetable",
        "revtbl", "rsidtbl", "generator", "filetbl", "themedata", "colorschememapping",
        "latentstyles", "datastore", "xmlnstbl", "pgdsctbl", "fldinst", "bkmkstart", "bkmkend",
        "nonshppict", "shpinst", "shp", "sp", "sn", "sv", "pntext", "pntxta", "pntxtb", "atnid",
        "atnauthor", "author", "operator", "title", "subject", "keywords", "comment", "doccomm",
        "objdata", "objclass", "template", "mmathPr", "userprops", "docvar", "xe", "tc", "txe",
        "background", "listtext", "protusertbl", "wgrffmtfilter", "passwordhash"};
    return skipped.contains(word);
}

// What the document may take once loaded, estimated as it is read: the reader's copy,
// the editor's text and formats, and the layout the editor keeps for every character.
// Notes of a few megabytes of text stay far below it; a file made of nothing but
// paragraph marks, format changes or table entries does not.
constexpr qint64 kBudgetBytes = 128LL * 1024 * 1024;
// Estimated bytes of each thing the document holds (measured on the notes editor).
constexpr qint64 kCostCharacter = 48;    // the text and its laid-out glyph
constexpr qint64 kCostRun = 256;         // a run of one format: reader, fragment, format
constexpr qint64 kCostParagraph = 1024;  // a paragraph: reader, block, its layout
constexpr qint64 kCostTableEntry = 128;  // a font or colour table entry

class Reader {
public:
    Reader(QByteArrayView in, CodePage codePage) : in_(in), codePage_(codePage) {}

    // The paragraphs, or why there are none.
    std::variant<std::vector<Paragraph>, ReadResult> parse()
    {
        if (!in_.startsWith("{\\rtf")) return ReadResult::NotRtf;
        paragraphs_.emplace_back();
        spend(kCostParagraph);
        std::vector<GroupState> stack;
        GroupState state;
        bool ignorableNext = false;  // "\*" seen: an unknown destination that follows is skipped
        qsizetype i = 0;
        const qsizetype n = in_.size();
        while (i < n && !refused_) {
            const char c = in_[i];
            if (c == '{') {
                if (stack.size() >= static_cast<std::size_t>(kMaxGroupDepth)) return ReadResult::TooDeep;
                stack.push_back(state);
                if (state.destination == Destination::FontTable) state.destination = Destination::FontEntry;
                ++i;
            } else if (c == '}') {
                flushFontEntry(state);
                pendingSkip_ = 0;  // a group's end ends the characters a \u stands for
                if (stack.empty()) break;  // the end of the document
                state = stack.back();
                stack.pop_back();
                ++i;
            } else if (c == '\\') {
                ++i;
                if (i >= n) break;
                const char d = in_[i];
                if (std::isalpha(static_cast<unsigned char>(d))) {
                    const qsizetype start = i;
                    while (i < n && std::isalpha(static_cast<unsigned char>(in_[i]))) ++i;
                    const QByteArray word = in_.sliced(start, i - start).toByteArray();
                    std::optional<int> param;
                    const qsizetype numStart = i;
                    if (i < n && (in_[i] == '-' || std::isdigit(static_cast<unsigned char>(in_[i])))) {
                        ++i;
                        while (i < n && std::isdigit(static_cast<unsigned char>(in_[i]))) ++i;
                        bool ok = false;
                        const long long v = in_.sliced(numStart, i - numStart).toByteArray().toLongLong(&ok);
                        if (ok) param = static_cast<int>(std::clamp<long long>(v, -2147483647LL, 2147483647LL));
                    }
                    if (i < n && in_[i] == ' ') ++i;  // the delimiting space belongs to the word
                    if (word == "bin") {
                        // Binary data of that many bytes follows: skipped whole, never read as RTF.
                        const qsizetype length = std::max(0, param.value_or(0));
                        i += std::min(length, n - i);
                        ignorableNext = false;
                        continue;
                    }
                    controlWord(word, param, state, ignorableNext);
                    ignorableNext = false;
                } else if (d == '\'') {
                    ++i;
                    bool ok = false;
                    const int code = i + 2 <= n ? in_.sliced(i, 2).toByteArray().toInt(&ok, 16) : 0;
                    if (ok) {
                        i += 2;
                        const char byte = static_cast<char>(code);
                        character(fromAnsi(QByteArrayView(&byte, 1), codePage_), state);
                    }
                } else {
                    ++i;
                    switch (d) {
                    case '*': ignorableNext = true; break;
                    case '\\': case '{': case '}': character(QString(QLatin1Char(d)), state); break;
                    case '~': character(QString(QChar(QChar::Nbsp)), state); break;
                    case '_': character(QStringLiteral("-"), state); break;
                    case '\r': case '\n': newParagraph(state); break;
                    case '\t': character(QStringLiteral("\t"), state); break;
                    default: break;  // \- and other symbols: nothing to show
                    }
                }
            } else if (c == '\r' || c == '\n' || c == '\0') {
                ++i;
            } else {
                // A run of plain characters.
                const qsizetype start = i;
                while (i < n && in_[i] != '{' && in_[i] != '}' && in_[i] != '\\' && in_[i] != '\r' &&
                       in_[i] != '\n' && in_[i] != '\0')
                    ++i;
                character(fromAnsi(in_.sliced(start, i - start), codePage_), state);
            }
        }
        if (refused_) return ReadResult::TooLarge;
        flushSurrogate(state);
        if (refused_) return ReadResult::TooLarge;
        return std::move(paragraphs_);
    }

private:
    void controlWord(const QByteArray& w, std::optional<int> p, GroupState& s, bool ignorable)
    {
        const int v = p.value_or(1);
        // Destinations
        if (w == "fonttbl") { s.destination = Destination::FontTable; return; }
        if (w == "colortbl") { s.destination = Destination::ColorTable; colors_.clear(); return; }
        if (isSkippedDestination(w) || (ignorable && !isKnownInText(w))) {
            s.destination = Destination::Skip;
            return;
        }
        if (s.destination == Destination::Skip) return;
        if (s.destination == Destination::ColorTable) {
            if (w == "red") color_.setRed(std::clamp(v, 0, 255)), colorSet_ = true;
            else if (w == "green") color_.setGreen(std::clamp(v, 0, 255)), colorSet_ = true;
            else if (w == "blue") color_.setBlue(std::clamp(v, 0, 255)), colorSet_ = true;
            return;
        }
        if (s.destination == Destination::FontEntry || s.destination == Destination::FontTable) {
            if (w == "f") {
                entryFont_ = v;
                s.destination = Destination::FontEntry;
                fontName_.clear();
            }
            return;
        }

        // Character formatting (a parameter of 0 switches a toggle off)
        if (w == "plain") {
            const int skip = s.unicodeSkip;
            const Destination d = s.destination;
            s = GroupState{};
            s.destination = d;
            s.unicodeSkip = skip;
            s.font = defaultFont_;
        }
        else if (w == "b") s.bold = v != 0;
        else if (w == "i") s.italic = v != 0;
        else if (w == "ul" || w == "uld" || w == "uldb" || w == "ulw" || w == "uldash" || w == "ulth" ||
                 w == "ulwave")
            s.underline = v != 0;
        else if (w == "ulnone") s.underline = false;
        else if (w == "strike" || w == "striked") s.strike = v != 0;
        else if (w == "f") s.font = v;
        else if (w == "deff") { defaultFont_ = v; s.font = v; }
        else if (w == "ansicpg") {
            // The code page the file says its 8-bit characters are in, when we know it.
            if (const auto cp = p ? codePageOfNumber(*p) : std::nullopt) codePage_ = *cp;
        }
        else if (w == "fs") s.halfPoints = v > 0 ? v : 24;
        else if (w == "cf") s.color = v;
        else if (w == "uc") s.unicodeSkip = std::clamp(v, 0, kMaxUnicodeSkip);
        // Text
        else if (w == "par" || w == "sect" || w == "page" || w == "row") newParagraph(s);
        else if (w == "line") character(QString(QChar(QChar::LineSeparator)), s);
        else if (w == "tab" || w == "cell") character(QStringLiteral("\t"), s);
        else if (w == "emdash") character(QString(QChar(0x2014)), s);
        else if (w == "endash") character(QString(QChar(0x2013)), s);
        else if (w == "bullet") character(QString(QChar(0x2022)), s);
        else if (w == "lquote") character(QString(QChar(0x2018)), s);
        else if (w == "rquote") character(QString(QChar(0x2019)), s);
        else if (w == "ldblquote") character(QString(QChar(0x201C)), s);
        else if (w == "rdblquote") character(QString(QChar(0x201D)), s);
        else if (w == "u" && p) {
            // A signed 16-bit number (or its unsigned reading); anything else is no character.
            const int code = *p < -32768 || *p > 65535 ? 0xFFFD : (*p < 0 ? *p + 65536 : *p);
            unicodeCharacter(static_cast<char16_t>(code), s);
            pendingSkip_ = s.unicodeSkip;
            return;
        }
        // Everything else (paragraph layout, page setup, revision marks...) is skipped.
        pendingSkip_ = 0;
    }

    static bool isKnownInText(const QByteArray& w)
    {
        // Optional destinations whose text is the document's own.
        return w == "fldrslt";
    }

    // A character given by \u: a surrogate pair is two of them in a row; half a pair
    // alone is no character.
    void unicodeCharacter(char16_t u, const GroupState& s)
    {
        if (pendingSkip_ > 0) pendingSkip_ = 0;  // a \u ends the characters the last one stood for
        if (QChar::isHighSurrogate(u)) {
            flushSurrogate(s);
            highSurrogate_ = u;
            return;
        }
        if (QChar::isLowSurrogate(u)) {
            if (!highSurrogate_) {
                append(QString(QChar(0xFFFD)), s);
                return;
            }
            const QChar pair[2] = {QChar(*highSurrogate_), QChar(u)};
            highSurrogate_.reset();
            append(QString(pair, 2), s);
            return;
        }
        flushSurrogate(s);
        append(QString(QChar(u)), s);
    }

    void flushSurrogate(const GroupState& s)
    {
        if (!highSurrogate_) return;
        highSurrogate_.reset();
        append(QString(QChar(0xFFFD)), s);
    }

    // Characters of the file (one, or a run of plain text): the first ones may be the
    // stand-ins of the last \u, which are dropped.
    void character(QStringView text, const GroupState& s)
    {
        const qsizetype skipped = std::min<qsizetype>(pendingSkip_, text.size());
        pendingSkip_ -= static_cast<int>(skipped);
        text = text.sliced(skipped);
        if (text.isEmpty()) return;
        flushSurrogate(s);
        append(text, s);
    }

    // Charges the budget; false (and the reading refused) once it is spent.
    bool spend(qint64 cost)
    {
        spent_ += cost;
        if (spent_ > kBudgetBytes) refused_ = true;
        return !refused_;
    }

    void append(QStringView text, const GroupState& s)
    {
        if (refused_) return;
        switch (s.destination) {
        case Destination::Text: break;
        case Destination::FontEntry:
            if (!spend(kCostCharacter * text.size())) return;
            for (const QChar c : text) {
                fontName_ += c;
                if (c == QLatin1Char(';')) flushFontEntry(s);
            }
            return;
        case Destination::ColorTable:
            for (const QChar c : text) {
                if (c != QLatin1Char(';')) continue;
                if (!spend(kCostTableEntry)) return;
                colors_.push_back(colorSet_ ? std::optional<QColor>(color_) : std::nullopt);
                color_ = QColor(0, 0, 0);
                colorSet_ = false;
            }
            return;
        default: return;
        }
        RunFormat f;
        f.family = fonts_.value(s.font);
        f.pointSize = s.halfPoints / 2.0;
        f.bold = s.bold;
        f.italic = s.italic;
        f.underline = s.underline;
        f.strike = s.strike;
        if (s.color > 0 && s.color < static_cast<int>(colors_.size())) f.color = colors_[s.color];
        auto& runs = paragraphs_.back().runs;
        const bool sameRun = !runs.empty() && sameFormat(runs.back().format, f);
        if (!spend(kCostCharacter * text.size() + (sameRun ? 0 : kCostRun))) return;
        paragraphCharacters_ += text.size();
        if (paragraphCharacters_ > kMaxParagraphCharacters ||
            (!sameRun && runs.size() >= static_cast<std::size_t>(kMaxParagraphRuns))) {
            refused_ = true;
            return;
        }
        if (sameRun) {
            runs.back().text += text;
        } else {
            runs.push_back({text.toString(), f});
        }
    }

    void flushFontEntry(const GroupState& s)
    {
        if (s.destination != Destination::FontEntry || entryFont_ < 0) return;
        QString name = fontName_;
        const int semicolon = name.indexOf(QLatin1Char(';'));
        if (semicolon >= 0) name.truncate(semicolon);
        name = name.trimmed();
        if (!name.isEmpty() && !fonts_.contains(entryFont_) && spend(kCostTableEntry)) fonts_.insert(entryFont_, name);
        entryFont_ = -1;
        fontName_.clear();
    }

    static bool sameFormat(const RunFormat& a, const RunFormat& b)
    {
        return a.family == b.family && a.pointSize == b.pointSize && a.bold == b.bold && a.italic == b.italic &&
               a.underline == b.underline && a.strike == b.strike && a.color == b.color;
    }

    void newParagraph(const GroupState& s)
    {
        if (s.destination != Destination::Text) return;
        flushSurrogate(s);
        pendingSkip_ = 0;
        paragraphCharacters_ = 0;
        if (spend(kCostParagraph)) paragraphs_.emplace_back();
    }

    QByteArrayView in_;
    CodePage codePage_;  // of the 8-bit characters: the caller's, or the file's own \ansicpg
    std::vector<Paragraph> paragraphs_;
    QHash<int, QString> fonts_;
    int defaultFont_ = 0;
    int entryFont_ = -1;
    QString fontName_;
    std::vector<std::optional<QColor>> colors_;
    QColor color_{0, 0, 0};
    bool colorSet_ = false;
    int pendingSkip_ = 0;
    std::optional<char16_t> highSurrogate_;  // the first half of a pair, waiting for the second
    qint64 spent_ = 0;                       // the budget spent so far
    qsizetype paragraphCharacters_ = 0;      // characters of the paragraph being read
    bool refused_ = false;                   // the budget is spent: the reading stops
};

}  // namespace

ReadResult check(QByteArrayView bytes, CodePage codePage)
{
    const auto parsed = Reader(bytes, codePage).parse();
    if (const auto* refused = std::get_if<ReadResult>(&parsed)) return *refused;
    return ReadResult::Loaded;
}

bool opensAgain(const QTextDocument& document, CodePage codePage)
{
    return check(write(document, codePage), codePage) == ReadResult::Loaded;
}

ReadResult read(QByteArrayView bytes, QTextDocument& document, CodePage codePage)
{
    auto parsed = Reader(bytes, codePage).parse();
    if (auto* refused = std::get_if<ReadResult>(&parsed)) return *refused;
    const auto& paragraphs = std::get<std::vector<Paragraph>>(parsed);
    // A load is not an edit to undo: without the undo records it takes less time and memory.
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    document.clear();
    QTextCursor cursor(&document);
    // One edit block: the document lays itself out once, not after every run.
    cursor.beginEditBlock();
    const QString defaultFamily = document.defaultFont().family();
    QHash<QString, QTextCharFormat> formats;  // the few formats a document uses, built once each
    bool first = true;
    for (const Paragraph& paragraph : paragraphs) {
        if (!first) cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        first = false;
        for (const auto& run : paragraph.runs) {
            RunFormat format = run.format;
            if (format.family.isEmpty()) format.family = defaultFamily;
            const QString key = formatKey(format);
            auto it = formats.find(key);
            if (it == formats.end()) it = formats.insert(key, charFormatOf(format));
            cursor.insertText(run.text, *it);
        }
    }
    cursor.endEditBlock();
    document.setUndoRedoEnabled(undo);
    return ReadResult::Loaded;
}

}  // namespace velmaro::rtf
