// main() of every test program: a QApplication on the platform CTest chose
// (offscreen by default), real timers switched off so that tests drive them.
#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>

#include "platform/VbTimer.h"

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) qputenv("XDG_RUNTIME_DIR", "/tmp");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    velmaro::VbTimer::setDrivenManually(true);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
