#pragma once

#include "services/encryption/crypto/Scrypt.h"

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QString>
#include <QtCore/QStringView>

namespace quorell {

class SymmetricKey;

// The account key sealed for carrying to another device, under a passphrase
// the person chooses. Version 1, big-endian, 195 bytes:
//
//   "QUORELL KEY\n" (12) · version 1 (1) · derivation 1 = scrypt (1)
//   · log2 N (1) · r (4) · p (4) · salt (16)
//   · SHA-256 of the uid's UTF-8 (32) · SHA-256 of the raw key, its fingerprint (32)
//   · the raw key, AES-256-GCM with a random nonce (12 + 32 + 16)
//   · SHA-256 of every byte before it (32)
//
// The header (everything before the box) is the box's associated data, so
// nothing in it can change unnoticed; the box's key comes from the
// passphrase (NFC, UTF-8) by scrypt over the header's salt and cost. The
// trailing checksum tells a damaged file from a wrong passphrase. Reading
// refuses, before any derivation, a cost beyond the bounds below.
namespace keytransfer {

// What an export costs unless a test asks for less: 64 MiB, a quarter of a
// second on a desktop.
inline constexpr ScryptCost standardCost{.logN = 16, .r = 8, .p = 1};
// The most a file may ask for: twice the standard memory, four times its work.
inline constexpr std::uint64_t maximumMemoryBytes = 128ull * 1024 * 1024;
inline constexpr std::uint64_t maximumWork = 4ull << 19;
// An export's passphrase, in characters as a person counts them.
inline constexpr int minimumPassphraseLength = 12;
// No key file is longer; a longer file is not read whole.
inline constexpr qsizetype fileSize = 195;

// Whether a file may ask for this cost.
bool isAcceptedCost(const ScryptCost &cost);

// What a key file says of itself, checked whole but not opened.
struct Header
{
    ScryptCost cost{};
    QByteArray salt{};
    // SHA-256 of the uid's UTF-8, raw.
    QByteArray accountDigest{};
    // 64 lowercase hex digits, as the server writes fingerprints.
    QString fingerprint{};
};

// The key file of key for the account uid. Throws KeyTransferError
// (passphraseTooShort) for a short passphrase, CryptoError when sealing fails.
QByteArray seal(const SymmetricKey &key, const QString &uid, QStringView passphrase,
    const ScryptCost &cost = standardCost);

// The header of a key file, or the KeyTransferError that refuses it:
// notAKeyFile, newerVersion, incomplete, altered, tooCostly.
Header readHeader(QByteArrayView file);

// Whether the header's account is uid's.
bool belongsTo(const Header &header, const QString &uid);

// The key in a file whose header readHeader accepts: wrongPassphrase when the
// box does not open, altered when the key is not the one the header names.
SymmetricKey open(QByteArrayView file, QStringView passphrase);

} // namespace keytransfer
} // namespace quorell
