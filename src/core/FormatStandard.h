#pragma once
// The number format "Standard": thousands separators and two decimals, in the user's
// regional format ("1.234,50" under an Italian locale, "2.40" under an English one).

#include <QString>

namespace velmaro {

QString FormatStandard(double value);

}  // namespace velmaro
