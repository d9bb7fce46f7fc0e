/*
 * Finds the settings file and reads and writes keys in it and in the language files that lie
 * beside it. setIniFileName comes first, since it fixes the path from which the later calls derive
 * their file: a section named after a language leads to that language's file, any other section to
 * the settings file. Files in UTF-16 are refused. Refusals and failed writes share one record of
 * files already reported, so repeated trouble with a file does not bring up box after box.
 */
#include "core/ApplicationINI.h"

#include "core/PrivateProfile.h"
#include "platform/Dialogs.h"

#include <QDir>
#include <QFileInfo>

namespace velmaro {

namespace {
// The eight user languages by index: section name, file name suffix and the code page
// the file is written in (and the system of a workshop speaking it uses).
struct LanguageFile {
    const char* section;
    const char* suffix;
    CodePage codePage;
};
// The position in this table is the language index that ImpostaLingua stores in the settings, and
// the first entry is its fallback. Reordering the rows would make a stored index select another
// language.
constexpr LanguageFile kLanguageFiles[] = {
    {"Italiano", "ITA.ini", CodePage::Windows1252},   {"Inglese", "ENG.ini", CodePage::Windows1252},
    {"Francese", "FRE.ini", CodePage::Windows1252},   {"Spagnolo", "SPA.ini", CodePage::Windows1252},
    {"Polacco", "POL.ini", CodePage::Windows1250},    {"Portoghese", "POR.ini", CodePage::Windows1252},
    {"Ungherese", "HUN.ini", CodePage::Windows1250},  {"Tedesco", "GER.ini", CodePage::Windows1252},
};

// Null means the section is not a language, which callers take as the settings file or
// Windows-1252. The comparison is case-sensitive, so "italiano" is not found.
const LanguageFile* languageOf(const QString& section)
{
    for (const auto& l : kLanguageFiles)
        if (section == QLatin1String(l.section)) return &l;
    return nullptr;
}

bool isFile(const QString& path)
{
    const QFileInfo fi(path);
    return fi.exists() && fi.isFile();
}
}  // namespace

ApplicationINI::ApplicationINI(Dialogs& dialogs, QString programFolder)
    : dialogs_(dialogs), programFolder_(std::move(programFolder))
{
}

const QStringList& ApplicationINI::languageSections()
{
    static const QStringList names = [] {
        QStringList n;
        for (const auto& l : kLanguageFiles) n << QString::fromLatin1(l.section);
        return n;
    }();
    return names;
}

bool ApplicationINI::setIniFileName(const QString& name)
{
    fileName_ = name;
    if (CercaFileIni(name)) {
        if (!refused(pathName_)) return true;
        // Forgetting the path makes later writes return false at once instead of going to the
        // refused file.
        pathName_.clear();
        return false;
    }
    // The supplied text may be empty, as when the message table is not loaded yet; the English
    // sentence then stands in.
    QString text = notFoundText_ ? notFoundText_() : QString();
    if (text.isEmpty())
        text = QStringLiteral("Settings file not found: %1").arg(QDir::toNativeSeparators(name));
    dialogs_.MsgBox(text, vbCritical | vbOKOnly);
    return false;
}

// Tries the name as given first, then one folder: INITPATH when it is set, otherwise the program
// folder. With INITPATH set the program folder is not searched. A failed search also clears a path
// found earlier.
bool ApplicationINI::CercaFileIni(const QString& name)
{
    if (isFile(name)) {
        pathName_ = name;
        return true;
    }
    QString folder = qEnvironmentVariable("INITPATH").trimmed();
    if (folder.isEmpty()) folder = programFolder_;
    if (!folder.endsWith('/') && !folder.endsWith('\\')) folder += '/';
    const QString path = folder + name.trimmed();
    if (isFile(path)) {
        pathName_ = path;
        return true;
    }
    pathName_.clear();
    return false;
}

QString ApplicationINI::languageFilePath(const QString& iniPath, const QString& section)
{
    const LanguageFile* l = languageOf(section);
    if (!l) return {};
    // Cut at the first "." of the file name (not of the whole path, so that folders
    // such as ~/.local or velmaro-2.22 keep their names); no "." appends the suffix.
    const qsizetype nameStart = std::max(iniPath.lastIndexOf('/'), iniPath.lastIndexOf('\\')) + 1;
    // For "/home/u/.local/velmaro.ini" and "Polacco" the search starts at the "v", so the result
    // is "/home/u/.local/velmaroPOL.ini". A name with two dots loses everything from the first:
    // "a.b.ini" becomes "aPOL.ini".
    qsizetype dot = iniPath.indexOf('.', nameStart);
    if (dot < 0) dot = iniPath.size();
    return iniPath.left(dot) + QLatin1String(l->suffix);
}

CodePage ApplicationINI::codePageForSection(const QString& section)
{
    const LanguageFile* l = languageOf(section);
    return l ? l->codePage : CodePage::Windows1252;
}

QString ApplicationINI::fileForSection(const QString& section) const
{
    const QString lang = languageFilePath(pathName_, section);
    return lang.isEmpty() ? pathName_ : lang;
}

// An empty value counts as missing: both bring up the box and return an empty string. The same
// happens when no file is known for the section.
QString ApplicationINI::IniRead(const QString& section, const QString& key) const
{
    const QString path = fileForSection(section);
    QString v;
    if (!path.isEmpty()) v = PrivateProfile::GetString(path, section, key, {}, kReadBuffer, codePageForSection(section));
    if (!v.isEmpty()) return v;
    // For a refused file the missing-key box is left out, because refused() tells the real cause,
    // once per file.
    if (!path.isEmpty() && refused(path)) return {};
    dialogs_.MsgBox(QStringLiteral("Value for ") + key + QStringLiteral(" not found"),
                    vbCritical | vbOKOnly, QStringLiteral("Error"));
    return {};
}

// Unlike IniRead, a missing key brings up no box here; the caller's default covers it, as it does
// an unknown or refused file.
int ApplicationINI::IniReadInt(const QString& section, const QString& key, int def) const
{
    const QString path = fileForSection(section);
    if (path.isEmpty() || refused(path)) return def;
    return PrivateProfile::GetInt(path, section, key, def, codePageForSection(section));
}

bool ApplicationINI::IniWrite(const QString& section, const QString& key, const QString& value) const
{
    if (pathName_.isEmpty()) return false;  // no settings file located: nothing to write into
    // The section does not choose the file here: even a language's name is written to the settings
    // file. IniWriteWhereRead is the one that follows the section.
    return put(pathName_, section, key, value, CodePage::Windows1252);
}

bool ApplicationINI::IniWriteWhereRead(const QString& section, const QString& key, const QString& value) const
{
    // Tests pathName_ and not the chosen file, because a language section yields a non-empty name,
    // such as "POL.ini", even with no settings file located.
    if (pathName_.isEmpty()) return false;  // no settings file located: nothing to write into
    return put(fileForSection(section), section, key, value, codePageForSection(section));
}

bool ApplicationINI::put(const QString& path, const QString& section, const QString& key, const QString& value,
                         CodePage cp) const
{
    if (PrivateProfile::PutString(path, section, key, value, cp)) return true;
    // The order matters: refused() shows its own box and records the file, so the general write
    // error is not added to it. After the first box for a file, further failures show only in the
    // return value.
    if (refused(path) || !tellOnce(path)) return false;
    QString text = writeFailedText_ ? writeFailedText_() : QString();
    if (text.isEmpty()) text = QStringLiteral("Error writing the file.");
    dialogs_.MsgBox(text + QLatin1Char('\n') + QDir::toNativeSeparators(path), vbOKOnly | vbExclamation,
                    writeFailedTitle_ ? writeFailedTitle_() : QString());
    return false;
}

bool ApplicationINI::tellOnce(const QString& path) const
{
    // The absolute path makes a relative and a full spelling of the same file count as one.
    const QString file = QFileInfo(path).absoluteFilePath();
    if (told_.contains(file)) return false;
    told_.insert(file);
    return true;
}

QString ApplicationINI::utf16RefusedText(const QString& path)
{
    // Not from the language texts: the file that cannot be read may be the one that holds them.
    return QStringLiteral("This file is saved as UTF-16 (Unicode) and cannot be read: save it again as ANSI.\n"
                          "Questo file \u00E8 salvato in UTF-16 (Unicode) e non pu\u00F2 essere letto: "
                          "salvarlo di nuovo come ANSI.\n") +
           QDir::toNativeSeparators(path);
}

// Returns true at every call for a UTF-16 file, while the box appears only the first time.
bool ApplicationINI::refused(const QString& path) const
{
    if (!PrivateProfile::IsUtf16(path)) return false;
    if (tellOnce(path)) dialogs_.MsgBox(utf16RefusedText(path), vbCritical | vbOKOnly);
    return true;
}

QString ApplicationINI::ConvertiAcapo(QString text)
{
    // Each "@" stands for a line break in the stored text, so "uno@due" comes out as two lines and
    // a literal "@" cannot be shown.
    text.replace(QChar('@'), QChar('\r'));
    return text;
}

QString ApplicationINI::Messaggio(const QString& key, const QString& section)
{
    if (pathName_.isEmpty()) pathName_ = IniRead(QStringLiteral("File"), QStringLiteral("Messaggi"));
    if (section.isEmpty())
        return QStringLiteral("Tipo ") + section + QStringLiteral(" non e' definito.");
    const QString text = IniRead(section, key);
    if (!text.isEmpty()) return ConvertiAcapo(text);
    // With the settings file present, a missing text is replaced by its key, so the caller still
    // has something to display; IniRead has already reported the gap.
    if (isFile(pathName_)) return key;
    return QStringLiteral("Il file ") + pathName_ + QStringLiteral("  non e' definito.");
}

}  // namespace velmaro
