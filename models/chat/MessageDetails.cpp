#include "models/chat/MessageDetails.h"

#include "base/json/Reader.h"
#include "base/json/Writer.h"
#include "models/common/URLCodec.h"
#include "models/common/ValueHash.h"

#include <QtCore/QSet>

namespace quorell {

FileAttachmentDetail FileAttachmentDetail::fromJson(const json::Reader &r)
{
    return FileAttachmentDetail{
        .id = r.required<QString>("id"),
        .name = r.required<QString>("name"),
        .mimeType = r.optional<QString>("mimeType"),
        .sizeBytes = r.optional<qint64>("sizeBytes"),
        .width = r.optional<qint64>("width"),
        .height = r.optional<qint64>("height"),
        .url = r.optional<QUrl>("url"),
    };
}

QJsonObject FileAttachmentDetail::toJson() const
{
    json::Writer w;
    w.always("id", id);
    w.always("name", name);
    w.whenPresent("mimeType", mimeType);
    w.whenPresent("sizeBytes", sizeBytes);
    w.whenPresent("width", width);
    w.whenPresent("height", height);
    w.whenPresent("url", url);
    return w.object();
}

ParsedImage ParsedImage::fromJson(const json::Reader &r)
{
    return ParsedImage{
        .id = r.required<QString>("id"),
        .url = r.required<QUrl>("url"),
        .alt = r.optional<QString>("alt"),
    };
}

QJsonObject ParsedImage::toJson() const
{
    json::Writer w;
    w.always("id", id);
    w.always("url", url);
    w.whenPresent("alt", alt);
    return w.object();
}

ToolCallDetail ToolCallDetail::fromJson(const json::Reader &r)
{
    return ToolCallDetail{
        .id = r.required<QString>("id"),
        .name = r.required<QString>("name"),
        .args = r.required<QMap<QString, AnyCodableValue>>("args"),
        .result = r.optional<AnyCodableValue>("result"),
        .error = r.optional<QString>("error"),
        .status = r.required<Status>("status"),
    };
}

QJsonObject ToolCallDetail::toJson() const
{
    json::Writer w;
    w.always("id", id);
    w.always("name", name);
    w.always("args", args);
    w.whenPresent("result", result);
    w.whenPresent("error", error);
    w.always("status", status);
    return w.object();
}

GeneratedFile GeneratedFile::fromJson(const json::Reader &r)
{
    return GeneratedFile{
        .id = r.required<QString>("id"),
        .name = r.required<QString>("name"),
        .url = r.optional<QUrl>("url"),
        // Only the exact word "image" makes an image; every other word is a
        // file, so an unknown kind never hides a file. A non-text kind fails.
        .kind = r.optional<QString>("kind") == QLatin1String("image") ? Kind::image : Kind::file,
    };
}

QJsonObject GeneratedFile::toJson() const
{
    json::Writer w;
    w.always("id", id);
    w.always("name", name);
    w.whenPresent("url", url);
    w.always("kind", kind);
    return w.object();
}

std::optional<QUrl> GeneratedFile::secureURL(const std::optional<QUrl> &url)
{
    static const QSet<QString> allowedSchemes{QStringLiteral("https")};
    if (!url || !allowedSchemes.contains(url->scheme().toLower()))
        return std::nullopt;
    return url;
}

size_t qHash(const FileAttachmentDetail &value, size_t seed)
{
    return hashing::hashFields(seed, value.id, value.name, value.mimeType, value.sizeBytes, value.width,
                               value.height, value.url);
}

size_t qHash(const ParsedImage &value, size_t seed)
{
    return hashing::hashFields(seed, value.id, value.url, value.alt);
}

size_t qHash(const ToolCallDetail &value, size_t seed)
{
    return hashing::hashFields(seed, value.id, value.name, value.args, value.result, value.error,
                               value.status);
}

size_t qHash(const GeneratedFile &value, size_t seed)
{
    return hashing::hashFields(seed, value.id, value.name, value.url, value.kind);
}

} // namespace quorell
