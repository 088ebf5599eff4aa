#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

namespace quorell {

class ChatTimelineEntry;
struct ChatTimelineTurnInput;
struct EnhancedChatMessage;
struct GeneratedFile;

// The keys timeline entries are named by. A trimmed server id is used as it
// is; an item without one gets a local id of the fields that describe it
// (stableLocalID), the same in every rebuild.

// The id, else "local-message-" of thread, role, content, agent role, model,
// provider, creation time, author type, parent and sender.
QString stableMessageKey(const EnhancedChatMessage &message);
// The turn id, else "local-turn-" of "run" and the run id, else of
// "missing-turn-and-run-id".
QString stableTurnKey(const ChatTimelineTurnInput &turn);
// The id, else "local-generated-file-" of the name and the link.
QString stableGeneratedFileKey(const GeneratedFile &file);

// One entry per id: the last one given, at the position where the id first
// occurred.
QList<ChatTimelineEntry> dedupedByEntryID(QList<ChatTimelineEntry> entries);

} // namespace quorell
