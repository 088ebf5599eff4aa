// Workspace tabs: ids and titles derived from the kind, and the equality rules
// (thread pages by thread id, tabs by id).

#include "models/workspace/WorkspaceTab.h"

#include <gtest/gtest.h>

using namespace quorell;

namespace {

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

Thread thread(const char *id, std::optional<QString> title)
{
    return Thread{.id = s(id), .userId = s("u"), .title = std::move(title)};
}

} // namespace

// Kinds that belong to a wyrle join a fixed prefix and the wyrle id exactly as given, so " W/1 "
// yields "hub- W/1 " and an empty id yields "hub-". A thread's tab uses the bare thread id, and
// pages without a payload have a fixed id.
TEST(WorkspaceTab, EveryKindYieldsItsIdAndTitle)
{
    using T = WorkspaceTabType;
    struct Case
    {
        WorkspaceTabType type;
        const char *id; // nullptr: no tab
        const char *title;
    };
    // "Untitled" stands in for an absent title only; a title that is present but empty stays
    // empty.
    const QList<Case> cases = {
        {T::thread(thread("t-1", s("Plan"))), "t-1", "Plan"},
        {T::thread(thread("t-2", std::nullopt)), "t-2", "Untitled"},
        {T::thread(thread("t-3", s(""))), "t-3", ""},
        {T::draftThread(s("w")), "draft-thread-w", "New Thread"},
        {T::addRole(s("w")), "add-role-w", "New Agent"},
        {T::editRole(s("r")), nullptr, nullptr},
        {T::memoryList(s("w")), "memory-list-w", "Memory"},
        {T::wyrleSettings(s("w")), nullptr, nullptr},
        {T::hub(s("w")), "hub-w", "Hub"},
        {T::hub(s("")), "hub-", "Hub"},
        {T::hub(s(" W/1 ")), "hub- W/1 ", "Hub"},
        {T::assets(s("w")), "assets-w", "Assets"},
        {T::tasks(s("w")), "tasks-w", "Tasks"},
        {T::wyrleAgents(s("w")), "wyrle-agents-w", "Agents"},
        {T::wyrlePeople(s("w")), "wyrle-people-w", "People"},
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
        SCOPED_TRACE(c.id ? c.id : "no tab");
        // Kinds without a tab, here editRole and wyrleSettings, must leave the loop before the
        // checks below dereference tab.
        if (!c.id) {
            EXPECT_EQ(tab, std::nullopt);
            continue;
        }
        ASSERT_TRUE(tab);
        EXPECT_EQ(tab->id(), s(c.id));
        EXPECT_EQ(tab->title(), s(c.title));
        EXPECT_EQ(tab->type(), c.type);
    }
}

// Title, pin and latest turn all differ here, yet it counts as the same page. Equality therefore
// can't tell whether a thread's content has changed.
TEST(WorkspaceTab, ThreadPagesAreEqualByThreadIdAlone)
{
    Thread before = thread("t", s("Old title"));
    Thread after = before;
    after.title = s("New title");
    after.isPinned = true;
    after.latestTurn = LatestTurn{.turnId = s("turn"), .status = s("running")};

    const auto a = WorkspaceTabType::thread(before);
    const auto b = WorkspaceTabType::thread(after);
    EXPECT_EQ(a, b);
    EXPECT_EQ(WorkspaceTab::from(a), WorkspaceTab::from(b));
    // Equal tabs can show different titles, so code that skips an update because two tabs are
    // equal would keep the old title.
    EXPECT_NE(WorkspaceTab::from(a)->title(), WorkspaceTab::from(b)->title());
    EXPECT_EQ(a.threadPayload()->title, s("Old title")) << "the page keeps its own copy";

    // Thread ids are compared with case: the titles match, but "t" and "T" are different pages.
    EXPECT_NE(WorkspaceTabType::thread(thread("t", s("Same"))),
              WorkspaceTabType::thread(thread("T", s("Same"))));
}

// Two pages are equal only if both kind and payload agree; the same "w" or "x" under two kinds
// isn't enough.
TEST(WorkspaceTab, KindsDifferByCaseAndPayload)
{
    using T = WorkspaceTabType;
    EXPECT_EQ(T::hub(s("w")), T::hub(s("w")));
    EXPECT_NE(T::hub(s("w")), T::hub(s("W")));
    EXPECT_NE(T::draftThread(s("w")), T::addRole(s("w")));
    EXPECT_NE(T::editRole(s("x")), T::memoryList(s("x")));
    EXPECT_NE(T::thread(thread("w", std::nullopt)), T::hub(s("w")));
    EXPECT_EQ(T::privacy(), T::privacy());
    EXPECT_NE(T::privacy(), T::terms());
    EXPECT_NE(WorkspaceTab::from(T::draftThread(s("w")))->id(), WorkspaceTab::from(T::addRole(s("w")))->id());

    // An id is available only under its own meaning: editRole's "r" is a role id, so wyrleId() is
    // absent. For a page that isn't a thread, threadPayload() is a null pointer, which callers
    // have to check.
    EXPECT_EQ(T::editRole(s("r")).roleId(), s("r"));
    EXPECT_EQ(T::editRole(s("r")).wyrleId(), std::nullopt);
    EXPECT_EQ(T::tasks(s("w")).wyrleId(), s("w"));
    EXPECT_EQ(T::profile().wyrleId(), std::nullopt);
    EXPECT_EQ(T::profile().threadPayload(), nullptr);
}

TEST(WorkspaceTab, TabsAreEqualByIdAlone)
{
    // A thread whose id happens to spell another page's id.
    const auto threadTab = WorkspaceTab::from(WorkspaceTabType::thread(thread("profile", s("Odd"))));
    // The thread's bare id "profile" equals the fixed id of the profile page, so the tabs are
    // equal although their kinds differ. Code that needs to know the kind has to ask type().
    const auto profileTab = WorkspaceTab::from(WorkspaceTabType::profile());
    EXPECT_EQ(threadTab, profileTab);
    EXPECT_NE(threadTab->type(), profileTab->type());
}
