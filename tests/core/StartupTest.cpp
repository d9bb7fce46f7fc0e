// The start-up sequence: one copy at a time, the settings it reads and writes, the switches.
#include <gtest/gtest.h>

#include "core/PrivateProfile.h"
#include "core/SingleInstance.h"
#include "core/StartupSequence.h"
#include "support/FileSizeLimit.h"
#include "support/QStringPrinter.h"
#include "support/TestContext.h"
#include "Utf16File.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostInfo>
#include <QTemporaryDir>

using namespace velmaro;
using velmaro::test::FakeDialogs;
using velmaro::test::TestProgramFolder;

// The file's own names (its cells, its table of cases, its fixture) keep to it in a batch of
// the unity build, where other files of the program use the same names.
namespace startup_test {
using Result = StartupSequence::Result;

namespace {

// A file that cannot be opened reads as empty, so tests that rely on the content check first that
// there is some.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A fresh program folder (copies of the delivered files) and a context that has not started yet.
class Startup : public ::testing::Test {
protected:
    // The hooks open no windows; they note their name in steps, which gives the order of the
    // calls. The splash hook also copies a message, to show what was loaded by that moment.
    Startup() : ctx(Paths(folder.path(), folder.path()), dialogs), instance(lockDir.filePath("velmaro.lock"))
    {
        hooks.fillMemoryMap = [this](AppContext&) { steps << "memoryMap"; };
        hooks.showSplash = [this](AppContext& c) {
            steps << "splash";
            messagesAtSplash = c.messages.MESS_EXIT;
        };
        hooks.showMainWindow = [this](AppContext&) { steps << "main"; };
        hooks.showSensors = [this](AppContext&) { steps << "sensors"; };
    }

    // Builds a new sequence for each call on the same context, lock and hooks. A test may
    // therefore start twice: the lock already held by this instance does not count as another
    // copy. What the first run left in ctx.state and steps has to be cleared by the test.
    Result run(const QString& commandLine = {})
    {
        StartupSequence s(ctx, instance, hooks);
        return s.run(commandLine);
    }
    // "<missing>" tells a key that is not there from one that is there but empty.
    QString setting(const QString& section, const QString& key) const
    {
        return PrivateProfile::Find(folder.iniPath(), section, key).value_or("<missing>");
    }
    void set(const QString& section, const QString& key, const QString& value)
    {
        PrivateProfile::PutString(folder.iniPath(), section, key, value);
    }

    // The order of the members matters: the folder and the dialogs must exist before the context
    // built from them, and the lock folder before the instance that takes its path.
    TestProgramFolder folder;
    FakeDialogs dialogs;
    AppContext ctx;
    QTemporaryDir lockDir;
    SingleInstance instance;
    StartupSequence::Hooks hooks;
    QStringList steps;
    QString messagesAtSplash;
};

// A program folder, context and lock of their own, for a table of starts.
struct FreshStart {
    // The caller gives the lock path, one for each row, so that a start never meets the lock of
    // another row. The sensors hook stays unset, as these starts use no switches.
    explicit FreshStart(const QString& lockPath) : ac(Paths(f.path(), f.path()), d), lock(lockPath)
    {
        h.fillMemoryMap = [this](AppContext&) { shown << "memoryMap"; };
        h.showSplash = [this](AppContext&) { shown << "splash"; };
        h.showMainWindow = [this](AppContext&) { shown << "main"; };
    }
    Result run() { return StartupSequence(ac, lock, h).run({}); }

