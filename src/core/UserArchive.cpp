/*
 * Converts the user archive between its packed bytes and an array of 301 records, and answers
 * questions about the names in that array. Reading goes from read through parse, which pulls each
 * field in file order from a PaddedReader; writing goes through serialize and replaces the whole
 * file. Nothing is kept between calls: the caller owns the array and passes the same code page
 * both ways, or the text would change.
 */
#include "core/UserArchive.h"

#include "core/AppContext.h"
#include "core/PasswordHash.h"
#include "platform/AnsiText.h"
#include "platform/ReadAtMost.h"
#include "platform/SafeWrite.h"

#include <QByteArray>
#include <QFile>

namespace velmaro::UserArchive {

namespace {

constexpr int kMaxField = 0xFFFF;

// Reads from a byte array that goes on with zero bytes past its end.
class PaddedReader {
public:
    // Only a reference to the bytes is kept, so the array must outlive the reader.
    PaddedReader(const QByteArray& b, CodePage codePage) : bytes_(b), codePage_(codePage) {}

    std::uint8_t byte()
    {
        const std::uint8_t v = pos_ < bytes_.size() ? static_cast<std::uint8_t>(bytes_[pos_]) : 0;
        // The position moves on even past the end, so later reads keep giving zeros.
        ++pos_;
        return v;
    }
    std::uint16_t word()
    {
        // Two statements fix the order of the reads, low byte first: 0x2C then 0x01 gives 300.
        const std::uint16_t lo = byte();
        const std::uint16_t hi = byte();
        return static_cast<std::uint16_t>(lo | (hi << 8));
    }
    // A length-prefixed field; `tooLong` is set when it passes the field limit.
    QString text(bool& tooLong)
    {
        const qsizetype n = word();
        // An overlong field is only flagged and still consumed whole, so the fields after it stay
        // aligned.
        if (n > kMaxFieldBytes) tooLong = true;
        QByteArray out;
        if (pos_ < bytes_.size()) out = bytes_.mid(pos_, n);
        // Fills up what the file lacks: a length of 10 with 4 bytes left gets 6 zero bytes. In a
        // name these count as control characters, so parse reports that record as damaged.
        out.append(n - out.size(), '\0');
        pos_ += n;
        return fromAnsi(out, codePage_);
    }

private:
    const QByteArray& bytes_;
    CodePage codePage_;
    qsizetype pos_ = 0;
};

// Control characters (C0, DEL and the C1 range the code page's unused bytes map to) have
// no place in a user name.
bool hasControlCharacter(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F)) return true;
    return false;
}

void putWord(QByteArray& out, std::uint16_t v)
{
    out.append(static_cast<char>(v & 0xFF));
    out.append(static_cast<char>(v >> 8));
}

void putText(QByteArray& out, const QString& text, CodePage codePage)
{
    // The cut is made on the converted bytes, so the length always fits the 16-bit word written
    // before them.
    const QByteArray b = toAnsi(text, codePage).left(kMaxField);
    putWord(out, static_cast<std::uint16_t>(b.size()));
    out.append(b);
}

}  // namespace

QString path(const AppContext& ctx) { return ctx.paths.resolve(QStringLiteral("\\TS001P.SPV")); }

ElencoUtenti parse(const QByteArray& bytes, CodePage codePage, int* damaged)
{
    ElencoUtenti users;
    PaddedReader r(bytes, codePage);
    int firstDamaged = -1;
    for (int i = 0; i < kNumUtenti; ++i) {
        auto& u = users[i];
        bool tooLong = false;
        u.name = r.text(tooLong);
        u.password = r.text(tooLong);
        u.level = static_cast<std::int16_t>(r.word());
        // Only the first damaged index is kept, but the loop goes on, so the result has all its
        // records filled.
        if (firstDamaged < 0 && (tooLong || hasControlCharacter(u.name) || PasswordHash::isDamaged(u.password)))
            firstDamaged = i;
    }
    if (damaged) *damaged = firstDamaged;
    return users;
}

QByteArray serialize(const ElencoUtenti& users, CodePage codePage)
{
    QByteArray out;
    for (const auto& u : users) {
        putText(out, u.name, codePage);
        putText(out, u.password, codePage);
        // A negative level survives the round trip: -1 is written as 0xFFFF, and the cast in parse
        // turns it back into -1.
        putWord(out, static_cast<std::uint16_t>(u.level));
    }
    return out;
}

ReadResult read(const QString& path, ElencoUtenti& users, CodePage codePage, int* damaged)
{
    if (!QFile::exists(path)) return ReadResult::Missing;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return ReadResult::Unreadable;
    // 301 records of two full fields each: anything after them is never read.
    constexpr qint64 kLongest = static_cast<qint64>(kNumUtenti) * (6 + 2 * 0xFFFF);
    // The 6 in the limit is two length words and the level word, so at most 301 * 131,076 =
    // 39,453,876 bytes are read.
    const QByteArray bytes = readAtMost(f, kLongest);
    // Checked before parsing, since parse would pad a partly read file with zeros and could take
    // it for a short archive.
    if (f.error() != QFileDevice::NoError) return ReadResult::Unreadable;
    int bad = -1;
    const ElencoUtenti read = parse(bytes, codePage, &bad);
    if (damaged) *damaged = bad;
    if (bad >= 0) return ReadResult::Damaged;
    users = read;
    return ReadResult::Ok;
}

bool write(const QString& path, const ElencoUtenti& users, CodePage codePage)
{
    return replaceFile(path, serialize(users, codePage));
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
        // Stops at the first gap: slots "A", "", "B" list only "A" here, while usedNames gives
        // both.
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

QString asStored(const QString& typed, CodePage codePage) { return fromAnsi(toAnsi(typed, codePage), codePage); }

}  // namespace velmaro::UserArchive
