/*
 * Seals a share's files and manifest under the share key and assembles the create body. Each
 * addFile() appends to three parallel lists, the boxes, the request entries and the manifest
 * entries, in which one index means the same file. createRequest() only reads them, so it has to
 * come after the last addFile().
 */
#include "services/assets/sharing/ExternalShareSealing.h"

#include "models/assets/AssetExternalShare.h"
#include "models/assets/AssetFile.h"
#include "services/encryption/crypto/AESGCM.h"
#include "services/encryption/crypto/SHA256.h"
#include "services/encryption/crypto/SecretWipe.h"

namespace quorell {

namespace {

// Both kinds of label start with this; the part after it keeps a file's box from opening as the
// manifest.
const QByteArray &externalShareLabelPrefix()
{
    static const QByteArray prefix = QByteArrayLiteral("quorell-external-share-v1:");
    return prefix;
}

} // namespace

QByteArray externalShareFileLabel(qsizetype position)
{
    return externalShareLabelPrefix() + QByteArrayLiteral("file:") + QByteArray::number(position);
}

QByteArray externalShareManifestLabel()
{
    return externalShareLabelPrefix() + QByteArrayLiteral("manifest");
}

bool matchesListedChecksum(const AssetFile &file, QByteArrayView plaintext)
{
    if (!file.checksum || file.checksum->isEmpty())
        return true;
    return sha256Hex(plaintext) == *file.checksum;
}

QString base64URLText(const SymmetricKey &key)
{
    QByteArray raw = key.rawBytes();
    const QString text = unpaddedBase64URL(raw);
    wipeSecret(raw);
    return text;
}

ExternalShareSealer::ExternalShareSealer(SymmetricKey key)
    : m_key(std::move(key))
{
}

void ExternalShareSealer::addFile(const AssetFile &file, QByteArrayView plaintext)
{
    QByteArray box = aesgcm::seal(m_key, plaintext, externalShareFileLabel(fileCount()));
    // The box size must be read before the box is moved away below. A file of 100 bytes is entered
    // here with 128 and in the manifest with 100.
    m_requestFiles.append({.sourceFileId = file.id, .checksum = file.checksum, .ciphertextSize = box.size()});
    m_manifestFiles.append({.name = file.fileName, .mime = file.mimeType, .size = plaintext.size()});
    m_sealedFiles.append(std::move(box));
}

AssetsAPI::CreateExternalShareRequest ExternalShareSealer::createRequest(const QString &title,
    const SymmetricKey &grantSecret, const QDateTime &expiresAt, bool allowDownload,
    const QStringList &reviewedFileIds) const
{
    const ExternalShareManifest manifest{.v = 1, .title = title, .files = m_manifestFiles};
    // Within this request, the title and the file names and types appear only inside this box;
    // m_requestFiles holds ids, checksums and box sizes.
    const QByteArray sealedManifest = aesgcm::seal(m_key, manifest.toJsonData(), externalShareManifestLabel());
    return {
        .expiresAt = expiresAt,
        .allowDownload = allowDownload,
        .grantSecret = base64URLText(grantSecret),
        .encryptedShareManifest = QString::fromLatin1(sealedManifest.toBase64()),
        .files = m_requestFiles,
        .reviewedFileIds = reviewedFileIds,
    };
}

} // namespace quorell
