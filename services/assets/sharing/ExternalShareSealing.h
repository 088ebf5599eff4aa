#pragma once

#include "api/assets/ExternalShareRecords.h"
#include "models/assets/ExternalShareManifest.h"
#include "services/encryption/crypto/SymmetricKey.h"

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace quorell {

struct AssetFile;

// How an external share's files and manifest are sealed on this device. Every
// box is AES-256-GCM's combined form (nonce, ciphertext, tag: 28 bytes more
// than its plaintext) under the share key, which leaves the device only in the
// link; the backend gets the boxes, the sealed manifest and the grant secret.

// The associated data a box is sealed with; a viewer opens a box only with the
// label of its place, so a file sealed at position 2 does not open as 1.
// "quorell-external-share-v1:file:" and the 0-based position in decimal.
QByteArray externalShareFileLabel(qsizetype position);
// "quorell-external-share-v1:manifest".
QByteArray externalShareManifestLabel();

// Whether downloaded bytes are the version the file list names: their SHA-256
// as 64 lower-case hex digits equals the listed checksum exactly, case
// included. A file listed without a checksum, or with an empty one, always is.
bool matchesListedChecksum(const AssetFile &file, QByteArrayView plaintext);

// Base64url without padding of a key's 32 raw bytes: 43 characters. The raw
// copy made on the way is wiped.
QString base64URLText(const SymmetricKey &key);

// The encrypted copy of one share's chosen files, built one file at a time in
// position order. Pure: no network, no clock.
class ExternalShareSealer
{
public:
    explicit ExternalShareSealer(SymmetricKey key);

    // Seals plaintext as the file at the next position (fileCount() before the
    // call) under a fresh nonce, and notes its create-body entry (id, listed
    // checksum, box length) and manifest entry (name, type, plaintext length).
    void addFile(const AssetFile &file, QByteArrayView plaintext);

    // The create body: the manifest of the files added so far, sealed under
    // its own label and in standard base64; the grant secret in base64url.
    AssetsAPI::CreateExternalShareRequest createRequest(const QString &title, const SymmetricKey &grantSecret,
        const QDateTime &expiresAt, bool allowDownload, const QStringList &reviewedFileIds) const;

    const SymmetricKey &key() const { return m_key; }
    // One box per added file; index = position.
    const QList<QByteArray> &sealedFiles() const { return m_sealedFiles; }
    qsizetype fileCount() const { return m_sealedFiles.size(); }

private:
    SymmetricKey m_key;
    QList<QByteArray> m_sealedFiles;
    QList<AssetsAPI::CreateExternalShareRequest::File> m_requestFiles;
    QList<ExternalShareManifest::File> m_manifestFiles;
};

} // namespace quorell
