// The sidebar keeps its unfiltered thread rows between changes: after a
// change of anything a row is made of, its rows, filtered or not, are those
// of a sidebar that never kept any.

#include "viewmodels/sidebar/ShellSidebarModel.h"

#include "tests/viewmodels/sidebar/ShellSidebarFixture.h"

#include <gtest/gtest.h>

#include <chrono>

namespace quorell {
namespace {

using test::navW1;
using test::navW2;
using test::sidebarThread;
using test::sidebarWyrle;

// A row as "id title at activity", to read where two lists differ.
QStringList describedRows(const QList<ShellSidebarThreadRow> &rows)
{
    QStringList described;
    // A missing title or activity becomes an empty string, so every line keeps its four parts and
    // differences stay easy to place.
    for (const ShellSidebarThreadRow &row : rows)
        described << QStringList{row.thread->id, row.thread->title.value_or(QString()),
            row.activityAt.toString(Qt::ISODate), row.activity ? row.activity->text : QString()}
                         .join(QLatin1Char(' '));
    return described;
}

// Compares one long-lived sidebar with a new one built from the same state after each change. Any
// input the kept rows fail to follow makes the two differ.
class ShellSidebarUnfilteredRowsTest : public test::ShellSidebarFixture
{
protected:
    void SetUp() override
    {
        ShellSidebarFixture::SetUp();
        // A fatal failure in the base's SetUp ends only that function, so it has to be asked for
        // here before going on.
        if (HasFatalFailure())
            return;
        // Each row's activity tells everything it was made of.
        activityOf = [this](const Thread &thread, const ConversationActivity::ThreadContext &context) {
            // Every input goes into the text, empty ones included, so a kept row that missed a
            // change of any of them reads differently from a fresh one.
            return ConversationActivity::quiet(QStringList{
                live.value(thread.id),
                context.fallbackAgentNameOf(thread),
                context.time.now.toString(Qt::ISODate),
                QString::number(context.time.deviceAhead),
                context.localAgentId.value_or(QString()),
                context.unsentThreadIds.contains(thread.id) ? QStringLiteral("unsent") : QString(),
                context.unreadThreadIds.contains(thread.id) ? QStringLiteral("unread") : QString(),
            }
                                                   .join(QLatin1Char('|')));
        };
    }

    // A sidebar made now, which kept nothing before, with the search's filter.
    std::unique_ptr<ShellSidebarModel> freshSidebar(const ShellSidebarThreadFilter &filter)
    {
        // newModel hands over a sidebar of its own, which lets it live beside the fixture's
        // `model` instead of replacing it.
        std::unique_ptr<ShellSidebarModel> fresh = newModel(wyrles);
        // The archived list is kept by each sidebar itself, so it has to be carried over or the
        // fresh one would lack the archived rows.
        fresh->setArchivedThreads(model->archivedThreads());
        // As the streaming manager would have told it of the live turns.
        fresh->rowInputsChanged();
        fresh->setThreadSearchFilter(filter);
        return fresh;
    }

