#pragma once

#include "models/assets/AssetEnums.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonObject>
#include <QtCore/QLatin1StringView>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace quorell {

namespace json {
class Reader;
}
namespace text {
class ByteCountFormatter;
}

// What a stored file is to its asset. Tolerant: a text that is no raw value
// reads as `unknown`. `export_` because `export` is a keyword.
enum class AssetFileRole { preview, source, export_, thumbnail, data, spec, tokenFile, unknown };

constexpr auto rawValues(AssetFileRole)
{
    using R = AssetFileRole;
    return std::to_array<json::RawValue<R>>({{R::preview, "preview"}, {R::source, "source"}, {R::export_, "export"},
        {R::thumbnail, "thumbnail"}, {R::data, "data"}, {R::spec, "spec"}, {R::tokenFile, "token_file"},
        {R::unknown, "unknown"}});
}

// One stored file of an asset. Identified by id; equal over every field, the
// role text as received included, which is what is written back.
struct AssetFile
{
    QString id{};
    QString assetId{};
    AssetFileRole role{AssetFileRole::source};
    QString fileName{};
    QString mimeType{QStringLiteral("application/octet-stream")};
    qint64 sizeBytes{0};
    // As the backend reports it.
    std::optional<QString> checksum{};
    std::optional<qint64> encV{};
    // The layout of the stored payload; see isChunkedAead().
    std::optional<QString> payloadFormat{};
    std::optional<QDateTime> createdAt{};
    // The "role" text exactly as received.
    QString encodedRole{QStringLiteral("source")};

    static AssetFile fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    // Sets the case and the text written back together.
    void setRole(AssetFileRole newRole);

    // The payload format of chunked authenticated encryption, the one whose
    // files some flows never download; downloads also name it to the server.
    static constexpr QLatin1StringView chunkedAeadPayloadFormat{"chunked-aead-v1"};

    // Stored as chunked authenticated encryption (the format exactly).
    bool isChunkedAead() const;

    // The file shown as an asset's preview: the first preview, else the last
    // source, else the first file; nothing for no files.
    static std::optional<AssetFile> preferredPreview(const QList<AssetFile> &files);

    // The one formatter of file sizes on asset screens: decimal units up to GB.
    static const text::ByteCountFormatter &sizeFormatter();

    bool operator==(const AssetFile &) const = default;
};

size_t qHash(const AssetFile &file, size_t seed = 0);

} // namespace quorell

namespace quorell::json {

template <>
struct Codec<AssetFileRole> : TolerantCaseCodec<AssetFileRole>
{
};

} // namespace quorell::json
