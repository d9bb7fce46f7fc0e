#pragma once
// The settings-file object: the only way to the main settings file "\VELMARO.INI" and
// to the language files found beside it. One instance lives in the AppContext for the
// whole run (the map archive's database layer makes its own). Reads see the file as it
// stands on disk (the private-profile layer reuses a file's parse only while the file
// is unchanged); writes go straight to the file.
//
// A read of a section named exactly (case-sensitive) after one of the eight languages
// goes to that language's file, decoded in that file's code page; every other read, and
// every write, goes to the main settings file, in Windows-1252.

#include "platform/AnsiText.h"

#include <QString>
#include <functional>

namespace velmaro {

class Dialogs;

class ApplicationINI {
public:
    // programFolder: where CercaFileIni looks when neither the name as given nor INITPATH finds the file.
    ApplicationINI(Dialogs& dialogs, QString programFolder);

    // The text shown when the settings file is not found (the message table's
    // MESS_ERR_OPENINI). While it gives an empty text (the message table is not loaded
    // yet) the box shows a fixed text naming the file searched instead.
    void setNotFoundText(std::function<QString()> text) { notFoundText_ = std::move(text); }

    // Stores the name and locates the file; when it is not found shows the error box and
    // leaves IniPathName empty. Returns whether the file was found.
    bool setIniFileName(const QString& name);
    const QString& IniFileName() const { return fileName_; }
    const QString& IniPathName() const { return pathName_; }

    // The value of key in section (from the language file for a language section); a
    // missing or empty value shows the box "Value for <key> not found" and gives "".
    QString IniRead(const QString& section, const QString& key) const;

    // The value as a whole number; def when the key is missing. No box. A number
    // outside the 32-bit range throws SettingError.
    int IniReadInt(const QString& section, const QString& key, int def) const;

    // Writes into the main settings file, whatever the section is called. Not reported.
    void IniWrite(const QString& section, const QString& key, const QString& value) const;

    // A message looked up by key: "@" becomes a line break; see the class notes.
    QString Messaggio(const QString& key, const QString& section);

    // The file a read of this section goes to: the language file for a language section,
    // else the main settings file.
    QString fileForSection(const QString& section) const;

    // The language file of a language section name ("Italiano" -> ...ITA.ini) next to the
    // settings file at iniPath, or "" when the name is not one of the eight languages.
    static QString languageFilePath(const QString& iniPath, const QString& section);

    // The code page of the file a read of this section goes to: the language's own for a
    // language section (Windows-1250 for Polish and Hungarian), else Windows-1252. It is
    // also the code page of the data files written while that language is in use.
    static CodePage codePageForSection(const QString& section);

    // The eight language section names, by language index 0..7.
    static const QStringList& languageSections();

    // A value is read into a buffer of this many characters (at most 499 come back).
    static constexpr int kReadBuffer = 500;

private:
    bool CercaFileIni(const QString& name);
    static QString ConvertiAcapo(QString text);

    Dialogs& dialogs_;
    QString programFolder_;
    QString fileName_;
    QString pathName_;
    std::function<QString()> notFoundText_;
};

}  // namespace velmaro
