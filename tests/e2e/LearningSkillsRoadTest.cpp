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

using namespace std::chrono_literals;

class LearningSkillsRoad : public testing::TestWithParam<QSize>
{};

const QByteArray learningRepositoryListing =
    QByteArrayLiteral("/code-host/api/repos/quorell-demo/agent-skills/contents/");

// The sheet's Add button, once it takes a press again.
testing::AssertionResult learningAddOffered(Person &person)
{
    return person.waitUntil(
        [] {
            const auto *add = shownNamed<QPushButton>(QStringLiteral("skills-repository-add"));
            return add && add->isEnabled();
        },
        QStringLiteral("Add to be offered"));
}

// Types the address into the sheet's field in place of what it held.
testing::AssertionResult learningTypeAddress(Person &person, const QString &address)
{
    auto *field = shownNamed<QWidget>(QStringLiteral("skills-repository-url"));
    if (!field)
        return testing::AssertionFailure() << "no repository field";
    if (testing::AssertionResult clicked = person.click(field->findChild<QLineEdit *>()); !clicked)
        return clicked;
    person.press(QKeySequence::SelectAll);
    person.type(address);
    return testing::AssertionSuccess();
}

} // namespace

// Settings → Learning → Add a Skill… → From GitHub…: an address that names
// no repository is refused in the sheet, which stays; the demo repository's
// Markdown files then become the page's skills, its other file none, and the
// sheet goes by itself.
TEST_P(LearningSkillsRoad, ARepositorysMarkdownFilesBecomeSkills)
{
    AppUnderTest app(GetParam(), QStringLiteral("learning-skills"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));

    ASSERT_TRUE(openSettingsTab(person, QStringLiteral("Learning")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Add a Skill…")));
    ASSERT_TRUE(person.choose(QStringLiteral("Add a Skill…"), QStringLiteral("From GitHub…")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral(
        "Each Markdown file directly in the repository, or in the folder the address names, becomes a skill.")));
    person.look(QStringLiteral("repository-sheet"));

    app.checks().expectFailedRequest("GET", "/code-host/api/repos/quorell-demo/no-such-repository/contents/", 404,
        QStringLiteral("the address names a repository the code host does not have"));
    ASSERT_TRUE(learningTypeAddress(person, QStringLiteral("https://github.com/quorell-demo/no-such-repository")));
    ASSERT_TRUE(learningAddOffered(person));
    ASSERT_TRUE(person.clickNamed(QStringLiteral("skills-repository-add")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("The skills couldn't be added. Check the address.")));
    person.look(QStringLiteral("address-refused"));

    ASSERT_TRUE(learningTypeAddress(person, QStringLiteral("https://github.com/quorell-demo/agent-skills")));
    ASSERT_TRUE(learningAddOffered(person));
    ASSERT_TRUE(person.clickNamed(QStringLiteral("skills-repository-add")));
    ASSERT_TRUE(person.waitUntil([] { return !shownNamed<QWidget>(QStringLiteral("AddSkillsFromGitHubSheet")); },
        QStringLiteral("the sheet to close after the import")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("release-notes")));
    EXPECT_TRUE(person.seesText(QStringLiteral("meeting-summary")));
    EXPECT_FALSE(person.seesText(QStringLiteral("LICENSE"))) << "a file that is not Markdown is no skill";
    EXPECT_EQ(app.backend().requests("GET", learningRepositoryListing).size(), 1);
    person.look(QStringLiteral("skills-added"));

    // Started again, the page is made before the person's record is back
    // from the backend: the skills still show once it is.
    ASSERT_TRUE(quitWithTheKeyboard(app));
    ASSERT_TRUE(app.launch());
    Person &again = app.person();
    ASSERT_TRUE(openSettingsTab(again, QStringLiteral("Learning")));
    EXPECT_TRUE(again.waitToSee(QStringLiteral("release-notes"))) << "the imported skills are gone from the page";
    EXPECT_TRUE(again.seesText(QStringLiteral("meeting-summary")));
    again.look(QStringLiteral("skills-after-relaunch"));
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, LearningSkillsRoad, roadWindowSizes(), windowSizeName);

} // namespace quorell::e2e
