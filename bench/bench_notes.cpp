// Opens notes in an editor wrapped as the notes' editor wraps, and prints the time each
// took against the one second a technician may wait for a file to open: the RTF read
// into the editor's document (with the layout of the paragraph on screen), then the
// pending events (the rest of the layout and the first paint).
// - 1 MB of notes made of short formatted runs;
// - the largest paragraph the reader takes, at its worst for the layout: as many letters
//   and runs as the notes allow, with no place to break a line;
// - the same paragraph in a file of 2 MB (the rest control words the reader skips);
// - a paragraph of as many letters with a space every eighth, in one run.
#include <QApplication>
#include <QElapsedTimer>
#include <QTextDocument>
#include <QTextEdit>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "main_window/NotesWrap.h"
#include "main_window/RtfText.h"

namespace {

// About `bytes` of RTF: words of one to six letters, each its own run (bold, italic,
// underlined, coloured or plain in turn), a paragraph every twelve runs.
QByteArray shortRuns(qsizetype bytes)
{
    static const char* const formats[] = {"\\b ", "\\i ", "\\ul ", "\\cf1 ", ""};
    static const char* const words[] = {"a", "gas", "rail", "mappa", "iniett", "ok"};
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil Arial;}}"
                     "{\\colortbl ;\\red200\\green0\\blue0;}\\uc1\\pard ";
    for (int i = 0; out.size() < bytes; ++i) {
        out += '{';
        out += formats[i % 5];
        out += words[(i * 7) % 6];
        out += '}';
        if (i % 12 == 11) out += "\\par\r\n";
    }
    return out + '}';
}

// One paragraph of `letters` letters in `runs` runs, bold and italic in turn; with a
// space every `space` characters (0: none). Padded with skipped control words to `bytes`.
QByteArray oneParagraph(qsizetype letters, qsizetype runs, qsizetype space = 0, qsizetype bytes = 0)
{
    QByteArray out = "{\\rtf1\\ansi ";
    for (qsizetype r = 0; r < runs; ++r) {
        out += (r % 2) ? "{\\b " : "{\\i ";
        for (qsizetype i = letters * r / runs; i < letters * (r + 1) / runs; ++i)
            out += (space && i % space == space - 1) ? ' ' : char('a' + i % 3);
        out += '}';
    }
    while (out.size() + 8 < bytes) out += "\\sa120 ";
    return out + '}';
}

struct Timing {
    double read = 0;    // seconds in rtf::read
    double events = 0;  // seconds for the pending events afterwards
};

Timing openInEditor(const QByteArray& rtf)
{
    QTextEdit editor;
    editor.resize(760, 400);
    velmaro::notes::guardWordWrap(editor);
    editor.show();
    QApplication::processEvents();
    QElapsedTimer clock;
    clock.start();
    if (velmaro::rtf::read(rtf, *editor.document(), velmaro::CodePage::Windows1252) != velmaro::rtf::ReadResult::Loaded)
        std::fprintf(stderr, "the file was not loaded\n");
    velmaro::notes::fitWrapToDocument(editor);
    Timing t;
    t.read = clock.nsecsElapsed() / 1e9;
    clock.restart();
    QApplication::processEvents();
    t.events = clock.nsecsElapsed() / 1e9;
    return t;
}

// The median of a few runs, so that one busy moment of the machine does not decide.
Timing median(const QByteArray& rtf, int runs)
{
    std::vector<Timing> all;
    for (int i = 0; i < runs; ++i) all.push_back(openInEditor(rtf));
    std::sort(all.begin(), all.end(), [](const Timing& a, const Timing& b) { return a.read + a.events < b.read + b.events; });
    return all[all.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    constexpr double budget = 1.0;  // seconds

    const QByteArray notes = shortRuns(1024 * 1024);
    const Timing t = median(notes, 5);
    std::printf("1 MB of short runs (%lld bytes): read %.0f ms, then events %.0f ms\n",
                static_cast<long long>(notes.size()), t.read * 1e3, t.events * 1e3);
    std::printf("RATIO notes_open_1mb %.2f\n", (t.read + t.events) / budget);

    using velmaro::rtf::kMaxParagraphCharacters, velmaro::rtf::kMaxParagraphRuns;
    struct Paragraph {
        const char* figure;
        const char* what;
        QByteArray rtf;
    };
    const Paragraph paragraphs[] = {
        {"notes_longest_paragraph", "the largest paragraph, no break",
         oneParagraph(kMaxParagraphCharacters, kMaxParagraphRuns)},
        {"notes_paragraph_2mb", "the same in 2 MB",
         oneParagraph(kMaxParagraphCharacters, kMaxParagraphRuns, 0, 2 * 1024 * 1024)},
        {"notes_longest_text_paragraph", "as many letters in words",
         oneParagraph(kMaxParagraphCharacters, 1, 8)},
    };
    for (const Paragraph& paragraph : paragraphs) {
        const Timing p = median(paragraph.rtf, 3);
        std::printf("%s (%lld bytes): read %.0f ms, then events %.0f ms\n", paragraph.what,
                    static_cast<long long>(paragraph.rtf.size()), p.read * 1e3, p.events * 1e3);
        std::printf("RATIO %s %.2f\n", paragraph.figure, (p.read + p.events) / budget);
    }
    return 0;
}
