/*
 * Gives messages, turns and files a key that stays the same between rebuilds, and merges entries
 * that share an id. Each key function prefers the trimmed server id and derives a local one from
 * the item's content only when that is blank.
 */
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

// QString::trimmed trims exactly the whitespace-and-newlines set, and keeps
// sharing the text when there is nothing to trim: no copy per message.
QString trimmedServerId(const QString &id)
{
    return id.trimmed();
}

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
    QString id = trimmedServerId(message.id);
    if (!id.isEmpty())
        return id;
    // The order of these fields is part of the id. Two messages without a server id that agree in
    // all ten get the same key.
    return stableLocalID(QStringLiteral("local-message"),
        {message.threadId, message.role, message.content, message.agentRole, message.model, message.provider,
            epochSecondsText(message.createdAt), message.origin->authorType,
            message.origin->parentMessageId.toOptional(), message.origin->senderName});
}

QString stableTurnKey(const ChatTimelineTurnInput &turn)
{
    QString id = trimmedServerId(turn.turnId);
    if (!id.isEmpty())
        return id;
    if (const std::optional<QString> runId = text::trimmedNonEmpty(turn.runId))
        return stableLocalID(QStringLiteral("local-turn"), {QStringLiteral("run"), *runId});
    // All turns with neither id share this one key.
    return stableLocalID(QStringLiteral("local-turn"), {QStringLiteral("missing-turn-and-run-id")});
}

QString stableGeneratedFileKey(const GeneratedFile &file)
{
    QString id = trimmedServerId(file.id);
    if (!id.isEmpty())
        return id;
    return localGeneratedFileId(file.name, file.url);
}

// The first entry with an id fixes the position and the last one supplies the content: A, B, A', C
// becomes A', B, C.
QList<ChatTimelineEntry> dedupedByEntryID(QList<ChatTimelineEntry> entries)
{
    // In place: an entry is written at or before its own index.
    QHash<QString, qsizetype> positionById;
    positionById.reserve(entries.size());
    qsizetype kept = 0;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const auto found = positionById.constFind(entries[i].id());
        if (found != positionById.cend()) {
            entries[*found] = std::move(entries[i]);
        } else {
            // The id must be read before the move below empties the entry.
            positionById.insert(entries[i].id(), kept);
            // Skips moving an entry onto itself while nothing has been dropped yet.
            if (kept != i)
                entries[kept] = std::move(entries[i]);
            ++kept;
        }
    }
    // Cuts off the moved-from entries left at the end.
    entries.resize(kept);
    return entries;
}

} // namespace quorell
