#pragma once
// The text of a long paragraph with no place to break a line: `letters` letters a..z in
// turn, cut into `runs` runs of (nearly) equal length, for the notes' size limits.

#include <QString>
#include <QtGlobal>

namespace velmaro::test {

// The letters of run `r` (0 .. runs - 1).
inline QString runOfParagraph(int letters, int runs, int r)
{
    QString text;
    for (int i = int(qint64(letters) * r / runs); i < int(qint64(letters) * (r + 1) / runs); ++i)
        text += QChar(u'a' + i % 26);
    return text;
}

}  // namespace velmaro::test
