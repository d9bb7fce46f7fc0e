/*
 * Drives the user archive editor and its password window against an archive file in the fixture's
 * program folder. Most tests follow one path: write an archive, load it into an editor, fill the
 * public fields, call an action, then check the in-memory users, the scripted dialogs or the saved
 * bytes. Actions change just the editor's copy; the file is rewritten by save() or by the window's
 * OK button. The helpers fill the fields in a fixed order, because selecting a user or starting a
 * new one overwrites some of them.
 */
#include "UserFixture.h"

#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <functional>

#include "core/LoginGate.h"
#include "core/PasswordHash.h"
#include "core/UserArchiveEditor.h"
#include "core/frmPassword.h"

using namespace velmaro;
using namespace velmaro::test;

namespace {

using Editor = UserArchiveEditor;

// Holds the scripted sequences of field edits and calls that stand for one user operation each.
// The helpers report no result: a test reads the outcome from the editor or from the dialogs.
class UserEditor : public UserFixture {
protected:
    std::unique_ptr<Editor> open()
    {
        // The editor keeps a reference to the fixture's context, so it must not outlive the test.
        auto e = std::make_unique<Editor>(ctx);
        // Set before load(), because loading already hashes passwords that are stored in clear; a
        // later assignment would leave that work at the default count.
        e->hashIterations = 1000;
        // EXPECT rather than ASSERT, since a fatal assertion can't be used in a function that
        // returns a value. The editor is returned even when loading failed.
        EXPECT_TRUE(e->load());
        return e;
    }

    // The standard archive: an administrator, a user, the undeletable ADVANCED.
    void standardArchive()
    {
        // Passwords are written in clear and get hashed on loading. Rossi comes before
        // ADMINISTRATOR on purpose of position: list order differs from file order, so tests find
        // users by name and not by slot.
        writeArchive({{"Rossi", "rossi", 2}, {"ADMINISTRATOR", "capo", 0}, {"Advanced", "adv", 5}});
    }

    // Selects through the list, as a click would, which fills the name and level fields and opens
    // the authorising password. The lookup is case-sensitive.
    static void select(Editor& e, const QString& name)
    {
        const int i = e.list().indexOf(name);
        // A failure here returns from this helper only. The calling helper carries on with
        // whatever was selected before, so later failures in the same case may be mere
        // consequences.
        ASSERT_GE(i, 0) << name.toStdString();
        e.selectUser(i);
    }

    // The new user's level defaults to 1, the value the editor itself proposes. The authorising
    // password may be empty, which is accepted just for creating the first administrator.
    static void addUser(Editor& e, const QString& authorising, const QString& name, const QString& pw,
                        const QString& verify, double level = 1)
    {
        // Must come first: it empties the authorising password and puts the level back to 1, so
        // values entered earlier would be lost.
        e.newUser();
        e.oldPass.text = authorising;
        e.user.text = name;
        e.passw.text = pw;
        e.verifica.text = verify;
        e.level = level;
        e.add();
    }

    // Either password can authorise the change: the administrator's in `authorising` or the user's
    // own in `own`. Pass an empty string for the one that is not given.
    static void changeUser(Editor& e, const QString& name, const QString& authorising, const QString& own,
                           const QString& newPw, const QString& verify, std::optional<double> level = {})
    {
        select(e, name);
        e.passw.text = own;
        e.oldPass.text = authorising;
        // Moves the editor to the password change state, which enables the new password, its
        // verification and the level. They are therefore filled after this call.
        e.newPassword();
        e.newPass.text = newPw;
        e.verifica.text = verify;
        // Without a level the field keeps the one that select() loaded, so the request counts as
        // "same level", which a user may make with their own password.
        if (level) e.level = *level;
        e.change();
    }

    // Removal needs no state change after selecting: the authorising field is already open and the
    // remove button enabled.
    static void removeUser(Editor& e, const QString& name, const QString& authorising)
    {
        select(e, name);
        e.oldPass.text = authorising;
        e.remove();
    }