    TestProgramFolder f;
    FakeDialogs d;
    AppContext ac;
    SingleInstance lock;
    StartupSequence::Hooks h;
    QStringList shown;  // the hooks run, in order
};

}  // namespace

TEST_F(Startup, RunsEveryStepInOrderWithTheDeliveredSettings)
{
    EXPECT_EQ(run(), Result::Started);
    // No "sensors": that step belongs to the test-jig switch.
    EXPECT_EQ(steps, (QStringList{"memoryMap", "splash", "main"}));
    EXPECT_EQ(messagesAtSplash, "Uscire dal programma?");  // the table is loaded before the splash
    const ProgramState& s = ctx.state;
    EXPECT_EQ(s.NomeProgramma, "VELMARO");
    EXPECT_EQ(s.VersioneProgramma, "Ver. 2.22.0");
    EXPECT_EQ(s.TipoECU, 40);
    EXPECT_EQ(s.LivelloAccessoCorrente, 10);
    EXPECT_EQ(s.NumeroLingue, 8);
    EXPECT_EQ(s.IndiceLingua, 0);
    EXPECT_EQ(s.SezioneLingua, "Italiano");
    EXPECT_EQ(s.SogliaComparatore1, 100);
    EXPECT_EQ(s.SogliaComparatore5, 300);
    EXPECT_TRUE(s.RiletturaNecessaria);
    EXPECT_FALSE(s.ModoJig);
    EXPECT_EQ(s.LimSupJigRpm, 0);  // jig limits only in test-jig mode
    EXPECT_EQ(ctx.iniettori.cil4[OstvenPlus].Pmax, 1500);
    EXPECT_EQ(setting("Generale", "VersioneAttuale"), "2");
    EXPECT_EQ(setting("Lingua", "Indice"), "0");
    // A first run shows no box: the empty database location is how it knows it is the first.
    EXPECT_EQ(dialogs.texts(), QStringList{});
    // The lock outlasts run() and is held by the instance, so a second copy is refused for as long
    // as the program lives.
    EXPECT_TRUE(instance.isLocked());
}

TEST_F(Startup, ASecondCopyEndsAtOnceWithoutTouchingAnything)
{
    SingleInstance first(instance.lockPath());
    ASSERT_TRUE(first.tryLock());
    const QByteArray before = readAll(folder.iniPath());
    // The time is compared as well as the bytes, since a rewrite with the same content would leave
    // the bytes equal.
    const QDateTime modified = QFileInfo(folder.iniPath()).lastModified();
    QDir(folder.path()).mkpath("Manuals");
    // A normal start deletes such a placeholder, so finding it afterwards shows that the clean-up
    // did not run.
    QFile(folder.file("Manuals/Dummy.txt")).open(QIODevice::WriteOnly);

    EXPECT_EQ(run("/SuperUser"), Result::AlreadyRunning);
    // Ending because another copy runs is no error for the caller.
    EXPECT_EQ(StartupSequence::exitCode(Result::AlreadyRunning), 0);
    EXPECT_TRUE(steps.isEmpty());
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(readAll(folder.iniPath()), before);
    EXPECT_EQ(QFileInfo(folder.iniPath()).lastModified(), modified);
    EXPECT_TRUE(QFile::exists(folder.file("Manuals/Dummy.txt")));
    // The switch was on the command line, but the lock is tried before the switches have any
    // effect.
    EXPECT_FALSE(ctx.state.ModoSuperUser);
}

TEST(SingleInstance, ALockLeftByACrashedRunIsTakenOver)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("velmaro.lock");
    {
        // What a run that died leaves behind: its process id, no longer running, on this host.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Three lines: process id, program name and host name. The host has to be this one, as a
        // process id says nothing about a process on another machine.
        f.write("999999\nvelmaro\n" + QHostInfo::localHostName().toUtf8() + "\n");
    }
    SingleInstance next(path);
    EXPECT_TRUE(next.tryLock());
    SingleInstance another(path);
    // The lock taken over is a full one: while the first holder lives, another instance is refused
    // even within the same process.
    EXPECT_FALSE(another.tryLock());
}

TEST_F(Startup, SwitchesAreAPlainCaseInsensitiveSearch)
{
    struct Case { const char* line; bool collaudo, jig, superUser; };
    // The slash is part of the text searched for. "/JigCollaudo" therefore does not turn on
    // collaudo, which has no slash right before it there, while "x/Collaudox" does.
    for (const Case& c : std::vector<Case>{{"", false, false, false},
                                           {"/collaudo", true, false, false},
                                           {"/COLLAUDO /superuser", true, false, true},
                                           {"/JigCollaudo", false, true, false},
                                           {"/JigCollaudo /SuperUser", false, true, true},
                                           {"/SuperUserX", false, false, true},
                                           {"x/Collaudox", true, false, false}}) {
        steps.clear();
        // All rows share one context, so a switch set by the row before would otherwise still be
        // on.
        ctx.state = ProgramState{};
        EXPECT_EQ(run(c.line), Result::Started) << c.line;
        EXPECT_EQ(ctx.state.ModoCollaudo, c.collaudo) << c.line;
        EXPECT_EQ(ctx.state.ModoJig, c.jig) << c.line;
        EXPECT_EQ(ctx.state.ModoSuperUser, c.superUser) << c.line;
        EXPECT_EQ(steps.contains("sensors"), c.jig) << c.line;
    }
}

