#include "core/FormatStandard.h"

#include <QLocale>
#include <cmath>

namespace velmaro {

QString FormatStandard(double value)
{
    if (!std::isfinite(value)) return QString();
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    QString text = locale.toString(value, 'f', 2);
    // A value that rounds to zero shows without a sign ("-0.001" is "0.00").
    if (text.startsWith(locale.negativeSign()) && std::abs(value) < 0.005) text.remove(0, locale.negativeSign().size());
    return text;
}

}  // namespace velmaro
