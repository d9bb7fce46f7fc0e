/*
 * Reads and writes keys of INI files, opening the file anew on each call and caching nothing, so a
 * written setting is seen by the next read. The lookups share one line scanner and differ in the
 * file, the section and whether a missing key is reported in a box. Writing loads the whole file,
 * changes or adds one line and writes everything back.
 */
#include "main_window/WindowTexts.h"

#include "core/AppContext.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

// Stand-in reader of the settings and language files, until the settings-file class
// and the message table are in place.
namespace velmaro {

namespace {
// Returns the first match, ignoring case in section and key names. A file that cannot be opened
// gives the same result as a missing key: empty text with found false.
QString readKey(const QString& path, const QString& section, const QString& key, bool& found)
{
    found = false;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QString current;
    while (!f.atEnd()) {
        const QString line = QString::fromLatin1(f.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            current = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        // Lines without "=" are skipped, and so are keys outside the wanted section.
        if (eq < 0 || current.compare(section, Qt::CaseInsensitive) != 0) continue;
        if (line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) != 0) continue;
        QString v = line.mid(eq + 1).trimmed();
        // One pair of enclosing quotes is dropped: "a b" in quotes gives a b. The size check keeps
        // a lone quote from counting as both ends.
        if (v.size() >= 2 && v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"'))) v = v.mid(1, v.size() - 2);
        // A key with an empty value, quoted or not, counts as not found, though the search ends
        // there.
        found = !v.isEmpty();
        return v;
    }
    return {};
}
}  // namespace

QString WindowTexts::caption(const QString& key) const
{
    bool found = false;
    const QString v = readKey(ctx_.paths.resolve(QStringLiteral("\\VELMAROITA.ini")), QStringLiteral("Italiano"), key, found);
    if (!found) ctx_.dialogs.MsgBox(QStringLiteral("Value for ") + key + QStringLiteral(" not found"), vbOKOnly, QStringLiteral("Error"));
    return v;
}

QString WindowTexts::setting(const QString& section, const QString& key) const
{
    bool found = false;
    const QString v = readKey(ctx_.paths.resolve(QStringLiteral("\\VELMARO.INI")), section, key, found);
    if (!found) ctx_.dialogs.MsgBox(QStringLiteral("Value for ") + key + QStringLiteral(" not found"), vbOKOnly, QStringLiteral("Error"));
    return v;
}

void WindowTexts::writeSetting(const QString& section, const QString& key, const QString& value) const
{
    const QString path = ctx_.paths.resolve(QStringLiteral("\\VELMARO.INI"));
    QFile f(path);
    QStringList lines;
    if (f.open(QIODevice::ReadOnly)) {
        lines = QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'));
        f.close();
    }
    QString current;
    // Holds -1 while no line of the section has been seen, then the index after its latest line,
    // and -2 once the key has been replaced.
    int sectionEnd = -1;
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            current = line.mid(1, line.size() - 2);
            continue;
        }
        if (current.compare(section, Qt::CaseInsensitive) != 0) continue;
        // With the lines [A], x=1, [B], y=2, adding z to A leaves 2 here, so the new line goes in
        // just before [B].
        sectionEnd = i + 1;
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0 && line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0) {
            lines[i] = key + QLatin1Char('=') + value;
            sectionEnd = -2;
            break;
        }
    }
    if (sectionEnd == -1) lines << QLatin1Char('[') + section + QLatin1Char(']') << key + QLatin1Char('=') + value;
    else if (sectionEnd >= 0) lines.insert(sectionEnd, key + QLatin1Char('=') + value);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(lines.join(QLatin1Char('\n')).toLatin1());
}

QString WindowTexts::message(const QString& iniKey) const
{
    bool found = false;
    // found is ignored: a missing text comes back empty and no box is shown, unlike in caption().
    return readKey(ctx_.paths.resolve(QStringLiteral("\\VELMAROITA.ini")), QStringLiteral("Italiano"), iniKey, found);
}

}  // namespace velmaro