TEST_F(Startup, JigLimitsAreReadOnlyInTestJigMode)
{
    // Without the switch no "Range" key is read: removing them shows no box.
    for (const QString& k : PrivateProfile::Keys(folder.iniPath(), "Generale"))
        if (k.startsWith("Range")) set("Generale", k, "");
    set("Database", "DBPathName", "/x/Velmaro.mdb");
    // The database path was filled in above because an empty one marks a first run, which shows no
    // boxes. Only this way does the empty list below prove that no key was looked for.
    EXPECT_EQ(run(), Result::Started);
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.texts().join('|').toStdString();

    // With it, each limit is read and converted; Lambda is a single-precision float.
    set("Generale", "RangeInferioreRPM", "700");
    set("Generale", "RangeSuperioreRPM", "1100");
    // RPM and Lambda are set apart from these seven because their values are checked for size and
    // for type.
    for (const QString k : {"TBenz", "TGas", "TRid", "TRail", "PRail", "Level", "Map"}) {
        set("Generale", "RangeInferiore" + k, "1");
        set("Generale", "RangeSuperiore" + k, "2");
    }
    set("Generale", "RangeInferioreLambda", QLocale().toString(0.25));
    set("Generale", "RangeSuperioreLambda", "900");
    ctx.state = ProgramState{};
    EXPECT_EQ(run("/JigCollaudo"), Result::Started);
    EXPECT_EQ(ctx.state.LimInfJigRpm, 700);
    EXPECT_EQ(ctx.state.LimSupJigRpm, 1100);
    EXPECT_EQ(ctx.state.LimSupJigMap, 2);
    // The value was written with the decimal sign of the current locale, so reading it back as
    // 0.25 shows that the conversion follows the same locale.
    EXPECT_FLOAT_EQ(ctx.state.LimInfJigLambda, 0.25f);
    EXPECT_FLOAT_EQ(ctx.state.LimSupJigLambda, 900.0f);
}

TEST_F(Startup, VersioneFuturaIsEmptiedAtEveryStart)
{
    set("Generale", "VersioneFutura", "3");
    set("Generale", "VersioneAttuale", "1");
    EXPECT_EQ(run(), Result::Started);
    // Emptied, not removed: a removed key would read as "<missing>".
    EXPECT_EQ(setting("Generale", "VersioneFutura"), "");
    // The current version is written over whatever was there, here an older 1.
    EXPECT_EQ(setting("Generale", "VersioneAttuale"), "2");
}

