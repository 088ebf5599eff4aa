#pragma once

#include "models/chat/ChatMessage.h"
#include "services/workspace/WorkspaceAccountMutationContext.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <optional>

namespace quorell {

class WorkspaceStore;

// A thread screen's cache of the last known messages of each thread, kept in
// the workspace store. A screen never reads another account's messages, and
// a list loaded for one account, or before the account changed, is never
// written. Main thread only; each call returns at once.
struct ChatMessageCacheHooks
{
    // The thread's cached messages while the store holds the signed-in
    // account's data; none otherwise, or when the thread has none cached.
    std::function<std::optional<QList<ChatMessage>>(const QString &threadId)> cachedMessages;
    // What a load captures before it waits: the signed-in account and the
    // store's account generation, while the store holds that account's data.
    std::function<std::optional<WorkspaceAccountMutationContext>()> messageCacheContext;
    // Replaces the thread's cached list, only while the context still holds,
    // the thread was not deleted here and every message is the thread's. The
    // snapshot is not written and nobody is told.
    std::function<void(const QString &threadId, const QList<ChatMessage> &messages,
        const WorkspaceAccountMutationContext &context)>
        storeMessages;

    // The hooks over store, which must outlive them.
    static ChatMessageCacheHooks live(WorkspaceStore &store);
};

} // namespace quorell
