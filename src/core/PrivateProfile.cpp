#include "core/PrivateProfile.h"

#include "core/SettingValue.h"
#include "platform/AnsiText.h"
#include "platform/SafeWrite.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>

#include <limits>
#include <memory>
#include <mutex>

#include <sys/stat.h>

namespace velmaro::PrivateProfile {

namespace {

// One line of the file; `eol` keeps its line break as it was (CR LF, LF, a lone CR, or
// nothing for a last line without one).
struct Line {
    QByteArray text;
    QByteArray eol;
};

std::vector<Line> splitLines(const QByteArray& all)
{
    std::vector<Line> lines;
    const qsizetype n = all.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char c = all[i];
        if (c != '\r' && c != '\n') continue;
        const qsizetype breakLength = (c == '\r' && i + 1 < n && all[i + 1] == '\n') ? 2 : 1;
        lines.push_back({all.mid(start, i - start), all.mid(i, breakLength)});
        i += breakLength - 1;
        start = i + 1;
    }
    if (start < n) lines.push_back({all.mid(start), {}});
    return lines;
}

constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";

// How a file's bytes are text. Our files are ANSI, but a modern editor may save one as
// UTF-8 with a byte-order mark: the mark is no part of the first line, and the text after
// it is UTF-8 when it reads as such (a mark put before ANSI bytes leaves them ANSI).
struct TextForm {
    CodePage cp = CodePage::Windows1252;
    bool bom = false;   // the file starts with the UTF-8 mark, kept when it is written
    bool utf8 = false;  // its text is UTF-8

    QString decode(QByteArrayView bytes) const { return utf8 ? QString::fromUtf8(bytes) : fromAnsi(bytes, cp); }
    QByteArray encode(QStringView text) const { return utf8 ? text.toUtf8() : toAnsi(text, cp); }
    QByteArray body(const QByteArray& all) const { return bom ? all.mid(3) : all; }
};

bool readsAsUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)QString(decoder.decode(bytes));
    return !decoder.hasError();
}

TextForm textFormOf(const QByteArray& all, CodePage cp)
{
    TextForm f;
    f.cp = cp;
    f.bom = all.startsWith(kUtf8Bom);
    f.utf8 = f.bom && readsAsUtf8(QByteArrayView(all).sliced(3));
    return f;
}

// A file saved as UTF-16 (what editors call "Unicode"): its byte-order mark, or, without
// one, a zero byte among the first two (an ANSI file holds no zero byte).
bool isUtf16(const QByteArray& all)
{
    if (all.startsWith("\xFF\xFE") || all.startsWith("\xFE\xFF")) return true;
    return all.size() >= 2 && (all[0] == '\0' || all[1] == '\0');
}

// The section name of a "[name]" line, or nullopt for any other line.
std::optional<QString> sectionOf(const QByteArray& line, const TextForm& form)
{
    const QByteArray t = line.trimmed();
    if (t.size() < 2 || t.front() != '[') return std::nullopt;
    const qsizetype close = t.indexOf(']');
    if (close < 0) return std::nullopt;
    return form.decode(t.mid(1, close - 1)).trimmed();
}

// The key and raw value of a "key=value" line, or nullopt.
std::optional<std::pair<QString, QString>> entryOf(const QByteArray& line, const TextForm& form)
{
    const qsizetype eq = line.indexOf('=');
    if (eq <= 0) return std::nullopt;
    const QString key = form.decode(line.left(eq)).trimmed();
    if (key.isEmpty() || key.startsWith(';')) return std::nullopt;
    return std::make_pair(key, form.decode(line.mid(eq + 1)));
}

QString cleanValue(QString v)
{
    v = v.trimmed();
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    return v;
}

bool same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Names compare without regard to letter case: the index holds them folded.
QString folded(const QString& name) { return name.toCaseFolded(); }

// A file parsed once in one code page: its sections in file order and, per section
// name, the keys in file order with the value of each key's first line. A section that
// appears twice adds its keys to the first.
struct Parsed {
    struct Section {
        QStringList keys;                 // as first spelled, in file order
        QHash<QString, QString> values;   // folded key -> raw value of its first line
    };
    QStringList sectionNames;             // every "[name]" line, in file order
    QHash<QString, Section> sections;     // folded section name -> its keys