TEST_F(Startup, DatabaseKeysAreWrittenOnlyWhenDBPathNameIsEmpty)
{
    EXPECT_EQ(run(), Result::Started);
    const QString db = QDir(folder.path()).filePath("Velmaro.mdb");
    // The three keys are read through three spellings of the section name, which all have to find
    // the same section.
    EXPECT_EQ(setting("Database", "DBPathName"), db);
    EXPECT_EQ(setting("DataBase", "DBSourceName"), db);
    EXPECT_EQ(setting("DATABASE", "DBName"), db);
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.texts().join('|').toStdString();
    // Written into the delivered [DataBase] section, where the archive reads its settings.
    EXPECT_EQ(PrivateProfile::Sections(folder.iniPath()).filter("database", Qt::CaseInsensitive), QStringList{"DataBase"});

    set("Database", "DBPathName", "/srv/archivio.mdb");
    set("Database", "DBSourceName", "/altro/a.mdb");
    set("Database", "DBName", "/altro/b.mdb");
    // The boxes and the state of the first run are cleared, so that the checks below speak of the
    // second run alone.
    dialogs.clear();
    ctx.state = ProgramState{};
    EXPECT_EQ(run(), Result::Started);
    // DBPathName alone decides. It is filled here, so none of the three keys is written, and the
    // two that differ from it are not brought into line.
    EXPECT_EQ(setting("Database", "DBPathName"), "/srv/archivio.mdb");
    EXPECT_EQ(setting("Database", "DBSourceName"), "/altro/a.mdb");
    EXPECT_EQ(setting("Database", "DBName"), "/altro/b.mdb");
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(Startup, UspsAndNormMoltMustBeExactly1And16000)
{
    struct Case { const char* value; bool usps, normMolt; };
    // Each value goes into both keys. The comparison is one of text after trimming: " 1 " passes,
    // while "01" and "16000.0" fail although they equal 1 and 16000 as numbers.
    for (const Case& c : std::vector<Case>{{"1", true, false},        {" 1 ", true, false},
                                           {"01", false, false},      {"yes", false, false},
                                           {"16000", false, true},    {"16000.0", false, false},
                                           {"16000,0", false, false}, {"", false, false}}) {
        set("Generale", "Usps", c.value);
        set("Generale", "NormMolt", c.value);
        ctx.state = ProgramState{};
        EXPECT_EQ(run(), Result::Started) << c.value;
        EXPECT_EQ(ctx.state.UsaPassword, c.usps) << "[" << c.value << "]";
        EXPECT_EQ(ctx.state.MoltNormale16000, c.normMolt) << "[" << c.value << "]";
    }
}

TEST_F(Startup, PlaceholderFilesAreDeletedAndMissingFoldersChangeNothing)
{
    const QStringList dummies{"GPLMaps/StandardMaps/Dummy.txt", "CNGMaps/StandardMaps/Dummy.txt",
                              "FirmwareUpdates/Dummy.txt"};
    for (const QString& d : dummies) {
        QDir(folder.path()).mkpath(QFileInfo(d).path());
        // Opening for writing creates the empty file, and the temporary object closes it at once.
        QFile(folder.file(d)).open(QIODevice::WriteOnly);
    }
    // A neighbour in the same folder, to show that only Dummy.txt is deleted and not the folder's
    // content.
    QFile(folder.file("GPLMaps/StandardMaps/Mappa.txt")).open(QIODevice::WriteOnly);
    EXPECT_EQ(run(), Result::Started);  // no "Manuals" folder at all
    for (const QString& d : dummies) EXPECT_FALSE(QFile::exists(folder.file(d))) << d.toStdString();
    EXPECT_TRUE(QFile::exists(folder.file("GPLMaps/StandardMaps/Mappa.txt")));
    EXPECT_EQ(steps.back(), "main");
}

TEST_F(Startup, AMissingSettingsFileStopsWithATextNamingIt)
{
    QFile::remove(folder.iniPath());
    EXPECT_EQ(run(), Result::SettingsNotFound);
    // Unlike a second copy, this end is reported to the caller as an error.
    EXPECT_NE(StartupSequence::exitCode(Result::SettingsNotFound), 0);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.last().text.contains(QDir::toNativeSeparators(folder.iniPath())))
        << dialogs.last().text.toStdString();
    EXPECT_EQ(msgIcon(dialogs.last().style), vbCritical);
    EXPECT_TRUE(steps.isEmpty());
    // Writing a setting could create the file anew, and the next start would then find one with
    // almost nothing in it.
    EXPECT_FALSE(QFile::exists(folder.iniPath()));  // nothing written anywhere
}

