/*
 * Drives the whole application through a person's clicks and keys against a fake backend, then
 * reads the backend's recorded requests to confirm what the screen suggests. The steps form one
 * chain: sign in, edit the profile, look at Learning, follow a link. Steps that later ones depend
 * on use ASSERT and end the run, while plain observations use EXPECT and let it go on.
 */
#include "tests/e2e/AppUnderTest.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/Roads.h"
#include "tests/e2e/ShownWidgets.h"
#include "tools/fakebackend/FakeBackend.h"

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace quorell::e2e {
namespace {

// Holds no state of its own; the window size reaches the application through GetParam(), and each
// run builds a new one.
class AccountSettingsRoad : public testing::TestWithParam<QSize>
{};

// Counts over the backend's whole record, so callers compare two counts. POST
// /api/v1/wyrles/7/threads?x=1 adds one; a GET of the same path, or a POST to
// /api/v1/wyrles/7/threads/9, adds none.
qsizetype accountRoadThreadsMade(const fake::FakeBackend &backend)
{
    qsizetype made = 0;
    for (const fake::Request &request : backend.requests()) {
        const QByteArray path = request.target.split('?').first();
        made += request.method == "POST" && path.startsWith("/api/v1/wyrles/") && path.endsWith("/threads") ? 1 : 0;
    }
    return made;
}

// Settings → Account shows the demo profile and its lifetime usage; the
// name is changed and saved with one PUT; Learning lists its sections; an
// Ask Ombry link from the desktop entry's actions asks first, then starts a
// new thread with Ombry.
TEST_P(AccountSettingsRoad, TheProfileIsEditedAndAnAskOmbryLinkStartsAThread)
{
    AppUnderTest app(GetParam(), QStringLiteral("account-settings"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));

    ASSERT_TRUE(openSettingsTab(person, QStringLiteral("Account")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("demo@example.com")));
    EXPECT_TRUE(person.seesText(QStringLiteral("Demo User")));
    EXPECT_TRUE(person.seesText(QStringLiteral("Not set"))) << "the demo profile has no organization";
    // The usage is waited for separately from the profile above; the second figure must then be
    // there at once.
    ASSERT_TRUE(person.waitToSee(QStringLiteral("$3.50")));
    EXPECT_TRUE(person.seesText(QStringLiteral("148")));
    person.look(QStringLiteral("account"));

    ASSERT_TRUE(person.click(QStringLiteral("Edit Profile")));
    QWidget *nameField = nullptr;
    ASSERT_TRUE(person.waitUntil(
        [&] {
            // Looked up afresh on each try, since the field may not exist until editing has
            // opened.
            nameField = shownNamed<QWidget>(QStringLiteral("account-name-field"));
            return nameField && person.sees(*nameField);
        },
        QStringLiteral("the name field")));
    // The name belongs to a widget around the line edit, so the click goes to the child that takes
    // the typing.
    ASSERT_TRUE(person.click(nameField->findChild<QLineEdit *>()));
    // Selects the present name so that typing replaces it instead of adding to it.
    person.press(QKeySequence::SelectAll);
    person.type(QStringLiteral("Ada Demo"));
    person.look(QStringLiteral("editing"));
    ASSERT_TRUE(person.click(QStringLiteral("Save")));
    // The button's return and the new name show that saving is done, so the requests are read only
    // after both.
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Edit Profile")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Ada Demo")));
    const QList<fake::Request> puts = app.backend().requests("PUT", "/api/v1/auth/me");
    // Has to stop the test on failure, because first() below needs an element.
    ASSERT_EQ(puts.size(), 1);
    EXPECT_EQ(requestJson(puts.first()).value(QStringLiteral("name")).toString(), QStringLiteral("Ada Demo"));
    // A missing key gives an undefined value, which is not equal to empty text, so leaving the
    // organization out fails too.
    EXPECT_EQ(
        requestJson(puts.first()).value(QStringLiteral("profile")).toObject().value(QStringLiteral("organization")),
        QJsonValue(QString()))
        << "an empty organization is sent as empty text";
    person.look(QStringLiteral("saved"));

    ASSERT_TRUE(openSettingsTab(person, QStringLiteral("Learning")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Add a Skill…")));
    EXPECT_TRUE(person.seesText(QStringLiteral("Sync across my devices")));
    // Where the skills are kept, as it is on this computer.
    EXPECT_TRUE(person.seesText(
        QStringLiteral("Skills stay on this computer: there is no private cloud here to sync them with. Nothing is "
                       "sent to Quorell.")));
    EXPECT_FALSE(person.seesTextContaining(QStringLiteral("cloud database")));
    person.look(QStringLiteral("learning"));
    person.press(Qt::Key_Escape);

    // Taken before the link opens, so threads made earlier in the run do not count. From 1, the
    // wait at the end looks for exactly 2.
    const qsizetype threadsBefore = accountRoadThreadsMade(app.backend());
    ASSERT_TRUE(openLinkFromOutside(person, QStringLiteral("quorell://ombry/new-thread?action=text")));
    QPushButton *start = nullptr;
    ASSERT_TRUE(person.waitUntil(
        [&] {
            start = shownNamed<QPushButton>(QStringLiteral("link-confirmation-confirm"));
            return start && person.sees(*start);
        },
        QStringLiteral("the question before a new thread")));
    EXPECT_TRUE(person.seesText(QStringLiteral("Start a thread with Ombry?")));
    person.look(QStringLiteral("ask-ombry-question"));
    ASSERT_TRUE(person.click(start));
    ASSERT_TRUE(person.waitUntil([&] { return accountRoadThreadsMade(app.backend()) == threadsBefore + 1; },
        QStringLiteral("a new thread made")));
    person.look(QStringLiteral("ask-ombry-thread"));
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, AccountSettingsRoad, roadWindowSizes(), windowSizeName);

} // namespace
} // namespace quorell::e2e
