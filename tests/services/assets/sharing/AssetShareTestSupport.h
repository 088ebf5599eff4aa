#pragma once

#include "models/assets/AssetFile.h"
#include "services/encryption/crypto/SymmetricKey.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUrl>

#include <optional>

namespace quorell::test {

// A listed asset file of the share tests.
inline AssetFile shareTestFile(const QString &id, const QString &mimeType = QStringLiteral("text/plain"),
    std::optional<QString> checksum = std::nullopt)
{
    AssetFile file;
    file.id = id;
    file.assetId = QStringLiteral("asset-1");
    file.fileName = id + QStringLiteral(".bin");
    file.mimeType = mimeType;
    file.checksum = std::move(checksum);
    return file;
}

inline AssetFile largeShareTestFile(const QString &id)
{
    AssetFile file = shareTestFile(id, QStringLiteral("video/mp4"));
    file.payloadFormat = QString(AssetFile::chunkedAeadPayloadFormat);
    return file;
}

// The three parts of a share link's fragment: share id, grant secret, key.
inline QStringList shareLinkFragmentParts(const QUrl &link)
{
    return link.fragment(QUrl::FullyEncoded).split(QLatin1Char('.'));
}

// The share key a link carries.
inline std::optional<SymmetricKey> shareLinkKey(const QUrl &link)
{
    const QStringList parts = shareLinkFragmentParts(link);
    if (parts.size() != 3)
        return std::nullopt;
    return SymmetricKey::fromRawBytes(QByteArray::fromBase64(parts[2].toLatin1(), QByteArray::Base64UrlEncoding));
}

} // namespace quorell::test
