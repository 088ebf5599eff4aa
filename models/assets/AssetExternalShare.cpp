/*
 * Decodes share records, words their creator, judges which MIME types can be viewed, and encodes
 * bytes as URL text. The MIME check normalises its input and looks it up in one shared set.
 */
#include "models/assets/AssetExternalShare.h"

#include "base/json/Reader.h"
#include "base/text/Whitespace.h"
#include "models/common/ValueHash.h"

namespace quorell {

AssetExternalShare AssetExternalShare::fromJson(const json::Reader &r)
{
    // Braced initialisers run in order, so the keys are read from id down to source_changed.
    return AssetExternalShare{
        .id = r.required<QString>("id"),
        .allowDownload = r.required<bool>("allow_download"),
        .fileCount = r.required<qint64>("file_count"),
        .createdAt = r.optional<QDateTime>("created_at"),
        .expiresAt = r.required<QDateTime>("expires_at"),
        .lastAccessedAt = r.optional<QDateTime>("last_accessed_at"),
        .createdByName = r.optional<QString>("created_by_name"),
        .createdByYou = r.required<bool>("created_by_you"),
        .canRevoke = r.required<bool>("can_revoke"),
        .sourceChanged = r.optional<bool>("source_changed"),
    };
}

QString AssetExternalShare::creatorLabel() const
{
    if (createdByYou)
        return QStringLiteral("You");
    // A name of nothing but whitespace counts as absent and falls through to the generic label.
    if (const std::optional<QString> name = text::trimmedNonEmpty(createdByName))
        return *name;
    return QStringLiteral("A wyrle member");
}

const QSet<QString> &AssetExternalShare::viewableMimeTypes()
{
    // Built on the first call and shared after that. Entries must be lower case and without
    // parameters, because isViewableMimeType() looks up that form.
    static const QSet<QString> types{
        QStringLiteral("image/png"),
        QStringLiteral("image/jpeg"),
        QStringLiteral("image/gif"),
        QStringLiteral("image/webp"),
        QStringLiteral("image/svg+xml"),
        QStringLiteral("text/plain"),
        QStringLiteral("text/markdown"),
        QStringLiteral("text/csv"),
        QStringLiteral("application/json"),
    };
    return types;
}

bool AssetExternalShare::isViewableMimeType(const QString &mimeType)
{
    // "Text/CSV; charset=utf-8" is cut to "Text/CSV" and found as "text/csv". An empty string or a
    // lone ";" leaves no pieces, so the lookup is for an empty string and gives false.
    const QStringList pieces = mimeType.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    const QString essence = pieces.isEmpty() ? QString() : text::trimSpacesAndTabs(pieces.first());
    return viewableMimeTypes().contains(essence.toLower());
}

size_t qHash(const AssetExternalShare &s, size_t seed)
{
    return hashing::hashFields(seed, s.id, s.allowDownload, s.fileCount, s.createdAt, s.expiresAt, s.lastAccessedAt,
        s.createdByName, s.createdByYou, s.canRevoke, s.sourceChanged);
}

QString unpaddedBase64URL(const QByteArray &bytes)
{
    // Base64 output is pure ASCII, so Latin-1 conversion loses nothing. The single byte 0xFF gives
    // "_w" rather than "/w==".
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

} // namespace quorell
