#pragma once
// The settings-file object: the only way to the main settings file "\VELMARO.INI" and
// to the language files found beside it. One instance lives in the AppContext for the
// whole run (the map archive's database layer makes its own). Reads see the file as it
// stands on disk (the private-profile layer reuses a file's parse only while the file
// is unchanged); writes go straight to the file, through the safe-write path: a write
// that fails leaves the file as it was and is told once per run and file.
//
// A file saved as UTF-16 is refused: one box per run and file says so, in words built
// into the program (its own texts may be what cannot be read), and every read of it
// gives what a missing key gives, without the missing-key box.
//
// A read of a section named exactly (case-sensitive) after one of the eight languages
// goes to that language's file, decoded in that file's code page; every other read, and
// every IniWrite, goes to the main settings file, in Windows-1252. IniWriteWhereRead
// writes where a read of the section would look, in that file's code page.

#include "platform/AnsiText.h"

#include <QSet>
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

    // The body and title of the box that tells a failed write (the message table's
    // MESS_ERR_SCRITTURA and INT_ERR_SCRITTURA); the body is followed by the file's path.
    // While the body is empty a fixed text stands in for it.
    void setWriteFailedText(std::function<QString()> text, std::function<QString()> title)
    {
        writeFailedText_ = std::move(text);
        writeFailedTitle_ = std::move(title);
    }

    // Stores the name and locates the file; when it is not found shows the error box and
    // leaves IniPathName empty, and so does a UTF-16 file, with its own box. Returns
    // whether a file was found that can be used.
    bool setIniFileName(const QString& name);
    const QString& IniFileName() const { return fileName_; }
    const QString& IniPathName() const { return pathName_; }

    // The value of key in section (from the language file for a language section); a
    // missing or empty value shows the box "Value for <key> not found" and gives "".
    QString IniRead(const QString& section, const QString& key) const;

    // The value as a whole number; def when the key is missing. No box. A number
    // outside the 32-bit range throws SettingError.
    int IniReadInt(const QString& section, const QString& key, int def) const;

    // Writes into the main settings file, whatever the section is called. False when not
    // written: the file is then as it was, and the first failure of the run for that file
    // shows a box naming it (never one box per key).
    bool IniWrite(const QString& section, const QString& key, const QString& value) const;

    // Writes into the file IniRead reads this section from (a language section into its
    // language file), so that the next read finds the value. False when not written,
    // told as IniWrite tells it.
    bool IniWriteWhereRead(const QString& section, const QString& key, const QString& value) const;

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
    // True for a UTF-16 file, telling it once per run.
    bool refused(const QString& path) const;
    // The text of the box that refuses a UTF-16 file: an English and an Italian line, then the path.
    static QString utf16RefusedText(const QString& path);
    // Writes and tells a failure once per run and file.
    bool put(const QString& path, const QString& section, const QString& key, const QString& value,
             CodePage cp) const;
    // Shows the box once per run and file; false when it was shown before.
    bool tellOnce(const QString& path) const;

    Dialogs& dialogs_;
    QString programFolder_;
    QString fileName_;
    QString pathName_;
    std::function<QString()> notFoundText_;
    std::function<QString()> writeFailedText_;
    std::function<QString()> writeFailedTitle_;
    mutable QSet<QString> told_;  // files whose failure this run has shown
};

}  // namespace velmaro
