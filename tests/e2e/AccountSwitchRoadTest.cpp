#include "tests/e2e/AppUnderTest.h"
#include "tests/e2e/LayoutSteps.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/Roads.h"
#include "tests/e2e/ShownWidgets.h"
#include "app/AppRoot.h"
#include "services/appstate/AppState.h"
#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/Request.h"

#include <QtCore/QSet>

#include <algorithm>

#include <gtest/gtest.h>

namespace quorell::e2e {
namespace {

using namespace std::chrono_literals;

const QString firstName = QStringLiteral("Demo User");
const QString firstEmail = QStringLiteral("demo@example.com");
const QString secondName = QStringLiteral("Robin Hale");
const QString secondEmail = QStringLiteral("robin.hale@example.com");
const QString planningThreadId = QStringLiteral("c1d2e3f4-0001-4a00-8000-000000000001");
const QString unsentDraft = QStringLiteral("Private note for the planning, not for anyone else");

class AccountSwitchRoad : public testing::TestWithParam<QSize>
{};

// The bearer tokens the requests carried.
QSet<QByteArray> tokensOf(const QList<fake::Request> &requests)
{
    QSet<QByteArray> tokens;
    for (const fake::Request &request : requests) {
        if (const QByteArray authorization = request.header("Authorization"); !authorization.isEmpty())
            tokens.insert(authorization);
    }
    return tokens;
}

// Whether a request of method went to a path ending in suffix since the
// requests were last cleared.
bool asked(AppUnderTest &app, const QByteArray &method, const QByteArray &suffix)
{
    const QList<fake::Request> requests = app.backend().requests();
    return std::any_of(requests.cbegin(), requests.cend(),
        [&](const fake::Request &request) { return request.method == method && request.path().endsWith(suffix); });
}

// Something of the account seen, or shown and scrolled away, in the window.
bool showsAnywhere(const Person &person, const QString &text)
{
    return person.countShowing(text) > 0 || person.seesTextContaining(text);
}

// Whether a thread's row is marked unsent. The mark is painted under the
// title and told to no screen reader, so the road reads what the rows draw
// it from; the pictures show it.
bool marksUnsent(AppUnderTest &app, const QString &threadId)
{
    return app.root().appState().draftThreadIds().contains(threadId);
}

// What belongs to one account (its name, its drafts, its credentials) does
// not show or act for the next one signed in on this computer.
TEST_P(AccountSwitchRoad, NothingOfTheAccountSignedOutShowsOrIsSentForIt)
{
    AppUnderTest app(GetParam(), QStringLiteral("account-switch"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));

    // A draft typed and left unsent; the thread's row marks it once the thread is left.
    ASSERT_TRUE(openWeeklyPlanning(person));
    ASSERT_TRUE(person.click(QStringLiteral("Message")));
    person.type(unsentDraft);
    person.look(QStringLiteral("draft-typed"));
    ASSERT_TRUE(openTheOverview(person));
    EXPECT_TRUE(person.waitUntil([&] { return marksUnsent(app, planningThreadId); },
        QStringLiteral("the planning thread marked unsent")));
    person.look(QStringLiteral("draft-marked"));

    ASSERT_TRUE(signOut(person));
    EXPECT_EQ(person.window().windowTitle(), QStringLiteral("Quorell")) << "no wyrle's place is open signed out";
    const QSet<QByteArray> firstTokens = tokensOf(app.backend().requests());
    ASSERT_FALSE(firstTokens.isEmpty());
    app.backend().clearRequests();
    EXPECT_FALSE(showsAnywhere(person, firstName));
    EXPECT_FALSE(showsAnywhere(person, firstEmail));

    ASSERT_TRUE(enterSignIn(person, secondEmail, QStringLiteral("quorell-robin")));
    ASSERT_TRUE(waitToSeeThreadListed(person, QStringLiteral("Seed orders")));
    // The desktop's sidebar ends with the account's row.
    if (!seesTheNarrowLayout(person))
        EXPECT_TRUE(person.waitToSee(secondName));
    person.look(QStringLiteral("second-account"));
    EXPECT_FALSE(showsAnywhere(person, firstName));
    EXPECT_FALSE(showsAnywhere(person, firstEmail));
    ASSERT_TRUE(openTheOverview(person));
    ASSERT_TRUE(person.waitUntil([&] { return bool(overviewThreadRow(person, QStringLiteral("Seed orders"))); },
        QStringLiteral("the overview's threads")));
    person.look(QStringLiteral("second-account-overview"));
    // The lists the overview shows are asked for the second account, never
    // served from what the first one read (the road's end checks whose
    // token each request carried).
    for (const QByteArray &list :
        {QByteArrayLiteral("/roles"), QByteArrayLiteral("/memory/search"), QByteArrayLiteral("/saved-documents")}) {
        EXPECT_TRUE(person.waitUntil([&] { return asked(app, "GET", list); },
            QStringLiteral("the wyrle's %1 asked for").arg(QString::fromLatin1(list))));
    }
    // The visit is the second account's own, not the one the first just made.
    EXPECT_TRUE(person.seesText(QStringLiteral("You were last here on 4 March 2025.")));
    EXPECT_FALSE(marksUnsent(app, planningThreadId)) << "the first account's draft marks the planning thread";

    ASSERT_TRUE(openSettingsTab(person, QStringLiteral("Account")));
    ASSERT_TRUE(person.waitToSee(secondEmail));
    EXPECT_TRUE(person.seesText(secondName));
    EXPECT_FALSE(showsAnywhere(person, firstName));
    EXPECT_FALSE(showsAnywhere(person, firstEmail));
    person.look(QStringLiteral("second-account-settings"));
    person.press(Qt::Key_Escape);

    // The second account's thread opens with an empty composer, once its
    // draft was asked for.
    ASSERT_TRUE(openThread(person, QStringLiteral("Seed orders")));
    const auto draftAsked = [&] {
        for (const fake::Request &request : app.backend().requests()) {
            if (request.method == "GET" && request.path().startsWith("/api/v1/threads/")
                && request.path().endsWith("/draft"))
                return true;
        }
        return false;
    };
    EXPECT_TRUE(person.waitUntil(draftAsked, QStringLiteral("the thread's draft asked for")));
    EXPECT_TRUE(person.waitToSee(QStringLiteral("Message"))) << "the composer is not empty";
    person.look(QStringLiteral("second-account-thread"));
    EXPECT_FALSE(person.seesTextContaining(unsentDraft)) << "the first account's draft is in the composer";

    // Nothing went to the backend for the first account after it signed out.
    for (const fake::Request &request : app.backend().requests()) {
        EXPECT_FALSE(firstTokens.contains(request.header("Authorization")))
            << request.summary().toStdString() << " carried the signed-out account's token";
        EXPECT_FALSE(request.body.contains(unsentDraft.toUtf8()))
            << request.summary().toStdString() << " carried the signed-out account's draft";
    }
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, AccountSwitchRoad, roadWindowSizes(), windowSizeName);

} // namespace
} // namespace quorell::e2e
