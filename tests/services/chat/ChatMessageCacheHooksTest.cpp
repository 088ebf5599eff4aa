// The live message cache hooks over a workspace store.

#include "services/chat/ChatMessageCacheHooks.h"

#include "services/workspace/WorkspaceStore.h"
#include "tests/services/workspace/WorkspaceStoreTestFixture.h"

#include <gtest/gtest.h>

using namespace quorell;

namespace {

const QString hooksAccount = QStringLiteral("uid-a");
const QString hooksOtherAccount = QStringLiteral("uid-b");
const QString hooksThread = QStringLiteral("t1");

// Makes one message per given thread id, numbered by position, so a list can mix threads: {t1, t2}
// gives m0 in t1 and m1 in t2.
QList<ChatMessage> hooksMessages(const QStringList &threadIds)
{
    QList<ChatMessage> messages;
    for (const QString &threadId : threadIds) {
        ChatMessage message;
        message.id = QStringLiteral("m%1").arg(messages.size());
        message.threadId = threadId;
        message.content = QStringLiteral("hello");
        messages.append(message);
    }
    return messages;
}

// Starts each test with one account signed in and loaded by the store. The two are set separately,
// so a test can move signedIn ahead of the store.
class ChatMessageCacheHooksTest : public test::WorkspaceStoreTest
{
protected:
    void SetUp() override
    {
        WorkspaceStoreTest::SetUp();
        signedIn = hooksAccount;
        store().switchAccount(hooksAccount);
        hooks = ChatMessageCacheHooks::live(store());
    }

    // Captures the context a load would take before it starts. If there is none, the expectation
    // fails and an empty context is returned, so the test goes on without reading an empty
    // optional.
    WorkspaceAccountMutationContext context() const
    {
        const auto captured = hooks.messageCacheContext();
        EXPECT_TRUE(captured);
        return captured.value_or(WorkspaceAccountMutationContext{});
    }

    ChatMessageCacheHooks hooks;
};

} // namespace

TEST_F(ChatMessageCacheHooksTest, ALoadStoredWithItsContextIsReadBackForTheSameAccount)
{
    const WorkspaceAccountMutationContext captured = context();
    EXPECT_EQ(captured.firebaseUserID, hooksAccount);
    EXPECT_EQ(captured.sessionGeneration, store().accountMutationGeneration());
    // Nothing cached reads as no value, which differs from the cached empty list at the end of
    // this test.
    EXPECT_FALSE(hooks.cachedMessages(hooksThread));

    const QList<ChatMessage> loaded = hooksMessages({hooksThread, hooksThread});
    hooks.storeMessages(hooksThread, loaded, captured);
    EXPECT_EQ(hooks.cachedMessages(hooksThread), loaded);
    hooks.storeMessages(hooksThread, {}, captured);
    EXPECT_EQ(hooks.cachedMessages(hooksThread), QList<ChatMessage>()) << "an empty list replaces the cached one";
}

TEST_F(ChatMessageCacheHooksTest, AnotherAccountSignedInBeforeTheStoreLoadsItSeesNothing)
{
    hooks.storeMessages(hooksThread, hooksMessages({hooksThread}), context());
    for (const std::optional<QString> &other : {std::optional<QString>(hooksOtherAccount), std::optional<QString>()}) {
        // The store still has the first account loaded, as switchAccount is not called. The hooks
        // must notice the mismatch themselves, both for another user and for nobody.
        signedIn = other;
        EXPECT_FALSE(hooks.cachedMessages(hooksThread));
        EXPECT_FALSE(hooks.messageCacheContext());
    }
}

TEST_F(ChatMessageCacheHooksTest, AStoreWithAStaleContextAMixedListOrADeletedThreadChangesNothing)
{
    const QList<ChatMessage> cached = hooksMessages({hooksThread});
    const WorkspaceAccountMutationContext captured = context();
    hooks.storeMessages(hooksThread, cached, captured);

    // The list is refused whole; the message that does belong to the thread is not stored either.
    hooks.storeMessages(hooksThread, hooksMessages({hooksThread, QStringLiteral("t2")}), captured);
    EXPECT_EQ(hooks.cachedMessages(hooksThread), cached) << "one message of another thread";

    // Only the signed-in user changes here, so the store's generation still matches and the user
    // id has to stop the write. The empty list would visibly replace the cached one if it got
    // through.
    signedIn = hooksOtherAccount;
    hooks.storeMessages(hooksThread, {}, captured);
    signedIn = hooksAccount;
    EXPECT_EQ(hooks.cachedMessages(hooksThread), cached) << "signed in as another account meanwhile";

    // Away and back: the same account, but a later generation.
    store().switchAccount(hooksOtherAccount);
    store().switchAccount(hooksAccount);
    // The user id matches again, so the generation alone marks this context as stale. The switches
    // also left nothing cached for the thread, so a value here could only come from this store.
    hooks.storeMessages(hooksThread, cached, captured);
    EXPECT_FALSE(hooks.cachedMessages(hooksThread));

    // Taken after the switches, so that the refusal below is due to the removed thread and not to
    // a stale context.
    const WorkspaceAccountMutationContext fresh = context();
    store().removeThread(hooksThread, QStringLiteral("w1"));
    hooks.storeMessages(hooksThread, cached, fresh);
    EXPECT_FALSE(hooks.cachedMessages(hooksThread)) << "deleted on this device";
}
