#include "models/memory/Memory.h"

#include "base/json/Reader.h"
#include "base/json/Writer.h"
#include "base/text/Scalars.h"

namespace quorell {

Memory Memory::fromJson(const json::Reader &r)
{
    return Memory{
        .id = r.required<QString>("id"),
        .wyrleId = r.optional<QString>("wyrle_id"),
        .userId = r.optional<QString>("user_id"),
        .roleId = r.optional<QString>("agent_role_id"),
        .scope = r.required<MemoryScope>("scope"),
        .title = r.optional<QString>("title"),
        .content = r.required<QString>("content"),
        .tags = r.optional<QStringList>("tags"),
        .isPinned = r.required<bool>("pinned"),
        .isApproved = r.required<bool>("approved"),
        .createdAt = r.required<QDateTime>("created_at"),
        .updatedAt = r.optional<QDateTime>("updated_at"),
        .fileAttachmentIds = r.optional<QStringList>("file_attachment_ids"),
        .savedDocumentId = r.optional<QString>("saved_document_id"),
        .unreadable = r.optional<bool>("unreadable"),
    };
}

QJsonObject Memory::toJson() const
{
    json::Writer w;
    w.always("id", id);
    w.whenPresent("wyrle_id", wyrleId);
    w.whenPresent("user_id", userId);
    w.whenPresent("agent_role_id", roleId);
    w.always("scope", scope);
    w.whenPresent("title", title);
    w.always("content", content);
    w.whenPresent("tags", tags);
    w.always("pinned", isPinned);
    w.always("approved", isApproved);
    w.always("created_at", createdAt);
    w.whenPresent("updated_at", updatedAt);
    w.whenPresent("file_attachment_ids", fileAttachmentIds);
    w.whenPresent("saved_document_id", savedDocumentId);
    w.whenPresent("unreadable", unreadable);
    return w.object();
}

QString Memory::derivedTitle(const QString &content)
{
    // A line feed right after a carriage return is part of one character and
    // is not a line end.
    qsizetype end = 0;
    while ((end = content.indexOf(QLatin1Char('\n'), end)) > 0 && content.at(end - 1) == QLatin1Char('\r'))
        ++end;
    const QStringView firstLine = end < 0 ? QStringView(content) : QStringView(content).left(end);
    constexpr qsizetype maximum = 50;
    if (text::scalarCount(firstLine) > maximum)
        return text::truncatedToScalars(firstLine, maximum) + QLatin1String("...");
    return firstLine.toString();
}

std::optional<QString> Memory::explicitTitle() const
{
    if (!title || title->isEmpty() || *title == derivedTitle(content))
        return std::nullopt;
    return title;
}

} // namespace quorell
