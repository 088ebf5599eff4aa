#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <optional>

namespace quorell {

namespace json {
class Reader;
}

// One external share link of an asset, as the backend lists it. Read only.
struct AssetExternalShare
{
    QString id{};
    bool allowDownload = false;
    qint64 fileCount = 0;
    std::optional<QDateTime> createdAt{};
    QDateTime expiresAt{};
    std::optional<QDateTime> lastAccessedAt{};
    std::optional<QString> createdByName{};
    bool createdByYou = false;
    bool canRevoke = false;
    // The asset changed after the share was made; absent is not false.
    std::optional<bool> sourceChanged{};

    static AssetExternalShare fromJson(const json::Reader &r);

    // "You", else the trimmed display name, else "A wyrle member".
    QString creatorLabel() const;

    // The types the share's viewer shows without a download.
    static const QSet<QString> &viewableMimeTypes();
    // Judged on the type before any ";" parameter, trimmed and lower-cased.
    static bool isViewableMimeType(const QString &mimeType);

    friend bool operator==(const AssetExternalShare &, const AssetExternalShare &) = default;
};

size_t qHash(const AssetExternalShare &share, size_t seed = 0);

// Base64url (RFC 4648 section 5) without "=" padding, as a share link carries its key.
QString unpaddedBase64URL(const QByteArray &bytes);

} // namespace quorell
