/*
 * Reads, writes and hashes the details attached to a chat message. Three of the records go through
 * json::readFields and json::writeFields, which work from one jsonFields list, so both directions
 * stay in step; GeneratedFile has its own reader and writer. The Fields header must be included
 * here, since jsonFields has a deduced return type and cannot be used before its body is seen.
 */
#include "models/chat/MessageDetails.h"

#include "base/json/DescribedRecord.h"
#include "models/chat/MessageDetailsFields.h"
#include "base/json/Reader.h"
#include "base/json/Writer.h"
#include "models/common/URLCodec.h"
#include "models/common/ValueHash.h"

#include <QtCore/QSet>

namespace quorell {

FileAttachmentDetail FileAttachmentDetail::fromJson(const json::Reader &r)
{
    return json::readFields<FileAttachmentDetail>(r);
}

QJsonObject FileAttachmentDetail::toJson() const
{
    return json::writeFields(*this);
}

ParsedImage ParsedImage::fromJson(const json::Reader &r)
{
    return json::readFields<ParsedImage>(r);
}
QJsonObject ParsedImage::toJson() const
{
    return json::writeFields(*this);
}

// Stricter than the mapping from metadata: args and status are required here, while there a
// missing one is filled in.
ToolCallDetail ToolCallDetail::fromJson(const json::Reader &r)
{
    return json::readFields<ToolCallDetail>(r);
}
QJsonObject ToolCallDetail::toJson() const
{
    return json::writeFields(*this);
}

// Written by hand: any kind but "image" is a file.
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

// No shared field list backs this: a new field has to be added here, in fromJson and in qHash.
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
    // A relative link has an empty scheme and is turned away like http or file.
    if (!url || !allowedSchemes.contains(url->scheme().toLower()))
        return std::nullopt;
    return url;
}

// Equal values must hash alike, so list just fields that operator== compares.
size_t qHash(const FileAttachmentDetail &value, size_t seed)
{
    return hashing::hashFields(seed, value.id, value.name, value.mimeType, value.sizeBytes, value.width, value.height,
        value.url);
}

size_t qHash(const ParsedImage &value, size_t seed)
{
    return hashing::hashFields(seed, value.id, value.url, value.alt);
}

size_t qHash(const ToolCallDetail &value, size_t seed)
{
    return hashing::hashFields(seed, value.id, value.name, value.args, value.result, value.error, value.status);
}

size_t qHash(const GeneratedFile &value, size_t seed)
{
    return hashing::hashFields(seed, value.id, value.name, value.url, value.kind);
}

} // namespace quorell
