#include "core/MousePointer.h"

#include <QCursor>
#include <QGuiApplication>

namespace velmaro {

namespace {
bool g_busy = false;  // mirrors the one override cursor this helper owns
}

void setScreenHourglass(bool busy)
{
    if (busy == g_busy || !qGuiApp) return;
    g_busy = busy;
    if (busy) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else QGuiApplication::restoreOverrideCursor();
}

bool screenHourglass() { return g_busy; }

}  // namespace velmaro
