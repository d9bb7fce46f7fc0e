/*
 * Holds the state behind the user-administration window: the boxes, which commands are enabled,
 * the sorted list of names and a working copy of the archive. load fills the copy; selectUser,
 * newUser and newPassword prepare the boxes; add, change and remove check them and alter the copy
 * only; save alone writes the edited copy to disk. list_ and users_ must hold the same names,
 * because rebuild makes the records anew from the list. Additions and removals need the
 * administrator's password, except for creating the first administrator.
 */
#include "core/UserArchiveEditor.h"

#include "core/AppContext.h"
#include "platform/SafeWrite.h"
#include "platform/VbRound.h"

#include <QFile>
#include <algorithm>

namespace velmaro {

namespace {
const QString kAskCreate = QStringLiteral("Archivio utenti non trovato! Crearlo?");
const QString kCannotRead = QStringLiteral("Impossibile caricare archivio password!");
const QString kCannotWrite = QStringLiteral("Impossibile salvare archivio password!");
const QString kFull = QStringLiteral("Archivio utenti pieno!");
}  // namespace

UserArchiveEditor::UserArchiveEditor(AppContext& ctx) : ctx_(ctx) { enterIdle(); }

bool UserArchiveEditor::load()
{
    const QString file = UserArchive::path(ctx_);
    if (!QFile::exists(file)) {
        if (ctx_.dialogs.MsgBox(kAskCreate, vbYesNo | vbQuestion) != vbYes) return false;
        // An empty archive: 301 unused slots. One that cannot be made is told below, as unreadable.
        (void)replaceFile(file, {});
    }
    // A file just created is empty and parses as 301 unused slots. The records go into a local
    // array, so a failed load leaves users_ and list_ as they were.
    ElencoUtenti read;
    int damaged = -1;
    // The index counts from 0 and the message from 1: index 4 is shown as record 5.
    switch (UserArchive::read(file, read, ctx_.dataCodePage(), &damaged)) {
    case UserArchive::ReadResult::Ok: break;
    case UserArchive::ReadResult::Damaged:
        // A damaged record may be the administrator's: editing the rest would let anyone
        // create a new one.
        ctx_.dialogs.MsgBox(ctx_.languageText(QStringLiteral("ArchivioUtentiDanneggiato")).arg(damaged + 1), vbCritical);
        return false;
    case UserArchive::ReadResult::Missing:
    case UserArchive::ReadResult::Unreadable:
        // Editing a copy we could not read would overwrite the archive with empty slots.
        ctx_.dialogs.MsgBox(kCannotRead, vbCritical);
        return false;
    }
    // Passwords are never kept in the clear: old clear-text ones are hashed at once
    // (they are written hashed at OK), and unused slots keep no password at all.
    for (auto& u : read) {
        if (u.name.isEmpty()) {
            u.password.clear();
        } else if (!PasswordHash::isHashed(u.password)) {
            u.password = PasswordHash::make(u.password, ctx_.dataCodePage(), hashIterations);
            // An empty result means that no hash could be made; loading stops rather than keep a
            // record without a usable password.
            if (u.password.isEmpty()) {
                ctx_.dialogs.MsgBox(kCannotRead, vbCritical);
                return false;
            }
        }
    }
    users_ = read;
    enterIdle();
    list_.clear();
    // The list also takes names that stand after an unused slot, and sorts them, so a list index
    // is not a slot number.
    for (const QString& name : UserArchive::usedNames(users_)) insertSorted(name);
    return true;
}

bool UserArchiveEditor::save()
{
    const QString file = UserArchive::path(ctx_);
    if (!QFile::exists(file) && ctx_.dialogs.MsgBox(kAskCreate, vbYesNo | vbQuestion) != vbYes)
        return true;  // closes without writing
    // On failure users_ keeps the edits, so saving can be tried again.
    if (!UserArchive::write(file, users_, ctx_.dataCodePage())) {
        ctx_.dialogs.MsgBox(kCannotWrite, vbCritical);
        return false;
    }
    return true;
}

void UserArchiveEditor::enterIdle()
{
    state = State::Idle;
    for (Field* f : {&user, &passw, &newPass, &verifica, &oldPass}) *f = Field{};
    level = 0;
    levelEnabled = false;
    cmdNewUserEnabled = true;
    cmdAddEnabled = cmdRemEnabled = cmdNewPassEnabled = cmdChangeEnabled = false;
    fraOldPassVisible = false;
    focusOldPass = false;
    // No entry is selected. add and remove finish with this method, and load calls it before
    // refilling the list, so selected_ never points into a list whose entries have shifted.
    selected_ = -1;
}

void UserArchiveEditor::selectUser(int listIndex)
{
    // An index outside the list is ignored and leaves the current state alone.
    if (listIndex < 0 || listIndex >= list_.size()) return;
    state = State::UserSelected;
    selected_ = listIndex;
    user = {list_[listIndex], true};
    passw = {QString(), true};
    newPass = verifica = Field{};
    level = 0;
    for (const auto& u : users_)
        if (u.name == user.text) level = u.level;  // the last record of that name
    levelEnabled = false;
    cmdNewPassEnabled = cmdRemEnabled = true;
    cmdChangeEnabled = cmdAddEnabled = false;
    fraOldPassVisible = true;
    oldPass.enabled = true;
    focusOldPass = false;
}

void UserArchiveEditor::newUser()
{
    state = State::NewUser;
    user = passw = verifica = {QString(), true};
    newPass = Field{};
    level = 1;
    levelEnabled = true;
    cmdAddEnabled = true;
    cmdNewPassEnabled = cmdRemEnabled = cmdChangeEnabled = false;
    fraOldPassVisible = true;
    oldPass = {QString(), true};
    focusOldPass = true;
}

void UserArchiveEditor::newPassword()
{
    state = State::PasswordChange;
    // The user and passw boxes keep their contents: change finds the record by the one and checks
    // the other as the user's current password.
    newPass = verifica = {QString(), true};
    levelEnabled = true;
    cmdChangeEnabled = true;
    cmdRemEnabled = cmdAddEnabled = false;
    // The authorising box stays on offer: a level changes only with the administrator's password.
    fraOldPassVisible = true;
    oldPass.enabled = true;
    focusOldPass = false;
}

void UserArchiveEditor::add()
{
    // Compared in its stored form, so that two names which become the same bytes in the file count
    // as equal.
    const QString name = UserArchive::asStored(user.text, ctx_.dataCodePage());
    const int admin = UserArchive::findAdministrator(users_);
    const bool creatingAdmin = UserArchive::isAdministratorName(name);

    if (creatingAdmin && admin >= 0) {
        message("MESS_ERRADMIN", "INT_ERRADMIN");
        oldPass.text.clear();
        return;
    }
    // Without an administrator the one change accepted is creating it.
    if (admin < 0 ? !creatingAdmin : !isAdministratorPassword(oldPass.text)) {
        message("MESS_ERRINSUSER", "INT_ERRINSUSER");
        return;
    }
    if (name.isEmpty()) {
        message("MESS_ERRVALUSER", "INT_ERRVALUSER");
        enterIdle();
        return;
    }
    // Letter case counts here, so "guest" and "Guest" can both exist; only the administrator's
    // name is matched in any case, further up.
    if (UserArchive::findName(users_, name) >= 0) {
        message("MESS_ERRUSEREXIST", "INT_ERRUSEREXIST");
        enterIdle();
        return;
    }
    if (passw.text != verifica.text) {
        message("MESS_ERRVERPASSW", "INT_ERRVERPASSW");
        enterIdle();
        return;
    }
    // Only the administrator must have a password; other users may be added with an empty one.
    if (creatingAdmin && passw.text.isEmpty()) {
        message("MESS_ERRPASSW", "INT_ERRPASSW");
        return;
    }
    // Tested before the insertion, because rebuild stops after 301 names and would drop the last
    // one.
    if (list_.size() >= kNumUtenti) {
        ctx_.dialogs.MsgBox(kFull, vbExclamation);
        enterIdle();
        return;
    }
    // The hash is made before anything is altered, so a failure leaves the list and the records
    // unchanged.
    const QString hash = PasswordHash::make(passw.text, ctx_.dataCodePage(), hashIterations);
    if (hash.isEmpty()) {
        message("MESS_ERRINSUSER", "INT_ERRINSUSER");
        return;
    }
    // The order matters: rebuild walks list_, so the name must be in it first, and enterIdle comes
    // last because it resets the level that levelValue reads.
    insertSorted(name);
    rebuild(name, hash, levelValue());
    enterIdle();
}

void UserArchiveEditor::change()
{
    const QString name = UserArchive::asStored(user.text, ctx_.dataCodePage());
    // An empty name is turned away here, since findName would match it to the first unused slot.
    const int i = name.isEmpty() ? -1 : UserArchive::findName(users_, name);
    if (i < 0) {
        message("MESS_ERRVALUSER", "INT_ERRVALUSER");
        return;
    }
    const int admin = UserArchive::findAdministrator(users_);
    // The administrator's password in oldPass allows a new password and a new level for the user
    // named in the box.
    const bool byAdmin = admin >= 0 && isAdministratorPassword(oldPass.text);
    // The user's own current password changes that password only; without an
    // administrator record nothing changes.
    const bool byOwner = admin >= 0 && !byAdmin && PasswordHash::verify(users_[i].password, passw.text, ctx_.dataCodePage());
    if (!byAdmin && !byOwner) {
        message("MESS_ERRPASSW", "INT_ERRPASSW");
        return;
    }
    const std::int16_t newLevel = levelValue();
    // With only the user's own password the level must stay as stored: with 3 on record, 3 passes
    // and 4 is refused.
    if (!byAdmin && newLevel != users_[i].level) {
        message("MESS_ERRLEVPASSW", "INT_ERRLEVPASSW");
        return;
    }
    if (newPass.text != verifica.text) {
        message("MESS_ERRVERNEWPASSW", "INT_ERRVERNEWPASSW");
        return;
    }
    // The administrator's password cannot be emptied, whoever authorises the change.
    if (newPass.text.isEmpty() && UserArchive::isAdministratorName(users_[i].name)) {
        message("MESS_ERRPASSW", "INT_ERRPASSW");
        return;
    }
    const QString hash = PasswordHash::make(newPass.text, ctx_.dataCodePage(), hashIterations);
    if (hash.isEmpty()) {
        message("MESS_ERRPASSW", "INT_ERRPASSW");
        return;
    }
    // The record is altered in its slot and the name stays, so list_ needs no rebuild.
    users_[i].password = hash;
    users_[i].level = newLevel;
    enterIdle();
    // These follow enterIdle, which would otherwise reset them.
    user.enabled = true;
    level = 1;
}

void UserArchiveEditor::remove()
{
    if (user.text.isEmpty()) {
        message("MESS_ERRVALUSER", "INT_ERRVALUSER");
        return;
    }
    const int admin = UserArchive::findAdministrator(users_);
    if (admin < 0) {
        message("MESS_ERRPASSW", "INT_ERRPASSW");
        return;
    }
    if (!isAdministratorPassword(oldPass.text)) {
        message("MESS_ERRREMUSER", "INT_ERRREMUSER");
        oldPass.text.clear();
        return;
    }
    // The entry selected in the list is removed, not the text of the name box.
    if (selected_ < 0 || selected_ >= list_.size()) {
        message("MESS_ERRVALUSER", "INT_ERRVALUSER");
        return;
    }
    const QString entry = list_[selected_];
    // These two tests look at the selected entry, so neither special account can be removed, even
    // with the right password.
    if (UserArchive::isAdministratorName(entry)) {
        message("MESS_ERRREMADMIN", "INT_ERRREMADMIN");
        return;
    }
    if (UserArchive::isAdvancedName(entry)) {
        message("MESS_ERRREMADVANCED", "INT_ERRREMADVANCED");
        return;
    }
    // Taking the name off the list is what deletes the record: rebuild copies only listed names.
    // The empty name passed to it means that nothing is added.
    list_.removeAt(selected_);
    rebuild(QString(), QString(), 0);
    enterIdle();
}

// Both arguments are names of language texts, which showMessage looks up, not the texts
// themselves.
void UserArchiveEditor::message(const char* textName, const char* titleName)
{
    ctx_.showMessage(QLatin1String(textName), vbExclamation, QLatin1String(titleName));
}

bool UserArchiveEditor::isAdministratorPassword(const QString& typed) const
{
    const int admin = UserArchive::findAdministrator(users_);
    // Without an administrator record no password is accepted, not even an empty one.
    return admin >= 0 && PasswordHash::verify(users_[admin].password, typed, ctx_.dataCodePage());
}

void UserArchiveEditor::insertSorted(const QString& name)
{
    // Letter case is ignored for the order, and a name goes after those equal to it: "guest" lands
    // behind an existing "Guest".
    const auto pos = std::upper_bound(list_.begin(), list_.end(), name, [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    list_.insert(pos, name);
}

void UserArchiveEditor::rebuild(const QString& added, const QString& addedPassword, std::int16_t addedLevel)
{
    // Built in a separate array, because findName still needs the old records while the new ones
    // are filled in.
    ElencoUtenti work;
    int i = 0;
    // Records take the order of the list and close up from slot 0. "Administrator" and "Guest"
    // fill slots 0 and 1, leaving no gap at which loginList would stop early.
    for (const QString& name : list_) {
        if (i >= kNumUtenti) break;
        RecordUtente& r = work[i++];
        r.name = name;
        // The added name is tested first, as it has no record in users_ yet to copy from.
        if (!added.isEmpty() && name == added) {
            r.password = addedPassword;
            r.level = addedLevel;
        } else if (const int from = UserArchive::findName(users_, name); from >= 0) {
            r.password = users_[from].password;
            r.level = users_[from].level;
        }
    }
    // The remaining slots are emptied and get level 1, not the 0 of a default record.
    for (; i < kNumUtenti; ++i) work[i] = RecordUtente{QString(), QString(), 1};
    users_ = work;
}

std::int16_t UserArchiveEditor::levelValue() const
{
    // A level beyond 16 bits is held at the nearest limit instead of failing: 40000 becomes 32767
    // and -40000 becomes -32768.
    try {
        return CInt(level);
    } catch (const VbOverflow&) {
        return level < 0 ? std::numeric_limits<std::int16_t>::min() : std::numeric_limits<std::int16_t>::max();
    }
}

}  // namespace velmaro
