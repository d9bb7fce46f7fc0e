// The main window's three drop-folder timers move their folders' files when they fire.

#include "MainWindowFixture.h"

#include "core/frmProgress.h"
#include "ecu_link/EcuImage.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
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

// The map-set updates show the program's one progress window: a wait notice that comes
// while it is up finds it open instead of opening a second one, and the notice's
// closing rule closes it like any other.
TEST_F(DropFolderTimersTest, TheUpdateShowsTheOneProgressWindow)
{
    QDir().mkpath(ctx->paths.programFolder() + "/CNGMaps/StandardMaps");
    // A folder in the target's place: that copy fails, and its error box comes while the
    // progress window is up.
    QDir().mkpath(ctx->paths.programFolder() + "/CNGMaps/StandardMaps/blocked.map");
    loadMainWindow();
    put("Quor_Temp_Cng/blocked.map", "blocked");
    put("Quor_Temp_Cng/metano.map", "cng");

    int boxes = 0;
    dialogs().whileShown = [&](const ShownMessage&) {
        ++boxes;
        auto* progress = qobject_cast<frmProgress*>(ctx->forms.find("frmProgress"));
        ASSERT_NE(progress, nullptr) << "the registry knows the update's progress window";
        EXPECT_TRUE(progress->isVisible());
        EXPECT_EQ(progress->lblStato->text(), ctx->languageText("frmMDIMainCaricaMappe"));
        EXPECT_EQ(progress->ProgressBar->minimum(), 0);
        EXPECT_EQ(progress->ProgressBar->maximum(), 2);
        EXPECT_EQ(progress->ProgressBar->value(), 1);
        EXPECT_FALSE(progress->cmdAnnulla->isVisibleTo(progress));
        EXPECT_EQ(progress->FormChiamante, QStringLiteral("frmMDImain"));

        image.SensValori[10] = 16;  // the ECU asks to wait: the panel's wait notice
        window->RefreshSensori(16, 0, 0);
        int shown = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && (w->objectName() == "frmProgress" || qobject_cast<QProgressDialog*>(w))) ++shown;
        EXPECT_EQ(shown, 1) << "one progress window on screen";
        EXPECT_EQ(ctx->forms.find("frmProgress"), progress);

        image.SensValori[10] = 0;  // the wait is over: the progress window closes, whoever opened it
        window->RefreshSensori(16, 0, 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(ctx->forms.isLoaded("frmProgress"));
    };
    EXPECT_TRUE(window->TimerAggiornamentoMappeCng->fire());
    dialogs().whileShown = nullptr;
    EXPECT_EQ(boxes, 1);
    // The update went on to its end without the window.
    EXPECT_EQ(programFile("CNGMaps/StandardMaps/metano.map"), "cng");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(ctx->forms.isLoaded("frmProgress"));
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible() && (w->objectName() == "frmProgress" || qobject_cast<QProgressDialog*>(w)));
}

}  // namespace
}  // namespace velmaro::test
