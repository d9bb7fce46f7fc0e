#pragma once
// The user-archive editor's logic, without widgets: the window's own copy of the
// archive, the sorted user list, the four states of its fields and buttons, and the
// add, change and remove rules. frmPassword shows it and forwards its events here.
//
// Every change is authorised by the administrator's password typed in the
// authorising field (oldPass). A user's own current password (passw) may change that
// user's password only, never a level. While the archive holds no administrator
// record the only change accepted is creating the administrator with a password.

#include "core/PasswordHash.h"
#include "core/UserArchive.h"

#include <QString>
#include <QStringList>

namespace velmaro {

struct AppContext;

class UserArchiveEditor {
public:
    enum class State { Idle, UserSelected, NewUser, PasswordChange };

    struct Field {
        QString text;
        bool enabled = false;
    };

    explicit UserArchiveEditor(AppContext& ctx);

    // Reads the archive (asking to create it when missing). False when the window is
    // to close at once: the user declined to create it, or it could not be read.
    bool load();

    // Writes the archive anew (asking to create it when it went missing). False when
    // the window is to stay open because the write failed.
    bool save();

    // Window events.
    void selectUser(int listIndex);  // List1_Click
    void newUser();                  // cmdNewUser_Click
    void newPassword();              // cmdNewPass_Click
    void add();                      // cmdAdd_Click
    void change();                   // cmdChange_Click
    void remove();                   // cmdRem_Click

    // What the window shows; the window writes the typed texts back before each event.
    State state = State::Idle;
    Field user, passw, newPass, verifica, oldPass;
    double level = 0;
    bool levelEnabled = false;
    bool cmdNewUserEnabled = true, cmdAddEnabled = false, cmdRemEnabled = false;
    bool cmdNewPassEnabled = false, cmdChangeEnabled = false;
    bool fraOldPassVisible = false;
    bool focusOldPass = false;  // set when the authorising box is to take the focus

    const QStringList& list() const { return list_; }  // List1, sorted without regard to case
    int selected() const { return selected_; }          // List1's selected entry, -1 for none
    const ElencoUtenti& users() const { return users_; }

    // Iterations for the hashes this editor makes (tests use few).
    int hashIterations = PasswordHash::kDefaultIterations;

private:
    void enterIdle();
    void message(const char* textName, const char* titleName);  // from the message table
    bool isAdministratorPassword(const QString& typed) const;
    void insertSorted(const QString& name);
    void rebuild(const QString& added, const QString& addedPassword, std::int16_t addedLevel);
    std::int16_t levelValue() const;

    AppContext& ctx_;
    ElencoUtenti users_;
    QStringList list_;
    int selected_ = -1;
};

}  // namespace velmaro
