#pragma once
// How the notes editor wraps its lines, so that laying out a paragraph stays quick.
//
// Qt's word wrap (QTextOption::WrapAtWordBoundaryOrAnywhere) measures, for every line, the
// text from the line's start up to the next place where a line may break, and only then
// breaks the line. Inside a stretch of text with no such place (a long code, a pasted row
// of digits, a key held down) that is the rest of the stretch, again for each of its
// lines: the time grows with the square of the stretch, and each change of format or
// script inside it costs as much as some thirty characters (one paragraph of 100,000
// letters took 1.7 s of processor time, one of 40,000 letters in 40,000 runs 9.5 s).
// Wrapping anywhere (QTextOption::WrapAnywhere) measures each line alone, in a time that
// grows with the text.
// So the notes wrap at words unless a paragraph holds a stretch that word wrap would take
// too long over; then the whole document wraps anywhere.

#include <QtGlobal>

class QTextBlock;
class QTextDocument;
class QTextEdit;

namespace velmaro::notes {

// What a change of format or script inside a stretch costs word wrap, in characters.
inline constexpr qint64 kItemCost = 35;
// The most measuring word wrap may do for one paragraph, in characters: at worst (one
// character a line) about a second, at the usual sizes a hundredth of that.
inline constexpr qint64 kMaxWordWrapWork = 30'000'000;

// The characters word wrap measures in laying the paragraph out, reckoned on the large
// side: at most one line ends in each character, and each measures to the end of the
// stretch it ends in, so the sum over the stretches without a place to break of
// length x (length + kItemCost x the changes of format or script inside the stretch).
// Stops counting once over kMaxWordWrapWork.
qint64 wordWrapWork(const QTextBlock& block);

// Whether a paragraph that holds any of the `length` characters from `from` is too large
// for word wrap (wordWrapWork over kMaxWordWrapWork).
bool needsWrapAnywhere(const QTextDocument& document, int from, int length);

// From now on, a change of the editor's document that leaves a paragraph too large for
// word wrap makes the editor wrap anywhere, before it lays the change out.
void guardWordWrap(QTextEdit& editor);

// The wrap for the whole document, as after opening a file: at words, unless a paragraph
// is too large for word wrap.
void fitWrapToDocument(QTextEdit& editor);

}  // namespace velmaro::notes
