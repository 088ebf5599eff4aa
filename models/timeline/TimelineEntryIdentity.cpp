#include "models/timeline/TimelineEntryIdentity.h"

#include "base/text/Whitespace.h"
#include "models/chat/EnhancedChatMessage.h"
#include "models/chat/MessageDetails.h"
#include "models/common/AnyJSONAlgorithms.h"
#include "models/timeline/ArtifactCardViewModel.h"
#include "models/timeline/ChatTimelineEntry.h"
#include "models/timeline/ChatTimelineTurnInput.h"
#include "models/timeline/StableLocalID.h"

#include <QtCore/QHash>

#include <optional>

namespace quorell {
namespace {

// Seconds since 1970 in the shortest text that reads back, "1773144000.0".
std::optional<QString> epochSecondsText(const std::optional<QDateTime> &date)
{
    if (!date || !date->isValid())
        return std::nullopt;
    return anyjson::doubleText(double(date->toMSecsSinceEpoch()) / 1000.0);
}

} // namespace

QString stableMessageKey(const EnhancedChatMessage &message)
{
    QString id = text::trimWhitespaceAndNewlines(message.id);
    if (!id.isEmpty())
        return id;
    return stableLocalID(QStringLiteral("local-message"),
                         {message.threadId, message.role, message.content, message.agentRole, message.model,
                          message.provider, epochSecondsText(message.createdAt), message.authorType,
                          message.parentMessageId, message.senderName});
}

QString stableTurnKey(const ChatTimelineTurnInput &turn)
{
    QString id = text::trimWhitespaceAndNewlines(turn.turnId);
    if (!id.isEmpty())
        return id;
    if (const std::optional<QString> runId = text::trimmedNonEmpty(turn.runId))
        return stableLocalID(QStringLiteral("local-turn"), {QStringLiteral("run"), *runId});
    return stableLocalID(QStringLiteral("local-turn"), {QStringLiteral("missing-turn-and-run-id")});
}

QString stableGeneratedFileKey(const GeneratedFile &file)
{
    QString id = text::trimWhitespaceAndNewlines(file.id);
    if (!id.isEmpty())
        return id;
    return localGeneratedFileId(file.name, file.url);
}

QList<ChatTimelineEntry> dedupedByEntryID(const QList<ChatTimelineEntry> &entries)
{
    QList<ChatTimelineEntry> result;
    result.reserve(entries.size());
    QHash<QString, qsizetype> positionById;
    positionById.reserve(entries.size());
    for (const ChatTimelineEntry &entry : entries) {
        const auto found = positionById.constFind(entry.id());
        if (found != positionById.cend()) {
            result[*found] = entry;
        } else {
            positionById.insert(entry.id(), result.size());
            result.append(entry);
        }
    }
    return result;
}

} // namespace quorell
