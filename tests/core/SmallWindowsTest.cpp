// The help pop-up, the about window, the upgrade notice and the tray icon support.
#include <gtest/gtest.h>

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include "core/SmallWindows.h"
#include "core/SysyTray.h"
#include "core/frmAbout.h"
#include "core/frmHelp.h"
#include "core/frmUpGrade.h"
#include "support/FakeDialogs.h"
#include "support/TestContext.h"

using namespace velmaro;
using velmaro::test::FakeDialogs;

namespace {

// Delivers the pending deleteLater() calls of all objects at once. No event loop runs in these
// tests, so without this a closed window would still exist when a test checks that it is gone.
void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

QStringList listLines(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

// A context as after start-up (delivered language files, Italian) with the small
// windows registered and a main window holding the MDI area.
struct SmallWindowsFixture : ::testing::Test {
    QMainWindow mainWindow;
    // The main window owns the area. It is declared before the context and so destroyed after it,
    // which keeps ctx.mainWindow valid for as long as the context lives.
    QMdiArea* area = new QMdiArea(&mainWindow);
    velmaro::test::TestContext t;
    AppContext& ctx = t.ctx;
    FakeDialogs& dialogs = t.dialogs;
    // A search path without any program, so that the registered about window finds no system tool,
    // whatever the desktop running the tests has installed.
    QStringList emptyPath{QStringLiteral("/nonexistent-velmaro-path")};

    void SetUp() override
    {
        mainWindow.setCentralWidget(area);
        mainWindow.resize(1000, 700);
        mainWindow.show();
        ctx.mainWindow = &mainWindow;
        // Set before any window is made: the about window and the tray tip are checked against
        // this version.
        ctx.state.VersioneProgramma = QStringLiteral("Ver. 2.22.0");
        registerSmallWindows(ctx, SysInfoLocator({}, emptyPath));
    }
    void TearDown() override
    {
        // Windows left open by a test go before the context and the main window do. Each name is
        // looked up again right before its delete, and one that find() no longer knows is passed
        // over.
        for (const QString& name : ctx.forms.loadedNames())
            if (QWidget* w = ctx.forms.find(name)) delete w;
        flushDeletes();
    }

    // Does what one mouse move over a help icon does: load the pop-up, show it and fill it for the
    // given item. CaricaHelp is called by name, so it must stay invokable through the meta-object
    // with one int. The null check is an EXPECT because ASSERT needs a function returning void.
    frmHelp* help(int numero)
    {
        auto* w = qobject_cast<frmHelp*>(ctx.forms.load(QStringLiteral("frmHelp")));
        EXPECT_NE(w, nullptr);
        w->show();
        EXPECT_TRUE(QMetaObject::invokeMethod(w, "CaricaHelp", Q_ARG(int, numero)));
        return w;
    }
};

}  // namespace

// ---------------------------------------------------------------- help pop-up

TEST_F(SmallWindowsFixture, HelpOfRailTemperatureShowsTheItalianTextOnceHoweverOftenTheMouseMoves)
{
    ctx.state.IndiceLingua = 0;
    frmHelp* w = nullptr;
    // Five moves must give the same result as one: load() has to hand back the window already
    // there, and filling has to empty the list first, or it would hold 40 rows instead of 8.
    for (int move = 0; move < 5; ++move) w = help(0);
    EXPECT_EQ(w->LabelTitolo->text(), "TRAIL");
    // The text is cut every 17 characters without regard for words, "à" counting as one: seven
    // full rows and the last 5 characters, 124 in all.
    const QStringList expected{
        "TRAIL Serve per B", "o.. MA NON PREOCC", "UPIAMOCI DI QUEST", "O QUALCUNO SCRIVE",
        QString::fromUtf8("Rà UN HELP ADEGUA"), "TO, PER IL MOMENT", "O USO QUESTO DI P", "ROVA."};
    EXPECT_EQ(listLines(w->istaHelp), expected);
    EXPECT_EQ(ctx.forms.loadedNames(), QStringList{"frmHelp"});
}

TEST_F(SmallWindowsFixture, HelpOfRailTemperatureInEnglishIsOneLine)
{
    ctx.ImpostaLingua(1);  // a later language choice does not change the help's language
    ctx.state.IndiceLingua = 0;
    EXPECT_EQ(help(0)->istaHelp->count(), 8);

    // The index is read at each filling, so the window already loaded changes its language with
    // the next call.
    ctx.state.IndiceLingua = 1;
    frmHelp* w = help(0);
    // 15 characters, under the row length of 17, so nothing is cut.
    EXPECT_EQ(listLines(w->istaHelp), QStringList{"TRAIL Is Boo..."});
}

TEST_F(SmallWindowsFixture, HelpIconsOneToEightShowTheirTitleAndNoTextInEveryLanguage)
{
    // Item 0 is "TRAIL", so the title of item n stands at n - 1: item 1 is "TRID", item 8 is
    // "MOLT".
    const QStringList titles{"TRID", "PRAIL", "MAP", "TBENZ", "TGAS", "LEVEL", "LAMBDA", "MOLT"};
    for (int lingua = 0; lingua <= 7; ++lingua) {
        ctx.state.IndiceLingua = lingua;
        for (int item = 1; item <= 8; ++item) {
            frmHelp* w = help(item);
            EXPECT_EQ(w->LabelTitolo->text(), titles[item - 1]) << item;
            EXPECT_EQ(w->istaHelp->count(), 0) << "item " << item << " language " << lingua;
        }
    }
}

TEST_F(SmallWindowsFixture, LanguageIndexOutsideTheTableShowsTheTitleWithoutText)
{
    // Valid indexes run from 0 to 7. These are the two just above, one below and the largest
    // 16-bit value; none may reach past the table, and the title must not depend on the language.
    for (int lingua : {8, 9, -1, 32767}) {
        ctx.state.IndiceLingua = lingua;
        frmHelp* w = help(0);
        EXPECT_EQ(w->LabelTitolo->text(), "TRAIL") << lingua;
        EXPECT_EQ(w->istaHelp->count(), 0) << lingua;
    }
}

TEST(HelpTable, ItemsOutsideTheFilledRowsAreEmpty)
{
    // Items 0 to 8 have a title, so 9 is the first one past them. A bad item must give an empty
    // text and no rows at all, not one empty row.
    for (int item : {-1, 9, 20, 21, 1000}) {
        EXPECT_EQ(TestoHelp(item, 0), QString()) << item;
        EXPECT_TRUE(RigheHelp(item, 0).isEmpty()) << item;
    }
    // Here the item is good and the language is not. Comparing with QString() accepts an empty
    // string as well as a null one.
    EXPECT_EQ(TestoHelp(0, 9), QString());
}

// ---------------------------------------------------------------- system information

namespace {

// Puts a small script in the folder, with the owner's execute bit set so that it counts as a
// program. A failing ASSERT leaves only this helper: the calling test is marked as failed but goes
// on.
void makeExecutable(const QString& folder, const QString& name)
{
    QFile f(folder + "/" + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

}  // namespace

TEST(SysInfoLocator, TakesTheFirstDesktopToolOnThePathInTheDocumentedOrder)
{
    QTemporaryDir dir;
    // Made in the opposite order to the one expected: hardinfo wins through the locator's own
    // ranking, not through the order in which files were created.
    makeExecutable(dir.path(), "lshw-gtk");
    makeExecutable(dir.path(), "hardinfo");
    auto cmd = SysInfoLocator({}, {dir.path()}).Trova();
    ASSERT_TRUE(cmd);
    EXPECT_EQ(cmd->program, dir.path() + "/hardinfo");
    EXPECT_TRUE(cmd->arguments.isEmpty());

    QTemporaryDir gnome;
    makeExecutable(gnome.path(), "gnome-control-center");
    cmd = SysInfoLocator({}, {gnome.path()}).Trova();
    ASSERT_TRUE(cmd);
    // This tool opens its information page only through an argument, while hardinfo above is
    // started without any.
    EXPECT_EQ(cmd->arguments, QStringList{"info-overview"});
}

TEST(SysInfoLocator, ConfiguredCommandWinsEvenWhenItsProgramIsMissing)
{
    QTemporaryDir dir;
    makeExecutable(dir.path(), "kinfocenter");
    makeExecutable(dir.path(), "mytool");
    // The configured line is split into program and arguments, quotes keeping "two words"
    // together. A bare program name is completed from the path list, and kinfocenter in the same
    // folder is not considered.
    auto cmd = SysInfoLocator("mytool --all \"two words\"", {dir.path()}).Trova();
    ASSERT_TRUE(cmd);
    EXPECT_EQ(cmd->program, dir.path() + "/mytool");
    EXPECT_EQ(cmd->arguments, (QStringList{"--all", "two words"}));

    // A full path is handed on as it stands, without a check that the file exists, so a wrong one
    // shows up only when the start fails.
    cmd = SysInfoLocator("/opt/none/sysinfo", {dir.path()}).Trova();
    ASSERT_TRUE(cmd);
    EXPECT_EQ(cmd->program, "/opt/none/sysinfo");  // not replaced by kinfocenter
}

TEST(SysInfoLocator, NothingFoundWhenNoToolIsThere)
{
    QTemporaryDir dir;
    EXPECT_FALSE(SysInfoLocator({}, {dir.path()}).Trova());
    // Blanks alone name no program and give the same empty result as no command.
    EXPECT_FALSE(SysInfoLocator("   ", {dir.path()}).Trova());
}

// ---------------------------------------------------------------- about window

TEST_F(SmallWindowsFixture, AboutShowsNameVersionAndTheCaptionsOfTheLanguage)
{
    auto* w = qobject_cast<frmAbout*>(ctx.forms.show(QStringLiteral("frmAbout")));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->lblProductName->text(), "VELMARO");
    EXPECT_EQ(w->lblProductName2->text(), "VELMARO");
    EXPECT_EQ(w->lblRelease->text(), "Ver. 2.22.0");
    EXPECT_EQ(w->windowTitle(), QString::fromUtf8("Informazioni su VELMARO"));
    EXPECT_EQ(w->cmdOK->text(), "OK");
    EXPECT_EQ(w->cmdSysInfo->text(), QString::fromUtf8("&Info di sistema..."));
    EXPECT_FALSE(w->lblDescription->text().isEmpty());
    EXPECT_FALSE(w->lblDiritti->text().isEmpty());
    // A caption missing from the language file would be reported in a box, so an empty list shows
    // that all of them were found.
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.texts().join(" | ").toStdString();
    // An ASSERT, since the next lines take front() of this list.
    ASSERT_EQ(area->subWindowList().size(), 1);
    EXPECT_EQ(area->subWindowList().front()->widget(), w);
    EXPECT_TRUE(area->subWindowList().front()->isMaximized());
}

TEST_F(SmallWindowsFixture, AboutCannotBeRestored)
{
    auto* w = qobject_cast<frmAbout*>(ctx.forms.show(QStringLiteral("frmAbout")));
    ASSERT_NE(w, nullptr);
    // The window state belongs to the MDI frame around the form, not to the form itself.
    QMdiSubWindow* frame = area->subWindowList().front();
    // Maximised again once the change is over.
    frame->showNormal();
    // The frame is maximised again only after the state change has been handled, so the events
    // have to run before the check.
    QCoreApplication::processEvents();
    EXPECT_TRUE(frame->isMaximized());
    frame->showMinimized();
    QCoreApplication::processEvents();
    EXPECT_TRUE(frame->isMaximized());
    EXPECT_TRUE(w->isVisible());
}

TEST_F(SmallWindowsFixture, AboutOkClosesTheWindow)
{
    auto* w = qobject_cast<frmAbout*>(ctx.forms.show(QStringLiteral("frmAbout")));
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    // The window must be gone both from the loaded forms and from the area, leaving no empty frame
    // behind.
    flushDeletes();
    EXPECT_FALSE(ctx.forms.isLoaded(QStringLiteral("frmAbout")));
    EXPECT_TRUE(area->subWindowList().isEmpty());
}

TEST_F(SmallWindowsFixture, SystemInfoWithNoToolFoundShowsTheUnavailableBox)
{
    auto* w = qobject_cast<frmAbout*>(ctx.forms.show(QStringLiteral("frmAbout")));
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w->cmdSysInfo, Qt::LeftButton);
    // The locator registered in SetUp searches a folder that does not exist, so nothing may be
    // launched and the box is the only result.
    EXPECT_TRUE(dialogs.launched.empty());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.last().text, "System Information Is Unavailable At This Time");
    EXPECT_EQ(dialogs.last().style, vbOKOnly);
    EXPECT_EQ(dialogs.last().title, "VELMARO");
}

