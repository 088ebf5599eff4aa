#pragma once

#include "base/json/RawValue.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <array>
#include <optional>

namespace quorell {

namespace json {
class Reader;
}

// Whose memory an item is. No fallback: other text fails the decode.
enum class MemoryScope { user, wyrle, agent };

constexpr auto rawValues(MemoryScope)
{
    return std::to_array<json::RawValue<MemoryScope>>({
        {MemoryScope::user, "user"},
        {MemoryScope::wyrle, "wyrle"},
        {MemoryScope::agent, "agent"},
    });
}

// One remembered item of a wyrle, a person or an agent. Identified by id;
// deliberately without equality.
struct Memory
{
    QString id{};
    std::optional<QString> wyrleId{};
    std::optional<QString> userId{};
    // "agent_role_id" on the wire.
    std::optional<QString> roleId{};
    MemoryScope scope = MemoryScope::wyrle;
    std::optional<QString> title{};
    QString content{};
    std::optional<QStringList> tags{};
    bool isPinned = false;
    bool isApproved = false;
    QDateTime createdAt{};
    std::optional<QDateTime> updatedAt{};
    std::optional<QStringList> fileAttachmentIds{};
    std::optional<QString> savedDocumentId{};
    // The text can't be opened for this user.
    std::optional<bool> unreadable{};

    static auto jsonFields(); // MemoryFields.h
    static Memory fromJson(const json::Reader &r);
    QJsonObject toJson() const;
    friend bool operator==(const Memory &, const Memory &) = default;

    // The text's first line (up to the first line feed; a CR LF pair does not
    // end it), cut to its first 50 scalars and "..." when longer.
    static QString derivedTitle(const QString &content);
    // The title, when it has one that is not just the derived title.
    std::optional<QString> explicitTitle() const;
};

} // namespace quorell
