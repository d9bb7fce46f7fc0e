/*
 * Turns a password into a salted hash written as text, and checks typed passwords against such a
 * field. The text form is read in one place, parse, so the tests for sound, damaged and clear-text
 * fields agree. Checking repeats the derivation with the salt and iterations stored in the field,
 * then compares the bytes.
 */
#include "core/PasswordHash.h"

#include "platform/AnsiText.h"

#include <QByteArray>
#include <QStringList>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace velmaro::PasswordHash {

namespace {

const QString kPrefix = QStringLiteral("$pbkdf2-sha256$");
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;

constexpr auto kB64 = QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals;

QByteArray derive(const QByteArray& password, const QByteArray& salt, int iterations)
{
    QByteArray out(kHashBytes, '\0');
    const int ok = PKCS5_PBKDF2_HMAC(password.constData(), static_cast<int>(password.size()),
                                     reinterpret_cast<const unsigned char*>(salt.constData()),
                                     static_cast<int>(salt.size()), iterations, EVP_sha256(),
                                     kHashBytes, reinterpret_cast<unsigned char*>(out.data()));
    // An empty array signals failure; both callers test for it before using the result.
    return ok == 1 ? out : QByteArray();
}

struct Parsed {
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

bool parse(const QString& field, Parsed& p)
{
    if (!field.startsWith(kPrefix)) return false;
    // "600000$salt$hash" gives three parts; base64 has no '$', so neither salt nor hash can be
    // split.
    const QStringList parts = field.mid(kPrefix.size()).split(QLatin1Char('$'));
    if (parts.size() != 3) return false;
    bool ok = false;
    p.iterations = parts[0].toInt(&ok);
    // Checked here, before any derivation, so an excessive count costs no hashing time.
    if (!ok || p.iterations < 1 || p.iterations > kMaxIterations) return false;
    // Without the abort flag the decoder would skip invalid characters and accept a damaged field.
    auto salt = QByteArray::fromBase64Encoding(parts[1].toLatin1(), kB64 | QByteArray::AbortOnBase64DecodingErrors);
    auto hash = QByteArray::fromBase64Encoding(parts[2].toLatin1(), kB64 | QByteArray::AbortOnBase64DecodingErrors);
    // The salt may have any length but zero; the hash must have the 32 bytes that derive produces.
    if (!salt || !hash || salt.decoded.isEmpty() || hash.decoded.size() != kHashBytes) return false;
    p.salt = salt.decoded;
    p.hash = hash.decoded;
    return true;
}

bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    // CRYPTO_memcmp takes one length for both arrays, so unequal sizes must be turned away first.
    if (a.size() != b.size()) return false;
    return CRYPTO_memcmp(a.constData(), b.constData(), static_cast<size_t>(a.size())) == 0;
}

}  // namespace

QString make(const QString& password, CodePage codePage, int iterations)
{
    QByteArray salt(kSaltBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), kSaltBytes) != 1) return {};
    // The bytes hashed depend on the code page, so verify needs the same one for accented letters
    // to match.
    const QByteArray hash = derive(toAnsi(password, codePage), salt, iterations);
    if (hash.isEmpty()) return {};
    return kPrefix + QString::number(iterations) + QLatin1Char('$') +
           QString::fromLatin1(salt.toBase64(kB64)) + QLatin1Char('$') +
           QString::fromLatin1(hash.toBase64(kB64));
}

bool isHashed(const QString& field)
{
    Parsed p;
    return parse(field, p);
}

bool isDamaged(const QString& field)
{
    Parsed p;
    return field.startsWith(kPrefix) && !parse(field, p);
}

bool verify(const QString& field, const QString& typed, CodePage codePage)
{
    Parsed p;
    // A field that fails to parse is compared as clear text only without the prefix; with it,
    // nothing matches.
    if (!parse(field, p))
        return !field.startsWith(kPrefix) && sameBytes(toAnsi(field, codePage), toAnsi(typed, codePage));
    const QByteArray hash = derive(toAnsi(typed, codePage), p.salt, p.iterations);
    return !hash.isEmpty() && sameBytes(hash, p.hash);
}

}  // namespace velmaro::PasswordHash
