/*
 * Reads ScheduledTasksTableModel cell by cell over a real ScheduledTasksModel. The page's loads
 * answer at once from the fixture's reply, so a test changes the rows by editing reply and running
 * page.load() again. Time comes from a fake clock and running changes from the shared register,
 * and both alter what the cells say without a load.
 */
#include "viewmodels/automations/ScheduledTasksTableModel.h"

#include "services/scheduledtasks/AutomationChanges.h"
#include "tests/support/Async.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TestText.h"
#include "tests/viewmodels/RecordedSurfaceViews.h"
#include "viewmodels/automations/ScheduledTasksModel.h"

#include <QtCore/QDateTime>

#include <gtest/gtest.h>

#include <chrono>

namespace quorell {
namespace {

using test::u8;
using Table = ScheduledTasksTableModel;

// The schedule and next fire are the same for each task, so the cells differ only by title, active
// state and status.
ScheduledTask tableTask(const char *id, bool active, std::optional<QString> status)
{
    ScheduledTask task;
    task.id = u8(id);
    task.title = u8("Task ") + u8(id);
    task.isActive = active;
    task.automationStatus = std::move(status);
    task.wyrleId = u8("w-1");
    task.scheduleType = u8("daily");
    task.timeOfDay = u8("09:30");
    task.timezone = u8("UTC");
    task.nextFireAt = u8("2026-12-15T09:30:00Z");
    return task;
}

// The order of the members matters: page is built over analytics and changes, and table over page
// and clock. Each has to be declared after what it uses, and is then destroyed before it.
class ScheduledTasksTableModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Two of the four tasks are inactive and would be hidden otherwise.
        page.toggleShowInactive();
        // The toggle starts a load of its own. It is cancelled so that the load run to its end
        // below is the one that fills the table.
        page.work().cancelAll();
        test::runTask(page.load());
    }

    // Finds the row by id because the page lists active tasks before inactive ones. The id has to
    // be listed, as the result of rowOf is used without a check.
    QString cell(const char *id, int column, int role = Qt::DisplayRole) const
    {
        return table.data(table.index(*table.rowOf(u8(id)), column), role).toString();
    }
    // Reads from column 0; the roles asked for here describe the whole row.
    bool flag(const char *id, int role) const
    {
        return table.data(table.index(*table.rowOf(u8(id)), 0), role).toBool();
    }

    // "caps" differs from "expired" only in the capital letter of its status, and "revoked" is
    // both inactive and paused.
    QList<ScheduledTask> reply{tableTask("expired", true, u8("expired")), tableTask("caps", true, u8("Expired")),
        tableTask("off", false, std::nullopt), tableTask("revoked", false, u8("revoked"))};
    test::RecordedSurfaceViews analytics;
    AutomationChanges changes;
    // Each load copies reply as it stands at that moment, so later edits show up only after
    // another load. The three changes are left empty; the tests here only load.
    ScheduledTasksModel page{{
                                 .loadScheduledTasks = [this](bool, QString, CancellationToken)
                                     -> QCoro::Task<QList<ScheduledTask>> { co_return QList<ScheduledTask>(reply); },
                                 .setActive = {},
                                 .reauthorize = {},
                                 .deleteTask = {},
                                 .userId = u8("uid-1"),
                                 .analytics = analytics.service(),
                                 .changes = changes,
                             },
        u8("w-1")};
    // The morning after the next fire the reply still names.
    test::FakeClock clock{QDateTime(QDate(2026, 12, 16), QTime(8, 0), Qt::UTC)};
    // Zone and locale are fixed, so the expected dates and times don't depend on the machine.
    Table table{page, clock, QTimeZone("UTC"), QLocale(QStringLiteral("en_US"))};
};

TEST_F(ScheduledTasksTableModelTest, CellsFollowThePausedAndActiveRules)
{
    ASSERT_EQ(table.rowCount(), 4);
    struct Row
    {
        const char *id;
        const char *runs;
        const char *nextRun;
        const char *action;
        bool active;
        bool paused;
    };
    // Paused follows the exact status, not the switch: "expired" is on yet paused, while "Expired"
    // doesn't match and runs as usual. A paused row offers "Re-authorize" and, like an inactive
    // one, shows no next run.
    for (const Row &row : {
             // On, yet paused: the switch keeps the choice, "Paused" tells why it does not run.
             Row{"expired", "Paused", "—", "Re-authorize", true, true},
             // The reply's next fire went by yesterday: today's run follows.
             Row{"caps", "Daily at 09:30", "Wed, Dec 16, 9:30 AM", "Details…", true, false},
             Row{"off", "Daily at 09:30", "—", "Details…", false, false},
             Row{"revoked", "Paused", "—", "Re-authorize", false, true},
         }) {
        EXPECT_EQ(cell(row.id, Table::runsColumn), u8(row.runs)) << row.id;
        EXPECT_EQ(cell(row.id, Table::nextRunColumn), u8(row.nextRun)) << row.id;
        EXPECT_EQ(cell(row.id, Table::actionColumn), u8(row.action)) << row.id;
        EXPECT_EQ(flag(row.id, Table::isActiveRole), row.active) << row.id;
        EXPECT_EQ(flag(row.id, Table::isPausedRole), row.paused) << row.id;
        EXPECT_EQ(cell(row.id, Table::switchColumn, Qt::AccessibleDescriptionRole), row.active ? u8("On") : u8("Off"))
            << row.id;
    }
    EXPECT_EQ(cell("off", Table::switchColumn, Qt::AccessibleTextRole), u8("Task off"));

    // The label moves on with the clock, not with a reload.
    clock.advance(std::chrono::hours(2));
    // 8:00 plus two hours is 10:00, past today's 9:30 run, so the next is tomorrow's, Thursday the
    // 17th.
    EXPECT_EQ(cell("caps", Table::nextRunColumn), u8("Thu, Dec 17, 9:30 AM"));
}

TEST_F(ScheduledTasksTableModelTest, ReauthorizeWaitsForAChangeRunningElsewhere)
{
    EXPECT_TRUE(flag("expired", Table::isActionEnabledRole));
    changes.begin(u8("expired"));
    // Both rows are marked, but only "expired" offers "Re-authorize". The action of "caps" opens
    // details, which a running change doesn't block.
    changes.begin(u8("caps"));
    EXPECT_FALSE(flag("expired", Table::isActionEnabledRole));
    EXPECT_TRUE(flag("caps", Table::isActionEnabledRole)) << "Details… stays";
    changes.end(u8("expired"));
    changes.end(u8("caps"));
    EXPECT_TRUE(flag("expired", Table::isActionEnabledRole));
}

TEST_F(ScheduledTasksTableModelTest, AReloadWithTheSameRowsRedrawsInPlace)
{
    int resets = 0;
    QObject::connect(&table, &QAbstractItemModel::modelReset, [&] { ++resets; });
    // Only the title changes; the ids and their order stay, so the table can redraw without a
    // reset.
    reply[0].title = u8("Renamed");
    test::runTask(page.load());
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(cell("expired", Table::nameColumn), u8("Renamed"));
    // Takes "revoked" away. The set of rows now differs, which calls for exactly one reset.
    reply.removeLast();
    test::runTask(page.load());
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(table.rowCount(), 3);
}

} // namespace
} // namespace quorell
