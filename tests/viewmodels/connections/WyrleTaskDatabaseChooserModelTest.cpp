/*
 * Checks a model that picks Notion databases to hold tasks and matches their columns to assignee,
 * status and due date. The fixture's SetUp opens the model, which sends a first search, and
 * replies are given by hand through deferred calls. Choosing a database either adds it at once or
 * starts a matching step, which ends in add or cancelMapping. Spoken announcements are recorded,
 * so the tests can follow each outcome there as well as in the model's state.
 */
#include "viewmodels/connections/WyrleTaskDatabaseChooserModel.h"

#include "api/client/APIError.h"
#include "base/async/Cancelled.h"
#include "tests/support/Async.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordingAnnouncer.h"
#include "tests/support/TestText.h"
#include "tests/viewmodels/DeferredCalls.h"

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

using TaskDatabase = WyrleAppResources::NotionTaskDatabase;
using Column = NotionDatabaseChoice::Column;

// Id and name differ in case, "who" and "WHO", so the expected values below show that the model
// stores column ids and not names.
Column notionDatabaseColumn(const char *id)
{
    return Column{.id = u8(id), .name = u8(id).toUpper()};
}

NotionDatabaseChoice notionTaskDatabase(const char *id, QList<Column> people, QList<Column> statuses,
    QList<Column> dates)
{
    return NotionDatabaseChoice{.id = u8(id),
        .name = u8("Base ") + u8(id),
        .people = std::move(people),
        .statuses = std::move(statuses),
        .dates = std::move(dates)};
}

// Reads the listed results, which leave out databases already chosen, so it can be shorter than
// the last reply.
QStringList notionListedIds(const WyrleTaskDatabaseChooserModel &model)
{
    QStringList ids;
    for (const NotionDatabaseChoice &database : model.listedResults())
        ids.append(database.id);
    return ids;
}

class WyrleTaskDatabaseChooserModelTest : public ::testing::Test
{
protected:
    // Opens the model and makes sure that its first search is on record, since answer needs a call
    // to finish.
    void SetUp() override
    {
        model.shown();
        ASSERT_EQ(searches.argsSent(), QStringList{u8("w1 notion-1 []")});
    }

    void TearDown() override
    {
        // The model is a plain member and is destroyed only after this, so open searches end while
        // it is still alive.
        searches.failWaiting(std::make_exception_ptr(Cancelled()));
        pumpEvents();
    }

    void answer(QList<NotionDatabaseChoice> databases)
    {
        searches.calls.last().reply.finish(std::move(databases));
        pumpEvents();
    }

    // The model's initializer uses these members, and members are built in the order declared, so
    // they must stay above it.
    FakeClock clock;
    RecordingAnnouncer announcer;
    DeferredCalls<QList<NotionDatabaseChoice>> searches;
    WyrleTaskDatabaseChooserModel model{{.fetch =
                                                [this](QString wyrleId, QString accountId, QString query,
                                                    CancellationToken token) {
                                                    return searches.take(
                                                        QStringLiteral("%1 %2 [%3]").arg(wyrleId, accountId, query),
                                                        std::move(token));
                                                },
                                            .clock = clock,
                                            .announcer = announcer},
        {.wyrleId = u8("w1"), .accountId = u8("notion-1"), .chosen = {}}};
};

TEST_F(WyrleTaskDatabaseChooserModelTest, ColumnsThatLeaveNoChoiceAddTheDatabaseAtOnce)
{
    // One person column, one status column and no date column leave nothing to ask, so choosing
    // "a" skips the matching step.
    answer({notionTaskDatabase("a", {notionDatabaseColumn("who")}, {notionDatabaseColumn("state")}, {}),
        notionTaskDatabase("b", {notionDatabaseColumn("who")}, {notionDatabaseColumn("state")}, {})});
    model.choose(model.listedResults().constFirst());
    EXPECT_EQ(model.chosen(),
        (QList<TaskDatabase>{TaskDatabase{.id = u8("a"),
            .name = u8("Base a"),
            .assignee = u8("who"),
            .status = u8("state"),
            .due = std::nullopt}}));
    EXPECT_FALSE(model.mapping());
    EXPECT_EQ(notionListedIds(model), QStringList{u8("b")});
    EXPECT_EQ(announcer.texts(), QStringList{u8("Added Base a")});

    model.remove(u8("a"));
    EXPECT_TRUE(model.chosen().isEmpty());
    // A removed database comes back in its old place ahead of "b", without a new search.
    EXPECT_EQ(notionListedIds(model), (QStringList{u8("a"), u8("b")}));
    EXPECT_EQ(announcer.texts().last(), u8("Removed Base a"));
}

