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
constexpr LanguageFile kLanguageFiles[] = {
    {"Italiano", "ITA.ini", CodePage::Windows1252},   {"Inglese", "ENG.ini", CodePage::Windows1252},
    {"Francese", "FRE.ini", CodePage::Windows1252},   {"Spagnolo", "SPA.ini", CodePage::Windows1252},
    {"Polacco", "POL.ini", CodePage::Windows1250},    {"Portoghese", "POR.ini", CodePage::Windows1252},
    {"Ungherese", "HUN.ini", CodePage::Windows1250},  {"Tedesco", "GER.ini", CodePage::Windows1252},
};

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
    if (CercaFileIni(name)) return true;
    QString text = notFoundText_ ? notFoundText_() : QString();
    if (text.isEmpty())
        text = QStringLiteral("Settings file not found: %1").arg(QDir::toNativeSeparators(name));
    dialogs_.MsgBox(text, vbCritical | vbOKOnly);
    return false;
}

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

QString ApplicationINI::IniRead(const QString& section, const QString& key) const
{
    const QString path = fileForSection(section);
    QString v;
    if (!path.isEmpty()) v = PrivateProfile::GetString(path, section, key, {}, kReadBuffer, codePageForSection(section));
    if (!v.isEmpty()) return v;
    dialogs_.MsgBox(QStringLiteral("Value for ") + key + QStringLiteral(" not found"),
                    vbCritical | vbOKOnly, QStringLiteral("Error"));
    return {};
}

int ApplicationINI::IniReadInt(const QString& section, const QString& key, int def) const
{
    const QString path = fileForSection(section);
    if (path.isEmpty()) return def;
    return PrivateProfile::GetInt(path, section, key, def, codePageForSection(section));
}

void ApplicationINI::IniWrite(const QString& section, const QString& key, const QString& value) const
{
    if (pathName_.isEmpty()) return;  // no settings file located: nothing to write into
    PrivateProfile::PutString(pathName_, section, key, value);
}

QString ApplicationINI::ConvertiAcapo(QString text)
{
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
    if (isFile(pathName_)) return key;
    return QStringLiteral("Il file ") + pathName_ + QStringLiteral("  non e' definito.");
}

}  // namespace velmaro
