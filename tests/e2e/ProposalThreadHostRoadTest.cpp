#include "tests/e2e/AppUnderTest.h"
#include "tests/e2e/LayoutSteps.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/Roads.h"
#include "tools/fakebackend/FakeBackend.h"

#include <gtest/gtest.h>

namespace quorell::e2e {
namespace {

using namespace std::chrono_literals;

const QByteArray kHostRoadLookups = "/proposals/by-thread/";
const QString kHostRoadProposalTitle = QStringLiteral("Move the Studio launch to Thursday");
// The proposal thread's last message, which only its conversation shows.
const QString kHostRoadProposalMessage =
    QStringLiteral("The draft is ready. I need your approval before I send it to 1,240 subscribers.");

class ProposalThreadHostRoad : public testing::TestWithParam<QSize>
{};

// The lookups of a thread's proposal the app sent, by their path.
QList<QByteArray> proposalLookups(AppUnderTest &app)
{
    QList<QByteArray> sent;
    for (const auto &request : app.backend().requests()) {
        if (request.method == "GET" && request.target.contains(kHostRoadLookups))
            sent.append(request.target);
    }
    return sent;
}

// Whether the person sees text on the proposal card.
bool seesOnTheCard(Person &person, const QString &text)
{
    for (QWidget *seen : person.seenWithText(text)) {
        if (Person::around(seen, QStringLiteral("SharedProposalCardView")))
            return true;
    }
    return false;
}

// A personal thread is its conversation at once; the Studio's proposal
// thread shows the proposal's card in place of its conversation, in the
// desktop and the narrow layout, and a new, plain thread of the Studio its
// conversation.
TEST_P(ProposalThreadHostRoad, AProposalsThreadShowsItsCardAndAPlainThreadItsConversation)
{
    AppUnderTest app(GetParam(), QStringLiteral("proposal-thread-host-road"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));
    ASSERT_TRUE(openWeeklyPlanning(person));
    EXPECT_TRUE(proposalLookups(app).isEmpty()) << "a personal wyrle's thread is never looked up";
    person.look(QStringLiteral("personal-thread"));

    ASSERT_TRUE(switchToStudio(person));
    ASSERT_TRUE(openThread(person, kHostRoadProposalTitle));
    ASSERT_TRUE(person.waitUntil([&] { return seesOnTheCard(person, kHostRoadProposalTitle); },
        QStringLiteral("the proposal's card")));
    EXPECT_TRUE(seesOnTheCard(person, QStringLiteral("Approvals")));
    EXPECT_FALSE(person.seesTextContaining(kHostRoadProposalMessage)) << "the conversation beside the card";
    EXPECT_FALSE(person.seesText(QStringLiteral("Message"))) << "the composer beside the card";
    EXPECT_EQ(proposalLookups(app).size(), 1);
    person.look(QStringLiteral("proposal-card"));

    // A new thread of the Studio has no proposal: its conversation shows.
    ASSERT_TRUE(startNewThread(person));
    const Sent first = sendMessage(person, QStringLiteral("Plan the Studio photo shoot"));
    ASSERT_TRUE(first);
    ASSERT_TRUE(person.waitToSeeContaining(demoReplyOpening())) << "the agent's reply in the conversation";
    EXPECT_TRUE(person.seesTextContaining(QStringLiteral("Plan the Studio photo shoot")));
    EXPECT_FALSE(seesOnTheCard(person, QStringLiteral("Approvals")));
    EXPECT_EQ(proposalLookups(app).size(), 2) << "the new thread was looked up";
    person.look(QStringLiteral("plain-thread"));

    // Back on the proposal's thread: its card again.
    ASSERT_TRUE(openThread(person, kHostRoadProposalTitle));
    ASSERT_TRUE(person.waitUntil([&] { return seesOnTheCard(person, kHostRoadProposalTitle); },
        QStringLiteral("the proposal's card again")));
    EXPECT_FALSE(person.seesText(QStringLiteral("Message"))) << "the new thread's conversation stayed";
    person.look(QStringLiteral("proposal-card-again"));

    // The narrow layout takes the open thread over: its screen shows the
    // card below the conversation bar.
    person.resizeWindow(QSize(420, GetParam().height()));
    ASSERT_TRUE(person.waitUntil(
        [&] {
            for (QWidget *seen : person.seenWithText(QStringLiteral("Approvals"))) {
                if (Person::around(seen, QStringLiteral("SharedProposalCardView"))
                    && Person::around(seen, QStringLiteral("MobileWyrleChatView")))
                    return true;
            }
            return false;
        },
        QStringLiteral("the card on the narrow thread screen")));
    EXPECT_FALSE(person.seesTextContaining(kHostRoadProposalMessage));
    EXPECT_FALSE(person.seesText(QStringLiteral("Message")));
    person.look(QStringLiteral("narrow-proposal-card"));
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, ProposalThreadHostRoad, roadWindowSizes(), windowSizeName);

} // namespace
} // namespace quorell::e2e
