#pragma once
// Rich Text Format for the notes: a writer for what the notes editor holds (paragraphs
// of text runs with font name, size, bold, italic, underline, strike-through and colour)
// and a reader for the same and for the common RTF that word processors write. The
// reader skips control words and groups it does not know; nothing in a file is fatal.

#include <QByteArray>
#include <QByteArrayView>

class QTextDocument;

namespace velmaro::rtf {

// The whole document as RTF (ANSI code page 1252; other characters as \uN).
QByteArray write(const QTextDocument& document);

// Replaces the document's content with the RTF text. False, and the document
// untouched, when the bytes are not RTF (they must open with "{\rtf").
bool read(QByteArrayView bytes, QTextDocument& document);

}  // namespace velmaro::rtf
