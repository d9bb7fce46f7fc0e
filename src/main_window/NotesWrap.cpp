/*
 * Estimates how much measuring word wrap needs for a paragraph and switches a text editor to
 * wrapping anywhere once a limit is passed. The estimate goes stretch by stretch between possible
 * line breaks, and the same check serves both a single change and the whole document. The guard
 * only ever switches towards wrapping anywhere; the way back to words is fitWrapToDocument.
 */
#include "main_window/NotesWrap.h"

#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFragment>
#include <vector>

namespace velmaro::notes {

qint64 wordWrapWork(const QTextBlock& block)
{
    const QString text = block.text();
    // Where a new format starts inside the paragraph, in order.
    std::vector<qsizetype> formatStarts;
    int previousFormat = -1;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid()) continue;
        // The first fragment counts as no change, since previousFormat is still -1. Positions are
        // stored relative to the block so that they compare with offsets in its text.
        if (previousFormat >= 0 && fragment.charFormatIndex() != previousFormat)
            formatStarts.push_back(fragment.position() - block.position());
        previousFormat = fragment.charFormatIndex();
    }

    qint64 work = 0;
    std::size_t nextFormat = 0;
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    qsizetype start = 0;
    while (start < text.size() && work <= kMaxWordWrapWork) {
        qsizetype end = breaks.toNextBoundary();
        // The finder returns -1 when it has no further boundary; taking the text's end instead
        // keeps the loop moving forward.
        if (end <= start || end > text.size()) end = text.size();
        const qint64 length = end - start;
        // A stretch of 5,477 characters gives 29,997,529 and goes on; one of 5,478 gives
        // 30,008,484 and returns here.
        if (length * length > kMaxWordWrapWork) return kMaxWordWrapWork + 1;  // over on its own
        // Changes of format or script inside the stretch: each is one more item to measure.
        qint64 changes = 0;
        while (nextFormat < formatStarts.size() && formatStarts[nextFormat] <= start) ++nextFormat;
        while (nextFormat < formatStarts.size() && formatStarts[nextFormat] < end) {
            ++changes;
            ++nextFormat;
        }
        // Punctuation, digits and spaces (common to all scripts) and marks go with the
        // letters before them.
        QChar::Script script = QChar::Script_Unknown;
        for (qsizetype i = start; i < end; ++i) {
            const QChar::Script s = text.at(i).script();
            if (s == QChar::Script_Common || s == QChar::Script_Inherited) continue;
            if (script != QChar::Script_Unknown && s != script) ++changes;
            script = s;
        }
        // A stretch of 100 characters with 2 changes adds 100 x (100 + 35 x 2) = 17,000.
        work += length * (length + kItemCost * changes);
        start = end;
    }
    return work;
}

bool needsWrapAnywhere(const QTextDocument& document, int from, int length)
{
    // A position past the end gives an invalid block, which equals none in the loop, so the check
    // then runs to the last paragraph.
    const QTextBlock last = document.findBlock(from + length);
    for (QTextBlock block = document.findBlock(from); block.isValid(); block = block.next()) {
        if (wordWrapWork(block) > kMaxWordWrapWork) return true;
        if (block == last) break;
    }
    return false;
}

void guardWordWrap(QTextEdit& editor)
{
    // The document signals a change before its layout takes it in.
    QObject::connect(editor.document(), &QTextDocument::contentsChange, &editor, [&editor](int from, int, int added) {
        // The mode is tested first, so an editor that already wraps anywhere skips the estimate.
        if (editor.wordWrapMode() != QTextOption::WrapAnywhere && needsWrapAnywhere(*editor.document(), from, added))
            editor.setWordWrapMode(QTextOption::WrapAnywhere);
    });
}

void fitWrapToDocument(QTextEdit& editor)
{
    const QTextDocument& document = *editor.document();
    editor.setWordWrapMode(needsWrapAnywhere(document, 0, document.characterCount())
                               ? QTextOption::WrapAnywhere
                               : QTextOption::WrapAtWordBoundaryOrAnywhere);
}

}  // namespace velmaro::notes
