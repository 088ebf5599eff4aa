/*
 * Builds three callbacks that forward to one workspace store, which each captures by reference;
 * copies of the hooks therefore depend on its lifetime too.
 */
#include "services/chat/ChatMessageCacheHooks.h"

#include "services/workspace/WorkspaceStore.h"

namespace quorell {

ChatMessageCacheHooks ChatMessageCacheHooks::live(WorkspaceStore &store)
{
    ChatMessageCacheHooks hooks;
    hooks.cachedMessages = [&store](const QString &threadId) { return store.contents().cachedMessages(threadId); };
    hooks.messageCacheContext = [&store] { return store.accountMutationContext(); };
    hooks.storeMessages = [&store](const QString &threadId, const QList<ChatMessage> &messages,
                              const WorkspaceAccountMutationContext &context) {
        // The store takes the list before the thread id, the reverse of the hook.
        store.storeMessages(messages, threadId, context);
    };
    return hooks;
}

} // namespace quorell
