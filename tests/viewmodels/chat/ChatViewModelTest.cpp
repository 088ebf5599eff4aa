/*
 * Checks how the view model follows its surroundings: the account it took at opening, one signal
 * for a value that really changed, and the relay of live sessions. Each test makes the model
 * first, then changes the fixture, the model or the streaming manager and looks at what comes
 * through.
 */
#include "tests/support/RunLoopPasses.h"
#include "tests/viewmodels/chat/ChatViewModelFixture.h"

namespace quorell::test {
namespace {

using ChatViewModelContext = ChatViewModelFixture;

TEST_F(ChatViewModelContext, KeepsTheAccountItOpenedFor)
{
    ChatContext &model = makeContext();
    // Both sources change after the model was made, so the answers "uid-1" and generation 1 can
    // come only from what it kept.
    firebaseUserId = QStringLiteral("uid-2");
    cacheContext.reset();

    EXPECT_EQ(model.accountFirebaseUserID(), QStringLiteral("uid-1"));
    ASSERT_TRUE(model.messageCacheContext());
    EXPECT_EQ(model.messageCacheContext()->sessionGeneration, 1);
}

TEST_F(ChatViewModelContext, PublishesOnlyRealChanges)
{
    ChatViewModel &model = makeViewModel();
    QList<ChatViewModel::Field> changes;
    QObject::connect(&model, &ChatViewModel::changed, [&](ChatViewModel::Field field) { changes << field; });

    model.setThreadHasOtherPeople(true);
    model.setThreadHasOtherPeople(true);
    // The member list is empty already, so this sets an equal value and, like the repeated call
    // above, must not signal.
    model.setWyrleMembers({});

    EXPECT_EQ(changes, QList<ChatViewModel::Field>{ChatViewModel::Field::threadHasOtherPeople});
}

// The screen hears of the live sessions through the view model, never from
// the streaming manager itself, and only of its own thread's.
TEST_F(ChatViewModelContext, RelaysTheChangesOfItsThreadsSessionAndOfTheRecordsOnly)
{
    ChatViewModel &model = makeViewModel();
    int relayed = 0;
    QObject::connect(&model, &ChatViewModel::liveSessionsChanged, [&] { ++relayed; });
    auto sessionOfThread = [this](const QString &threadId) {
        ChatMessage message;
        message.id = QStringLiteral("user-message-") + threadId;
        message.threadId = threadId;
        message.role = QStringLiteral("user");
        return std::make_shared<StreamingSession>(dependencies(), threadId, QStringLiteral("role-1"), QList<Role>{},
            message, QStringLiteral("key-") + threadId, QUuid::createUuid(), service(), std::nullopt);
    };

    const QString otherThread = sessionUuid(0xb2);
    const std::shared_ptr<StreamingSession> other = sessionOfThread(otherThread);
    manager->registry().storeSession(other);
    other->isSending = true;
    other->notify(StreamingSession::Field::turn);
    manager->removeSession(otherThread);
    test::runLoopPasses(1);
    EXPECT_EQ(relayed, 0) << "another thread's session is none of this screen's";
    EXPECT_FALSE(model.isSending());

    const std::shared_ptr<StreamingSession> own = sessionOfThread(sessionThread);
    manager->registry().storeSession(own);
    // Setting the flag tells nobody; notify() does.
    own->isSending = true;
    own->notify(StreamingSession::Field::turn);
    own->notify(StreamingSession::Field::answer);
    EXPECT_EQ(relayed, 3) << "stored, then each delivery of its changes";
    // The relay above came at once, while the model's own isSending follows in a run loop pass.
    test::runLoopPasses(1);
    EXPECT_TRUE(model.isSending()) << "the sync ran on its thread's change";

    // The message belongs to the other thread and is still relayed, which takes the count from 3
    // to 4.
    manager->records().setQueuedMessages({{otherThread, {QueuedMessage{}}}});
    EXPECT_EQ(relayed, 4) << "the records carry no thread";
}

} // namespace
} // namespace quorell::test
