/*
 * Turns caught exceptions into numbered program errors and formats the box that shows them. The
 * numbered error is tested first, so its own number and description survive; only the source is
 * replaced by the one given.
 */
#include "archive/ArchiveError.h"

#include "core/GeneralFunction.h"
#include "platform/Dialogs.h"
#include "platform/VbRound.h"

namespace velmaro {

VbError asVbError(const std::exception& e, const QString& source)
{
    if (const auto* vb = dynamic_cast<const VbError*>(&e)) return VbError(vb->number, source, vb->description);
    if (dynamic_cast<const VbOverflow*>(&e)) return VbError(6, source, QStringLiteral("Overflow"));
    return VbError(5, source, QString::fromLocal8Bit(e.what()));
}

void showArchiveError(Dialogs& dialogs, int number, const QString& description, const QString& label, int style)
{
    const QString cr = QStringLiteral("\r");
    dialogs.MsgBox(QStringLiteral("Error N° ") + QString::number(number) + cr + description + cr + cr + label, style);
}

}  // namespace velmaro
