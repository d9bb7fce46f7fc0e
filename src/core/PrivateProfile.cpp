#include "core/PrivateProfile.h"

#include "platform/AnsiText.h"

#include <QFile>
#include <QSaveFile>

namespace velmaro::PrivateProfile {

namespace {

// One line of the file, split on its first line break; `eol` keeps the break as it was.
struct Line {
    QByteArray text;
    QByteArray eol;
};

std::vector<Line> readLines(const QString& path, bool* exists = nullptr)
{
    std::vector<Line> lines;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (exists) *exists = false;
        return lines;
    }
    if (exists) *exists = true;
    const QByteArray all = f.readAll();
    qsizetype start = 0;
    while (start < all.size()) {
        qsizetype nl = all.indexOf('\n', start);
        if (nl < 0) {
            lines.push_back({all.mid(start), {}});
            break;
        }
        qsizetype end = nl;
        if (end > start && all[end - 1] == '\r') --end;
        lines.push_back({all.mid(start, end - start), all.mid(end, nl + 1 - end)});
        start = nl + 1;
    }
    return lines;
}

// The section name of a "[name]" line, or nullopt for any other line.
std::optional<QString> sectionOf(const QByteArray& line)
{
    const QByteArray t = line.trimmed();
    if (t.size() < 2 || t.front() != '[') return std::nullopt;
    const qsizetype close = t.indexOf(']');
    if (close < 0) return std::nullopt;
    return fromAnsi(t.mid(1, close - 1)).trimmed();
}

// The key and raw value of a "key=value" line, or nullopt.
std::optional<std::pair<QString, QString>> entryOf(const QByteArray& line)
{
    const qsizetype eq = line.indexOf('=');
    if (eq <= 0) return std::nullopt;
    const QString key = fromAnsi(line.left(eq)).trimmed();
    if (key.isEmpty() || key.startsWith(';')) return std::nullopt;
    return std::make_pair(key, fromAnsi(line.mid(eq + 1)));
}

QString cleanValue(QString v)
{
    v = v.trimmed();
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    return v;
}

bool same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

}  // namespace

std::optional<QString> Find(const QString& path, const QString& section, const QString& key)
{
    bool inSection = false;
    for (const Line& l : readLines(path)) {
        if (auto s = sectionOf(l.text)) {
            inSection = same(*s, section);
            continue;
        }
        if (!inSection) continue;
        if (auto e = entryOf(l.text); e && same(e->first, key)) return cleanValue(e->second);
    }
    return std::nullopt;
}

QString GetString(const QString& path, const QString& section, const QString& key,
                  const QString& def, int maxChars)
{
    QString v = Find(path, section, key).value_or(def);
    if (maxChars > 0 && v.size() > maxChars - 1) v.truncate(maxChars - 1);
    return v;
}

int GetInt(const QString& path, const QString& section, const QString& key, int def)
{
    const auto v = Find(path, section, key);
    if (!v) return def;
    // The whole-number read of the platform: optional sign, then the leading digits.
    const QString t = v->trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) negative = t[i++] == '-';
    long long n = 0;
    while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128) {
        n = n * 10 + (t[i++].unicode() - '0');
        if (n > (1LL << 40)) break;
    }
    if (negative) n = -n;
    return static_cast<int>(static_cast<std::uint32_t>(n));
}

bool PutString(const QString& path, const QString& section, const QString& key,
               const QString& value)
{
    bool exists = false;
    std::vector<Line> lines = readLines(path, &exists);
    // The line break the file already uses, for the lines we add.
    QByteArray eol = "\r\n";
    for (const Line& l : lines)
        if (!l.eol.isEmpty()) {
            eol = l.eol;
            break;
        }
    const QByteArray entry = toAnsi(key) + '=' + toAnsi(value);

    qsizetype sectionStart = -1;  // index of the section's header line
    qsizetype lastEntry = -1;     // last non-blank line of the section
    bool done = false;
    for (qsizetype i = 0; i < static_cast<qsizetype>(lines.size()) && !done; ++i) {
        if (auto s = sectionOf(lines[i].text)) {
            if (sectionStart >= 0) break;  // end of our section
            if (same(*s, section)) {
                sectionStart = i;
                lastEntry = i;
            }
            continue;
        }
        if (sectionStart < 0) continue;
        if (!lines[i].text.trimmed().isEmpty()) lastEntry = i;
        if (auto e = entryOf(lines[i].text); e && same(e->first, key)) {
            lines[i].text = entry;
            done = true;
        }
    }
    if (!done) {
        if (sectionStart >= 0) {
            Line& after = lines[lastEntry];
            if (after.eol.isEmpty()) after.eol = eol;
            lines.insert(lines.begin() + lastEntry + 1, Line{entry, eol});
        } else {
            if (!lines.empty() && lines.back().eol.isEmpty()) lines.back().eol = eol;
            lines.push_back({'[' + toAnsi(section) + ']', eol});
            lines.push_back({entry, eol});
        }
    }
    QByteArray out;
    for (const Line& l : lines) out += l.text + l.eol;
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(out);
    return f.commit();
}

QStringList Keys(const QString& path, const QString& section)
{
    QStringList keys;
    bool inSection = false;
    for (const Line& l : readLines(path)) {
        if (auto s = sectionOf(l.text)) {
            inSection = same(*s, section);
            continue;
        }
        if (!inSection) continue;
        if (auto e = entryOf(l.text)) {
            if (!keys.contains(e->first, Qt::CaseInsensitive)) keys << e->first;
        }
    }
    return keys;
}

QStringList Sections(const QString& path)
{
    QStringList out;
    for (const Line& l : readLines(path))
        if (auto s = sectionOf(l.text)) out << *s;
    return out;
}

}  // namespace velmaro::PrivateProfile
