/*
 * Walks a signed-in demo user through the Connections page at each window size, checking both what
 * the screen shows and which requests reached the fake backend. The helpers find the open sheet,
 * scroll to a widget and press it, and return an AssertionResult so that the reason for a failure
 * reaches the test's ASSERT_TRUE. Each test launches its own app, so nothing carries over between
 * tests. Within a test the order of steps matters: the backend's requests add up, and each wait
 * for a first, second or third PUT counts on the saves before it.
 */
#include "tests/e2e/AppUnderTest.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/Roads.h"
#include "tests/e2e/ShownWidgets.h"
#include "tools/fakebackend/FakeBackend.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionButton>

#include <gtest/gtest.h>

namespace quorell::e2e {
namespace {

using namespace std::chrono_literals;

// Holds no state of its own. The parameter is the window size, which each test hands to
// AppUnderTest before launching.
class ConnectionDetailsRoad : public testing::TestWithParam<QSize>
{};

// Ends in a slash so that a test can append the app's name: adding "github" gives the path whose
// PUT requests are counted. The id in it is that of the Personal space.
const std::string connectionDetailsPersonalApps = "/api/v1/wyrles/0b7c9a40-5d1e-4f0a-8e0c-2f4b6a8c1d11/connected-apps/";

// The shown sheet whose root or pushed page carries that object name.
QDialog *connectionDetailsSheet(const QString &page)
{
    // The top-level widgets include hidden dialogs, so visibility is checked as well as type.
    // findChild searches at any depth but never tests the dialog itself, so the name has to be on
    // a page inside it.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<QDialog *>(window);
        if (dialog && dialog->isVisible() && dialog->findChild<QWidget *>(page))
            return dialog;
    }
    // Null is an expected answer too: the tests wait for it to learn that a sheet has closed.
    return nullptr;
}

// The Connections page has filled in its sections: what lies below them
// stays where the person scrolls to it.
testing::AssertionResult connectionDetailsPageLoaded(Person &person, QWidget &onThePage)
{
    // The page is found from a widget known to be on it, so the caller has to see something there
    // first, such as the "Work OpenAI" row.
    QWidget *page = Person::around(&onThePage, QStringLiteral("WyrleConnectedAppsView"));
    if (!page)
        return testing::AssertionFailure()
            << "no Connections page around " << Person::describe(&onThePage).toStdString();
    return person.waitUntilLoaded(*page);
}

// The row's "Details…" button on the Connections page, scrolled into view.
testing::AssertionResult connectionDetailsOpen(Person &person, const QString &app)
{
    // For the app "GitHub" this gives "GitHub details", the name the button is looked up by and
    // the words a failed scroll reports.
    const QString name = app + QStringLiteral(" details");
    QWidget *details = nullptr;
    // This row is where the scrolling starts. A QPointer turns null if the widget is deleted,
    // where a plain pointer would be left dangling.
    const QPointer<QWidget> firstRow = person.waitToSee(QStringLiteral("Work OpenAI"));
    if (!firstRow)
        return testing::AssertionFailure() << "the Connections page is not seen";
    if (auto loaded = connectionDetailsPageLoaded(person, *firstRow); !loaded)
        return loaded;
    // Loading comes before scrolling, because sections that fill in later would push the button
    // away from where the scroll left it. The button is looked up afresh at each check, so the
    // click goes to the one found last.
    if (auto seen = person.scrollUntil(
            firstRow, -1,
            [&] {
                const QList<QWidget *> named = person.seenNamed(name);
                details = named.isEmpty() ? nullptr : named.first();
                return details && person.seesFully(*details);
            },
            name);
        !seen)
        return seen;
    if (auto clicked = person.click(details); !clicked)
        return clicked;
    // The click only starts the opening. Waiting for the sheet here lets callers look for its
    // contents straight away.
    return person.waitUntil([] { return connectionDetailsSheet(QStringLiteral("WyrleAppDetailView")) != nullptr; },
        app + QStringLiteral("'s detail page"));
}

// Scrolls the page under over until the shown widget of that name is seen whole, and clicks it.
testing::AssertionResult connectionDetailsScrollAndClick(Person &person, QWidget *over, const QString &name)
{
    QWidget *target = nullptr;
    // The widget named need not exist when the scroll starts: a null lookup just counts as not
    // seen yet. "over" has to be a widget on the page that is to scroll, not the target itself.
    if (auto seen = person.scrollUntil(
            over, -1,
            [&] {
                target = shownNamed<QWidget>(name);
                return target && person.seesFully(*target) && person.seesEndOf(*target);
            },
            name);
        !seen)
        return seen;
    return person.click(target);
}

// A switch with its words beside it spans its row, but answers a press only
// on its box and words: a person presses there, once nothing lies over them.
testing::AssertionResult connectionDetailsClickSwitch(Person &person, QCheckBox *box)
{
    if (!box || !person.seesEndOf(*box))
        return testing::AssertionFailure() << Person::describe(box).toStdString() << " is not seen whole";
    // initFrom copies the box's geometry, state and font but not its label, so the text is set by
    // hand before the style is asked which area takes a click.
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    const QRect words = box->style()->subElementRect(QStyle::SE_CheckBoxClickRect, &option, box);
    QWidget *top = box->window();
    // Everything from here on is in the window's coordinates, because childAt on the window and
    // the mouse events sent to its handle both expect them.
    const QPoint at = box->mapTo(top, words.center());
    // Two separate conditions: the point has to lie in the part of the box that is seen, and the
    // topmost widget there has to be the box itself. An overlay across the words makes childAt
    // return another widget, and the step fails instead of pressing through it.
    if (!person.seenRect(*box).contains(at) || top->childAt(at) != box)
        return testing::AssertionFailure() << Person::describe(box).toStdString() << " is covered at its words";
    // The events go to the window, not to the box, so Qt itself decides which widget receives
    // them, as with a real mouse. Success means only that the press was sent; the caller still has
    // to wait for the switch to move.
    QTest::mouseMove(top->windowHandle(), at);
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    return testing::AssertionSuccess();
}

// A chooser's row: the checkable button around the text it shows.
testing::AssertionResult connectionDetailsTick(Person &person, const QString &text)
{
    // The text sits inside the row while the button around it takes the click. A click toggles, so
    // calling this on a row already chosen unticks it.
    const QPointer<QWidget> label = person.waitToSee(text);
    if (!label)
        return testing::AssertionFailure() << "no row \"" << text.toStdString() << "\" seen";
    return person.click(Person::around(label, QStringLiteral("ChosenRowButton")));
}

// Builds the list as the binding stores it: {{"C56010002", "design"}} becomes [{"id": "C56010002",
// "name": "design"}]. QJsonArray compares in order, so the channels have to be given in the order
// they are expected to be saved. Ids and names have to be plain Latin-1 text.
QJsonArray connectionDetailsChannels(std::initializer_list<std::pair<const char *, const char *>> channels)
{
    QJsonArray list;
    for (const auto &[id, name] : channels)
        list.append(
            QJsonObject{{QStringLiteral("id"), QLatin1String(id)}, {QStringLiteral("name"), QLatin1String(name)}});
    return list;
}

} // namespace

