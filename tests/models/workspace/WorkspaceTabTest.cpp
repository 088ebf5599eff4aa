// Workspace tabs: ids and titles derived from the kind, and the equality rules
// (thread pages by thread id, tabs by id).

#include "models/workspace/WorkspaceTab.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

using namespace quorell;
using test::u8;

namespace {

// The title is optional so that tests can tell a missing title from an empty one.
Thread thread(const char *id, std::optional<QString> title)
{
    return Thread{.id = u8(id), .userId = u8("u"), .title = std::move(title)};
}

} // namespace

TEST(WorkspaceTab, EveryKindYieldsItsIdAndTitle)
{
    using T = WorkspaceTabType;
    struct Case
    {
        WorkspaceTabType type;
        const char *id; // nullptr: no tab
        const char *title;
    };
    // A thread tab uses the bare thread id, a page that belongs to a wyrle puts a prefix before
    // the wyrle's id, and the remaining pages have a fixed id. Ids go in unchanged, so " W/1 "
    // gives "hub- W/1 ". A missing thread title becomes "Untitled", but an empty one stays empty.
    const QList<Case> cases = {
        {T::thread(thread("t-1", u8("Plan"))), "t-1", "Plan"},
        {T::thread(thread("t-2", std::nullopt)), "t-2", "Untitled"},
        {T::thread(thread("t-3", u8(""))), "t-3", ""},
        {T::draftThread(u8("w")), "draft-thread-w", "New Thread"},
        {T::addRole(u8("w")), "add-role-w", "New Agent"},
        {T::editRole(u8("r")), nullptr, nullptr},
        {T::memoryList(u8("w")), "memory-list-w", "Memory"},
        {T::wyrleSettings(u8("w")), nullptr, nullptr},
        {T::hub(u8("w")), "hub-w", "Hub"},
        {T::hub(u8("")), "hub-", "Hub"},
        {T::hub(u8(" W/1 ")), "hub- W/1 ", "Hub"},
        {T::assets(u8("w")), "assets-w", "Assets"},
        {T::tasks(u8("w")), "tasks-w", "Tasks"},
        {T::wyrleAgents(u8("w")), "wyrle-agents-w", "Agents"},
        {T::wyrlePeople(u8("w")), "wyrle-people-w", "People"},
        {T::profile(), "profile", "Profile"},
        {T::settings(), "settings", "Settings"},
        {T::providerKeys(), "provider-keys", "AI connections"},
        {T::budget(), "budget", "Budgets"},
        {T::connectedApps(), "connected-apps", "Connections"},
        {T::usage(), "usage", "Budgets & Usage"},
        {T::scheduledTasks(), "scheduled-tasks", "Automations"},
        {T::learningAndSkills(), "learning-and-skills", "Learning & Skills"},
        {T::localCodeFiles(), "local-code-files", "Local Code & Files"},
        {T::fileAccess(), "file-access", "File Access"},
        {T::terms(), "terms", "Terms & Conditions"},
        {T::privacy(), "privacy", "Privacy Policy"},
        {T::activity(), "activity", "Activity"},
    };
    for (const Case &c : cases) {
        const std::optional<WorkspaceTab> tab = WorkspaceTab::from(c.type);
        // The id is null for kinds without a tab, and a null pointer must not reach the trace
        // message.
        SCOPED_TRACE(c.id ? c.id : "no tab");
        if (!c.id) {
            EXPECT_EQ(tab, std::nullopt);
            continue;
        }
        // Ends the test if no tab was made, because the checks below dereference it.
        ASSERT_TRUE(tab);
        EXPECT_EQ(tab->id(), u8(c.id));
        EXPECT_EQ(tab->title(), u8(c.title));
        EXPECT_EQ(tab->type(), c.type);
    }
}

TEST(WorkspaceTab, ThreadPagesAreEqualByThreadIdAlone)
{
    Thread before = thread("t", u8("Old title"));
    Thread after = before;
    // Everything changed from here on leaves the id alone, so none of it may affect equality.
    after.title = u8("New title");
    after.isPinned = true;
    after.latestTurn = LatestTurn{.turnId = u8("turn"), .status = u8("running")};

    const auto a = WorkspaceTabType::thread(before);
    const auto b = WorkspaceTabType::thread(after);
    EXPECT_EQ(a, b);
    EXPECT_EQ(WorkspaceTab::from(a), WorkspaceTab::from(b));
    // Equal tabs can still show different titles, so comparing tabs does not reveal that a thread
    // was renamed.
    EXPECT_NE(WorkspaceTab::from(a)->title(), WorkspaceTab::from(b)->title());
    EXPECT_EQ(a.threadPayload()->title, u8("Old title")) << "the page keeps its own copy";

    // The titles are the same and the ids differ only in case, which is enough to make the pages
    // unequal.
    EXPECT_NE(WorkspaceTabType::thread(thread("t", u8("Same"))), WorkspaceTabType::thread(thread("T", u8("Same"))));
}

TEST(WorkspaceTab, KindsDifferByCaseAndPayload)
{
    using T = WorkspaceTabType;
    EXPECT_EQ(T::hub(u8("w")), T::hub(u8("w")));
    EXPECT_NE(T::hub(u8("w")), T::hub(u8("W")));
    // The payloads are the same text in this pair and the next two, so only the kind can tell them
    // apart.
    EXPECT_NE(T::draftThread(u8("w")), T::addRole(u8("w")));
    EXPECT_NE(T::editRole(u8("x")), T::memoryList(u8("x")));
    EXPECT_NE(T::thread(thread("w", std::nullopt)), T::hub(u8("w")));
    EXPECT_EQ(T::privacy(), T::privacy());
    EXPECT_NE(T::privacy(), T::terms());
    // The prefixes keep the tab ids apart as well: "draft-thread-w" against "add-role-w".
    EXPECT_NE(WorkspaceTab::from(T::draftThread(u8("w")))->id(), WorkspaceTab::from(T::addRole(u8("w")))->id());

    EXPECT_EQ(T::editRole(u8("r")).roleId(), u8("r"));
    // The payload of this kind is a role id, so it must not be reported as a wyrle id. Pages
    // without a payload answer with an empty optional or, for the thread, a null pointer.
    EXPECT_EQ(T::editRole(u8("r")).wyrleId(), std::nullopt);
    EXPECT_EQ(T::tasks(u8("w")).wyrleId(), u8("w"));
    EXPECT_EQ(T::profile().wyrleId(), std::nullopt);
    EXPECT_EQ(T::profile().threadPayload(), nullptr);
}

TEST(WorkspaceTab, TabsAreEqualByIdAlone)
{
    // A thread whose id happens to spell another page's id.
    const auto threadTab = WorkspaceTab::from(WorkspaceTabType::thread(thread("profile", u8("Odd"))));
    const auto profileTab = WorkspaceTab::from(WorkspaceTabType::profile());
    // Both tabs have the id "profile", one from its thread and one as the fixed page id. They
    // compare equal although their types differ, so code that needs to know which page it holds
    // has to look at the type.
    EXPECT_EQ(threadTab, profileTab);
    EXPECT_NE(threadTab->type(), profileTab->type());
}
