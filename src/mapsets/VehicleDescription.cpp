/*
 * Reads single text lines as whole numbers or flags, and keeps combo boxes and number fields to
 * acceptable entries. The strict readers throw on bad text; the OrNone forms call them and turn
 * that failure into an empty result. The number filter trims a box's text whenever it changes.
 */
#include "mapsets/VehicleDescription.h"

#include "core/GeneralFunction.h"
#include "platform/VbRound.h"

#include <QComboBox>
#include <QLineEdit>

namespace velmaro {

const QStringList& ListaCilindri()
{
    static const QStringList list{QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"),
                                  QStringLiteral("6"), QStringLiteral("8")};
    return list;
}

bool selectEntry(QComboBox* box, const QString& text)
{
    const int i = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // Without a match the current selection stays as it was.
    if (i < 0) return false;
    box->setCurrentIndex(i);
    return true;
}

namespace {
[[noreturn]] void typeMismatch(const char* source)
{
    throw VbError(13, QLatin1String(source), QStringLiteral("Type mismatch"));
}
}  // namespace

std::int16_t wholeLine(const QString& line)
{
    const auto n = parseNumber(line);
    if (!n) typeMismatch("wholeLine");
    return CInt(*n);
}

bool flagLine(const QString& line)
{
    const QString t = line.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
    const auto n = parseNumber(t);
    if (!n) typeMismatch("flagLine");
    // Any number but zero is true, so "-1" and "1" both are.
    return *n != 0.0;
}

std::optional<std::int16_t> wholeLineOrNone(const QString& line)
{
    // Catches both text that is no number and a number too large for 16 bits.
    try {
        return wholeLine(line);
    } catch (const VbError&) {
    } catch (const VbOverflow&) {
    }
    return std::nullopt;
}

std::optional<bool> flagLineOrNone(const QString& line)
{
    try {
        return flagLine(line);
    } catch (const VbError&) {
    }
    return std::nullopt;
}

QString acceptedNumberText(QString text, double limit)
{
    // Chops from the end until a number within the limit remains: with 255, "2567" becomes "256",
    // then "25". Without one, the text ends empty.
    while (!text.isEmpty()) {
        const auto n = parseNumber(text);
        if (n && *n <= limit) break;
        text.chop(1);
    }
    return text;
}

void filterNumberBox(QLineEdit* box, double limit)
{
    QObject::connect(box, &QLineEdit::textChanged, box, [box, limit](const QString& text) {
        const QString kept = acceptedNumberText(text, limit);
        if (kept == text) return;
        box->setText(kept);  // a change of its own, which the filter then accepts
        box->setCursorPosition(static_cast<int>(kept.size()));
    });
}

}  // namespace velmaro
