#include "core/UserArchiveFuzz.h"

#include "core/PasswordHash.h"
#include "core/UserArchive.h"

#include <QByteArray>
#include <QStringList>

namespace velmaro {

namespace {

// The archive's records walked from the bytes anew, by the format's own rule: a 16-bit
// length and that many bytes, twice, then the level; zeros past the end of the file.
struct RawRecord {
    int nameLength = 0, passwordLength = 0;
    QByteArray name, password;
};

std::vector<RawRecord> walk(const QByteArray& bytes)
{
    qsizetype pos = 0;
    const auto byte = [&](qsizetype at) { return at < bytes.size() ? static_cast<std::uint8_t>(bytes[at]) : 0; };
    const auto field = [&](int& length, QByteArray& text) {
        length = byte(pos) | byte(pos + 1) << 8;
        pos += 2;
        for (int i = 0; i < length; ++i) text += static_cast<char>(byte(pos + i));
        pos += length;
    };
    std::vector<RawRecord> out(301);
    for (auto& r : out) {
        field(r.nameLength, r.name);
        field(r.passwordLength, r.password);
        pos += 2;
    }
    return out;
}

// A name byte that is no character: C0, DEL, and the five bytes the code page leaves out.
bool controlByte(std::uint8_t b, CodePage codePage)
{
    if (b < 0x20 || b == 0x7F) return true;
    if (codePage == CodePage::Windows1250) return b == 0x81 || b == 0x83 || b == 0x88 || b == 0x90 || b == 0x98;
    return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
}

// Whether a password field is a hash that is no sound one, told from its text alone:
// "$pbkdf2-sha256$", an iteration count of 1 to 1,800,000, a salt and a 32-byte hash
// in unpadded base64.
bool damagedHash(const QByteArray& field)
{
    const QByteArray prefix = "$pbkdf2-sha256$";
    if (!field.startsWith(prefix)) return false;
    const QList<QByteArray> parts = field.mid(prefix.size()).split('$');
    if (parts.size() != 3) return true;
    bool ok = false;
    const qlonglong iterations = parts[0].toLongLong(&ok);
    if (!ok || iterations < 1 || iterations > 1800000) return true;
    const auto decode = [](const QByteArray& text) {
        return QByteArray::fromBase64Encoding(text, QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals |
                                                        QByteArray::AbortOnBase64DecodingErrors);
    };
    const auto salt = decode(parts[1]);
    const auto hash = decode(parts[2]);
    return !salt || !hash || salt.decoded.isEmpty() || hash.decoded.size() != 32;
}

std::string readIn(const QByteArray& bytes, CodePage codePage)
{
    int damaged = -2;
    const ElencoUtenti users = UserArchive::parse(bytes, codePage, &damaged);
    if (damaged < -1 || damaged >= kNumUtenti) return "no verdict on the archive";

    int expected = -1;
    const auto raw = walk(bytes);
    for (int i = 0; i < kNumUtenti && expected < 0; ++i) {
        const RawRecord& r = raw[static_cast<std::size_t>(i)];
        bool bad = r.nameLength > 255 || r.passwordLength > 255 || damagedHash(r.password);
        for (const char b : r.name) bad = bad || controlByte(static_cast<std::uint8_t>(b), codePage);
        if (bad) expected = i;
    }
    if (damaged != expected)
        return "first damaged record " + std::to_string(damaged) + ", by the format's rule " + std::to_string(expected);
    if (damaged >= 0) {
        // A damaged hash never logs anybody in, not even with its own text.
        const QString field = users[static_cast<std::size_t>(damaged)].password;
        if (PasswordHash::isDamaged(field) && PasswordHash::verify(field, field, codePage)) return "a damaged hash matched";
        return {};
    }
    // A sound archive is written back as the same records.
    int again = -2;
    if (UserArchive::parse(UserArchive::serialize(users, codePage), codePage, &again) != users || again != -1)
        return "a sound archive does not survive being written";
    return {};
}

}  // namespace

std::string fuzzUserArchive(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const CodePage codePage : {CodePage::Windows1252, CodePage::Windows1250})
        if (std::string problem = readIn(bytes, codePage); !problem.empty())
            return "Windows-" + std::to_string(static_cast<int>(codePage)) + ": " + problem;
    return {};
}

}  // namespace velmaro
