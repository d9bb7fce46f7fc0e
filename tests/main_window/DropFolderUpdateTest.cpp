// Drop folders at a temporary drive root, moved into a temporary program folder.

#include "main_window/DropFolderUpdate.h"
#include "platform/Paths.h"
#include "platform/VbTimer.h"
#include "support/FakeDialogs.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace velmaro {
namespace {

// Drives a drop-folder updater by hand against a temporary drive and program tree, then checks
// which files moved, what interval the timer was left with, what the progress recorder saw and
// which boxes came up. A test fills a drop folder, gets an updater for one route and calls Tick
// directly, so no test waits for real time. The interval carries the state from one tick to the
// next: 7000 ms while there is no folder, 1000 ms while one could not be removed. Timer, dialogs
// and recorder belong to the fixture, so their counts add up over all ticks of a test.
class RecordingProgress : public DropProgress {
public:
    // The opening value goes into the same list as the later ones, so {1, 2, 3} with one open
    // means the window opened at 1 and was then set to 2 and 3.
    void open(const QString& status, int max, int value) override
    {
        shown = true;
        this->status = status;
        this->max = max;
        values.push_back(value);
        ++opens;
    }
    void setValue(int value) override { values.push_back(value); }
    void close() override { ++closes; }

    // Stays true after close, so it tells whether a window was ever opened, not whether one is
    // open now.
    bool shown = false;
    QString status;
    int max = 0;
    std::vector<int> values;
    int opens = 0;
    int closes = 0;
};

class DropFolderTest : public ::testing::Test {
protected:
    DropFolderTest() : paths(root.filePath("program"), root.filePath("drive"))
    {
        // The target folders have to exist before a tick: a missing one is an error of its own
        // (Error 76) and leaves the file in the drop folder.
        QDir().mkpath(root.filePath("program/Manuals"));
        QDir().mkpath(root.filePath("program/CNGMaps/StandardMaps"));
        QDir().mkpath(root.filePath("program/GPLMaps/StandardMaps"));
        QDir().mkpath(root.filePath("drive"));
    }

    // The updater reports through the fixture's timer, dialogs and recorder, so the tests read its
    // results there. It must not outlive the fixture. The last argument supplies the status text
    // of the progress window.
    std::unique_ptr<DropFolderUpdate> update(const DropFolderUpdate::Route& route)
    {
        return std::make_unique<DropFolderUpdate>(route, paths, dialogs, timer, &progress,
                                                  [] { return QStringLiteral("Installing"); });
    }

