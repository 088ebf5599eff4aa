// The fan-out row's two sentences.

#include "models/timeline/DispatchRows.h"

#include <gtest/gtest.h>

using namespace quorell;

namespace {

using Child = FanoutDispatchTimelineViewModel::Child;

// A child counts as started here when it has both a thread id and a turn id. The cases leave one
// or both out to get an agent that is still waiting.
Child started(const char *role)
{
    return Child{.roleId = QLatin1String(role), .threadId = QStringLiteral("th"), .turnId = QStringLiteral("tu")};
}

} // namespace

// One waiting child changes the wording for the whole row, yet the number still counts all
// children: with "a" and "c" started and "b" not, the text is "Asked 3 agents". An empty row reads
// as sent, to 0.
TEST(DispatchRows, HeadlineSaysSentOnlyOnceEveryAgentStarted)
{
    struct Case
    {
        const char *name;
        QList<Child> children;
        const char16_t *headline;
    };
    const Case cases[] = {
        {"none", {}, u"Sent to 0 agents"},
        {"one started", {started("a")}, u"Sent to 1 agents"},
        {"three started", {started("a"), started("b"), started("c")}, u"Sent to 3 agents"},
        {"one waiting", {started("a"), Child{.roleId = QStringLiteral("b")}, started("c")}, u"Asked 3 agents"},
        // A thread without a turn is not yet sent.
        {"thread only", {Child{.roleId = QStringLiteral("a"), .threadId = QStringLiteral("th")}}, u"Asked 1 agents"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FanoutDispatchTimelineViewModel row;
        row.children = c.children;
        EXPECT_EQ(row.headline(), QString::fromUtf16(c.headline));
    }
}

// Status and flag are set against each other in both halves: approved with sourceReviewed false
// reads "Proposed, not reviewed", draft with true reads "Approved".
TEST(DispatchRows, SpokenLabelDependsOnReviewNotStatus)
{
    FanoutDispatchTimelineViewModel row;
    row.children = {started("a"), started("b")};
    row.sourceStatus = AssetStatus::approved;
    row.sourceReviewed = false;
    EXPECT_EQ(row.accessibilityLabel(),
        QStringLiteral("Sent to 2 agents. Proposed, not reviewed. Each agent works in its own thread."));

    row.sourceStatus = AssetStatus::draft;
    row.sourceReviewed = true;
    EXPECT_EQ(row.accessibilityLabel(),
        QStringLiteral("Sent to 2 agents. Approved. Each agent works in its own thread."));
}
