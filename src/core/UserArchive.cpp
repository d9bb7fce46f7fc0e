#include "core/UserArchive.h"

#include "core/AppContext.h"
#include "platform/AnsiText.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>

namespace velmaro::UserArchive {

namespace {

constexpr int kMaxField = 0xFFFF;

// Reads from a byte array that goes on with zero bytes past its end.
class PaddedReader {
public:
    explicit PaddedReader(const QByteArray& b) : bytes_(b) {}

    std::uint8_t byte()
    {
        const std::uint8_t v = pos_ < bytes_.size() ? static_cast<std::uint8_t>(bytes_[pos_]) : 0;
        ++pos_;
        return v;
    }
    std::uint16_t word()
    {
        const std::uint16_t lo = byte();
        const std::uint16_t hi = byte();
        return static_cast<std::uint16_t>(lo | (hi << 8));
    }
    QString text()
    {
        const qsizetype n = word();
        QByteArray out;
        if (pos_ < bytes_.size()) out = bytes_.mid(pos_, n);
        out.append(n - out.size(), '\0');
        pos_ += n;
        return fromAnsi(out);
    }

private:
    const QByteArray& bytes_;
    qsizetype pos_ = 0;
};

void putWord(QByteArray& out, std::uint16_t v)
{
    out.append(static_cast<char>(v & 0xFF));
    out.append(static_cast<char>(v >> 8));
}

void putText(QByteArray& out, const QString& text)
{
    const QByteArray b = toAnsi(text).left(kMaxField);
    putWord(out, static_cast<std::uint16_t>(b.size()));
    out.append(b);
}

}  // namespace

QString path(const AppContext& ctx) { return ctx.paths.resolve(QStringLiteral("\\TS001P.SPV")); }

ElencoUtenti parse(const QByteArray& bytes)
{
    ElencoUtenti users;
    PaddedReader r(bytes);
    for (auto& u : users) {
        u.name = r.text();
        u.password = r.text();
        u.level = static_cast<std::int16_t>(r.word());
    }
    return users;
}

QByteArray serialize(const ElencoUtenti& users)
{
    QByteArray out;
    for (const auto& u : users) {
        putText(out, u.name);
        putText(out, u.password);
        putWord(out, static_cast<std::uint16_t>(u.level));
    }
    return out;
}

ReadResult read(const QString& path, ElencoUtenti& users)
{
    if (!QFile::exists(path)) return ReadResult::Missing;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return ReadResult::Unreadable;
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) return ReadResult::Unreadable;
    users = parse(bytes);
    return ReadResult::Ok;
}

bool write(const QString& path, const ElencoUtenti& users)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    const QByteArray bytes = serialize(users);
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

bool isAdministratorName(const QString& name)
{
    return name.toUpper() == QLatin1String("ADMINISTRATOR");
}

bool isAdvancedName(const QString& name) { return name.toUpper() == QLatin1String("ADVANCED"); }

int findAdministrator(const ElencoUtenti& users)
{
    for (int i = 0; i < kNumUtenti; ++i)
        if (isAdministratorName(users[i].name)) return i;
    return -1;
}

int findName(const ElencoUtenti& users, const QString& name)
{
    for (int i = 0; i < kNumUtenti; ++i)
        if (users[i].name == name) return i;
    return -1;
}

QStringList loginList(const ElencoUtenti& users)
{
    QStringList names;
    for (const auto& u : users) {
        if (u.name.isEmpty()) break;
        names << u.name;
    }
    return names;
}

QStringList usedNames(const ElencoUtenti& users)
{
    QStringList names;
    for (const auto& u : users)
        if (!u.name.isEmpty()) names << u.name;
    return names;
}

QString asStored(const QString& typed) { return fromAnsi(toAnsi(typed)); }

}  // namespace velmaro::UserArchive
