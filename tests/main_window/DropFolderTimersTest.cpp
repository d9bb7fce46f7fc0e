// The main window's three drop-folder timers move their folders' files when they fire.

#include "MainWindowFixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>

namespace velmaro::test {
namespace {

class DropFolderTimersTest : public MainWindowTest {
protected:
    void put(const QString& relative, const QByteArray& bytes)
    {
        const QString path = ctx->paths.driveRoot() + '/' + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray programFile(const QString& relative)
    {
        QFile f(ctx->paths.programFolder() + '/' + relative);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
};

TEST_F(DropFolderTimersTest, EachTimerMovesItsOwnFolder)
{
    for (const char* folder : {"Manuals", "CNGMaps/StandardMaps", "GPLMaps/StandardMaps"})
        QDir().mkpath(ctx->paths.programFolder() + '/' + folder);
    loadMainWindow();
    put("Quor_Temp_Manuals/guida.pdf", "manual");
    put("Quor_Temp_Cng/metano.map", "cng");
    put("Quor_Temp_Gpl/gpl.map", "lpg");

    EXPECT_TRUE(window->TimerAggiornamentoManuali->fire());
    EXPECT_EQ(programFile("Manuals/guida.pdf"), "manual");
    EXPECT_EQ(programFile("CNGMaps/StandardMaps/metano.map"), "<missing>");

    EXPECT_TRUE(window->TimerAggiornamentoMappeCng->fire());
    EXPECT_TRUE(window->TimerAggiornamentoMappeGpl->fire());
    EXPECT_EQ(programFile("CNGMaps/StandardMaps/metano.map"), "cng");
    EXPECT_EQ(programFile("GPLMaps/StandardMaps/gpl.map"), "lpg");
    for (const char* folder : {"Quor_Temp_Manuals", "Quor_Temp_Cng", "Quor_Temp_Gpl"})
        EXPECT_FALSE(QFileInfo::exists(ctx->paths.driveRoot() + '/' + folder)) << folder;
    // The progress window is gone once the sets are in.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->objectName() == "frmProgress" && w->isVisible());
    EXPECT_TRUE(missingKeyBoxes().isEmpty());
    EXPECT_EQ(window->TimerAggiornamentoMappeCng->Interval(), 7000);
}

}  // namespace
}  // namespace velmaro::test
