#include "tests/e2e/AppUnderTest.h"
#include "tests/e2e/LayoutSteps.h"
#include "tests/e2e/MemorySteps.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/Roads.h"
#include "tests/e2e/ShownWidgets.h"
#include "app/AppRoot.h"
#include "services/appstate/AppState.h"
#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/Request.h"

#include <QtCore/QSet>
#include <QtCore/QStringList>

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

// What the first account's workspace lists: its wyrles, threads, agents
// and memory entries (the wyrle's instructions and a saved document among
// them).
const QStringList firstLists{
    QStringLiteral("Personal"),
    QStringLiteral("Studio"),
    QStringLiteral("Weekly planning"),
    QStringLiteral("Reading list"),
    QStringLiteral("Launch checklist"),
    QStringLiteral("Ombry"),
    QStringLiteral("Editor"),
    QStringLiteral("Tightens drafts and checks facts."),
    QStringLiteral("Plan the week on Monday mornings"),
    QStringLiteral("Prefers short answers with the decision first."),
    QStringLiteral("Keep my work and home life in order"),
    QStringLiteral("Answer briefly and put the decision first."),
    QStringLiteral("Launch plan"),
};
// What the second account's switcher and memory page list.
const QStringList secondWyrles{QStringLiteral("Garden notes"), QStringLiteral("Allotment club")};
const QStringList secondMemories{QStringLiteral("Tomatoes go out only after the last frost, around mid May."),
    QStringLiteral("Measures everything in metric.")};

// The first account's wyrles, threads and agents by id, as requests would
// name them.
const QList<QByteArray> firstIds{
    QByteArrayLiteral("0b7c9a40-5d1e-4f0a-8e0c-2f4b6a8c1d11"),
    QByteArrayLiteral("a3e5c7d9-2b4f-4a6c-9e8d-1c3b5d7f9a22"),
    QByteArrayLiteral("c1d2e3f4-0001-4a00-8000-000000000001"),
    QByteArrayLiteral("c1d2e3f4-0002-4a00-8000-000000000002"),
    QByteArrayLiteral("c1d2e3f4-0003-4a00-8000-000000000003"),
    QByteArrayLiteral("d4e5f6a7-0001-4b00-8000-000000000001"),
    QByteArrayLiteral("d4e5f6a7-0002-4b00-8000-000000000002"),
};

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

// Those of texts shown anywhere in the window.
QStringList shownOf(const Person &person, const QStringList &texts)
{
    QStringList shown;
    for (const QString &text : texts) {
        if (showsAnywhere(person, text))
            shown.append(text);
    }
    return shown;
}

// Waits until each of texts shows somewhere: a page fills its sections one
// request at a time.
testing::AssertionResult waitToSeeEach(Person &person, const QStringList &texts)
{
    return person.waitUntil([&] { return shownOf(person, texts) == texts; },
        QStringLiteral("each of \"") + texts.join(QStringLiteral("\", \"")) + u'"');
}

// None of the first account's lists shows where the person looks.
testing::AssertionResult noneOfTheFirstsShown(const Person &person)
{
    if (const QStringList shown = shownOf(person, firstLists); !shown.isEmpty())
        return testing::AssertionFailure()
            << "the first account's " << shown.join(QStringLiteral(", ")).toStdString() << " shown";
    return testing::AssertionSuccess();
}

// Waits to see what the second account has where the person is, looks at
// it, and finds none of the first account's lists there.
testing::AssertionResult seesOnlyTheSecondsOwn(Person &person, const QString &own, const QString &shot)
{
    if (!person.waitToSee(own))
        return testing::AssertionFailure() << own.toStdString() << " is not shown";
    person.look(shot);
    return noneOfTheFirstsShown(person);
}

// Whether a thread's row is marked unsent. The mark is painted under the
// title and told to no screen reader, so the road reads what the rows draw
// it from; the pictures show it.
bool marksUnsent(AppUnderTest &app, const QString &threadId)
{
    return app.root().appState().draftThreadIds().contains(threadId);
}

