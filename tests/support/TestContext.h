#pragma once
// A program folder of its own for one test, holding copies of the delivered settings and
// language files, and an AppContext on it: the settings file located, the language
// selected and the message table loaded, as after start-up (no splash, no main window).
//
//   velmaro::test::TestContext t;          // Italian, FakeDialogs in t.dialogs
//   t.ctx.caption("frmSplash", "lblDescr");
//   t.setSetting("Generale", "Usps", "1"); // edits the copy of VELMARO.INI
//
// The folder is removed when the object goes.

#include "core/AppContext.h"
#include "support/FakeDialogs.h"

#include <QTemporaryDir>
#include <memory>

namespace velmaro::test {

// The source folder of the delivered data (data/ of the source tree).
QString deliveredDataFolder();

// A temporary program folder with copies of the delivered VELMARO.INI and language files.
class TestProgramFolder {
public:
    TestProgramFolder();
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }
    QString iniPath() const { return file(QStringLiteral("VELMARO.INI")); }

private:
    QTemporaryDir dir_;
};

class TestContext {
public:
    // languageIndex: 0 Italiano, 1 Inglese ... 7 Tedesco (ApplicationINI::languageSections()).
    // The boxes shown while setting up are cleared.
    explicit TestContext(int languageIndex = 0);

    FakeDialogs dialogs;
    TestProgramFolder folder;
    AppContext ctx;

    // Writes a key of the copy of VELMARO.INI (or of a language file, with its section name,
    // in that file's code page).
    void setSetting(const QString& section, const QString& key, const QString& value);
    // Removes a key from the copy of VELMARO.INI or of a language file.
    void removeSetting(const QString& section, const QString& key);
};

}  // namespace velmaro::test
