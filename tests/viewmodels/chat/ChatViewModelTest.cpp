#include "tests/viewmodels/chat/ChatViewModelFixture.h"


namespace quorell::test {
namespace {

using ChatViewModelContext = ChatViewModelFixture;

TEST_F(ChatViewModelContext, KeepsTheAccountItOpenedFor)
{
    ChatContext &model = makeContext();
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
    model.setWyrleMembers({});

    EXPECT_EQ(changes, QList<ChatViewModel::Field>{ChatViewModel::Field::threadHasOtherPeople});
}

// The screen hears of the live sessions through the view model, never from
// the streaming manager itself.
TEST_F(ChatViewModelContext, RelaysEachChangeOfTheLiveSessions)
{
    ChatViewModel &model = makeViewModel();
    int relayed = 0;
    QObject::connect(&model, &ChatViewModel::liveSessionsChanged, [&] { ++relayed; });

    Q_EMIT manager->changed(ChatStreamingManager::Field::sessionState);
    Q_EMIT manager->changed(ChatStreamingManager::Field::sessionState);

    EXPECT_EQ(relayed, 2);
}

} // namespace
} // namespace quorell::test