// What belongs to one account (its name, its drafts, its credentials, its
// wyrles with their threads, agents and memory) does not show or act for
// the next one signed in on this computer: each place a person looks at
// lists the second account's own, and no request names the first's.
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
    // The lists the road looks for later are the first account's.
    for (const QString &listed : {QStringLiteral("Personal"), QStringLiteral("Weekly planning")})
        EXPECT_FALSE(shownOf(person, {listed}).isEmpty())
            << listed.toStdString() << " is not shown to the first account";

    ASSERT_TRUE(signOut(person));
    EXPECT_EQ(person.window().windowTitle(), QStringLiteral("Quorell")) << "no wyrle's place is open signed out";
    const QSet<QByteArray> firstTokens = tokensOf(app.backend().requests());
    ASSERT_FALSE(firstTokens.isEmpty());
    app.backend().clearRequests();
    EXPECT_FALSE(showsAnywhere(person, firstName));
    EXPECT_FALSE(showsAnywhere(person, firstEmail));
    EXPECT_TRUE(noneOfTheFirstsShown(person)) << "signed out";

    ASSERT_TRUE(enterSignIn(person, secondEmail, QStringLiteral("quorell-robin")));
    ASSERT_TRUE(waitToSeeThreadListed(person, QStringLiteral("Seed orders")));
    // The desktop's sidebar ends with the account's row.
    if (!seesTheNarrowLayout(person))
        EXPECT_TRUE(person.waitToSee(secondName));
    person.look(QStringLiteral("second-account"));
    EXPECT_FALSE(showsAnywhere(person, firstName));
    EXPECT_FALSE(showsAnywhere(person, firstEmail));
    EXPECT_TRUE(noneOfTheFirstsShown(person)) << "as the second account's workspace opens";

    ASSERT_TRUE(openTheOverview(person));
    ASSERT_TRUE(person.waitUntil([&] { return bool(overviewThreadRow(person, QStringLiteral("Seed orders"))); },
        QStringLiteral("the overview's threads")));
    person.look(QStringLiteral("second-account-overview"));
    EXPECT_TRUE(noneOfTheFirstsShown(person)) << "on the overview";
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

    // The switcher offers the second account's wyrles alone, and the other
    // one opens on its own thread.
    ASSERT_TRUE(openTheWyrleSwitcher(person));
    EXPECT_TRUE(
        seesOnlyTheSecondsOwn(person, QStringLiteral("Allotment club"), QStringLiteral("second-account-switcher")))
        << "in the wyrle switcher";
    EXPECT_TRUE(waitToSeeEach(person, secondWyrles));
    ASSERT_TRUE(person.click(person.waitToSee(QStringLiteral("Allotment club"))));
    ASSERT_TRUE(waitToSeeTheOpenWyrle(person, QStringLiteral("Allotment club")));
    ASSERT_TRUE(waitToSeeThreadListed(person, QStringLiteral("Watering rota")));
    person.look(QStringLiteral("second-account-shared-wyrle"));
    EXPECT_TRUE(noneOfTheFirstsShown(person)) << "in the second account's shared wyrle";
    ASSERT_TRUE(openPlace(person, QStringLiteral("Agents")));
    EXPECT_TRUE(
        seesOnlyTheSecondsOwn(person, QStringLiteral("Rota keeper"), QStringLiteral("second-account-shared-agents")))
        << "on the shared wyrle's agents";
    ASSERT_TRUE(switchToWyrle(person, QStringLiteral("Garden notes")));

    ASSERT_TRUE(openMemory(person));
    EXPECT_TRUE(seesOnlyTheSecondsOwn(person, secondMemories.first(), QStringLiteral("second-account-memory")))
        << "on the memory page";
    EXPECT_TRUE(waitToSeeEach(person, secondMemories));
    ASSERT_TRUE(openPlace(person, QStringLiteral("Agents")));
    EXPECT_TRUE(seesOnlyTheSecondsOwn(person, QStringLiteral("Sprout"), QStringLiteral("second-account-agents")))
        << "on the agents page";

    // The second account has no activity and no tasks yet: none of the
    // first account's shows there.
    ASSERT_TRUE(person.click(QStringLiteral("Activity")));
    EXPECT_TRUE(seesOnlyTheSecondsOwn(person, QStringLiteral("Nothing new has finished."),
        QStringLiteral("second-account-activity")))
        << "on the activity page";
    EXPECT_TRUE(person.seesText(QStringLiteral("Nothing is waiting for you.")));
    ASSERT_TRUE(person.click(QStringLiteral("On me")));
    EXPECT_TRUE(seesOnlyTheSecondsOwn(person, QStringLiteral("No tasks"), QStringLiteral("second-account-on-me")))
        << "on On me";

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
    EXPECT_TRUE(noneOfTheFirstsShown(person)) << "beside the second account's thread";

    // Nothing went to the backend for the first account after it signed out.
    for (const fake::Request &request : app.backend().requests()) {
        EXPECT_FALSE(firstTokens.contains(request.header("Authorization")))
            << request.summary().toStdString() << " carried the signed-out account's token";
        EXPECT_FALSE(request.body.contains(unsentDraft.toUtf8()))
            << request.summary().toStdString() << " carried the signed-out account's draft";
        for (const QByteArray &id : firstIds) {
            EXPECT_FALSE(request.target.contains(id) || request.body.contains(id))
                << request.summary().toStdString() << " named the signed-out account's " << id.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, AccountSwitchRoad, roadWindowSizes(), windowSizeName);

} // namespace
} // namespace quorell::e2e