// In Personal, GitHub's detail page: the repository chooser, searched,
// ticked and unticked, saves exactly the names chosen (the one GitHub no
// longer lists kept), and the page lists them.
TEST_P(ConnectionDetailsRoad, RepositoriesChosenForGitHubAreSavedAndShown)
{
    AppUnderTest app(GetParam(), QStringLiteral("connection-details-github"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));
    ASSERT_TRUE(person.clickNamed(QStringLiteral("Connections")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("demo-octo")));

    ASSERT_TRUE(connectionDetailsOpen(person, QStringLiteral("GitHub")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Repositories")));
    // The choice before any change is demo-octo/notes and demo-octo/site; the list expected in the
    // save below starts from these two.
    ASSERT_TRUE(person.waitToSee(QStringLiteral("demo-octo/notes")));
    EXPECT_TRUE(person.seesText(QStringLiteral("demo-octo/site")));
    person.look(QStringLiteral("github-detail"));

    ASSERT_TRUE(connectionDetailsScrollAndClick(person, person.waitToSee(QStringLiteral("Repositories")),
        QStringLiteral("wyrle-app-choose-repositories")));
    ASSERT_TRUE(person.waitUntil([] { return shownNamed<QWidget>(QStringLiteral("repository-every")); },
        QStringLiteral("the repositories listed")));
    person.look(QStringLiteral("repository-chooser"));

    // The search finds acme's repositories whatever the case typed.
    auto *search = shownNamed<QLineEdit>(QStringLiteral("repository-search"));
    ASSERT_TRUE(search);
    ASSERT_TRUE(person.click(search));
    person.type(QStringLiteral("ACME"));
    // The sign that the search took effect is a row that should go. Seeing acme/web proves nothing
    // alone, since it can be listed before the search as well.
    ASSERT_TRUE(person.waitUntil([&] { return !person.seesText(QStringLiteral("demo-octo/notes")); },
        QStringLiteral("the search narrowing the list")));
    EXPECT_TRUE(person.seesText(QStringLiteral("acme/web")));
    // Ticked while the list is narrowed, so the save below also shows that a choice outlives
    // clearing the search.
    ASSERT_TRUE(connectionDetailsTick(person, QStringLiteral("acme/api")));
    person.look(QStringLiteral("repository-search"));
    ASSERT_TRUE(person.click(search));
    // Select all and delete empties the field, which brings the whole list back. The click before
    // it returns the focus that ticking a row may have taken.
    person.press(Qt::Key_A, Qt::ControlModifier);
    person.press(Qt::Key_Backspace);
    ASSERT_TRUE(person.waitToSee(QStringLiteral("demo-octo/notes")));
    // demo-octo/notes was chosen already, so this press unticks it, while the next one ticks
    // demo-octo/design-tokens, which was not.
    ASSERT_TRUE(connectionDetailsTick(person, QStringLiteral("demo-octo/notes")));
    ASSERT_TRUE(connectionDetailsTick(person, QStringLiteral("demo-octo/design-tokens")));
    person.look(QStringLiteral("repositories-changed"));
    ASSERT_TRUE(person.click(shownNamed<QWidget>(QStringLiteral("resource-chooser-done"))));

    const std::string path = connectionDetailsPersonalApps + "github";
    // Exactly one PUT: the three presses on rows and the Done button together make a single save.
    // A save for each tick would carry the count past one and fail the wait.
    ASSERT_TRUE(person.waitUntil([&] { return app.backend().requests("PUT", path).size() == 1; },
        QStringLiteral("the repositories saved")));
    const QJsonObject saved = requestJson(app.backend().requests("PUT", path).first());
    // Starting from notes and site, adding acme/api, removing notes and adding design-tokens
    // leaves these three. The comparison covers order and extra keys: the names come
    // alphabetically, not in the order they were ticked, which would put demo-octo/site first.
    EXPECT_EQ(saved.value(QStringLiteral("resource_config")).toObject(),
        (QJsonObject{{QStringLiteral("allowed_repos"),
            QJsonArray{QStringLiteral("acme/api"), QStringLiteral("demo-octo/design-tokens"),
                QStringLiteral("demo-octo/site")}}}));
    // The save names the account along with the repositories, so changing the choice keeps the app
    // bound to the same account.
    EXPECT_EQ(saved.value(QStringLiteral("connected_account_id")).toString(),
        QStringLiteral("c4e1a2b3-7d5f-4a6b-9c8d-000054010001"));

    // Back on the detail page, which lists the saved choice.
    ASSERT_TRUE(person.waitToSee(QStringLiteral("acme/api")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("demo-octo/design-tokens")));
    EXPECT_TRUE(person.seesText(QStringLiteral("demo-octo/site")));
    // Waited for, because the page may go on showing the earlier list for a moment after the save.
    EXPECT_TRUE(person.waitUntil([&] { return !person.seesText(QStringLiteral("demo-octo/notes")); },
        QStringLiteral("the unticked repository gone")));
    EXPECT_FALSE(shownNamed<QWidget>(QStringLiteral("WyrleRepositoryChooser")));
    EXPECT_FALSE(person.seesText(QStringLiteral("That couldn't be changed")));
    person.look(QStringLiteral("repositories-saved"));
    ASSERT_TRUE(person.click(QStringLiteral("Done")));
    EXPECT_TRUE(person.waitUntil([] { return !connectionDetailsSheet(QStringLiteral("WyrleAppDetailView")); },
        QStringLiteral("the detail page closed")));
}

// Slack bound in Personal by choosing its connected account: its detail
// page turns Answer from Slack on, gives the answers to another agent and
// chooses the reply channels through the filter; each change sends what
// the binding keeps, and the page shows it.
TEST_P(ConnectionDetailsRoad, SlackAnsweringIsTurnedOnGivenAnAgentAndItsReplyChannels)
{
    AppUnderTest app(GetParam(), QStringLiteral("connection-details-slack"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));
    ASSERT_TRUE(person.clickNamed(QStringLiteral("Connections")));
    const QPointer<QWidget> heading = person.waitToSee(QStringLiteral("Work OpenAI"));
    ASSERT_TRUE(heading);
    ASSERT_TRUE(person.waitToSee(QStringLiteral("demo-octo")));

    QWidget *choose = nullptr;
    ASSERT_TRUE(person.scrollUntil(
        heading, -1,
        [&] {
            // Cleared at each check so that a button found in an earlier pass can't be taken for
            // one seen now.
            choose = nullptr;
            // Several rows can carry a button with this name, so the one wanted is told apart by
            // the Slack row around it.
            for (QWidget *seen : person.seenNamed(QStringLiteral("wyrleAppChoose"))) {
                if (Person::around(seen, QStringLiteral("wyrleAppRow-slack")))
                    choose = seen;
            }
            return choose && person.seesFully(*choose);
        },
        QStringLiteral("Slack's Choose menu")));
    ASSERT_TRUE(person.choose(choose, QStringLiteral("Demo Studio Chat · 0001")));
    const std::string path = connectionDetailsPersonalApps + "slack";
    // This binding is the first PUT on the path. The answering agent is the second and the reply
    // channels the third, so the later waits for 2 and 3 depend on this step.
    ASSERT_TRUE(person.waitUntil([&] { return app.backend().requests("PUT", path).size() == 1; },
        QStringLiteral("Slack bound")));

    ASSERT_TRUE(connectionDetailsOpen(person, QStringLiteral("Slack")));
    const QPointer<QWidget> summary = person.waitToSee(QStringLiteral("Summary Channels"));
    ASSERT_TRUE(summary);
    person.look(QStringLiteral("slack-detail"));

    // Answer from Slack: the switch moves once the answers were turned on.
    const auto answering = [] { return shownNamed<QCheckBox>(QStringLiteral("wyrle-app-answer-from-slack")); };
    // The switch is looked up again at each use, so a rebuilt page leaves no stale pointer behind.
    // It also has to be enabled, since a press on a disabled switch does nothing.
    ASSERT_TRUE(person.scrollUntil(
        summary, -1,
        [&] {
            return answering() && answering()->isEnabled() && person.seesFully(*answering())
                && person.seesEndOf(*answering());
        },
        QStringLiteral("Answer from Slack")));
    // It has to start off, or the press below would turn the answers off.
    EXPECT_FALSE(answering()->isChecked());
    ASSERT_TRUE(connectionDetailsClickSwitch(person, answering()));
    ASSERT_TRUE(person.waitUntil([&] { return answering() && answering()->isChecked(); },
        QStringLiteral("Answer from Slack on")));
    // Answering has a path of its own, so this request leaves the count on Slack's binding path at
    // one.
    EXPECT_EQ(app.backend().requests("PUT", "/api/v1/wyrles/0b7c9a40-5d1e-4f0a-8e0c-2f4b6a8c1d11/slack/answers").size(),
        1);

    // The answers go to Cy instead of the default agent; Bo, without an AI
    // connection, is not offered.
    QComboBox *answeredBy = nullptr;
    ASSERT_TRUE(person.scrollUntil(
        summary, -1,
        [&] {
            answeredBy = shownNamed<QComboBox>(QStringLiteral("wyrle-app-answered-by"));
            return answeredBy && person.seesFully(*answeredBy) && person.seesEndOf(*answeredBy);
        },
        QStringLiteral("the Answered by picker")));
    EXPECT_TRUE(person.seesText(QStringLiteral("What answers can use  ›")));
    EXPECT_EQ(answeredBy->currentText(), QStringLiteral("Ada (default)"));
    // findText gives -1 when no entry matches, and by default it matches the whole text exactly.
    EXPECT_EQ(answeredBy->findText(QStringLiteral("Bo")), -1);
    ASSERT_TRUE(pickFromList(person, answeredBy, QStringLiteral("Cy")));
    ASSERT_TRUE(person.waitUntil([&] { return app.backend().requests("PUT", path).size() == 2; },
        QStringLiteral("the answering agent saved")));
    const QJsonObject agentSaved = requestJson(app.backend().requests("PUT", path).last());
    EXPECT_EQ(agentSaved.value(QStringLiteral("connected_account_id")).toString(),
        QStringLiteral("c4e1a2b3-7d5f-4a6b-9c8d-000055010001"));
    // The whole object is compared, so any key besides the agent would fail here, including reply
    // channels that nobody has chosen yet.
    EXPECT_EQ(agentSaved.value(QStringLiteral("resource_config")).toObject(),
        (QJsonObject{{QStringLiteral("answer_agent_id"), QStringLiteral("demo-agent-cy")}}));
    // The picker is fetched again because saving may rebuild the page, and the pointer from before
    // the save could then be out of date.
    ASSERT_TRUE(person.waitUntil(
        [&] {
            answeredBy = shownNamed<QComboBox>(QStringLiteral("wyrle-app-answered-by"));
            return answeredBy && answeredBy->currentText() == QStringLiteral("Cy");
        },
        QStringLiteral("Cy answering")));
    person.look(QStringLiteral("slack-answering"));

    // Reply channels, found through the filter.
    ASSERT_TRUE(connectionDetailsScrollAndClick(person, summary, QStringLiteral("wyrle-app-choose-reply-channels")));
    QLineEdit *filter = nullptr;
    ASSERT_TRUE(person.waitUntil(
        [&] {
            filter = shownNamed<QLineEdit>(QStringLiteral("slack-channel-filter"));
            return filter && person.sees(*filter);
        },
        QStringLiteral("the channels listed")));
    EXPECT_TRUE(person.waitToSee(QStringLiteral("general")));
    person.look(QStringLiteral("reply-channel-chooser"));
    ASSERT_TRUE(person.click(filter));
    // The stray spaces and capitals are deliberate: the filter has to trim and ignore case,
    // turning this into "des", which finds design but not general.
    person.type(QStringLiteral("  DES "));
    ASSERT_TRUE(person.waitUntil([&] { return !person.seesText(QStringLiteral("general")); },
        QStringLiteral("the filter narrowing the channels")));
    ASSERT_TRUE(connectionDetailsTick(person, QStringLiteral("design")));
    person.look(QStringLiteral("reply-channels-filtered"));
    ASSERT_TRUE(person.click(filter));
    // The old filter stays selected, so typing replaces it without the full list coming back in
    // between. The tick on design has to survive being filtered out.
    person.press(Qt::Key_A, Qt::ControlModifier);
    person.type(QStringLiteral("launch"));
    ASSERT_TRUE(person.waitUntil([&] { return !person.seesText(QStringLiteral("design")); },
        QStringLiteral("the filter on launch")));
    ASSERT_TRUE(connectionDetailsTick(person, QStringLiteral("launch-room")));
    ASSERT_TRUE(person.click(shownNamed<QWidget>(QStringLiteral("resource-chooser-done"))));

    ASSERT_TRUE(person.waitUntil([&] { return app.backend().requests("PUT", path).size() == 3; },
        QStringLiteral("the reply channels saved")));
    const QJsonObject channelsSaved = requestJson(app.backend().requests("PUT", path).last());
    // The agent picked earlier has to be in this body too: saving the channels sends the whole
    // configuration, not just the part that changed.
    EXPECT_EQ(channelsSaved.value(QStringLiteral("resource_config")).toObject(),
        (QJsonObject{{QStringLiteral("answer_agent_id"), QStringLiteral("demo-agent-cy")},
            {QStringLiteral("reply_channels"),
                connectionDetailsChannels({{"C56010002", "design"}, {"C56010003", "launch-room"}})}}));
    // The detail page is searched for "#design" while the chooser's row was plain "design", which
    // tells the saved list from the chooser's own.
    const QPointer<QWidget> design = person.waitToSee(QStringLiteral("#design"));
    ASSERT_TRUE(design);
    ASSERT_TRUE(person.scrollUntil(
        design, -1,
        [&] {
            const QList<QWidget *> last = person.seenWithText(QStringLiteral("#launch-room"));
            return !last.isEmpty() && person.seesEndOf(*last.first());
        },
        QStringLiteral("the reply channels listed")));
    EXPECT_TRUE(person.seesText(QStringLiteral("#design")));
    EXPECT_FALSE(shownNamed<QWidget>(QStringLiteral("WyrleSlackChannelChooser")));
    EXPECT_TRUE(answering() && answering()->isChecked());
    person.look(QStringLiteral("reply-channels-saved"));
    ASSERT_TRUE(person.click(QStringLiteral("Done")));
    EXPECT_TRUE(person.waitUntil([] { return !connectionDetailsSheet(QStringLiteral("WyrleAppDetailView")); },
        QStringLiteral("the detail page closed")));
}

// Personal's MCP servers: the demo's server is turned on, then allowed to
// make changes; a server added from the page is turned on here and tested,
// and its row shows what the test found.
TEST_P(ConnectionDetailsRoad, AnMCPServerIsTurnedOnGivenChangesAndAnAddedOneTested)
{
    AppUnderTest app(GetParam(), QStringLiteral("connection-details-mcp"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));
    ASSERT_TRUE(person.clickNamed(QStringLiteral("Connections")));
    const QPointer<QWidget> heading = person.waitToSee(QStringLiteral("Work OpenAI"));
    ASSERT_TRUE(heading);
    ASSERT_TRUE(connectionDetailsPageLoaded(person, *heading));

    QWidget *manage = nullptr;
    ASSERT_TRUE(person.scrollUntil(
        heading, -1,
        [&] {
            manage = nullptr;
            // The words "Manage…" alone don't identify the row, so only a match inside the MCP
            // servers section counts.
            for (QWidget *seen : person.seenWithText(QStringLiteral("Manage…"))) {
                if (Person::around(seen, QStringLiteral("wyrleConnectionsMCPServers")))
                    manage = seen;
            }
            return manage && person.seesFully(*manage);
        },
        QStringLiteral("the MCP servers row")));
    ASSERT_TRUE(person.click(manage));
    ASSERT_TRUE(person.waitUntil([] { return connectionDetailsSheet(QStringLiteral("WyrleMCPServersView")); },
        QStringLiteral("the MCP servers sheet")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Docs Search")));
    EXPECT_TRUE(person.seesText(QStringLiteral("5 tools")));
    person.look(QStringLiteral("mcp-servers-off"));

    const QString docsSearch = QStringLiteral("wyrleMCPServer-c0ffee00-0000-4000-8000-000058010001");
    const auto section = [&] { return shownNamed<QWidget>(docsSearch); };
    // Each server's section has a switch with this same name, so it is looked for inside the one
    // section, and the result is null when that section isn't shown.
    const auto toggle = [&] {
        return section() ? section()->findChild<QCheckBox *>(QStringLiteral("wyrleMCPServerOn")) : nullptr;
    };
    ASSERT_TRUE(toggle());
    EXPECT_FALSE(toggle()->isChecked());
    ASSERT_TRUE(person.click(toggle()));
    const std::string docsPath =
        "/api/v1/wyrles/0b7c9a40-5d1e-4f0a-8e0c-2f4b6a8c1d11/mcp-servers/c0ffee00-0000-4000-8000-000058010001";
    QComboBox *access = nullptr;
    ASSERT_TRUE(person.waitUntil(
        [&] {
            // The access picker is looked for again until the switch is on and the section
            // enabled, so the next pick isn't made on a section that can't take it.
            access = section() ? section()->findChild<QComboBox *>(QStringLiteral("wyrleMCPServerAccess")) : nullptr;
            return toggle()->isChecked() && access && person.sees(*access) && section()->isEnabled();
        },
        QStringLiteral("Docs Search on, with its access offered")));
    // An ASSERT, because the next check calls first(), which must not be called on an empty list.
    ASSERT_EQ(app.backend().requests("PUT", docsPath).size(), 1);
    // Turning a server on grants reading only; making changes takes a separate pick, which sends
    // the second PUT.
    EXPECT_EQ(requestJson(app.backend().requests("PUT", docsPath).first()),
        (QJsonObject{{QStringLiteral("access_mode"), QStringLiteral("read_only")}}));
    EXPECT_EQ(access->currentText(), QStringLiteral("Read"));

    ASSERT_TRUE(pickFromList(person, access, QStringLiteral("Read and make changes")));
    ASSERT_TRUE(person.waitUntil([&] { return app.backend().requests("PUT", docsPath).size() == 2; },
        QStringLiteral("the access mode saved")));
    EXPECT_EQ(requestJson(app.backend().requests("PUT", docsPath).last()),
        (QJsonObject{{QStringLiteral("access_mode"), QStringLiteral("read_write")}}));
    ASSERT_TRUE(person.waitUntil(
        [&] {
            return section() && section()->isEnabled()
                && access->currentText() == QStringLiteral("Read and make changes");
        },
        QStringLiteral("Docs Search making changes")));
    person.look(QStringLiteral("mcp-server-on"));

    // A server added here is turned on read-only and tested at once.
    ASSERT_TRUE(person.clickNamed(QStringLiteral("Add MCP Server…")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Paste the address from the server's own setup page.")));
    QLineEdit *address = nullptr;
    QLineEdit *name = nullptr;
    ASSERT_TRUE(person.waitUntil(
        [&] {
            // The object names belong to the fields around the inputs, so each line edit is
            // fetched from inside its field, and both have to be there before typing starts.
            QWidget *addressField = shownNamed<QWidget>(QStringLiteral("mcpServerAddressField"));
            QWidget *nameField = shownNamed<QWidget>(QStringLiteral("mcpServerNameField"));
            address = addressField ? addressField->findChild<QLineEdit *>() : nullptr;
            name = nameField ? nameField->findChild<QLineEdit *>() : nullptr;
            return address && name;
        },
        QStringLiteral("the add form's fields")));
    ASSERT_TRUE(person.click(address));
    person.type(QStringLiteral("https://mcp.tickets.example/mcp"));
    ASSERT_TRUE(person.click(name));
    person.type(QStringLiteral("Tickets"));
    QWidget *add = shownNamed<QWidget>(QStringLiteral("mcpServerAddConfirm"));
    ASSERT_TRUE(add);
    ASSERT_TRUE(person.waitUntil([&] { return add->isEnabled(); }, QStringLiteral("Add enabled")));
    person.look(QStringLiteral("mcp-add-form"));
    ASSERT_TRUE(person.click(add));

    // The new server's id isn't known yet, so its test is recognised by the two ends of the path,
    // /api/v1/mcp-servers/ and /test, with the id between them.
    const auto tests = [&] {
        QList<fake::Request> sent;
        for (const fake::Request &request : app.backend().requests()) {
            if (request.method == "POST" && request.target.startsWith("/api/v1/mcp-servers/")
                && request.target.endsWith("/test"))
                sent << request;
        }
        return sent;
    };
    ASSERT_TRUE(person.waitUntil([&] { return tests().size() == 1; }, QStringLiteral("the new server tested")));
    // The path alone says which server to test, so the request carries no body.
    EXPECT_TRUE(tests().first().body.isEmpty());
    const QList<fake::Request> created = app.backend().requests("POST", "/api/v1/mcp-servers");
    ASSERT_EQ(created.size(), 1);
    // Negative positions count from the end: in /api/v1/mcp-servers/abc/test, -1 is "test" and -2
    // is "abc", the id.
    const QString createdId = QString::fromUtf8(tests().first().target).section(u'/', -2, -2);
    // Read without waiting, which relies on the server being created and turned on before its test
    // is sent.
    EXPECT_EQ(app.backend()
                  .requests("PUT",
                      "/api/v1/wyrles/0b7c9a40-5d1e-4f0a-8e0c-2f4b6a8c1d11/mcp-servers/" + createdId.toStdString())
                  .size(),
        1);

    // The new row: on, read-only, with the tools the test found.
    const auto added = [&] { return shownNamed<QWidget>(QStringLiteral("wyrleMCPServer-") + createdId); };
    ASSERT_TRUE(person.waitUntil(
        [&] {
            QWidget *row = added();
            auto *on = row ? row->findChild<QCheckBox *>(QStringLiteral("wyrleMCPServerOn")) : nullptr;
            // The tool count is looked for inside the new row only, because the Docs Search row on
            // the same sheet shows a count of its own.
            return on && on->isChecked() && !person.seenWithTextInside(*row, QStringLiteral("2 tools")).isEmpty();
        },
        QStringLiteral("Tickets on with its tools")));
    EXPECT_TRUE(person.seesText(QStringLiteral("Tickets")));
    auto *addedAccess = added()->findChild<QComboBox *>(QStringLiteral("wyrleMCPServerAccess"));
    ASSERT_TRUE(addedAccess);
    EXPECT_EQ(addedAccess->currentText(), QStringLiteral("Read"));
    EXPECT_FALSE(shownNamed<QWidget>(QStringLiteral("wyrleMCPServersAlert")));
    person.look(QStringLiteral("mcp-server-added"));
    ASSERT_TRUE(person.click(QStringLiteral("Done")));
    ASSERT_TRUE(person.waitUntil([] { return !connectionDetailsSheet(QStringLiteral("WyrleMCPServersView")); },
        QStringLiteral("the MCP servers sheet closed")));

    // The page counts the servers now on here.
    EXPECT_TRUE(person.waitUntil(
        [&] {
            // The two are Docs Search and Tickets. The match has to lie in the MCP servers
            // section, so the same words elsewhere on the page don't count.
            for (QWidget *seen : person.seenWithText(QStringLiteral("2 on"))) {
                if (Person::around(seen, QStringLiteral("wyrleConnectionsMCPServers")))
                    return true;
            }
            return false;
        },
        QStringLiteral("the MCP Servers row counting two")));
    person.look(QStringLiteral("mcp-servers-counted"));
}

// Runs each test above once for every size from roadWindowSizes(), with windowSizeName supplying
// the suffix that tells the runs apart. Without this, GoogleTest would have no instance of the
// tests to run.
INSTANTIATE_TEST_SUITE_P(WindowSizes, ConnectionDetailsRoad, roadWindowSizes(), windowSizeName);

} // namespace quorell::e2e
