#pragma once

#include "base/json/RawValue.h"
#include "models/common/AnyCodableValue.h"

#include <QtCore/QJsonObject>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <array>
#include <optional>

// What a chat message holds besides its text. JSON keys are the field names
// in lower camel case (not snake case); absent and null optionals read alike,
// a mistyped value fails the whole record.
namespace quorell {

namespace json {
class Reader;
}

// A file attached to a message (also kept in drafts and queued messages).
struct FileAttachmentDetail
{
    QString id{};
    QString name{};
    std::optional<QString> mimeType{};
    std::optional<qint64> sizeBytes{};
    std::optional<qint64> width{};
    std::optional<qint64> height{};
    std::optional<QUrl> url{};

    static auto jsonFields(); // MessageDetailsFields.h
    static FileAttachmentDetail fromJson(const json::Reader &r);
    QJsonObject toJson() const;
    bool operator==(const FileAttachmentDetail &) const = default;
};

// An image found in a message.
struct ParsedImage
{
    QString id{};
    QUrl url{};
    std::optional<QString> alt{};

    static auto jsonFields(); // MessageDetailsFields.h
    static ParsedImage fromJson(const json::Reader &r);
    QJsonObject toJson() const;
    bool operator==(const ParsedImage &) const = default;
};

// One tool call an agent made while writing a message.
struct ToolCallDetail
{
    // Raw strings equal the case names, matched case-sensitively.
    enum class Status { pending, approved, rejected, completed, failed };

    QString id{};
    QString name{};
    QMap<QString, AnyCodableValue> args{};
    std::optional<AnyCodableValue> result{};
    std::optional<QString> error{};
    Status status{Status::pending};

    static auto jsonFields(); // MessageDetailsFields.h
    static ToolCallDetail fromJson(const json::Reader &r);
    QJsonObject toJson() const;
    bool operator==(const ToolCallDetail &) const = default;
};

constexpr auto rawValues(ToolCallDetail::Status)
{
    using S = ToolCallDetail::Status;
    return std::to_array<json::RawValue<S>>({{S::pending, "pending"}, {S::approved, "approved"},
        {S::rejected, "rejected"}, {S::completed, "completed"}, {S::failed, "failed"}});
}

// A document or picture an agent produced in a reply.
struct GeneratedFile
{
    enum class Kind { image, file };

    QString id{};
    QString name{};
    // Not filtered when read: whoever opens it passes it through secureURL.
    std::optional<QUrl> url{};
    // Only the exact "image" reads as image; anything else, absent included,
    // is file. Always written.
    Kind kind{Kind::file};

    static GeneratedFile fromJson(const json::Reader &r);
    QJsonObject toJson() const;
    bool operator==(const GeneratedFile &) const = default;

    // The URL unchanged when its scheme is https (any letter case), else absent.
    static std::optional<QUrl> secureURL(const std::optional<QUrl> &url);
};

constexpr auto rawValues(GeneratedFile::Kind)
{
    using K = GeneratedFile::Kind;
    return std::to_array<json::RawValue<K>>({{K::image, "image"}, {K::file, "file"}});
}

size_t qHash(const FileAttachmentDetail &value, size_t seed = 0);
size_t qHash(const ParsedImage &value, size_t seed = 0);
size_t qHash(const ToolCallDetail &value, size_t seed = 0);
size_t qHash(const GeneratedFile &value, size_t seed = 0);

} // namespace quorell
