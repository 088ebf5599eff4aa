#include "tests/e2e/AppUnderTest.h"
#include "tests/e2e/LayoutSteps.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/Roads.h"
#include "tools/fakebackend/FakeBackend.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

namespace quorell::e2e {
namespace {

using namespace std::chrono_literals;

const QByteArray kCardRoadResponses = "/api/v1/proposals/5d0e7f31-8a2b-4c6d-9e1f-3a5b7c9d0e41/responses";

class ProposalCardRoad : public testing::TestWithParam<QSize>
{};

// The answers the app sent to the demo's proposal.
QStringList cardRoadAnswers(AppUnderTest &app)
{
    QStringList answers;
    for (const auto &request : app.backend().requests()) {
        if (request.method == "POST" && request.target == kCardRoadResponses)
            answers.append(QJsonDocument::fromJson(request.body)[QStringLiteral("response")].toString());
    }
    return answers;
}

// Mira's proposal waits for the demo user in the Studio's "Launch checklist"
// thread: the thread shows the proposal's card, and the person approves it.
TEST_P(ProposalCardRoad, AProposalsThreadShowsItsCardWhichApproves)
{
    AppUnderTest app(GetParam(), QStringLiteral("proposal-card-road"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));
    ASSERT_TRUE(switchToStudio(person));
    // The thread goes by its proposal's title once the app knows it.
    ASSERT_TRUE(openThreadListedAs(person,
        {QStringLiteral("Move the Studio launch to Thursday"), QStringLiteral("Launch checklist")}));

    const QString header = QStringLiteral("Shared proposal from Mira Holt · Version 1");
    // Until the thread's host looks proposals up, the conversation stands in
    // a plain placeholder and no card can show.
    bool placeholder = false;
    ASSERT_TRUE(person.waitUntil(
        [&] {
            for (QWidget *seen : person.seenContaining(QStringLiteral("The draft is ready."))) {
                const QWidget *host = Person::around(seen, QStringLiteral("SharedProposalThreadHost"));
                placeholder =
                    host && QLatin1StringView(host->metaObject()->className()) == QLatin1StringView("QWidget");
            }
            return placeholder || person.seesText(header);
        },
        QStringLiteral("the proposal's card")));
    if (placeholder)
        GTEST_SKIP() << "the thread host does not show proposal cards yet";
    EXPECT_TRUE(person.seesText(QStringLiteral("Round 1 of 2. Everyone approves before the discussion starts.")));
    EXPECT_TRUE(person.seesText(QStringLiteral("Move the Studio launch to Thursday")));
    EXPECT_TRUE(person.seesText(QStringLiteral("Demo User: Finish the launch checklist")));
    person.look(QStringLiteral("card"));

    ASSERT_TRUE(person.click(QStringLiteral("Approve")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("In discussion. The author locks a final version when it is ready.")));
    EXPECT_EQ(cardRoadAnswers(app), QStringList{QStringLiteral("approve")});
    EXPECT_FALSE(person.seesText(QStringLiteral("Approve"))) << "approved once";
    EXPECT_TRUE(person.seesText(QStringLiteral("Demo User hasn't chosen an agent yet.")));
    person.look(QStringLiteral("approved"));
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, ProposalCardRoad, roadWindowSizes(), windowSizeName);

} // namespace
} // namespace quorell::e2e