TEST_F(SmallWindowsFixture, SystemInfoStartsTheToolFoundOrShowsTheBoxWhenItsStartFails)
{
    QTemporaryDir dir;
    makeExecutable(dir.path(), "kinfocenter");
    // Built directly, not through ctx.forms, to give it a locator that does find a tool. It lives
    // on the stack and TearDown never sees it.
    frmAbout w(ctx, SysInfoLocator({}, {dir.path()}));
    w.StartSysInfo();
    ASSERT_EQ(dialogs.launched.size(), 1u);
    EXPECT_EQ(dialogs.launched[0].program, dir.path() + "/kinfocenter");
    EXPECT_TRUE(dialogs.messages.empty());

    // The fake launcher now reports failure but still records the attempt, so the count goes from
    // 1 to 2.
    dialogs.setLaunchResult(false);
    w.StartSysInfo();
    EXPECT_EQ(dialogs.launched.size(), 2u);  // one more attempt, no second candidate
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.last().text, "System Information Is Unavailable At This Time");
}

// ---------------------------------------------------------------- upgrade notice

TEST_F(SmallWindowsFixture, UpgradeNoticeSlidesToTheLowerRightCornerAndClosesOnAClick)
{
    auto* w = qobject_cast<frmUpGrade*>(ctx.forms.load(QStringLiteral("frmUpGrade")));
    ASSERT_NE(w, nullptr);
    // Becomes null when the window is destroyed, so the end of the window can be checked without
    // touching the plain pointer.
    QPointer<frmUpGrade> alive(w);
    w->slideIn();
    // The whole screen counts, not the area left free by panels. On a screen of 1920 by 1080 at
    // the origin the notice ends at 1919 and 1079, since right() and bottom() give the last pixel
    // inside. The checks follow slideIn() directly, so the slide must be over when it returns.
    const QRect sc = w->screen()->geometry();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->height(), w->altezzaPiena());
    EXPECT_EQ(w->geometry().right(), sc.right());
    EXPECT_EQ(w->geometry().bottom(), sc.bottom());
    EXPECT_EQ(w->Label1[0]->text(), "Up Grade");
    EXPECT_EQ(w->Label1[1]->text(), "DISPONIBILE");

    QTest::mouseClick(w->Label1[1], Qt::LeftButton);
    flushDeletes();
    EXPECT_TRUE(alive.isNull());
    EXPECT_FALSE(ctx.forms.isLoaded(QStringLiteral("frmUpGrade")));
}

