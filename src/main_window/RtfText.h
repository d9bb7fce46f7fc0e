#pragma once
// Rich Text Format for the notes: a writer for what the notes editor holds (paragraphs
// of text runs with font name, size, bold, italic, underline, strike-through and colour)
// and a reader for the same and for the common RTF that word processors write. The
// reader skips control words and groups it does not know; a damaged file loads what text
// it holds, but one nested too deep or too large to hold is refused whole.

#include <QByteArray>
#include <QByteArrayView>

#include "platform/AnsiText.h"

class QTextDocument;

namespace velmaro::rtf {

// The whole document as RTF in the given ANSI code page (declared as \ansicpg); characters
// the code page lacks as \uN.
QByteArray write(const QTextDocument& document, CodePage codePage);

// Groups nested deeper than this are not notes: the file is refused.
inline constexpr int kMaxGroupDepth = 256;
// The largest paragraph the notes hold, in characters and in runs of one format. The
// editor lays a paragraph out whole, at once; at these sizes, wrapped as NotesWrap.h
// says, that takes about a second at the most (bench_notes). A larger paragraph is
// refused whole: by the reader when opened, by the editor when pasted or saved, so that
// what the editor saves the reader opens.
inline constexpr qsizetype kMaxParagraphCharacters = 200000;
inline constexpr qsizetype kMaxParagraphRuns = 30000;
// A \uN stands for at most this many following characters (\ucN is clamped).
inline constexpr int kMaxUnicodeSkip = 4;

enum class ReadResult {
    Loaded,    // the document holds the file's text
    NotRtf,    // the bytes do not open with "{\rtf"
    TooDeep,   // groups nested deeper than kMaxGroupDepth
    TooLarge,  // the document would take more memory than the reader allows
};

// Replaces the document's content with the RTF text, in one edit block. Unless Loaded,
// the document is untouched: nothing is half-loaded. A \uN outside the 16-bit range, or
// half a surrogate pair, reads as U+FFFD; the bytes of "\binN" are skipped unread. 8-bit
// characters are read in the code page the file declares (\ansicpg) when it is one we
// have, else in the given one.
ReadResult read(QByteArrayView bytes, QTextDocument& document, CodePage codePage);

// What read() answers for the bytes, without building a document.
ReadResult check(QByteArrayView bytes, CodePage codePage);

// Whether what write() makes of the document, read() opens: within every limit above and
// the reader's memory budget.
bool opensAgain(const QTextDocument& document, CodePage codePage);

}  // namespace velmaro::rtf
