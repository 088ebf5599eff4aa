#include "tests/viewmodels/chat/ChatViewModelFixture.h"


namespace quorell::test {
namespace {

using ChatViewModelContext = ChatViewModelFixture;

TEST_F(ChatViewModelContext, KeepsTheAccountItOpenedFor)
{
    ChatViewModel &model = makeViewModel();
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

} // namespace
} // namespace quorell::test