    // The order matters: a case below reverses it, and freshSidebar builds from this member, so it
    // must always match what the kept sidebar was given.
    QList<Wyrle> wyrles{sidebarWyrle(navW1), sidebarWyrle(navW2)};
    QHash<QString, QString> live;
};

TEST_F(ShellSidebarUnfilteredRowsTest, EveryChangeOfWhatARowIsMadeOfShowsInTheRows)
{
    // The same thread id gets a copy in each wyrle with a different agent, so the fallback agent
    // name in the row can change with the wyrles' order and with the store.
    const auto agentCopy = [](const QString &wyrleId, const QString &agentName) {
        Thread copy = sidebarThread(QStringLiteral("a"), wyrleId, 1, QStringLiteral("Alpha"));
        copy.agentName = agentName;
        return copy;
    };
    readyWorkspace(
        {{navW1, {agentCopy(navW1, QStringLiteral("Ada"))}}, {navW2, {agentCopy(navW2, QStringLiteral("Bo"))}}});
    ShellSidebarModel &sidebar = makeModel(wyrles);
    sidebar.shown();
    // Dated 10:01 to 10:04. The list stays in a variable because later cases edit it and set it
    // again as a whole.
    QList<Thread> listed{sidebarThread(QStringLiteral("a"), navW1, 1, QStringLiteral("Alpha")),
        sidebarThread(QStringLiteral("b"), navW1, 2, QStringLiteral("Beta")),
        sidebarThread(QStringLiteral("c"), navW1, 3, QStringLiteral("Gamma")),
        sidebarThread(QStringLiteral("d"), navW1, 4, QStringLiteral("Delta"))};
    home.setWyrleThreads(listed);
    unreadReplies = {QStringLiteral("b")};
    sidebar.rowInputsChanged();

    // Looks for a lower-case "a" in the title: Alpha, Beta, Gamma and Delta pass, while Epsilon
    // and the later "Gone" do not, so some changes also alter which rows the filter lets through.
    const ShellSidebarThreadFilter holdsA = [](const Thread &thread, const FoldedText &) {
        return thread.title.value_or(QString()).contains(QLatin1Char('a'));
    };
    const QDateTime later(QDate(2026, 3, 1), QTime(11, 0), Qt::UTC);
    // The cases run in order on one sidebar and build on each other: "e", for instance, joins in
    // the first and gets an unread reply in a later one. Moving or removing a case can break those
    // after it.
    const struct
    {
        const char *name;
        std::function<void()> change;
    } cases[] = {
        {"a thread joins the list",
            [&] {
                listed.append(sidebarThread(QStringLiteral("e"), navW1, 5, QStringLiteral("Epsilon")));
                home.setWyrleThreads(listed);
            }},
        {"a thread's listed copy is renamed",
            [&] {
                // Index 2 is "c"; without an "a" in its title it also drops out of the filtered
                // rows.
                listed[2].title = QStringLiteral("Gone");
                home.setWyrleThreads(listed);
            }},
        {"a thread is archived",
            [&] {
                Thread archived = listed[3];
                archived.isArchived = true;
                // The archived copy is from 10:05 and the listed one from 10:04, so "d" changes
                // section although the shell's list still holds it as active.
                archived.updatedAt = archived.updatedAt->addSecs(60);
                sidebar.setArchivedThreads({archived});
            }},
        {"a live session moves",
            [&] {
                live.insert(QStringLiteral("c"), QStringLiteral("Reading the plan"));
                // `live` is a plain hash that signals nothing, so the sidebar has to be told that
                // it changed.
                sidebar.rowInputsChanged();
            }},
        {"a draft is written",
            [&] { appState->setComposerDraft(QStringLiteral("Hi"), {}, QStringLiteral("thread:a")); }},
        {"a reply is unread",
            [&] {
                unreadReplies.insert(QStringLiteral("e"));
                sidebar.rowInputsChanged();
            }},
        {"a thread is on screen", [&] { appState->setVisibleThreadId(QStringLiteral("b")); }},
        {"the clock ticks",
            [&] {
                const QDateTime before = sidebar.now();
                clock.advance(std::chrono::seconds(30));
                // The sidebar takes the new time when its own tick runs in the event loop, so the
                // case waits for now() to move before the rows are compared.
                ASSERT_TRUE(test::pumpUntil([&] { return sidebar.now() != before; }));
            }},
        {"the device clock runs ahead", [&] { deviceAhead = 4; }},
        {"local agents are switched off here", [&] { switchedOffLocalAgentId = QStringLiteral("local-1"); }},
        {"the wyrles are reordered",
            [&] {
                // The member is changed along with the sidebar, or the fresh one would be built
                // with the old order.
                wyrles = {sidebarWyrle(navW2), sidebarWyrle(navW1)};
                sidebar.setWyrles(wyrles);
            }},
        {"the store's copy names another agent",
            [&] {
                readyWorkspace({{navW2, {agentCopy(navW2, QStringLiteral("Cy"))}}});
            }},
        {"a live turn starts after the listed copy",
            [&] {
                // 11:00 is later than every listed copy, the last of which is from 10:05, so the
                // live turn has to date the row of "b".
                liveTurnStarts.insert(QStringLiteral("b"), later);
                sidebar.rowInputsChanged();
            }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        sidebar.setThreadSearchFilter({});
        const QList<ShellSidebarThreadRow> before = sidebar.threadRows();
        const QList<Thread> archivedBefore = sidebar.archivedRows();
        sidebar.setThreadSearchFilter(holdsA);
        // The rows are read under the filter as well before the change, so that whatever the
        // sidebar keeps is filled and could go stale.
        sidebar.threadRows();
        sidebar.archivedRows();
        // Some cases only set a fixture member, such as `deviceAhead`, and tell the sidebar
        // nothing; it has to notice those when its rows are next read.
        c.change();
        for (const ShellSidebarThreadFilter &filter : {ShellSidebarThreadFilter(), holdsA}) {
            sidebar.setThreadSearchFilter(filter);
            const std::unique_ptr<ShellSidebarModel> fresh = freshSidebar(filter);
            const QList<ShellSidebarThreadRow> rows = sidebar.threadRows();
            const QList<ShellSidebarThreadRow> freshRows = fresh->threadRows();
            // The described rows come first for a readable difference; the comparison after it
            // covers the whole rows.
            EXPECT_EQ(describedRows(rows), describedRows(freshRows));
            EXPECT_TRUE(rows == freshRows);
            EXPECT_TRUE(sidebar.archivedRows() == fresh->archivedRows());
            if (!filter) {
                // Guards against a case that changes nothing, which would pass whatever the
                // sidebar kept. It is checked only without a filter, as the filter can hide a
                // change: the new thread "Epsilon" never passes it. Archived rows count too.
                EXPECT_TRUE(rows != before || sidebar.archivedRows() != archivedBefore)
                    << "the change must show in the rows";
            }
        }
    }
}

} // namespace
} // namespace quorell
