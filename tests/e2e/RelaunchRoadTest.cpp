#include "tests/e2e/AppUnderTest.h"
#include "tests/e2e/LayoutSteps.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/Roads.h"
#include "tests/e2e/ShownText.h"
#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/Request.h"

#include <QtCore/QPointer>

#include <gtest/gtest.h>

namespace quorell::e2e {
namespace {

class RelaunchRoad : public testing::TestWithParam<QSize>
{};

const QString pullRequestTitle = QStringLiteral("Tidy the notes search");
const QString unsentDraft = QStringLiteral("Half a thought about the launch, for later");

// The texts of the thread drafts the backend was given, in order.
QStringList draftsWritten(fake::FakeBackend &backend)
{
    QStringList texts;
    for (const fake::Request &request : backend.requests()) {
        if (request.method == "PUT" && request.path().startsWith("/api/v1/threads/")
            && request.path().endsWith("/draft"))
            texts.append(requestJson(request).value(QStringLiteral("text")).toString());
    }
    return texts;
}

// The receipt under the pull request's answer, found by scrolling up from
// its card; none when the thread shows none.
QPointer<QWidget> receiptAbovePullRequest(Person &person)
{
    QPointer<QWidget> receipt;
    const auto found = person.scrollUntil(
        person.lowestSeenContaining(pullRequestTitle), 1,
        [&] {
            receipt = person.lowestSeenContaining(QStringLiteral("Worked"));
            return receipt && person.seesFully(*receipt);
        },
        QStringLiteral("the answer's receipt"));
    return found ? receipt : nullptr;
}

TEST_P(RelaunchRoad, QuittingSendsTheUnsentDraftAndARelaunchedThreadShowsWhatItsTurnsLeft)
{
    AppUnderTest app(GetParam(), QStringLiteral("relaunch-road"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));
    ASSERT_TRUE(openWeeklyPlanning(person));

    // A turn that opens a pull request: its card with the checks, and the
    // answer's receipt.
    const Sent asked = sendMessage(person, QStringLiteral("Open a pull request that tidies the notes search"));
    ASSERT_TRUE(asked);
    ASSERT_TRUE(person.waitToSeeContaining(QStringLiteral("Checks passed"), kReplyDeadline));
    const QPointer<QWidget> receipt = receiptAbovePullRequest(person);
    ASSERT_TRUE(receipt);
    const QString receiptText = shownText(*receipt);
    EXPECT_TRUE(receiptText.contains(QStringLiteral("· 1 step"))) << receiptText.toStdString();
    person.look(QStringLiteral("answered"));

    // Words typed and the app quit at once, before the pause after typing
    // would have written them: the quit sends them first.
    ASSERT_TRUE(person.click(QStringLiteral("Message")));
    person.type(unsentDraft);
    person.look(QStringLiteral("draft-typed"));
    ASSERT_TRUE(quitWithTheKeyboard(app));
    EXPECT_EQ(draftsWritten(app.backend()), QStringList{unsentDraft}) << "the draft did not reach the backend";

    // Started again, the thread shows the pull request with its checks, the
    // receipt of its answer, and the draft in the composer.
    ASSERT_TRUE(app.launch());
    Person &again = app.person();
    ASSERT_TRUE(openThread(again, QStringLiteral("Weekly planning")));
    EXPECT_TRUE(again.waitUntil(
        [&] {
            const QWidget *shown = again.lowestSeenContaining(unsentDraft);
            return shown && shown->accessibleName() == QStringLiteral("Message");
        },
        QStringLiteral("the draft back in the composer")));
    EXPECT_TRUE(again.waitToSeeContaining(pullRequestTitle)) << "the pull request's card did not come back";
    EXPECT_TRUE(again.waitToSeeContaining(QStringLiteral("Checks passed")));
    again.look(QStringLiteral("relaunched"));
    const QPointer<QWidget> receiptAgain = receiptAbovePullRequest(again);
    ASSERT_TRUE(receiptAgain) << "the answer's receipt did not come back";
    EXPECT_TRUE(shownText(*receiptAgain).contains(QStringLiteral("· 1 step")))
        << shownText(*receiptAgain).toStdString();
    again.look(QStringLiteral("relaunched-receipt"));
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, RelaunchRoad, roadWindowSizes(), windowSizeName);

} // namespace
} // namespace quorell::e2e
