#pragma once
// Everything the windows share for the whole run, created once by Main and handed to
// every window; tests build a fresh one. No hidden singletons.

#include "core/ApplicationINI.h"
#include "core/CaratteristicheIniettori.h"
#include "core/FormRegistry.h"
#include "core/MessageTable.h"
#include "core/ProgramState.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"

#include <functional>
#include <memory>

namespace velmaro {

// Objects owned by higher subsystems, reached through the context.
class ConnSeriale;  // ecu_link: the serial conversation with the ECU
class EcuImage;     // ecu_link: the PC-side image of the ECU
class DB_Interface; // archive: the map archive's database access

struct AppContext {
    AppContext(Paths p, Dialogs& d);
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    Paths paths;
    Dialogs& dialogs;
    ProgramState state;
    FormRegistry forms;
    ApplicationINI ini;     // the settings file and, through it, the language files
    MessageTable messages;  // MESS_* / INT_* texts of the current language
    CaratteristicheIniettori iniettori;  // injector-type constants, loaded at start-up

    // Set up by Main (and by tests) once those objects exist.
    EcuImage* image = nullptr;
    ConnSeriale* link = nullptr;
    QWidget* mainWindow = nullptr;  // frmMDImain

    // The map archive's one shared database object ("DBGlobale"): empty until a use of the
    // archive opens it (archive/ArchiveDatabase.h; a failed open leaves it empty, so the next
    // use tries again); tests may set their own.
    std::shared_ptr<DB_Interface> DBGlobale;

    // --- language texts (read from the file at every call, in the current language) ---

    // A window's caption texts: caption("frmMappe", "cmdRead") reads the key
    // "frmMappecmdRead"; caption("frmMappe") reads the title "frmMappeCaption".
    // Use string literals for both arguments so the delivered-keys test sees the key;
    // when a key must be built at run time, list the keys it can take in a comment
    // "language-keys: key1 key2" on the line of the call or the line above it.
    QString caption(const QString& window, const QString& control = QStringLiteral("Caption")) const;

    // A language text by its whole key ("ReqUp", "mnuFile", "butMappe").
    QString languageText(const QString& key) const;

    // The code page of the data files the program writes and reads as 8-bit text (map
    // sets, exports, notes, the user archive, the data log): that of the language in use,
    // as a workshop speaking it would have its system set (Windows-1250 for Polish and
    // Hungarian, else Windows-1252).
    CodePage dataCodePage() const { return ApplicationINI::codePageForSection(state.SezioneLingua); }

    // --- language choice and message table ---

    // Writes [Lingua] "Indice" := index and, for 0..7, selects that language. An index
    // outside 0..7 keeps the current language, or selects "Italiano" when none is selected yet.
    void ImpostaLingua(int index);

    // (Re)loads every message of the table from the current language.
    void CaricaMessaggi();

    // A message-table text by variable name ("MESS_EXIT") or key ("iniMESS_EXIT").
    QString message(const QString& nameOrKey) const { return messages.text(nameOrKey); }

    // A message-table text by variable name; before the table is loaded (start-up writes
    // the settings file first) the same text read from the language in use, without the
    // missing-key box. Empty while no language is chosen.
    QString messageEvenBeforeLoading(const QString& name) const;

    // A message box whose body and title come from the message table:
    // showMessage("MESS_EXIT", vbYesNo | vbQuestion, "INT_EXIT"). Returns the answer.
    int showMessage(const QString& messageName, int style = vbOKOnly,
                    const QString& titleName = {}) const;

    // Ends the program at once, without any further window event (Main sets it;
    // tests record the call instead).
    std::function<void()> endProgram;

    // Map-set services of a higher subsystem, set where the windows are registered
    // (tests set their own): load a map-set file into the image, telling the user the
    // outcome (true when loaded), and bring a file of the old layout up to date.
    std::function<bool(const QString& path)> CaricaFileMappa;
    std::function<bool(const QString& path)> AggiornaFileMappa;
};

}  // namespace velmaro