    Parsed(const QByteArray& bytes, CodePage cp)
    {
        if (isUtf16(bytes)) return;  // refused: it reads as empty
        const TextForm form = textFormOf(bytes, cp);
        Section* current = nullptr;
        for (const Line& l : splitLines(form.body(bytes))) {
            if (auto s = sectionOf(l.text, form)) {
                sectionNames << *s;
                current = &sections[folded(*s)];
                continue;
            }
            if (!current) continue;
            auto e = entryOf(l.text, form);
            if (!e) continue;
            const QString key = folded(e->first);
            if (current->values.contains(key)) continue;
            current->values.insert(key, e->second);
            current->keys << e->first;
        }
    }
    Parsed() = default;

    const Section* section(const QString& name) const
    {
        const auto it = sections.constFind(folded(name));
        return it == sections.cend() ? nullptr : &*it;
    }
};

// What identifies the state of a file on disk.
struct Stamp {
    qint64 size = -1;
    qint64 mtimeNs = 0;
    quint64 inode = 0;
    bool operator==(const Stamp&) const = default;
};

std::optional<Stamp> stampOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    Stamp s;
    s.size = static_cast<qint64>(st.st_size);
    s.mtimeNs = static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    s.inode = static_cast<quint64>(st.st_ino);
    return s;
}

qint64 nowNs() { return QDateTime::currentMSecsSinceEpoch() * 1000000LL; }

// A file's modification time moves in steps as coarse as the file system's (up to two
// seconds on some): a file changed again within that step may keep its time and size.
// While its time is that recent, the cached bytes are compared with the file's.
constexpr qint64 kTimeStepNs = 2500LL * 1000000LL;

// Files by path: their bytes and their parse in each code page asked for, reused until
// the program writes the file or its size, time or identity on disk changes.
class Cache {
public:
    std::shared_ptr<const Parsed> get(const QString& path, CodePage cp)
    {
        std::lock_guard lock(mutex_);
        Entry* e = current(path);
        return e ? parsedIn(*e, cp) : empty();
    }

    // Whether the file as it stands is UTF-16, without parsing it.
    bool utf16(const QString& path)
    {
        std::lock_guard lock(mutex_);
        const Entry* e = current(path);
        return e && isUtf16(e->bytes);
    }

    void forget(const QString& path)
    {
        std::lock_guard lock(mutex_);
        entries_.remove(path);
    }

private:
    struct Entry {
        Stamp stamp;
        qint64 checkedNs = 0;  // when the bytes were last seen to be the file's
        QByteArray bytes;
        QHash<int, std::shared_ptr<const Parsed>> parsed;  // by code-page number: the bytes decoded in it
    };

    static std::shared_ptr<const Parsed> parsedIn(Entry& e, CodePage cp)
    {
        auto& p = e.parsed[static_cast<int>(cp)];
        if (!p) p = std::make_shared<const Parsed>(e.bytes, cp);
        return p;
    }

    // The entry of the file as it stands on disk, read again when it changed; nullptr for a
    // file that is missing or cannot be read.
    Entry* current(const QString& path)
    {
        const auto stamp = stampOf(path);
        if (!stamp) {
            entries_.remove(path);
            return nullptr;
        }
        auto it = entries_.find(path);
        if (it != entries_.end() && it->stamp == *stamp) {
            if (stamp->mtimeNs + kTimeStepNs < it->checkedNs) return &*it;
            // Changed so recently that a further change may not show in its stamp.
            const qint64 now = nowNs();
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly)) return nullptr;
            const QByteArray bytes = f.readAll();
            if (bytes == it->bytes) {
                it->checkedNs = now;
                return &*it;
            }
            return store(path, *stamp, bytes, now);
        }
        const qint64 now = nowNs();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return nullptr;
        return store(path, *stamp, f.readAll(), now);
    }

    Entry* store(const QString& path, const Stamp& stamp, const QByteArray& bytes, qint64 now)
    {
        // A file still being changed is stored with the stamp it had before it was read;
        // the next read then sees the newer stamp and parses it again.
        return &*entries_.insert(path, Entry{stamp, now, bytes, {}});
    }

    static std::shared_ptr<const Parsed> empty()
    {
        static const auto none = std::make_shared<const Parsed>();
        return none;
    }

    std::mutex mutex_;
    QHash<QString, Entry> entries_;
};