TEST_F(Startup, ANumericSettingThatDoesNotConvertStopsAtItsStep)
{
    // writesDone tells whether the failing key is read after the step that empties VersioneFutura:
    // the two language keys come before it, the others after.
    struct Case { const char* key; const char* value; bool writesDone; };
    // The failures are of two kinds. "due", "abc" and the empty text are no numbers. The others
    // are, but do not fit: 40000 is above the 32767 of a 16-bit integer, -40000 below its -32768,
    // and 256 above the 255 of a byte.
    for (const Case& c : std::vector<Case>{{"MaxLingue", "due", false},
                                           {"Indice", "", false},
                                           {"SOGLIACOMP3", "40000", true},
                                           {"SOGLIACOMP5", "abc", true},
                                           {"BrisenOldTon", "256", true},
                                           {"CIL8OstvenPlusPmin", "-40000", true}}) {
        FreshStart start(lockDir.filePath(QString("lock-") + c.key));
        const TestProgramFolder& f = start.f;
        const FakeDialogs& d = start.d;
        const QString section = QString(c.key).startsWith("MaxLingue") || QString(c.key) == "Indice" ? "Lingua" : "Generale";
        PrivateProfile::PutString(f.iniPath(), section, c.key, c.value);
        // A marker: it still reads "9" if the start stopped before the emptying step, and "" if it
        // stopped later.
        PrivateProfile::PutString(f.iniPath(), "Generale", "VersioneFutura", "9");

        EXPECT_EQ(start.run(), Result::BadSetting) << c.key;
        EXPECT_NE(StartupSequence::exitCode(Result::BadSetting), 0);
        // Whichever key fails, it does so before the first hook, so no window has been shown yet.
        EXPECT_TRUE(start.shown.isEmpty()) << c.key;
        ASSERT_FALSE(d.messages.empty()) << c.key;
        const QString text = d.last().text;
        // The box has to name the key, the value in quotes and the file, so that the user can find
        // and correct the entry.
        EXPECT_TRUE(text.contains(c.key) && text.contains(QString("\"%1\"").arg(c.value)) &&
                    text.contains(QDir::toNativeSeparators(f.iniPath())))
            << text.toStdString();
        // The writes of the steps before the failing one stay; none after it happen.
        EXPECT_EQ(PrivateProfile::Find(f.iniPath(), "Generale", "VersioneFutura"), c.writesDone ? "" : "9") << c.key;
    }
}

TEST_F(Startup, AnIndexOutsideTheLanguagesReadsItalianAndIsWrittenBackAsItIs)
{
    set("Lingua", "Indice", "9");
    EXPECT_EQ(run(), Result::Started);
    // Only the choice of the section falls back. The state and the file keep 9, so the fallback is
    // worked out again at each start.
    EXPECT_EQ(ctx.state.IndiceLingua, 9);
    EXPECT_EQ(ctx.state.SezioneLingua, "Italiano");
    EXPECT_EQ(setting("Lingua", "Indice"), "9");
    EXPECT_EQ(messagesAtSplash, "Uscire dal programma?");

    set("Lingua", "Indice", "1");
    ctx.state = ProgramState{};
    EXPECT_EQ(run(), Result::Started);
    EXPECT_EQ(ctx.state.SezioneLingua, "Inglese");
    // The valid index gives the English text already at the splash, so the section is chosen
    // before the messages are loaded.
    EXPECT_EQ(messagesAtSplash, "Exit the program?");
}

// ------------------------------------------------------------------ files saved by a modern editor

namespace {

struct EditedFile {
    const char* name;
    const char* file;  // in the program folder
    bool utf8;         // re-encoded as UTF-8 after the mark, else the ANSI bytes left as they were
};

// GoogleTest finds this through the parameter's type, so it has to stay in the namespace of
// EditedFile. Without it, failures would show the raw bytes of the struct.
void PrintTo(const EditedFile& c, std::ostream* os) { *os << c.name; }

// Takes its set-up from Startup, so each parameter starts from a fresh program folder.
class StartupWithMark : public Startup, public ::testing::WithParamInterface<EditedFile> {};

}  // namespace

TEST_P(StartupWithMark, StartsAsWithTheDeliveredFile)
{
    const EditedFile& c = GetParam();
    const QString path = folder.file(QString::fromLatin1(c.file));
    QByteArray body = readAll(path);
    // Without this, a file that could not be read would be replaced by the mark alone and the
    // failures below would mislead.
    ASSERT_FALSE(body.isEmpty());
    if (c.utf8) body = QString::fromLatin1(body).toUtf8();  // both delivered files are Windows-1252
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The three bytes are the UTF-8 mark. The block closes the file, so that everything is on
        // disk before the start reads it.
        f.write("\xEF\xBB\xBF" + body);
    }

    EXPECT_EQ(run(), Result::Started);
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.texts().join(" | ").toStdString();
    // The mark stands directly before the first "[". Were it taken as part of that line, the first
    // section would not be found.
    EXPECT_EQ(ctx.state.NumeroLingue, 8);
    EXPECT_EQ(ctx.state.SezioneLingua, "Italiano");
    // Every message as the delivered Italian file gives it, accented letters included.
    const test::TestContext delivered(0);
    // The reference context uses the file without a mark, so any difference comes from the mark or
    // the encoding.
    for (const QString& name : MessageTable::names())
        EXPECT_EQ(ctx.messages.text(name), delivered.ctx.messages.text(name)) << name.toStdString();
    // An accented letter decoded with the wrong encoding would come out as other characters, which
    // plain letters would not reveal.
    EXPECT_TRUE(ctx.messages.MESS_ERR_VER.contains(QString::fromUtf8("è")));
    // What start-up wrote went in after the mark, which stays.
    EXPECT_TRUE(readAll(path).startsWith("\xEF\xBB\xBF[")) << c.file;
    EXPECT_EQ(setting("Generale", "VersioneAttuale"), QString::number(StartupSequence::kVersionMajor));
}

