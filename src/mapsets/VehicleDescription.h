#pragma once
// The vehicle description (lines 17 to 31 of a map set) as the map-set windows read and
// enter it: the cylinder list, the choice of a list entry by its text, the conversions
// of its number and flag lines, and the filter of the number boxes.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

class QComboBox;
class QLineEdit;

namespace velmaro {

// The cylinder counts the lists offer: "3", "4", "5", "6", "8".
const QStringList& ListaCilindri();

// Selects the entry whose text equals `text` exactly; when there is none the
// selection stays as it was and the result is false.
bool selectEntry(QComboBox* box, const QString& text);

// A number line as a 16-bit whole number, rounded half to even under the user's
// regional settings. Throws VbError 13 (type mismatch) for a text that is not a
// number, the empty text included, and VbOverflow outside the 16-bit range.
std::int16_t wholeLine(const QString& line);

// A flag line: a number is true unless 0; "True" and "False" by name, in any letter
// case. Throws VbError 13 (type mismatch) for anything else, the empty text included.
bool flagLine(const QString& line);

// The same conversions that tell a failure by an empty result.
std::optional<std::int16_t> wholeLineOrNone(const QString& line);
std::optional<bool> flagLineOrNone(const QString& line);

// The text a number box keeps: while it is not empty and either is no number (under
// the user's regional settings) or a number above the limit, its last character goes.
QString acceptedNumberText(QString text, double limit);

// Applies acceptedNumberText to the box after every change of its text; a text that
// loses characters is put back with the caret at its end.
void filterNumberBox(QLineEdit* box, double limit);

}  // namespace velmaro
