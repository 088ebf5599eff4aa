#include "tests/e2e/AppUnderTest.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/Roads.h"

#include <QtWidgets/QAbstractButton>

#include <gtest/gtest.h>

namespace quorell::e2e {
namespace {

using namespace std::chrono_literals;

class MobileThreadRoad : public testing::TestWithParam<QSize>
{
};

// The chats tab's overview row of a thread.
QAbstractButton *mobileThreadRoadRow(Person &person, const QString &title)
{
    for (QWidget *seen : person.seenWithText(title)) {
        auto *row = qobject_cast<QAbstractButton *>(seen);
        if (row && Person::around(row, QStringLiteral("WyrleOverviewView"))
            && Person::around(row, QStringLiteral("MobileChatsRootView")))
            return row;
    }
    return nullptr;
}

// In a phone-wide window a person opens their planning thread, sees its
// title in the conversation bar, opens "Share as Proposal…" from the bar's
// menu and leaves the sheet, then writes a message and sees the answer
// stream in.
TEST_P(MobileThreadRoad, TheConversationBarSharesTheThreadAndTheThreadAnswers)
{
    AppUnderTest app(GetParam(), QStringLiteral("mobile-thread-road"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));

    person.resizeWindow(QSize(420, GetParam().height()));
    const QString planning = QStringLiteral("Weekly planning");
    ASSERT_TRUE(person.waitUntil([&] { return mobileThreadRoadRow(person, planning) != nullptr; },
        QStringLiteral("the overview's planning row")));
    ASSERT_TRUE(person.click(mobileThreadRoadRow(person, planning)));
    ASSERT_TRUE(person.waitUntil([&] { return !person.seenNamed(QStringLiteral("MobileWyrleChatView")).isEmpty(); },
        QStringLiteral("the thread's screen")));
    const QList<QWidget *> titles = person.seenNamed(QStringLiteral("conversation-title"));
    ASSERT_EQ(titles.size(), 1);
    EXPECT_TRUE(person.seesFully(*titles.first()));
    EXPECT_EQ(titles.first()->accessibleName(), planning);
    EXPECT_TRUE(person.waitToSeeContaining(QStringLiteral("press Cmd to compare"), 10s)) << "the thread's newest message";
    person.look(QStringLiteral("thread"));

    ASSERT_TRUE(person.choose(QStringLiteral("Thread Actions"), QStringLiteral("Share as Proposal…")));
    ASSERT_TRUE(person.waitUntil([&] { return !person.seenNamed(QStringLiteral("ProposalComposerSheet")).isEmpty(); },
        QStringLiteral("the proposal composer")));
    EXPECT_TRUE(person.waitToSee(QStringLiteral("To Studio")));
    person.look(QStringLiteral("share-sheet"));
    ASSERT_TRUE(person.click(QStringLiteral("Cancel")));
    ASSERT_TRUE(person.waitUntil([&] { return person.seenNamed(QStringLiteral("ProposalComposerSheet")).isEmpty(); },
        QStringLiteral("the sheet closed")));

    const Sent question = sendMessage(person, QStringLiteral("What matters most this week?"));
    ASSERT_TRUE(question);
    EXPECT_TRUE(person.waitUntil(
        [&] { return person.countShowing(demoReplyOpening()) > question.repliesBefore; },
        QStringLiteral("the agent's answer"), 20s));
    person.look(QStringLiteral("answered"));
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, MobileThreadRoad, roadWindowSizes(), windowSizeName);

} // namespace
} // namespace quorell::e2e
