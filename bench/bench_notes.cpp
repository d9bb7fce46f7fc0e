// Opens 1 MB of notes made of short formatted runs in the notes' editor and prints the
// time it took against the one second a technician may wait for a file to open: the
// RTF read into the editor's document, then the pending events (the first layout and
// paint). Also the longest paragraph the reader takes (10,000 format changes), whose
// layout time grows with the square of its length.
#include <QApplication>
#include <QElapsedTimer>
#include <QTextDocument>
#include <QTextEdit>
#include <algorithm>
#include <cstdio>
#include <vector>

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

QByteArray oneParagraph(int runs)
{
    QByteArray out = "{\\rtf1\\ansi ";
    for (int i = 0; i < runs; ++i) out += (i % 2) ? "{\\b x}" : "{\\i y}";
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
    editor.show();
    QApplication::processEvents();
    QElapsedTimer clock;
    clock.start();
    if (velmaro::rtf::read(rtf, *editor.document(), velmaro::CodePage::Windows1252) != velmaro::rtf::ReadResult::Loaded)
        std::fprintf(stderr, "the file was not loaded\n");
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

    const QByteArray longest = oneParagraph(10000);
    const Timing p = median(longest, 3);
    std::printf("one paragraph of 10,000 runs: read %.0f ms, then events %.0f ms\n", p.read * 1e3, p.events * 1e3);
    std::printf("RATIO notes_longest_paragraph %.2f\n", (p.read + p.events) / budget);
    return 0;
}