    // An empty result stands for no dialog at all, so calling it is valid where dialogs.last()
    // would have nothing to return.
    QString lastMessage() const { return dialogs.messages.empty() ? QString() : dialogs.last().text; }
};

// Whether `password` logs in `name` against the editor's copy.
bool logsIn(const Editor& e, const QString& name, const QString& password)
{
    // Verifies against the in-memory records, so a result needs no save(). The code page must be
    // the one the passwords were hashed in; the test in Polish therefore calls checkLogin itself.
    return checkLogin(e.users(), name, password, CodePage::Windows1252).kind == LoginOutcome::Success;
}

// Finds the exact spelling: with only "ADMINISTRATOR" present, asking for "administrator" gives
// -999. That value means "no such user" and lies outside the levels used in these tests.
int levelOf(const Editor& e, const QString& name)
{
    const int i = UserArchive::findName(e.users(), name);
    return i < 0 ? -999 : e.users()[i].level;
}

}  // namespace

// A table of one-operation scenarios, each run on a freshly written archive and a new editor. A
// case passes when both the last message and the resulting users match, so a refusal must also
// leave the records as they were.
TEST_F(UserEditor, RulesOfAddChangeAndRemove)
{
    // `archive` and `act` are callables and not data, so that nothing is written or executed until
    // the loop reaches the case.
    struct Case {
        const char* what;
        std::function<void()> archive;
        std::function<void(Editor&)> act;
        QString message;  // the message-table name of the last message shown, empty for none
        std::function<bool(const Editor&)> outcome;
    };
    const auto standard = [this] { standardArchive(); };
    // Without an administrator the editor permits a single change, creating one. Verdi's empty
    // password is there so that an empty entry can't pass by matching some user.
    const auto noAdmin = [this] { writeArchive({{"Rossi", "rossi", 2}, {"Verdi", "", 3}}); };
    // The administrator is recognised in any case, so this record must authorise, and must block
    // unauthorised changes, just as the upper-case one does.
    const auto lowerAdmin = [this] { writeArchive({{"Rossi", "rossi", 2}, {"administrator", "capo", 0}}); };

    // Levels are entered as doubles and stored as whole numbers, with halves going to the even
    // neighbour: 2.5 becomes 2 and 3.5 becomes 4. Ordinary names are distinct when their case
    // differs, so "rossi" can join "Rossi", while a second administrator is refused in any
    // spelling.
    const std::vector<Case> cases = {
        {"add with the administrator's password", standard,
         [](Editor& e) { addUser(e, "capo", "Bianchi", "b", "b", 2.5); }, "",
         [](const Editor& e) { return logsIn(e, "Bianchi", "b") && levelOf(e, "Bianchi") == 2; }},
        {"level rounds halves to even", standard,
         [](Editor& e) { addUser(e, "capo", "Neri", "n", "n", 3.5); }, "",
         [](const Editor& e) { return levelOf(e, "Neri") == 4; }},
        {"add with a wrong authorising password", standard,
         [](Editor& e) { addUser(e, "Capo", "Bianchi", "b", "b"); }, "MESS_ERRINSUSER",
         [](const Editor& e) { return levelOf(e, "Bianchi") == -999; }},
        {"add with a plain user's own password", standard,
         [](Editor& e) { addUser(e, "rossi", "Bianchi", "b", "b"); }, "MESS_ERRINSUSER",
         [](const Editor& e) { return levelOf(e, "Bianchi") == -999; }},
        {"a second administrator in another case", standard,
         [](Editor& e) { addUser(e, "capo", "administrator", "x", "x", 9); }, "MESS_ERRADMIN",
         [](const Editor& e) { return levelOf(e, "administrator") == -999 && e.oldPass.text.isEmpty(); }},
        {"an existing name", standard,
         [](Editor& e) { addUser(e, "capo", "Rossi", "r", "r"); }, "MESS_ERRUSEREXIST",
         [](const Editor& e) { return logsIn(e, "Rossi", "rossi") && e.state == Editor::State::Idle; }},
        {"a name differing only in case", standard,
         [](Editor& e) { addUser(e, "capo", "rossi", "r2", "r2"); }, "",
         [](const Editor& e) { return logsIn(e, "rossi", "r2") && logsIn(e, "Rossi", "rossi"); }},
        {"an empty name", standard,
         [](Editor& e) { addUser(e, "capo", "", "r", "r"); }, "MESS_ERRVALUSER",
         [](const Editor& e) { return e.list().size() == 3; }},
        {"a verification that differs", standard,
         [](Editor& e) { addUser(e, "capo", "Bianchi", "b", "B"); }, "MESS_ERRVERPASSW",
         [](const Editor& e) { return levelOf(e, "Bianchi") == -999 && e.state == Editor::State::Idle; }},
        {"no administrator: an empty authorising password adds nobody", noAdmin,
         [](Editor& e) { addUser(e, "", "Bianchi", "", "", 10); }, "MESS_ERRINSUSER",
         [](const Editor& e) { return levelOf(e, "Bianchi") == -999; }},
        {"no administrator: a user's password adds nobody", noAdmin,
         [](Editor& e) { addUser(e, "rossi", "Bianchi", "b", "b"); }, "MESS_ERRINSUSER",
         [](const Editor& e) { return levelOf(e, "Bianchi") == -999; }},
        {"no administrator: creating it needs a password", noAdmin,
         [](Editor& e) { addUser(e, "", "ADMINISTRATOR", "", ""); }, "MESS_ERRPASSW",
         [](const Editor& e) { return UserArchive::findAdministrator(e.users()) < 0; }},
        {"no administrator: creating it is the one change, then its password rules", noAdmin,
         [](Editor& e) {
             // An empty authorising password is accepted here because no administrator exists yet.
             addUser(e, "", "Administrator", "nuovo", "nuovo", 0);
             // Now refused, since the previous call created the administrator. This is the message
             // the case expects.
             addUser(e, "", "Bianchi", "b", "b");
             // Succeeds without a dialog, so the last message shown is still the one from the call
             // before.
             addUser(e, "nuovo", "Gialli", "g", "g");
         },
         "MESS_ERRINSUSER",
         [](const Editor& e) {
             return logsIn(e, "Administrator", "nuovo") && levelOf(e, "Bianchi") == -999 && logsIn(e, "Gialli", "g");
         }},
        {"change by the administrator: password and level", standard,
         [](Editor& e) { changeUser(e, "Rossi", "capo", "", "r2", "r2", 7); }, "",
         [](const Editor& e) { return logsIn(e, "Rossi", "r2") && !logsIn(e, "Rossi", "rossi") && levelOf(e, "Rossi") == 7; }},
        {"change by the user's own password, same level", standard,
         [](Editor& e) { changeUser(e, "Rossi", "", "rossi", "r2", "r2"); }, "",
         [](const Editor& e) { return logsIn(e, "Rossi", "r2") && levelOf(e, "Rossi") == 2; }},
        {"a user raising their own level", standard,
         [](Editor& e) { changeUser(e, "Rossi", "", "rossi", "r2", "r2", 9); },
         "MESS_ERRLEVPASSW",
         [](const Editor& e) { return logsIn(e, "Rossi", "rossi") && levelOf(e, "Rossi") == 2; }},
        {"change without any password", standard,
         [](Editor& e) { changeUser(e, "Rossi", "", "", "r2", "r2"); }, "MESS_ERRPASSW",
         [](const Editor& e) { return logsIn(e, "Rossi", "rossi"); }},
        {"a lower-case administrator record allows no change without its password", lowerAdmin,
         [](Editor& e) { changeUser(e, "Rossi", "", "", "r2", "r2", 9); }, "MESS_ERRPASSW",
         [](const Editor& e) { return logsIn(e, "Rossi", "rossi") && levelOf(e, "Rossi") == 2; }},
        {"the lower-case administrator's password authorises", lowerAdmin,
         [](Editor& e) { changeUser(e, "Rossi", "capo", "", "r2", "r2", 9); }, "",
         [](const Editor& e) { return logsIn(e, "Rossi", "r2") && levelOf(e, "Rossi") == 9; }},
        {"no administrator: even the user's own password changes nothing", noAdmin,
         [](Editor& e) { changeUser(e, "Rossi", "", "rossi", "r2", "r2"); }, "MESS_ERRPASSW",
         [](const Editor& e) { return logsIn(e, "Rossi", "rossi"); }},
        {"new password verification differs", standard,
         [](Editor& e) { changeUser(e, "Rossi", "capo", "", "r2", "r3"); }, "MESS_ERRVERNEWPASSW",
         [](const Editor& e) { return logsIn(e, "Rossi", "rossi") && e.state == Editor::State::PasswordChange; }},
        {"the administrator's password cannot become empty", standard,
         [](Editor& e) { changeUser(e, "ADMINISTRATOR", "capo", "", "", ""); }, "MESS_ERRPASSW",
         [](const Editor& e) { return logsIn(e, "ADMINISTRATOR", "capo"); }},
        {"change of a name typed over the selection", standard,
         [](Editor& e) {
             select(e, "Rossi");
             // Typed after selecting, because selecting fills this field. The change looks up the
             // typed name, finds nobody and must not fall back on the selected user.
             e.user.text = "Nessuno";
             e.oldPass.text = "capo";
             e.newPassword();
             e.change();
         },
         "MESS_ERRVALUSER", [](const Editor& e) { return logsIn(e, "Rossi", "rossi"); }},
        {"remove with the administrator's password", standard,
         [](Editor& e) { removeUser(e, "Rossi", "capo"); }, "",
         [](const Editor& e) { return levelOf(e, "Rossi") == -999 && e.list() == QStringList({"ADMINISTRATOR", "Advanced"}); }},
        {"remove with a wrong password", standard,
         [](Editor& e) { removeUser(e, "Rossi", "rossi"); }, "MESS_ERRREMUSER",
         [](const Editor& e) { return levelOf(e, "Rossi") == 2 && e.oldPass.text.isEmpty(); }},
        {"remove without an administrator", noAdmin,
         [](Editor& e) { removeUser(e, "Rossi", ""); }, "MESS_ERRPASSW",
         [](const Editor& e) { return levelOf(e, "Rossi") == 2; }},
        {"remove the administrator", standard,
         [](Editor& e) { removeUser(e, "ADMINISTRATOR", "capo"); }, "MESS_ERRREMADMIN",
         [](const Editor& e) { return UserArchive::findAdministrator(e.users()) >= 0; }},
        {"remove ADVANCED in any case", standard,
         [](Editor& e) { removeUser(e, "Advanced", "capo"); }, "MESS_ERRREMADVANCED",
         [](const Editor& e) { return levelOf(e, "Advanced") == 5; }},
        {"remove takes the selected entry, not the typed name", standard,
         [](Editor& e) {
             select(e, "Rossi");
             // Unlike a change, a removal ignores this field. If it followed the typed name, the
             // outcome would be the refusal to remove the administrator.
             e.user.text = "ADMINISTRATOR";
             e.oldPass.text = "capo";
             e.remove();
         },
         "", [](const Editor& e) { return levelOf(e, "Rossi") == -999 && levelOf(e, "ADMINISTRATOR") == 0; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.archive();
        // Cleared before open(), so a message raised while loading also fails a case that expects
        // none.
        dialogs.clear();
        auto e = open();
        c.act(*e);
        if (c.message.isEmpty()) {
            EXPECT_EQ(lastMessage(), QString());
        } else {
            EXPECT_EQ(lastMessage(), ctx.message(c.message));
            // The title's key is the message's key with its five-character prefix replaced:
            // "MESS_ERRINSUSER" gives "INT_ERRINSUSER".
            EXPECT_EQ(dialogs.last().title, ctx.message("INT_" + c.message.mid(5)));
            EXPECT_EQ(dialogs.last().style, vbExclamation);
        }
        EXPECT_TRUE(c.outcome(*e));
    }
}

// Walks one editor through idle, a selected user, password change and new user. The flags are
// checked after each step, including those that must have gone off again, because a window shows
// exactly these values.
TEST_F(UserEditor, StatesSwitchFieldsAndButtons)
{
    standardArchive();
    auto e = open();
    EXPECT_EQ(e->state, Editor::State::Idle);
    EXPECT_FALSE(e->user.enabled || e->passw.enabled || e->newPass.enabled || e->verifica.enabled || e->levelEnabled);
    EXPECT_TRUE(e->cmdNewUserEnabled);
    EXPECT_FALSE(e->cmdAddEnabled || e->cmdRemEnabled || e->cmdNewPassEnabled || e->cmdChangeEnabled);
    EXPECT_FALSE(e->fraOldPassVisible);

    select(*e, "Rossi");
    EXPECT_EQ(e->user.text, "Rossi");
    EXPECT_TRUE(e->user.enabled && e->passw.enabled && !e->newPass.enabled && !e->levelEnabled);
    // The level is filled in for reading although it can't be edited yet; it becomes editable in
    // the next state.
    EXPECT_EQ(e->level, 2);
    EXPECT_TRUE(e->cmdNewPassEnabled && e->cmdRemEnabled && !e->cmdAddEnabled && !e->cmdChangeEnabled);
    EXPECT_TRUE(e->fraOldPassVisible && e->oldPass.enabled);

    e->newPassword();
    EXPECT_TRUE(e->newPass.enabled && e->verifica.enabled && e->levelEnabled);
    EXPECT_TRUE(e->cmdChangeEnabled && !e->cmdRemEnabled && !e->cmdAddEnabled);
    EXPECT_TRUE(e->fraOldPassVisible && e->oldPass.enabled) << "every state that changes something offers it";

    // Left over from an operation that was abandoned. Starting a new user has to discard it, or a
    // password typed for one action would authorise another.
    e->oldPass.text = "stale";
    e->newUser();
    EXPECT_TRUE(e->user.enabled && e->passw.enabled && e->verifica.enabled && e->levelEnabled);
    EXPECT_EQ(e->level, 1);
    EXPECT_TRUE(e->cmdAddEnabled && !e->cmdNewPassEnabled && !e->cmdRemEnabled);
    EXPECT_TRUE(e->fraOldPassVisible && e->oldPass.enabled && e->oldPass.text.isEmpty() && e->focusOldPass);
}

// Uses records with gaps, in slots 0, 3 and 7, to show that saving sorts the users and packs them
// from slot 0.
TEST_F(UserEditor, RebuildPutsUsersInCaseInsensitiveOrderFromSlotZero)
{
    ElencoUtenti users;
    users[0] = {"Rossi", "r", 2};
    users[3] = {"ADMINISTRATOR", "capo", 0};
    users[7] = {"alberti", "a", 3};
    writeRecords(users);
    auto e = open();
    // A plain character comparison would put "alberti" last, since lower-case letters follow
    // upper-case ones.
    EXPECT_EQ(e->list(), (QStringList{"ADMINISTRATOR", "alberti", "Rossi"}));
    addUser(*e, "capo", "Bianchi", "b", "b");
    ASSERT_TRUE(e->save());

    const ElencoUtenti saved = archive();
    const QStringList expected{"ADMINISTRATOR", "alberti", "Bianchi", "Rossi"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(saved[i].name, expected[i]);
    // Bianchi, with the level addUser() gives by default.
    EXPECT_EQ(saved[2].level, 1);
    // alberti moved from slot 7 to slot 1, and the level moved along with the name.
    EXPECT_EQ(saved[1].level, 3);
    // Slots without a user are written back with level 1, not with the 0 they had in the file that
    // was loaded.
    for (int i = 4; i < kNumUtenti; ++i) EXPECT_EQ(saved[i], (RecordUtente{QString(), QString(), 1})) << i;
    // The password must travel with its name too: after hashing and sorting, alberti still logs in
    // with "a".
    EXPECT_EQ(checkLogin(saved, "alberti", "a", CodePage::Windows1252).kind, LoginOutcome::Success);
}

TEST_F(UserEditor, NamesAndPasswordsAreKeptInTheCodePageOfTheLanguageInUse)
{
    // Must precede writeArchive(), which encodes with the context's current code page.
    ctx.ImpostaLingua(4);  // Polish: the archive is Windows-1250
    writeArchive({{"ADMINISTRATOR", "capo", 0}});
    auto e = open();
    addUser(*e, "capo", QString::fromUtf8("Łukasz"), QString::fromUtf8("źdźbło"), QString::fromUtf8("źdźbło"), 2);
    ASSERT_TRUE(e->save());
    // Names are stored with a two-byte length, low byte first: 06 00 for six characters, then A3
    // for "Ł" in Windows-1250. The size 8 is given explicitly because the literal contains a zero
    // byte.
    EXPECT_TRUE(archiveBytes().contains(QByteArray("\x06\x00\xA3ukasz", 8)));
    const ElencoUtenti saved = archive();
    EXPECT_EQ(checkLogin(saved, QString::fromUtf8("Łukasz"), QString::fromUtf8("źdźbło"), ctx.dataCodePage()).kind,
              LoginOutcome::Success);
    // Windows-1252 has neither "ź" nor "ś". If passwords were converted through it with one
    // substitute character, both spellings would hash alike and this login would succeed.
    EXPECT_EQ(checkLogin(saved, QString::fromUtf8("Łukasz"), QString::fromUtf8("śdśbło"), ctx.dataCodePage()).kind,
              LoginOutcome::WrongPassword);
}

// Reading converts clear passwords in memory, and saving then replaces them on disk. The file is
// searched as raw bytes, because parsing it would overlook text outside the records.
TEST_F(UserEditor, OldClearPasswordsAreHashedOnReadingAndSavedHashed)
{
    ElencoUtenti users;
    users[0] = {"Rossi", "segreto1", 2};
    users[1] = {"ADMINISTRATOR", "capo", 0};
    users[5] = {QString(), "scarto", 0};  // an unused slot that still holds a password
    writeRecords(users);
    auto e = open();
    // Covers the unused slots as well: without a name the password is dropped instead of being
    // hashed.
    for (const auto& u : e->users()) EXPECT_TRUE(u.name.isEmpty() ? u.password.isEmpty() : PasswordHash::isHashed(u.password));
    ASSERT_TRUE(e->save());
    const QByteArray bytes = archiveBytes();
    for (const char* secret : {"segreto1", "capo", "scarto"}) EXPECT_FALSE(bytes.contains(secret)) << secret;
    // Read back from the file, so this also shows that the stored hash still belongs to the
    // original password.
    EXPECT_EQ(checkLogin(archive(), "Rossi", "segreto1", CodePage::Windows1252).kind, LoginOutcome::Success);
    EXPECT_EQ(checkLogin(archive(), "ADMINISTRATOR", "capo", CodePage::Windows1252).kind, LoginOutcome::Success);
}

TEST_F(UserEditor, SavingDropsWhateverFollowedTheLastRecord)
{
    ElencoUtenti users;
    // Hashed beforehand, so loading leaves the password field alone and the size check concerns
    // just the records and the tail.
    users[0] = {"ADMINISTRATOR", PasswordHash::make("capo", CodePage::Windows1252, 1000), 0};
    // Shaped like a name and a password field, each with its length in front: 2 + 5 + 2 + 9 = 18
    // bytes. The size is explicit because a conversion from the bare literal would stop at the
    // first zero byte.
    const QByteArray tail = QByteArray("\x05\x00" "Vecch" "\x09\x00" "vecchiapw", 18);
    writeRecords(users, tail);
    auto e = open();
    ASSERT_TRUE(e->save());
    const QByteArray bytes = archiveBytes();
    // Loading accepts the extra bytes, and saving writes the records alone, so the file shrinks by
    // the tail.
    EXPECT_EQ(bytes.size(), UserArchive::serialize(e->users(), CodePage::Windows1252).size());
    EXPECT_FALSE(bytes.contains("vecchiapw"));
}

TEST_F(UserEditor, AMissingArchiveIsCreatedOnlyWhenTheUserAgrees)
{
    dialogs.queueAnswer(vbNo);
    // Built directly, because open() expects loading to succeed.
    Editor declined(ctx);
    EXPECT_FALSE(declined.load());
    EXPECT_EQ(dialogs.last().text, "Archivio utenti non trovato! Crearlo?");
    EXPECT_EQ(dialogs.last().style, vbYesNo | vbQuestion);
    EXPECT_FALSE(QFile::exists(archivePath()));

    dialogs.queueAnswer(vbYes);
    auto e = open();
    // Agreeing creates an empty file at once; the records get there at the first save(). An empty
    // file therefore has to load as an archive without users.
    EXPECT_EQ(archiveBytes().size(), 0);
    EXPECT_TRUE(e->list().isEmpty());
    // No administrator exists yet, so the empty authorising password is accepted.
    addUser(*e, "", "ADMINISTRATOR", "capo", "capo");
    ASSERT_TRUE(e->save());
    const ElencoUtenti saved = archive();
    EXPECT_EQ(saved[0].name, "ADMINISTRATOR");
    EXPECT_EQ(checkLogin(saved, "ADMINISTRATOR", "capo", CodePage::Windows1252).kind, LoginOutcome::Success);
    for (int i = 1; i < kNumUtenti; ++i) EXPECT_EQ(saved[i].level, 1);

    // Removed while the editor is open: declining writes nothing.
    QFile::remove(archivePath());
    dialogs.queueAnswer(vbNo);
    // Declining is not reported as an error: true here does not mean that a file was written.
    EXPECT_TRUE(e->save());
    EXPECT_FALSE(QFile::exists(archivePath()));
}

TEST_F(UserEditor, AnUnreadableArchiveIsNotEdited)
{
    // A directory in the archive's place exists but can't be opened as a file, on any platform and
    // with any rights. This separates "unreadable" from "missing", which would ask whether to
    // create it.
    ASSERT_TRUE(QDir().mkpath(archivePath()));
    Editor e(ctx);
    EXPECT_FALSE(e.load());
    EXPECT_EQ(dialogs.texts(), QStringList{"Impossibile caricare archivio password!"});
}

TEST_F(UserEditor, ADamagedArchiveIsNotEditedSoNobodyCanCreateAnAdministrator)
{
    // The administrator's record damaged: without the rule, the editor would see no
    // administrator and let anyone create one.
    struct Case { const char* what; std::vector<UserSpec> users; QString message; };
    // The record number in the message counts from 1: the administrator in slot 1 is reported as
    // record 2. The last case alters the iteration count inside a valid hash, so everything but
    // that number is well formed.
    const std::vector<Case> cases{
        {"the administrator's name holds a control character",
         {{"Rossi", "rossi", 2}, {"ADMINISTRATOR\x01", "capo", 9}},
         QString::fromUtf8("L'archivio password è danneggiato (record 2): non viene usato finché non è ripristinato.")},
        {"a name longer than the field",
         {{"Rossi", "rossi", 2}, {"Bianchi", "b", 2}, {QString(300, 'x'), "x", 2}},
         QString::fromUtf8("L'archivio password è danneggiato (record 3): non viene usato finché non è ripristinato.")},
        {"a hash asking for 10,000,000 iterations",
         {{"ADMINISTRATOR", QString(PasswordHash::make("capo", CodePage::Windows1252, 1000)).replace("$1000$", "$10000000$"), 9}},
         QString::fromUtf8("L'archivio password è danneggiato (record 1): non viene usato finché non è ripristinato.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeArchive(c.users);
        const QByteArray before = archiveBytes();
        dialogs.clear();
        // A guarded pointer, because the window may delete itself on closing; it then reads null,
        // and the later delete does nothing.
        QPointer<frmPassword> w = new frmPassword(ctx);
        EXPECT_FALSE(w->Form_Load());
        // Compares the whole list, so a second dialog, such as an offer to create the archive,
        // would fail too.
        EXPECT_EQ(dialogs.texts(), QStringList{c.message});
        EXPECT_EQ(dialogs.last().style, vbCritical);
        QCoreApplication::processEvents();  // the window closes itself
        EXPECT_TRUE(w.isNull() || !w->isVisible());
        delete w.data();
        EXPECT_EQ(archiveBytes(), before);
    }
}

TEST_F(UserEditor, WindowWritesAtOkAndNothingAtAnnulla)
{
    // Hashed already, so that loading the window hashes nothing.
    writeArchive({{"Rossi", PasswordHash::make("rossi", CodePage::Windows1252, 1000), 2},
                  {"ADMINISTRATOR", PasswordHash::make("capo", CodePage::Windows1252, 1000), 0},
                  {"Advanced", PasswordHash::make("adv", CodePage::Windows1252, 1000), 5}});
    const QByteArray before = archiveBytes();
    // Repeats the addition through the widgets. A click on a disabled button has no effect, so
    // these steps also depend on the buttons being enabled in the right state.
    const auto addBianchi = [](frmPassword& w) {
        // May follow Form_Load() here, since the archive is hashed already and the first password
        // to hash is Bianchi's.
        w.editor().hashIterations = 1000;
        w.cmdNewUser->click();
        // The window is never shown in this test, so isVisible() would be false for each child;
        // isVisibleTo() ignores that.
        EXPECT_TRUE(w.fraOldPass->isVisibleTo(&w));
        w.txtOldPass->setText("capo");
        w.txtUser->setText("Bianchi");
        w.txtPassw->setText("b");
        w.txtVerifica->setText("b");
        // After the click on cmdNewUser, which sets the level to 1.
        w.txtLivello->setValue(3);
        w.cmdAdd->click();
    };
    {
        QPointer<frmPassword> w = new frmPassword(ctx);
        ASSERT_TRUE(w->Form_Load());
        EXPECT_EQ(w->List1->count(), 3);
        EXPECT_FALSE(w->cmdAdd->isEnabled());
        addBianchi(*w);
        EXPECT_EQ(w->List1->count(), 4);
        // Sorted position: ADMINISTRATOR, Advanced, Bianchi, Rossi.
        EXPECT_EQ(w->List1->item(2)->text(), "Bianchi");
        EXPECT_FALSE(w->txtUser->isEnabled());
        w->cmdAnnulla->click();
        EXPECT_EQ(archiveBytes(), before);
        delete w.data();
    }
    {
        QPointer<frmPassword> w = new frmPassword(ctx);
        ASSERT_TRUE(w->Form_Load());
        addBianchi(*w);
        w->List1->setCurrentRow(3);
        // Called directly, because changing the current row from code emits no click signal.
        w->List1_Click();
        EXPECT_EQ(w->txtUser->text(), "Rossi");
        EXPECT_EQ(w->txtLivello->value(), 2);
        EXPECT_TRUE(w->cmdRem->isEnabled());
        // Rossi is still selected at this point; OK saves the earlier addition even though the
        // editor is not idle.
        w->cmdOK->click();
        delete w.data();
    }
    const ElencoUtenti saved = archive();
    EXPECT_EQ(saved[2].name, "Bianchi");
    EXPECT_EQ(saved[2].level, 3);
    EXPECT_EQ(checkLogin(saved, "Bianchi", "b", CodePage::Windows1252).kind, LoginOutcome::Success);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(UserEditor, DecliningToCreateTheArchiveClosesTheWindowWhenShown)
{
    dialogs.queueAnswer(vbNo);
    QPointer<frmPassword> w = new frmPassword(ctx);
    w->show();  // the first show loads it
    EXPECT_EQ(dialogs.texts(), QStringList{"Archivio utenti non trovato! Crearlo?"});
    // Runs the close that loading requested while the window was being shown.
    QCoreApplication::processEvents();
    // Deferred deletions are not carried out by processEvents() outside a running event loop, so
    // they are delivered explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_FALSE(QFile::exists(archivePath()));
}