    // Returns void because ASSERT_TRUE needs it; a failed open leaves only this helper, and the
    // test goes on. The parent folder must already exist.
    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write(bytes);
    }
    // The marker keeps a file that is absent or cannot be opened apart from an empty one, which
    // reads as an empty array.
    static QByteArray readFile(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QString drop(const QString& name) const { return root.filePath("drive/" + name); }
    QString program(const QString& name) const { return root.filePath("program/" + name); }

    // Must stay declared before paths: members are initialised in order of declaration, and the
    // constructor builds paths from root.
    QTemporaryDir root;
    Paths paths;
    test::FakeDialogs dialogs;
    VbTimer timer{nullptr, DropFolderUpdate::kWaitingMs, true};
    RecordingProgress progress;
};

TEST_F(DropFolderTest, WithoutDropFolderNothingHappensAndTheTimerStaysAtSevenSeconds)
{
    auto u = update(DropFolderUpdate::MappeCng);
    EXPECT_EQ(u->dropFolderPath(), drop("Quor_Temp_Cng"));
    EXPECT_EQ(u->targetFolderPath(), program("CNGMaps/StandardMaps/"));
    u->Tick();
    EXPECT_EQ(timer.Interval(), 7000);
    EXPECT_TRUE(timer.Enabled());
    EXPECT_FALSE(progress.shown);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(DropFolderTest, AFileBearingTheFolderNameIsNoDropFolder)
{
    writeFile(drop("Quor_Temp_Gpl"), "not a folder");
    update(DropFolderUpdate::MappeGpl)->Tick();
    EXPECT_EQ(timer.Interval(), 7000);
    EXPECT_EQ(readFile(drop("Quor_Temp_Gpl")), "not a folder");
    EXPECT_FALSE(progress.shown);
}

TEST_F(DropFolderTest, ALinkToAnotherFolderIsNoDropFolder)
{
    QDir().mkpath(root.filePath("elsewhere"));
    writeFile(root.filePath("elsewhere/keep.pdf"), "mine");
    // If the link were followed as a drop folder, keep.pdf would be moved out of a folder that was
    // never meant for the update.
    ASSERT_TRUE(QFile::link(root.filePath("elsewhere"), drop("Quor_Temp_Manuals")));
    update(DropFolderUpdate::Manuals)->Tick();
    EXPECT_EQ(readFile(root.filePath("elsewhere/keep.pdf")), "mine");
    EXPECT_FALSE(QFile::exists(program("Manuals/keep.pdf")));
}

TEST_F(DropFolderTest, AnEmptyFolderIsRemovedWithoutProgressWindow)
{
    QDir().mkpath(drop("Quor_Temp_Cng"));
    auto u = update(DropFolderUpdate::MappeCng);
    u->Tick();
    EXPECT_FALSE(QFileInfo::exists(drop("Quor_Temp_Cng")));
    EXPECT_FALSE(progress.shown);
    EXPECT_EQ(timer.Interval(), 7000);
    // The second tick finds no folder at all; removing the empty one before it had already left
    // the interval at 7000.
    u->Tick();
    EXPECT_EQ(timer.Interval(), 7000);
}

TEST_F(DropFolderTest, ThreeCngFilesReplaceTheStandardSetsWhileTheBarRunsFromOneToThree)
{
    QDir().mkpath(drop("Quor_Temp_Cng"));
    writeFile(drop("Quor_Temp_Cng/a.map"), "new a");
    writeFile(drop("Quor_Temp_Cng/b.map"), "new b");
    writeFile(drop("Quor_Temp_Cng/c.map"), "new c");
    // Longer than its replacement on purpose: writing over it without cutting it to length would
    // leave the tail of the old text behind "new b".
    writeFile(program("CNGMaps/StandardMaps/b.map"), "old b, longer than the new one");
    writeFile(program("CNGMaps/StandardMaps/other.map"), "untouched");

    update(DropFolderUpdate::MappeCng)->Tick();

    EXPECT_EQ(readFile(program("CNGMaps/StandardMaps/a.map")), "new a");
    EXPECT_EQ(readFile(program("CNGMaps/StandardMaps/b.map")), "new b");
    EXPECT_EQ(readFile(program("CNGMaps/StandardMaps/c.map")), "new c");
    EXPECT_EQ(readFile(program("CNGMaps/StandardMaps/other.map")), "untouched");
    EXPECT_FALSE(QFileInfo::exists(drop("Quor_Temp_Cng")));
    EXPECT_EQ(progress.status, "Installing");
    EXPECT_EQ(progress.max, 3);
    EXPECT_EQ(progress.values, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(progress.opens, 1);
    EXPECT_EQ(progress.closes, 1);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_FALSE(QFileInfo::exists(program("GPLMaps/StandardMaps/a.map")));
}

TEST_F(DropFolderTest, ManualsMoveWithoutProgressWindow)
{
    QDir().mkpath(drop("Quor_Temp_Manuals"));
    writeFile(drop("Quor_Temp_Manuals/manuale.pdf"), "%PDF");
    update(DropFolderUpdate::Manuals)->Tick();
    EXPECT_EQ(readFile(program("Manuals/manuale.pdf")), "%PDF");
    EXPECT_FALSE(QFileInfo::exists(drop("Quor_Temp_Manuals")));
    EXPECT_FALSE(progress.shown);
}

TEST_F(DropFolderTest, AReadOnlyFileIsMovedLikeAnyOther)
{
    QDir().mkpath(drop("Quor_Temp_Gpl"));
    writeFile(drop("Quor_Temp_Gpl/ro.map"), "read only");
    // Takes away write permission at the source. The copy must end up writable all the same, or a
    // later update could not simply write over it.
    QFile::setPermissions(drop("Quor_Temp_Gpl/ro.map"), QFileDevice::ReadOwner | QFileDevice::ReadUser);
    update(DropFolderUpdate::MappeGpl)->Tick();
    EXPECT_EQ(readFile(program("GPLMaps/StandardMaps/ro.map")), "read only");
    EXPECT_TRUE(QFileInfo(program("GPLMaps/StandardMaps/ro.map")).isWritable());
    EXPECT_FALSE(QFileInfo::exists(drop("Quor_Temp_Gpl")));
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(DropFolderTest, ASubfolderStaysAndTheTimerRetriesEverySecondSilently)
{
    QDir().mkpath(drop("Quor_Temp_Cng/sub"));
    writeFile(drop("Quor_Temp_Cng/sub/inner.map"), "inner");
    writeFile(drop("Quor_Temp_Cng/a.map"), "a");
    // Neither the hidden file nor the subfolder is moved, and each by itself keeps the drop folder
    // from being empty and so from being removed.
    writeFile(drop("Quor_Temp_Cng/.hidden"), "hidden");
    auto u = update(DropFolderUpdate::MappeCng);

    u->Tick();
    EXPECT_EQ(readFile(program("CNGMaps/StandardMaps/a.map")), "a");
    EXPECT_FALSE(QFileInfo::exists(program("CNGMaps/StandardMaps/.hidden")));
    EXPECT_FALSE(QFileInfo::exists(program("CNGMaps/StandardMaps/inner.map")));
    EXPECT_TRUE(QFileInfo::exists(drop("Quor_Temp_Cng/sub/inner.map")));
    EXPECT_EQ(timer.Interval(), 1000);
    EXPECT_EQ(progress.opens, 1);

    // a.map is gone by now, so these ticks only try the removal again: the interval stays at 1000
    // and no second window opens.
    for (int i = 0; i < 3; ++i) u->Tick();
    EXPECT_EQ(timer.Interval(), 1000);
    EXPECT_EQ(progress.opens, 1);  // nothing left to list: no window
    EXPECT_TRUE(dialogs.messages.empty());

    // Once the folder can go, the next tick removes it and the one after waits again.
    QDir(drop("Quor_Temp_Cng/sub")).removeRecursively();
    // The hidden file has to go as well, since it alone would still hold the folder.
    QFile::remove(drop("Quor_Temp_Cng/.hidden"));
    u->Tick();
    EXPECT_FALSE(QFileInfo::exists(drop("Quor_Temp_Cng")));
    // A tick that removes the folder leaves the interval as it was; only the following one, which
    // finds no folder, puts 7000 back.
    EXPECT_EQ(timer.Interval(), 1000);
    u->Tick();
    EXPECT_EQ(timer.Interval(), 7000);
}

TEST_F(DropFolderTest, ATargetThatCannotBeWrittenKeepsTheSourceAndReportsOnce)
{
    QDir().mkpath(drop("Quor_Temp_Gpl"));
    writeFile(drop("Quor_Temp_Gpl/blocked.map"), "precious");
    writeFile(drop("Quor_Temp_Gpl/fine.map"), "fine");
    // A folder in the target's place: no file can be written there.
    QDir().mkpath(program("GPLMaps/StandardMaps/blocked.map"));
    auto u = update(DropFolderUpdate::MappeGpl);

    u->Tick();
    EXPECT_EQ(readFile(drop("Quor_Temp_Gpl/blocked.map")), "precious");
    EXPECT_EQ(readFile(program("GPLMaps/StandardMaps/fine.map")), "fine");
    EXPECT_FALSE(QFileInfo::exists(drop("Quor_Temp_Gpl/fine.map")));
    // One box for two files: the failure of blocked.map is reported and does not keep fine.map
    // from being moved in the same tick.
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.last().text, "Path/File access error");
    EXPECT_EQ(dialogs.last().title, "Error 75");
    EXPECT_EQ(dialogs.last().style, vbCritical | vbOKOnly);
    // The bar counts files handled, not files moved: it reaches 2 although one of the two failed.
    EXPECT_EQ(progress.values, (std::vector<int>{1, 2}));
    EXPECT_EQ(timer.Interval(), 1000);

    // The retries try again without a box each second; once the target frees up, it moves.
    u->Tick();
    // The same updater is ticked throughout, because the rule under test is that its repeated
    // failures stay silent after the first box.
    u->Tick();
    EXPECT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(readFile(drop("Quor_Temp_Gpl/blocked.map")), "precious");
    QDir(program("GPLMaps/StandardMaps/blocked.map")).removeRecursively();
    u->Tick();
    EXPECT_EQ(readFile(program("GPLMaps/StandardMaps/blocked.map")), "precious");
    EXPECT_FALSE(QFileInfo::exists(drop("Quor_Temp_Gpl")));
    EXPECT_EQ(dialogs.messages.size(), 1u);
}

TEST_F(DropFolderTest, AFullDiskKeepsTheOldSetAndTheNewOneForTheNextRound)
{
    QDir().mkpath(drop("Quor_Temp_Gpl"));
    // Four times the 1024-byte limit below, so the copy cannot be completed. Both files are
    // written before the limit applies, as this one would not fit under it either.
    const QByteArray update4k(4096, 'n');
    writeFile(drop("Quor_Temp_Gpl/Car.tab"), update4k);
    writeFile(program("GPLMaps/StandardMaps/Car.tab"), "the old set");
    auto u = update(DropFolderUpdate::MappeGpl);
    {
        // Limits file sizes for this one tick only; the block ends before the checks and the next
        // round.
        test::FileSizeLimit full(1024);
        u->Tick();
    }
    // The old set survives a copy that fails partway, so the target must not be emptied or
    // replaced until the new contents are completely written.
    EXPECT_EQ(readFile(program("GPLMaps/StandardMaps/Car.tab")), "the old set");
    EXPECT_EQ(readFile(drop("Quor_Temp_Gpl/Car.tab")), update4k);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.last().title, "Error 75");

    // With room again the next round moves it whole.
    u->Tick();
    EXPECT_EQ(readFile(program("GPLMaps/StandardMaps/Car.tab")), update4k);
    EXPECT_FALSE(QFileInfo::exists(drop("Quor_Temp_Gpl")));
    EXPECT_EQ(dialogs.messages.size(), 1u);
}

TEST_F(DropFolderTest, AMissingTargetFolderKeepsTheSource)
{
    QDir(program("Manuals")).removeRecursively();
    QDir().mkpath(drop("Quor_Temp_Manuals"));
    writeFile(drop("Quor_Temp_Manuals/m.pdf"), "manual");
    update(DropFolderUpdate::Manuals)->Tick();
    EXPECT_EQ(readFile(drop("Quor_Temp_Manuals/m.pdf")), "manual");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // A missing target folder has its own number, unlike the 75 given when the folder is there but
    // the file cannot be written.
    EXPECT_EQ(dialogs.last().title, "Error 76");
}

TEST_F(DropFolderTest, EachTimerSetsOnlyItsOwnInterval)
{
    VbTimer other(nullptr, DropFolderUpdate::kWaitingMs, true);
    DropFolderUpdate cng(DropFolderUpdate::MappeCng, paths, dialogs, timer, &progress);
    DropFolderUpdate gpl(DropFolderUpdate::MappeGpl, paths, dialogs, other, &progress);
    QDir().mkpath(drop("Quor_Temp_Cng/sub"));
    // The order matters: cng goes to 1000 because of the subfolder, then gpl finds no folder and
    // sets 7000. Were gpl to write to the wrong timer, it would undo the 1000 checked below.
    cng.Tick();
    gpl.Tick();
    EXPECT_EQ(timer.Interval(), 1000);
    EXPECT_EQ(other.Interval(), 7000);
}

}  // namespace
}  // namespace velmaro
