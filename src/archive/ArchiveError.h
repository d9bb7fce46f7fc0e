#pragma once
// Errors caught in the map archive's layers: any exception as the program's numbered
// error, and the box that shows one.

#include <QString>
#include <exception>

namespace velmaro {

class Dialogs;
struct VbError;

// A VbError keeps its number and description, an overflow is 6 "Overflow", anything else
// 5 with its text; the source is the one given.
VbError asVbError(const std::exception& e, const QString& source);

// "Error N° <number>", CR, the description, CR, CR, and the label (where it happened).
void showArchiveError(Dialogs& dialogs, int number, const QString& description, const QString& label, int style);

}  // namespace velmaro
