/*
 * Writes the account key into a fixed-size file locked by a passphrase, and reads it back. seal
 * appends the parts in order, because the box is bound to the header before it and the checksum
 * covers both. readHeader makes the checks that need no passphrase, and open repeats them before
 * it derives a key. Comparing the account through belongsTo is left to the caller.
 */
#include "services/encryption/KeyTransferFile.h"

#include "base/text/Graphemes.h"
#include "base/text/Normalization.h"
#include "services/encryption/KeyTransferError.h"
#include "services/encryption/crypto/AESGCM.h"
#include "services/encryption/crypto/CryptoError.h"
#include "services/encryption/crypto/SHA256.h"
#include "services/encryption/crypto/SecretWipe.h"
#include "services/encryption/crypto/SecureRandom.h"
#include "services/encryption/crypto/SymmetricKey.h"

#include <QtCore/QtEndian>

#include <algorithm>
#include <optional>

namespace quorell::keytransfer {

namespace {

const QByteArray keyFileMagic = QByteArrayLiteral("QUORELL KEY\n");
constexpr char keyFileVersion = 1;
constexpr char scryptDerivation = 1;
constexpr qsizetype saltSize = 16;
constexpr qsizetype digestSize = 32;
constexpr qsizetype boxSize = aesgcm::nonceSize + 32 + aesgcm::tagSize;
// Where each part starts.
constexpr qsizetype versionAt = 12;
// Each offset builds on the one before: derivation 13, cost 14, salt 23, account digest 39,
// fingerprint 71, box 103, checksum 163, and 163 + 32 gives 195. A part that is added or resized
// must also change in seal's append order.
constexpr qsizetype derivationAt = versionAt + 1;
constexpr qsizetype costAt = derivationAt + 1;
constexpr qsizetype saltAt = costAt + 1 + 4 + 4;
constexpr qsizetype accountAt = saltAt + saltSize;
constexpr qsizetype fingerprintAt = accountAt + digestSize;
constexpr qsizetype headerSize = fingerprintAt + digestSize;
constexpr qsizetype checksumAt = headerSize + boxSize;
static_assert(checksumAt + digestSize == fileSize);

[[noreturn]] void refuseKeyFile(KeyTransferError::Kind kind)
{
    throw KeyTransferError(kind);
}

// The passphrase as the box's key is made from it: one form of each letter
// on every device, in UTF-8. The copies on the way are wiped.
QByteArray passphraseBytes(QStringView passphrase)
{
    QString normalized = text::boundedNormalized(passphrase, QString::NormalizationForm_C);
    QByteArray bytes = normalized.toUtf8();
    wipeSecret(normalized);
    return bytes;
}

// seal and open both derive through here, so an accented letter typed as one code point or as a
// letter plus a combining accent leads to the same key.
SymmetricKey boxKey(QStringView passphrase, QByteArrayView salt, const ScryptCost &cost)
{
    const WipedBytes bytes(passphraseBytes(passphrase));
    return scrypt::deriveKey(bytes.bytes(), salt, cost);
}

void appendBigEndian(QByteArray &out, std::uint32_t value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

std::uint32_t bigEndianAt(QByteArrayView file, qsizetype at)
{
    return qFromBigEndian<std::uint32_t>(file.data() + at);
}

} // namespace

bool isAcceptedCost(const ScryptCost &cost)
{
    // The ranges are tested first, so the products below are formed from small numbers. As an
    // example, logN 18 with r 8 is within range but needs 256 MiB, over the 128 MiB limit.
    if (cost.logN < 1 || cost.logN > 24 || cost.r < 1 || cost.r > 64 || cost.p < 1 || cost.p > 16)
        return false;
    return cost.memoryBytes() <= maximumMemoryBytes && cost.work() <= maximumWork;
}

QByteArray seal(const SymmetricKey &key, const QString &uid, QStringView passphrase, const ScryptCost &cost)
{
    // Only sealing enforces the minimum; open tries a shorter passphrase like any other.
    if (text::graphemeCount(passphrase) < minimumPassphraseLength)
        refuseKeyFile(KeyTransferError::Kind::passphraseTooShort);
    QByteArray file = keyFileMagic;
    file.append(keyFileVersion);
    file.append(scryptDerivation);
    file.append(char(cost.logN));
    appendBigEndian(file, cost.r);
    appendBigEndian(file, cost.p);
    const QByteArray salt = secureRandomBytes(saltSize);
    file.append(salt);
    file.append(sha256(uid.toUtf8()));
    {
        const WipedBytes raw(key.rawBytes());
        file.append(sha256(raw.bytes()));
        // At this point file holds exactly the 103 header bytes, and the box is complete before
        // append changes them. open must pass the same bytes as associated data or authentication
        // fails.
        file.append(aesgcm::seal(boxKey(passphrase, salt, cost), raw.bytes(), QByteArrayView(file)));
    }
    file.append(sha256(file));
    return file;
}

Header readHeader(QByteArrayView file)
{
    using Kind = KeyTransferError::Kind;
    // Whatever part of the magic is there must be the magic's.
    const QByteArrayView start = file.first(std::min(file.size(), keyFileMagic.size()));
    // A file cut off inside the magic still matches as a prefix and is reported below as
    // incomplete. An empty file would match too, hence the separate test.
    if (file.isEmpty() || !QByteArrayView(keyFileMagic).startsWith(start))
        refuseKeyFile(Kind::notAKeyFile);
    if (file.size() <= versionAt)
        refuseKeyFile(Kind::incomplete);
    // Judged before size and checksum, because another version may have a different length and
    // layout.
    if (file[versionAt] != keyFileVersion)
        refuseKeyFile(Kind::newerVersion);
    if (file.size() < fileSize)
        refuseKeyFile(Kind::incomplete);
    if (file.size() > fileSize || sha256(file.first(checksumAt)) != file.sliced(checksumAt))
        refuseKeyFile(Kind::altered);
    // Comes after the checksum, so a byte damaged in transit is reported as altered and not as an
    // unknown derivation.
    if (file[derivationAt] != scryptDerivation)
        refuseKeyFile(Kind::newerVersion);
    Header header;
    // Where char is signed, the cast keeps a byte such as 0x90 at 144 instead of a negative
    // number.
    header.cost = ScryptCost{.logN = static_cast<unsigned char>(file[costAt]),
        .r = bigEndianAt(file, costAt + 1),
        .p = bigEndianAt(file, costAt + 5)};
    if (!isAcceptedCost(header.cost))
        refuseKeyFile(Kind::tooCostly);
    header.salt = file.sliced(saltAt, saltSize).toByteArray();
    header.accountDigest = file.sliced(accountAt, digestSize).toByteArray();
    header.fingerprint = QString::fromLatin1(file.sliced(fingerprintAt, digestSize).toByteArray().toHex());
    return header;
}

bool belongsTo(const Header &header, const QString &uid)
{
    return header.accountDigest == sha256(uid.toUtf8());
}

SymmetricKey open(QByteArrayView file, QStringView passphrase)
{
    const Header header = readHeader(file);
    std::optional<QByteArray> raw;
    try {
        raw = aesgcm::open(boxKey(passphrase, header.salt, header.cost), file.sliced(headerSize, boxSize),
            file.first(headerSize));
    } catch (const CryptoError &error) {
        // Only a failed authentication is blamed on the passphrase; other kinds go on to the
        // caller unchanged.
        if (error.kind() != CryptoError::Kind::authenticationFailure)
            throw;
    }
    // The header and the box are whole (the checksum says so): only the
    // passphrase can have failed to open it.
    if (!raw)
        refuseKeyFile(KeyTransferError::Kind::wrongPassphrase);
    const WipedBytes opened(std::move(*raw));
    const std::optional<SymmetricKey> key = SymmetricKey::fromRawBytes(opened.bytes());
    if (!key || sha256Hex(opened.bytes()) != header.fingerprint)
        refuseKeyFile(KeyTransferError::Kind::altered);
    return *key;
}

} // namespace quorell::keytransfer
