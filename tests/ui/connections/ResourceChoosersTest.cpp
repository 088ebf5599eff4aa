/*
 * Drives the repository, team and Slack channel choosers with clicks and key presses, against a
 * fake backend whose replies are either given at once or held behind a gate. A test sets up the
 * backend's reply first, then builds a chooser and hands it to push(), which lays it over a root
 * page, so a chooser that has finished shows as the sheet's depth falling back to 1. The answer
 * callback writes to a local of the test, which is then read to learn what Done sent, or that
 * nothing was sent. Tests that go on to use the rows call pumpUntilListed() first.
 */
#include "ui/connections/ChosenRowButton.h"
#include "ui/connections/WyrleRepositoryChooser.h"
#include "ui/connections/WyrleSlackChannelChooser.h"
#include "ui/connections/WyrleTeamChooser.h"

#include "services/wyrles/WyrleResourcePickers.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/support/Async.h"
#include "tests/support/TestText.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/WindowClick.h"
#include "tools/fakebackend/Gate.h"
#include "ui/design/SmallSpinner.h"
#include "ui/settings/SettingsSheet.h"

#include <QtCore/QJsonArray>
#include <QtCore/QPointer>
#include <QtGui/QAccessible>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <memory>

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

const QByteArray kChoosersReposPath = QByteArrayLiteral("/api/v1/wyrles/{id}/connected-apps/github/repositories");
const QByteArray kChoosersTeamsPath = QByteArrayLiteral("/api/v1/wyrles/{id}/connected-apps/linear/teams");
const QByteArray kChoosersChannelsPath = QByteArrayLiteral("/api/v1/wyrles/{id}/connected-apps/slack/channels");

// A chooser pushed over a root page of a settings sheet, as the app detail
// page pushes one.
class ResourceChoosersTest : public APIClientFixture
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, since the pickers are built from its client.
        APIClientFixture::SetUp();
        pickers = std::make_unique<WyrleResourcePickers>(*client);
        window.resize(900, 700);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    void TearDown() override
    {
        // The sheet goes while the pickers are still there, and the events its end posts are run
        // before the members are destroyed. A test may have deleted the sheet itself; the QPointer
        // is then null and the delete does nothing.
        delete sheet;
        pumpEvents();
    }

    void push(QWidget *chooser)
    {
        // The root page makes the sheet's depth 1 before the chooser is pushed, so there is
        // something to fall back to when the chooser closes.
        sheet = new SettingsSheet(
            [] {
                auto *root = new QLabel(u8("Details"));
                root->setWindowTitle(u8("GitHub"));
                return root;
            },
            &window);
        sheet->open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
        sheet->push(chooser);
        page = chooser;
    }

    template <typename T = QWidget>
    T *named(const char *name) const
    {
        // Finds a widget below the chooser by object name, or null if there is none. The default
        // type serves where nothing more than visibility or a click is wanted.
        return page->findChild<T *>(u8(name));
    }
    QPushButton *done() const { return named<QPushButton>("resource-chooser-done"); }
    QPushButton *cancel() const { return named<QPushButton>("resource-chooser-cancel"); }

    // Finds a row by its accessible name, with or without the ", private" ending, so row("leads")
    // also finds "leads, private". Null if no row matches.
    ChosenRowButton *row(const QString &text) const
    {
        for (ChosenRowButton *button : page->findChildren<ChosenRowButton *>()) {
            if (button->accessibleName() == text || button->accessibleName() == text + u8(", private"))
                return button;
        }
        return nullptr;
    }

    static bool accessibleSelected(QWidget *widget)
    {
        // Asks what assistive technology is told, which is a separate matter from the row's own
        // isChosen().
        return QAccessible::queryAccessibleInterface(widget)->state().selected;
    }

    void pumpUntilListed()
    {
        // Done stays disabled while the list loads and after a failure, so its being enabled is
        // the sign that the list is there. The second pump lets the events that follow run before
        // rows are clicked.
        ASSERT_TRUE(pumpUntil([&] { return done()->isEnabled(); }));
        pumpEvents();
    }

    // Members are destroyed from the last to the first, so the window goes before the theme and
    // the pickers.
    std::unique_ptr<WyrleResourcePickers> pickers;
    AppTheme theme;
    QWidget window;
    QPointer<SettingsSheet> sheet;
    QPointer<QWidget> page;
};

