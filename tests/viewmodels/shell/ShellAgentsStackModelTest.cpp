/*
 * Moves ShellAgentsStackModel between paths and compares the analytics lines that result. A test
 * arranges a starting path with setPathDirectly, which reports nothing, then acts through setPath,
 * which compares the old and new length: longer is a push, shorter is a pop. Calling take()
 * returns the lines recorded so far and empties the record, so it serves both to check a step and
 * to discard what the arrangement left behind.
 */
#include "viewmodels/shell/ShellAgentsStackModel.h"

#include "tests/viewmodels/RecordedSurfaceViews.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

WyrleMember stackMember(const char *userId)
{
    return WyrleMember{.userId = QString::fromLatin1(userId),
        .role = QStringLiteral("member"),
        .joinedAt = QStringLiteral("2026-03-01T09:00:00Z")};
}

// Const because several tests share it, both as a page on the path and as an expected route.
const PathRoute editForm = PathRoute::editAgent(QStringLiteral("r-1"));

class ShellAgentsStackModelTest : public ::testing::Test
{
protected:
    // Has to stay above the model, which is built from its service; members are constructed in
    // this order and destroyed in reverse.
    test::RecordedSurfaceViews analytics;
    ShellAgentsStackModel model{analytics.service()};
};

TEST_F(ShellAgentsStackModelTest, APushReportsTheNewRouteInlineWhenItHasASurface)
{
    struct Case
    {
        PathRoute pushed;
        QStringList lines;
    };
    const Case cases[] = {
        {PathRoute::member(stackMember("u-1")), {QStringLiteral("new_thread inline")}},
        {PathRoute::people(), {QStringLiteral("people inline")}},
        {PathRoute::addAgent(), {QStringLiteral("agent_form inline")}},
        {PathRoute::settingsList(), {}},
    };
    for (const Case &c : cases) {
        // Cuts the path back to one page, so that the next call grows it from one to two and
        // counts as a push.
        model.setPathDirectly({PathRoute::agents()});
        model.setPath({PathRoute::agents(), c.pushed});
        EXPECT_EQ(analytics.take(), c.lines);
    }
}

TEST_F(ShellAgentsStackModelTest, APopReportsThePageBeneathUnlessAFormJustSaved)
{
    struct Case
    {
        const char *name;
        QList<PathRoute> before;
        bool saved;
        QStringList lines;
    };
    // With an empty path the page beneath is the agents page, hence "agents unknown" for a form
    // cancelled at the root. A page without a surface, such as the settings list, falls back to
    // the same line.
    const Case cases[] = {
        {"saved form", {editForm}, true, {}},
        {"saved add form", {PathRoute::people(), PathRoute::addAgent()}, true, {}},
        {"cancelled form at the root", {editForm}, false, {QStringLiteral("agents unknown")}},
        {"cancelled form over people", {PathRoute::people(), editForm}, false, {QStringLiteral("people unknown")}},
        // A save is forgotten at the next pop, whatever was popped.
        {"people after a save", {editForm, PathRoute::people()}, true, {QStringLiteral("agent_form unknown")}},
        {"over a route without surface", {PathRoute::settingsList(), PathRoute::people()}, false,
            {QStringLiteral("agents unknown")}},
    };
    for (const Case &c : cases) {
        model.setPathDirectly(c.before);
        if (c.saved)
            model.formFinished();
        analytics.take();
        QList<PathRoute> popped = c.before;
        popped.removeLast();
        model.setPath(popped);
        EXPECT_EQ(analytics.take(), c.lines) << c.name;
        // Says most for the three saved cases: the pop itself has to clear the flag, or a later
        // cancelled form would pass for a saved one.
        EXPECT_FALSE(model.formSaved()) << c.name;
    }
}

TEST_F(ShellAgentsStackModelTest, MovesOfTheAgentsPagesOwnBindingAndSameLengthChangesReportNothing)
{
    model.setPathDirectly({editForm});
    model.setPathDirectly({});
    model.setPath({PathRoute::people()});
    analytics.take();
    // One page before and one after, so this is neither a push nor a pop: the path is stored and
    // no line is sent.
    model.setPath({PathRoute::addAgent()});
    EXPECT_EQ(model.path(), QList<PathRoute>{PathRoute::addAgent()});
    EXPECT_TRUE(analytics.take().isEmpty());
}

TEST_F(ShellAgentsStackModelTest, AThreadMadeFromAMembersPageRemovesEveryCopyOfThatPageOnly)
{
    const PathRoute ana = PathRoute::member(stackMember("u-1"));
    const PathRoute bo = PathRoute::member(stackMember("u-2"));
    model.setPathDirectly({PathRoute::people(), ana, bo, ana});
    analytics.take();
    // The member is built anew, so its page is found by value. The path shrinks from four pages to
    // two, but not through setPath, so no pop is reported.
    model.memberThreadCreated(stackMember("u-1"));
    EXPECT_EQ(model.path(), (QList<PathRoute>{PathRoute::people(), bo}));
    EXPECT_TRUE(analytics.take().isEmpty());
}

TEST(ShellAgentsStackModel, EachRouteHasItsPage)
{
    using D = ShellAgentsStackModel::Destination;
    const std::pair<PathRoute, D> cases[] = {
        {editForm, D::editAgentForm},
        {PathRoute::addAgent(), D::addAgentForm},
        {PathRoute::people(), D::people},
        {PathRoute::member(stackMember("u-1")), D::memberDraft},
        {PathRoute::settingsPane(SettingsPane::usage), D::none},
        {PathRoute::settingsList(), D::none},
        {PathRoute::agents(), D::none},
    };
    // Called on the class, so the mapping depends on the route alone and not on a path.
    for (const auto &[route, page] : cases)
        EXPECT_EQ(ShellAgentsStackModel::destination(route), page);
}

} // namespace
} // namespace quorell
