#include "widgets/FitToText.h"

#include <QWidget>
#include <algorithm>

namespace velmaro {

int widenToText(QWidget* control, int least)
{
    if (!control) return 0;
    const int width = std::max({least, control->width(), control->sizeHint().width()});
    control->resize(width, control->height());
    return width;
}

}  // namespace velmaro