TEST_F(ResourceChoosersTest, RepositoriesLoadBehindASpinnerAndDoneAnswersTheTickedOnesSorted)
{
    // The gate has to be in place before the push, since the chooser starts its load without being
    // asked.
    const std::shared_ptr<fake::Gate> held = backend.on("GET", kChoosersReposPath).hold();
    // The outer optional tells whether the callback ran at all, the inner one is the answer. An
    // inner nullopt stands for every repository, as the starting choice passed below shows.
    std::optional<std::optional<QStringList>> answered;
    push(new WyrleRepositoryChooser(
        u8("w1"), std::nullopt, [&answered](std::optional<QStringList> names) { answered = std::move(names); },
        *pickers));
    ASSERT_TRUE(pumpUntil([&] { return held->hasArrived(); }));
    EXPECT_TRUE(page->findChild<SmallSpinner *>()->isVisible());
    EXPECT_FALSE(done()->isEnabled());
    EXPECT_FALSE(sheet->findChild<QWidget *>(u8("settings-sheet-back"))->isVisible())
        << "the chooser's own Cancel and Done stand in the sheet's bar";
    // The names come neither sorted nor in one case, so an answer in the backend's order, zeta
    // before acme, would be noticed.
    held->release(fake::Reply::json(QJsonArray{u8("octo/Zeta"), u8("acme/web"), u8("Bravo/api")}));
    pumpUntilListed();

    EXPECT_TRUE(accessibleSelected(row(u8("Every Repository"))));
    EXPECT_FALSE(accessibleSelected(row(u8("acme/web"))));
    clickThroughWindow(*row(u8("octo/Zeta")));
    clickThroughWindow(*row(u8("acme/web")));
    // Ticking single repositories has taken the tick off the row for all of them.
    EXPECT_FALSE(row(u8("Every Repository"))->isChosen());
    EXPECT_TRUE(accessibleSelected(row(u8("acme/web"))));
    // The search ignores case: "ZETA" finds octo/Zeta. It hides acme/web but must leave its tick
    // alone, which the answer below depends on.
    QTest::keyClicks(named<QLineEdit>("repository-search"), u8("ZETA"));
    EXPECT_FALSE(row(u8("acme/web"))->isVisible());
    EXPECT_TRUE(row(u8("octo/Zeta"))->isVisible());
    pumpEvents();
    grabAndSave(*sheet, u8("resource-chooser-repositories"));

    clickThroughWindow(*done());
    ASSERT_TRUE(answered);
    EXPECT_EQ(*answered, (QStringList{u8("acme/web"), u8("octo/Zeta")})) << "a hidden ticked one is answered too";
    // The answer is there straight after the click, while the chooser leaves the sheet some events
    // later, hence the pump.
    ASSERT_TRUE(pumpUntil([&] { return sheet->depth() == 1; }));
    EXPECT_TRUE(sheet->findChild<QWidget *>(u8("settings-sheet-done"))->isVisible());
}

TEST_F(ResourceChoosersTest, AFailedListOffersTryAgainAndCancelAnswersNothing)
{
    // The first request fails and later ones get an empty list, so the retry is what brings the
    // chooser to its listed state.
    backend.on("GET", kChoosersReposPath)
        .once(fake::Reply::json(QJsonObject{}, 500))
        .always(fake::Reply::json(QJsonArray{}));
    bool answered = false;
    push(new WyrleRepositoryChooser(
        u8("w1"), QStringList{u8("a/b")}, [&answered](auto) { answered = true; }, *pickers));
    // The retry button is looked up on each turn, and checked for null, because it needn't exist
    // before the load has failed.
    ASSERT_TRUE(
        pumpUntil([&] { return named("resource-chooser-retry") && named("resource-chooser-retry")->isVisible(); }));
    EXPECT_EQ(named<QLabel>("resource-chooser-failure")->text(), u8("GitHub didn't list the repositories."));
    EXPECT_FALSE(done()->isEnabled());
    grabAndSave(*sheet, u8("resource-chooser-failed"));
    clickThroughWindow(*named<QPushButton>("resource-chooser-retry"));
    pumpUntilListed();
    bool footerShown = false;
    // The footer is known by its text alone, so all visible labels of the page are searched for
    // it.
    for (QLabel *label : page->findChildren<QLabel *>())
        footerShown =
            footerShown || (label->isVisible() && label->text() == u8("This account can't open any repositories."));
    EXPECT_TRUE(footerShown);
    // This changes the choice from a/b, so Cancel is tried with something to throw away.
    clickThroughWindow(*row(u8("Every Repository")));
    clickThroughWindow(*cancel());
    ASSERT_TRUE(pumpUntil([&] { return sheet->depth() == 1; }));
    EXPECT_FALSE(answered);
}