TEST_F(SmallWindowsFixture, UpgradeNoticeClosesOnTheImageOrADrop)
{
    for (int way = 0; way < 2; ++way) {
        // Each way of closing needs a new notice, because the one before has been destroyed.
        auto* w = qobject_cast<frmUpGrade*>(ctx.forms.load(QStringLiteral("frmUpGrade")));
        ASSERT_NE(w, nullptr);
        QPointer<frmUpGrade> alive(w);
        w->slideIn();
        if (way == 0) {
            QTest::mouseClick(w->Image1, Qt::LeftButton);
        } else {
            QMimeData mime;
            mime.setText("x");
            QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            // The enter event has to be accepted first: Qt delivers a drop only to a widget that
            // took the drag. What is dragged does not matter.
            QCoreApplication::sendEvent(w->FrameUpGrade, &enter);
            EXPECT_TRUE(enter.isAccepted());
            QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(w->FrameUpGrade, &drop);
        }
        flushDeletes();
        EXPECT_TRUE(alive.isNull()) << way;
    }
}

// ---------------------------------------------------------------- tray icon

TEST(SysyTray, RemovingAtExitWithoutAnIconDoesNothing)
{
    FakeDialogs dialogs;
    SysyTray tray(dialogs, 2, 22, 0);
    tray.ShellTrayRemove();
    tray.SganciaProcFinestra();
    EXPECT_EQ(tray.icona(), nullptr);
    EXPECT_FALSE(tray.ProcAgganciata);
    // The record stays untouched; adding an icon would have set this to 125.
    EXPECT_EQ(tray.DatiIconaTray.uID, 0);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST(SysyTray, RecordSizeFollowsTheShellVersion)
{
    FakeDialogs dialogs;
    struct Case { std::optional<int> version; int size; };
    // An unknown version counts as the oldest: below 5 the size is 88, at 5 it is 488, from 6 on
    // it is 504.
    for (const Case& c : std::vector<Case>{{std::nullopt, 88}, {4, 88}, {5, 488}, {6, 504}, {10, 504}}) {
        SysyTray tray(dialogs, 2, 22, 0, [v = c.version] { return v; });
        tray.ImpostaDimensioneNid();
        EXPECT_EQ(tray.DimensioneNid, c.size) << c.version.value_or(-1);
    }
}

TEST(SysyTray, AddingFillsTheRecordOnce)
{
    FakeDialogs dialogs;
    QWidget main;
    SysyTray tray(dialogs, 2, 22, 0, [] { return std::optional<int>(5); });
    tray.ShellTrayAdd(&main);
    EXPECT_EQ(tray.DimensioneNid, 488);
    // Version 5 gives 488, and the record must carry the size worked out for that version.
    EXPECT_EQ(tray.DatiIconaTray.cbSize, 488);
    EXPECT_EQ(tray.DatiIconaTray.hWnd, &main);
    EXPECT_EQ(tray.DatiIconaTray.uID, 125);
    EXPECT_EQ(tray.DatiIconaTray.uFlags, 7);
    EXPECT_EQ(tray.DatiIconaTray.uCallbackMessage, 1025);
    EXPECT_EQ(tray.DatiIconaTray.szTip, "Velmaro Ver. 2.22.0");
    ASSERT_NE(tray.icona(), nullptr);
    EXPECT_EQ(tray.icona()->toolTip(), "Velmaro Ver. 2.22.0");
    tray.icona()->show();  // as a desktop with a notification area would
    ASSERT_TRUE(tray.icona()->isVisible());
    tray.ShellTrayRemove();
    EXPECT_FALSE(tray.icona()->isVisible());
}

TEST(SysyTray, HookingTwiceRoutesEachClickOnceAndUnhookingStopsIt)
{
    FakeDialogs dialogs;
    QWidget main;
    auto* mnuFile = new QMenu(&main);
    mnuFile->setObjectName("mnuFile");
    mnuFile->addAction("Esci");
    SysyTray tray(dialogs, 2, 22, 0);
    tray.AgganciaProcFinestra(&main);
    // The second call must not connect again, or the single click below would show two boxes.
    tray.AgganciaProcFinestra(&main);
    EXPECT_TRUE(tray.ProcAgganciata);

    // Emitting the signal stands in for a click on the icon, which needs no notification area.
    emit tray.icona()->activated(QSystemTrayIcon::Trigger);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.last().text, "Left Button was Pressed");
    EXPECT_EQ(dialogs.last().style, vbOKOnly);

    emit tray.icona()->activated(QSystemTrayIcon::Context);
    // The menu is found through its object name among the children of the hooked window.
    EXPECT_TRUE(mnuFile->isVisible());
    mnuFile->hide();

    tray.SganciaProcFinestra();
    EXPECT_FALSE(tray.ProcAgganciata);
    // The icon outlives the unhooking, but its clicks no longer reach a handler: the count stays
    // at 1.
    emit tray.icona()->activated(QSystemTrayIcon::Trigger);
    EXPECT_EQ(dialogs.messages.size(), 1u);
}