// Two files in two encodings make four cases. The function at the end gives each test its name,
// which GoogleTest requires to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Files, StartupWithMark,
                         ::testing::Values(EditedFile{"SettingsAnsi", "VELMARO.INI", false},
                                           EditedFile{"SettingsUtf8", "VELMARO.INI", true},
                                           EditedFile{"ItalianAnsi", "VELMAROITA.ini", false},
                                           EditedFile{"ItalianUtf8", "VELMAROITA.ini", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Startup, AUtf16FileShowsOneBoxInAll)
{
    struct Case { const char* file; Result result; QStringList steps; };
    // The two files differ in weight: without a readable language file the program still starts,
    // without readable settings it stops before any step.
    for (const Case& c : std::vector<Case>{{"VELMAROITA.ini", Result::Started, {"memoryMap", "splash", "main"}},
                                           {"VELMARO.INI", Result::SettingsNotFound, {}}}) {
        FreshStart start(lockDir.filePath(QString("lock-") + c.file));
        const FakeDialogs& d = start.d;
        // Saved as "Unicode" by an editor: UTF-16, little-endian, with its mark.
        const QString path = start.f.file(QString::fromLatin1(c.file));
        const QByteArray bytes = test::utf16(QString::fromLatin1(readAll(path)), false, true);
        {
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(bytes);
        }

        EXPECT_EQ(start.run(), c.result) << c.file;
        EXPECT_EQ(start.shown, c.steps) << c.file;
        // Many keys are read from the file, but the box must come once and not for each of them.
        ASSERT_EQ(d.messages.size(), 1u) << c.file << ": " << d.texts().join(" | ").toStdString();
        EXPECT_EQ(d.last().text, test::utf16Box(path));
        // The writes of start-up must leave the file as it is: ANSI text put into UTF-16 would
        // spoil it.
        EXPECT_EQ(readAll(path), bytes) << c.file;
    }
}

TEST_F(Startup, AFullDiskKeepsTheSettingsFileAndSaysSoOnceInTheLanguageChosen)
{
    const QByteArray before = readAll(folder.iniPath());
    // The file has to be larger than the limit, or rewriting it would succeed and the test would
    // prove nothing.
    ASSERT_GT(before.size(), 1024);
    // Starts with a value other than the one expected, so that it cannot pass without run() having
    // set it.
    Result result = Result::BadSetting;
    {
        // The limit holds for this block only and ends before the checks, which may need to write
        // themselves.
        test::FileSizeLimit full(1024);
        result = run();
    }
    EXPECT_EQ(result, Result::Started);
    // The old file must survive whole. One overwritten in place would have been cut at 1024 bytes.
    EXPECT_EQ(readAll(folder.iniPath()), before);
    // Its writes come before the message table is loaded: the text is read from the language file.
    ASSERT_EQ(dialogs.messages.size(), 1u) << dialogs.texts().join(" | ").toStdString();
    EXPECT_EQ(dialogs.last().text, "Errore in scrittura del file.\n" + QDir::toNativeSeparators(folder.iniPath()));
    EXPECT_EQ(dialogs.last().title, ctx.messages.INT_ERR_SCRITTURA);
    // Two empty texts would also be equal, so the title is checked to be there at all.
    EXPECT_FALSE(ctx.messages.INT_ERR_SCRITTURA.isEmpty());
}

}  // namespace startup_test