TEST_F(ResourceChoosersTest, ASheetClosedMidLoadTakesTheLoadWithIt)
{
    const std::shared_ptr<fake::Gate> held = backend.on("GET", kChoosersTeamsPath).hold();
    bool answered = false;
    push(new WyrleTeamChooser(
        u8("w1"), u8("acc-1"), {}, [&answered](auto) { answered = true; }, *pickers));
    ASSERT_TRUE(pumpUntil([&] { return held->hasArrived(); }));
    // The sheet goes while the request is still held, and the reply is released only afterwards. A
    // load that outlived its chooser would then run the callback or touch a deleted page.
    sheet->reject();
    delete sheet;
    held->release(fake::Reply::json(QJsonArray{}));
    pumpEvents();
    EXPECT_FALSE(answered);
    EXPECT_TRUE(page.isNull());
}

TEST_F(ResourceChoosersTest, TeamsShowTheirTicksAndAnswerInLinearsOrder)
{
    // Engineering comes before Design here, while Design is ticked from the start and Engineering
    // is ticked later. The answer t1, t2 therefore follows the list and not the order of ticking.
    backend.on("GET", kChoosersTeamsPath)
        .always(fake::Reply::json(QJsonArray{QJsonObject{{u8("id"), u8("t1")}, {u8("name"), u8("Engineering")}},
            QJsonObject{{u8("id"), u8("t2")}, {u8("name"), u8("Design")}}}));
    QList<WyrleAppResources::LinearTeam> answered;
    push(new WyrleTeamChooser(
        u8("w1"), u8("acc-1"), {{.id = u8("t2"), .name = u8("Design")}},
        [&answered](QList<WyrleAppResources::LinearTeam> teams) { answered = std::move(teams); }, *pickers));
    pumpUntilListed();
    EXPECT_EQ(page->windowTitle(), u8("Teams"));
    EXPECT_TRUE(row(u8("Design"))->isChosen());
    clickThroughWindow(*row(u8("Engineering")));
    grabAndSave(*sheet, u8("resource-chooser-teams"));
    clickThroughWindow(*done());
    EXPECT_EQ(answered,
        (QList<WyrleAppResources::LinearTeam>{{.id = u8("t1"), .name = u8("Engineering")},
            {.id = u8("t2"), .name = u8("Design")}}));
}

TEST_F(ResourceChoosersTest, SlackChannelsFilterAndKeepThoseBeyondAPartialList)
{
    // The "more" flag marks the list as partial, and the two channels in it give the 2 in the
    // footer's text. X9, chosen beforehand, is not among them.
    backend.on("GET", kChoosersChannelsPath)
        .always(fake::Reply::json(QJsonObject{{u8("more"), true},
            {u8("channels"),
                QJsonArray{QJsonObject{{u8("id"), u8("C1")}, {u8("name"), u8("general")}, {u8("is_private"), false},
                               {u8("is_member"), true}},
                    QJsonObject{{u8("id"), u8("C2")}, {u8("name"), u8("leads")}, {u8("is_private"), true},
                        {u8("is_member"), false}}}}}));
    QList<WyrleAppResources::SlackChannel> answered;
    push(new WyrleSlackChannelChooser(
        u8("w1"), u8("acc-1"), u8("Reply Channels"), {{.id = u8("X9"), .name = u8("far-away")}},
        [&answered](QList<WyrleAppResources::SlackChannel> channels) { answered = std::move(channels); }, *pickers));
    pumpUntilListed();
    EXPECT_EQ(page->windowTitle(), u8("Reply Channels"));
    EXPECT_EQ(row(u8("leads"))->accessibleName(), u8("leads, private"));
    EXPECT_TRUE(row(u8("far-away"))->isChosen());
    auto *filter = named<QLineEdit>("slack-channel-filter");
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->placeholderText(), u8("Filter channels"));
    // Spaces in front and case don't count: "lea" is found in leads and not in general.
    QTest::keyClicks(filter, u8("  LEA\t"));
    EXPECT_FALSE(row(u8("general"))->isVisible());
    EXPECT_TRUE(row(u8("far-away"))->isVisible()) << "the filter leaves the chosen beyond the list alone";
    clickThroughWindow(*row(u8("leads")));
    grabAndSave(*sheet, u8("resource-chooser-slack-channels"));
    bool footerShown = false;
    for (QLabel *label : page->findChildren<QLabel *>()) {
        footerShown = footerShown
            || (label->isVisible()
                && label->text()
                    == u8("Slack has more channels than the 2 listed here, and the rest can't be chosen here yet."));
    }
    EXPECT_TRUE(footerShown);
    clickThroughWindow(*done());
    // Channels from the list come first, then the chosen one beyond it, which would be lost if the
    // answer were made from the listed rows alone.
    EXPECT_EQ(answered,
        (QList<WyrleAppResources::SlackChannel>{{.id = u8("C2"), .name = u8("leads")},
            {.id = u8("X9"), .name = u8("far-away")}}));
}

} // namespace
} // namespace quorell::test
