// main() of every test program: a QApplication on the platform CTest chose
// (offscreen by default), real timers switched off so that tests drive them.
#include <QApplication>
#include <QDir>
#include <QLocale>
#include <gtest/gtest.h>

#include <stdlib.h>

#include "platform/IconTheme.h"
#include "platform/VbTimer.h"

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt keeps its runtime files in a folder private to the user. Without one from the
    // caller (./test gives one), this run makes its own and removes it at the end.
    QByteArray runtimeDir;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        QByteArray name = QDir::tempPath().toLocal8Bit() + "/velmaro-test-XXXXXX";
        if (mkdtemp(name.data())) {
            runtimeDir = name;
            qputenv("XDG_RUNTIME_DIR", runtimeDir);
        }
    }
    int result = 0;
    {
        QApplication app(argc, argv);
        velmaro::useInstalledIconTheme();  // as the program's main does
        QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
        velmaro::VbTimer::setDrivenManually(true);
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    if (!runtimeDir.isEmpty()) QDir(QString::fromLocal8Bit(runtimeDir)).removeRecursively();
    return result;
}