Cache& cache()
{
    static Cache c;
    return c;
}

}  // namespace

std::optional<QString> Find(const QString& path, const QString& section, const QString& key, CodePage cp)
{
    const auto parsed = cache().get(path, cp);
    const Parsed::Section* s = parsed->section(section);
    if (!s) return std::nullopt;
    const auto it = s->values.constFind(folded(key));
    if (it == s->values.cend()) return std::nullopt;
    return cleanValue(*it);
}

QString GetString(const QString& path, const QString& section, const QString& key,
                  const QString& def, int maxChars, CodePage cp)
{
    QString v = Find(path, section, key, cp).value_or(def);
    if (maxChars > 0 && v.size() > maxChars - 1) v.truncate(maxChars - 1);
    return v;
}

int GetInt(const QString& path, const QString& section, const QString& key, int def, CodePage cp)
{
    const auto v = Find(path, section, key, cp);
    if (!v) return def;
    // The whole-number read of the platform: optional sign, then the leading digits.
    const QString t = v->trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) negative = t[i++] == '-';
    const long long limit = negative ? -static_cast<long long>(std::numeric_limits<int>::min())
                                     : std::numeric_limits<int>::max();
    long long n = 0;
    while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128) {
        n = n * 10 + (t[i++].unicode() - '0');
        if (n > limit) throw SettingError(section, key, *v, path);
    }
    return static_cast<int>(negative ? -n : n);
}

bool PutString(const QString& path, const QString& section, const QString& key,
               const QString& value, CodePage cp)
{
    QByteArray before;
    {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly)) {
            before = f.readAll();
            if (f.error() != QFileDevice::NoError) return false;
        } else if (f.exists()) {
            return false;  // a file we cannot read is not replaced by one key
        }
    }
    if (isUtf16(before)) return false;  // written as ANSI it would be broken
    const TextForm form = textFormOf(before, cp);
    std::vector<Line> lines = splitLines(form.body(before));
    // The line break the file already uses, for the lines we add.
    QByteArray eol = "\r\n";
    for (const Line& l : lines)
        if (!l.eol.isEmpty()) {
            eol = l.eol;
            break;
        }
    const QByteArray entry = form.encode(key) + '=' + form.encode(value);

    qsizetype sectionStart = -1;  // index of the section's header line
    qsizetype lastEntry = -1;     // last non-blank line of the section
    bool done = false;
    for (qsizetype i = 0; i < static_cast<qsizetype>(lines.size()) && !done; ++i) {
        if (auto s = sectionOf(lines[i].text, form)) {
            if (sectionStart >= 0) break;  // end of our section
            if (same(*s, section)) {
                sectionStart = i;
                lastEntry = i;
            }
            continue;
        }
        if (sectionStart < 0) continue;
        if (!lines[i].text.trimmed().isEmpty()) lastEntry = i;
        if (auto e = entryOf(lines[i].text, form); e && same(e->first, key)) {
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
            lines.push_back({'[' + form.encode(section) + ']', eol});
            lines.push_back({entry, eol});
        }
    }
    QByteArray out = form.bom ? QByteArray(kUtf8Bom) : QByteArray();
    for (const Line& l : lines) out += l.text + l.eol;
    cache().forget(path);
    const bool written = replaceFile(path, out);
    cache().forget(path);
    return written;
}

QStringList Keys(const QString& path, const QString& section, CodePage cp)
{
    const auto parsed = cache().get(path, cp);
    const Parsed::Section* s = parsed->section(section);
    return s ? s->keys : QStringList();
}

QStringList Sections(const QString& path, CodePage cp) { return cache().get(path, cp)->sectionNames; }

bool IsUtf16(const QString& path) { return cache().utf16(path); }

}  // namespace velmaro::PrivateProfile