TEST_F(SmallWindowsFixture, TheMainWindowsTraySupportCarriesTheProgramVersionAndExitEndsQuietly)
{
    rimuoviIconaTray(ctx);  // never made: nothing happens
    // Removing must not create the support just to clear it. It is made by the first traySupport()
    // as a child of the main window, and later calls return the same object.
    EXPECT_EQ(mainWindow.findChild<SysyTray*>(), nullptr);

    SysyTray* tray = traySupport(ctx);
    ASSERT_NE(tray, nullptr);
    EXPECT_EQ(traySupport(ctx), tray);
    tray->AgganciaProcFinestra(&mainWindow);
    tray->ShellTrayAdd(&mainWindow);
    EXPECT_EQ(tray->DatiIconaTray.szTip, "Velmaro Ver. 2.22.0");
    tray->icona()->show();  // as a desktop with a notification area would
    ASSERT_TRUE(tray->icona()->isVisible());
    ASSERT_TRUE(tray->ProcAgganciata);
    // One call undoes both the hook and the icon. The support object itself stays, as the checks
    // below still read it.
    rimuoviIconaTray(ctx);
    EXPECT_FALSE(tray->ProcAgganciata);
    EXPECT_FALSE(tray->icona()->isVisible());
    EXPECT_TRUE(dialogs.messages.empty());
}