TEST_F(WyrleTaskDatabaseChooserModelTest, ColumnsThatLeaveAChoiceAreMatchedFirst)
{
    struct MappingCase
    {
        const char *name;
        NotionDatabaseChoice database;
        std::optional<QString> assignee;
        std::optional<QString> status;
        bool canAdd;
    };
    // A column with only one candidate is filled in beforehand. In the first case the due date is
    // left open between d1 and d2, but it is optional, so adding is allowed. In the second the
    // assignee is open between p1 and p2, and that blocks adding.
    const QList<MappingCase> cases{
        {"two date columns",
            notionTaskDatabase("d", {notionDatabaseColumn("p")}, {notionDatabaseColumn("s")},
                {notionDatabaseColumn("d1"), notionDatabaseColumn("d2")}),
            u8("p"), u8("s"), true},
        {"two person columns",
            notionTaskDatabase("p", {notionDatabaseColumn("p1"), notionDatabaseColumn("p2")},
                {notionDatabaseColumn("s")}, {}),
            std::nullopt, u8("s"), false},
    };
    for (const MappingCase &c : cases) {
        model.choose(c.database);
        ASSERT_TRUE(model.mapping()) << c.name;
        EXPECT_EQ(model.assignee(), c.assignee) << c.name;
        EXPECT_EQ(model.status(), c.status) << c.name;
        EXPECT_EQ(model.due(), std::nullopt) << c.name;
        EXPECT_EQ(model.canAdd(), c.canAdd) << c.name;
        // An open matching step blocks finishing, even where the database could already be added.
        EXPECT_FALSE(model.canFinish()) << c.name;
        EXPECT_EQ(announcer.texts().last(), u8("Choose which columns in %1 are which, at the top").arg(c.database.name))
            << c.name;
        // Ends the step so that the next case can start one; a database chosen during an open step
        // would be ignored.
        model.cancelMapping();
        EXPECT_EQ(announcer.texts().last(), c.database.name + u8(" not added")) << c.name;
    }
    EXPECT_TRUE(model.chosen().isEmpty());
    EXPECT_TRUE(model.canFinish());
}

TEST_F(WyrleTaskDatabaseChooserModelTest, AddTakesThePickedColumnsAndWhileMatchingNothingElseIsChosen)
{
    const NotionDatabaseChoice database =
        notionTaskDatabase("m", {notionDatabaseColumn("p1"), notionDatabaseColumn("p2")}, {notionDatabaseColumn("s")},
            {notionDatabaseColumn("d1"), notionDatabaseColumn("d2")});
    model.choose(database);
    // No assignee has been picked, so nothing is added, but the matching step ends all the same.
    // The database has to be chosen again below.
    model.add();
    EXPECT_TRUE(model.chosen().isEmpty());
    EXPECT_FALSE(model.mapping());

    model.choose(database);
    // On its own this database would be added at once, as its columns leave no choice. An empty
    // chosen list shows that it was ignored while "m" is being matched.
    model.choose(notionTaskDatabase("x", {notionDatabaseColumn("p")}, {notionDatabaseColumn("s")}, {}));
    EXPECT_TRUE(model.chosen().isEmpty());
    model.setAssignee(u8("p2"));
    model.setDue(u8("d2"));
    ASSERT_TRUE(model.canAdd());
    model.add();
    // The status was never set by hand: "s" is the only candidate and was filled in when the step
    // began.
    EXPECT_EQ(model.chosen(),
        (QList<TaskDatabase>{TaskDatabase{.id = u8("m"),
            .name = u8("Base m"),
            .assignee = u8("p2"),
            .status = u8("s"),
            .due = u8("d2")}}));
    EXPECT_EQ(announcer.texts().last(), u8("Added Base m"));
}

TEST_F(WyrleTaskDatabaseChooserModelTest, ADatabaseWithoutAPersonOrAStatusColumnCannotBeChosen)
{
    // Tasks need at least one person column and one status column; dates play no part. Choosing a
    // database that lacks either does nothing, and no matching step begins.
    const NotionDatabaseChoice noStatus = notionTaskDatabase("n", {notionDatabaseColumn("p")}, {}, {});
    EXPECT_FALSE(WyrleTaskDatabaseChooserModel::canHoldTasks(noStatus));
    EXPECT_FALSE(
        WyrleTaskDatabaseChooserModel::canHoldTasks(notionTaskDatabase("n", {}, {notionDatabaseColumn("s")}, {})));
    model.choose(noStatus);
    EXPECT_TRUE(model.chosen().isEmpty());
    EXPECT_FALSE(model.mapping());
}

TEST_F(WyrleTaskDatabaseChooserModelTest, FootersAndAFailedSearch)
{
    answer({});
    EXPECT_EQ(model.resultsFooter(), u8("No database you shared with Quorell has that title."));
    EXPECT_EQ(model.resultsHeader(), u8("Recently Edited"));

    model.setQuery(u8("Ro"));
    // A typed query is sent only after a pause, here 300 ms.
    clock.advance(std::chrono::milliseconds(300));
    pumpEvents();
    ASSERT_EQ(searches.argsSent().last(), u8("w1 notion-1 [Ro]"));
    answer({notionTaskDatabase("a", {notionDatabaseColumn("p")}, {notionDatabaseColumn("s")}, {})});
    EXPECT_EQ(model.resultsHeader(), u8("Matching Titles"));
    model.choose(model.listedResults().constFirst());
    // The search found one database, and choosing it empties the list. The footer must not say
    // that nothing matched, so it has to go by the reply and not by what is left to list.
    EXPECT_TRUE(model.listedResults().isEmpty());
    EXPECT_EQ(model.resultsFooter(),
        u8("Only databases you shared with Quorell when you signed in to Notion appear here."));

    model.retry();
    searches.calls.last().reply.fail(
        std::make_exception_ptr(APIError(apierror::HTTPError{.statusCode = 401, .message = std::nullopt})));
    pumpEvents();
    EXPECT_TRUE(model.loadFailed());
    EXPECT_FALSE(model.results());
    // The failed search clears the results only. The database chosen earlier is kept.
    EXPECT_EQ(model.chosen().size(), 1);
}

} // namespace
} // namespace quorell::test
