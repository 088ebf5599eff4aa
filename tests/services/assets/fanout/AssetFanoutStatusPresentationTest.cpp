// What the fan-out status screen shows and announces: the summary, each
// agent's label, symbol and name, and the announcements between two replies.

#include "services/assets/fanout/AssetFanoutStatusPresentation.h"

#include "models/workspace/Role.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

using namespace quorell;
using quorell::test::u8;

namespace {

// Passing std::nullopt as turnId makes an agent without a turn; the label of a failed agent
// depends on that difference, so the tests set it explicitly.
AssetsAPI::FanoutChild presentedAgent(const QString &roleId, const QString &status, std::optional<QString> turnId)
{
    AssetsAPI::FanoutChild child;
    child.roleId = roleId;
    child.status = status;
    child.turnId = std::move(turnId);
    return child;
}

AssetsAPI::FanoutResponse presentedReply(const QString &status, const QList<AssetsAPI::FanoutChild> &agents)
{
    AssetsAPI::FanoutResponse reply;
    reply.fanoutId = u8("fanout-1");
    reply.status = status;
    reply.children = agents;
    return reply;
}

Role presentedRole(const QString &id, const QString &name)
{
    Role role;
    role.id = id;
    role.name = name;
    return role;
}

} // namespace

// Both tables pin exact, case-sensitive matching: "Running" and "Completed" are not recognised and
// fall back to "Unknown" instead of failing.
TEST(AssetFanoutStatusPresentation, SummaryLabelAndSymbolOfEachStatus)
{
    // The fan-out and its agents have separate vocabularies. "pending" is known for an agent but
    // gives "Unknown" here, and "preparing" is the reverse in the second table.
    const struct
    {
        const char *status;
        const char *summary;
    } summaries[] = {
        {"preparing", "Starting agents"},
        {"running", "Agents working"},
        {"completed", "All agents finished"},
        {"partial", "Some agents didn't finish"},
        {"failed", "No agent finished"},
        {"cancelled", "Stopped"},
        {"pending", "Unknown"},
        {"Running", "Unknown"},
        {"", "Unknown"},
    };
    for (const auto &c : summaries)
        EXPECT_EQ(fanoutstatus::statusSummary(u8(c.status)), u8(c.summary)) << c.status;

    // The two "failed" rows differ only in the turn: with one the agent "Didn't finish", without
    // one it "Didn't start", and the symbol is the same. An unknown status still gets a symbol,
    // the clock.
    const struct
    {
        const char *status;
        bool hasTurn;
        const char *label;
        const char *symbol;
    } agents[] = {
        {"pending", false, "Starting", "clock"},
        {"running", true, "Working", "clock"},
        {"cancelling", true, "Stopping", "stop.circle"},
        {"completed", true, "Finished", "checkmark.circle.fill"},
        {"cancelled", false, "Stopped", "stop.circle"},
        {"failed", true, "Didn't finish", "exclamationmark.triangle.fill"},
        {"failed", false, "Didn't start", "exclamationmark.triangle.fill"},
        {"preparing", false, "Unknown", "clock"},
        {"Completed", true, "Unknown", "clock"},
    };
    for (const auto &c : agents) {
        // The trace names the turn as well as the status, because "failed" occurs twice and the
        // status alone would not tell which row broke.
        SCOPED_TRACE(std::string(c.status) + (c.hasTurn ? " with a turn" : " without a turn"));
        const AssetsAPI::FanoutChild agent =
            presentedAgent(u8("r1"), u8(c.status), c.hasTurn ? std::optional(u8("turn-1")) : std::nullopt);
        EXPECT_EQ(fanoutstatus::agentStatusLabel(agent), u8(c.label));
        EXPECT_EQ(fanoutstatus::agentStatusSymbol(agent), u8(c.symbol));
    }
}

TEST(AssetFanoutStatusPresentation, AnAgentIsNamedByTheFirstRoleWithItsId)
{
    // "r1" is listed twice so that a lookup taking the last match would return "Second" and fail.
    // An id that differs in case or is not in the list gives the generic "Agent".
    const QList<Role> roles{presentedRole(u8("r1"), u8("Writer")), presentedRole(u8("r1"), u8("Second")),
        presentedRole(u8("r2"), u8("Editor"))};
    EXPECT_EQ(fanoutstatus::agentName(u8("r1"), roles), u8("Writer"));
    EXPECT_EQ(fanoutstatus::agentName(u8("r2"), roles), u8("Editor"));
    EXPECT_EQ(fanoutstatus::agentName(u8("R2"), roles), u8("Agent"));
    EXPECT_EQ(fanoutstatus::agentName(u8("r3"), {}), u8("Agent"));
}

TEST(AssetFanoutStatusPresentation, AnnouncementsSayWhatChanged)
{
    const QList<Role> roles{presentedRole(u8("r1"), u8("Writer")), presentedRole(u8("r2"), u8("Editor"))};
    // The second "r1" entry is completed on purpose. If it were the one compared, the running "r1"
    // of the next reply would seem to have changed and "Writer: Working" would be announced.
    const AssetsAPI::FanoutResponse before = presentedReply(u8("running"),
        {presentedAgent(u8("r1"), u8("running"), u8("t1")), presentedAgent(u8("r2"), u8("pending"), std::nullopt),
            presentedAgent(u8("r1"), u8("completed"), u8("t1"))});

    EXPECT_EQ(fanoutstatus::statusAnnouncements(std::nullopt, before, roles), QStringList{u8("Agents working")})
        << "the first reply: the summary only";

    // The first entry of a role listed twice counts; an agent not listed
    // before is announced; an unknown role is "Agent".
    const AssetsAPI::FanoutResponse after = presentedReply(u8("partial"),
        {presentedAgent(u8("r1"), u8("running"), u8("t1")), presentedAgent(u8("r2"), u8("failed"), std::nullopt),
            presentedAgent(u8("r3"), u8("pending"), std::nullopt)});
    // The summary comes first, as running became partial. "r1" is Working in both replies and
    // stays silent, "r2" goes from Starting to Didn't start, and "r3" is new and has no role in
    // the list.
    EXPECT_EQ(fanoutstatus::statusAnnouncements(before, after, roles),
        (QStringList{u8("Some agents didn't finish"), u8("Editor: Didn't start"), u8("Agent: Starting")}));
    EXPECT_EQ(fanoutstatus::statusAnnouncements(after, after, roles), QStringList{})
        << "nothing changed, nothing to say";

    // The same status with one label changed: that agent only.
    AssetsAPI::FanoutResponse finished = after;
    // Only the copy changes, so `after` can still serve as the earlier reply. The status stays
    // partial in both, which is why no summary precedes the agent's line.
    finished.children[0].status = u8("completed");
    EXPECT_EQ(fanoutstatus::statusAnnouncements(after, finished, roles), QStringList{u8("Writer: Finished")});
}
