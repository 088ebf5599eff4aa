// A running turn's summary: strict keys around the lenient state, and the
// status of a waiting turn whose approval is used up.

#include "models/chat/ActiveTurnSummary.h"

#include "base/json/Document.h"
#include "base/json/JSONError.h"

#include <gtest/gtest.h>

using namespace quorell;
using TurnsAPI::ActiveTurnSummary;

namespace {

// A used-up approval with no clarification question beside it: the one state below that turns a
// waiting status into agent_unreachable.
constexpr auto consumedApprovalState = R"({"approval_request":{"approval_id":"a1","title":"Run?","consumed":true}})";

// Status, state and extra are pasted in as raw JSON. A text status therefore brings its own
// quotes, and extra has to start with a comma because it lands right after the state value.
QByteArray activeTurnJson(const QByteArray &status, const QByteArray &state, const QByteArray &extra = {})
{
    return R"({"turn_id":"u1","thread_id":"t1","version":4,"has_pending_approval":false,)"
           R"("has_pending_clarification":false,"status":)"
        + status + R"(,"state":)" + state + extra + "}";
}

} // namespace

TEST(ActiveTurnSummary, ReadsEveryKey)
{
    // Two values here are odd on purpose. last_fact_at holds "soon", which shows that it is kept
    // as plain text and not parsed as a time, and the unknown key extra must not fail the decode.
    const auto turn =
        json::decode<ActiveTurnSummary>(activeTurnJson(R"("running")", R"({"answer":"so far","version":2})",
            R"(,"user_id":"p1","agent_run_id":"r1","root_turn_id":"u0","continues_from_turn_id":"u0",)"
            R"("continued_by_turn_id":"u2","slice_index":1,"agent_question":"Which?","last_fact_at":"soon",)"
            R"("run_started_at":"2026-01-01T00:00:00Z","local_agent":{"state":"online"},"role_id":"r9","extra":1)"));
    EXPECT_EQ(turn.turnId, QLatin1String("u1"));
    EXPECT_EQ(turn.threadId, QLatin1String("t1"));
    EXPECT_EQ(turn.status, QLatin1String("running"));
    EXPECT_EQ(turn.state.answer, QLatin1String("so far"));
    EXPECT_EQ(turn.version, 4);
    EXPECT_EQ(turn.userId, QLatin1String("p1"));
    EXPECT_EQ(turn.agentRunId, QLatin1String("r1"));
    EXPECT_EQ(turn.rootTurnId, QLatin1String("u0"));
    EXPECT_EQ(turn.continuesFromTurnId, QLatin1String("u0"));
    EXPECT_EQ(turn.continuedByTurnId, QLatin1String("u2"));
    EXPECT_EQ(turn.sliceIndex, 1);
    EXPECT_EQ(turn.agentQuestion, QLatin1String("Which?"));
    EXPECT_EQ(turn.lastFactAt, QLatin1String("soon"));
    EXPECT_EQ(turn.runStartedAt, QLatin1String("2026-01-01T00:00:00Z"));
    ASSERT_TRUE(turn.localAgent);
    EXPECT_EQ(turn.localAgent->state, QLatin1String("online"));
    EXPECT_EQ(turn.roleId, QLatin1String("r9"));

    // An explicit null and a key left out both read as nullopt: user_id is null here, while
    // slice_index and local_agent are missing.
    const auto bare = json::decode<ActiveTurnSummary>(activeTurnJson(R"("running")", "{}", R"(,"user_id":null)"));
    EXPECT_EQ(bare.userId, std::nullopt);
    EXPECT_EQ(bare.sliceIndex, std::nullopt);
    EXPECT_EQ(bare.localAgent, std::nullopt);
}

TEST(ActiveTurnSummary, AWaitingTurnWithItsApprovalUsedUpIsUnreachable)
{
    // The approval is consumed here too, but a question is still open. The person can answer it,
    // so the turn keeps its waiting status.
    const QByteArray question = R"({"approval_request":{"approval_id":"a1","title":"Run?","consumed":true},)"
                                R"("clarification_question":"Which?"})";
    const QByteArray openApproval = R"({"approval_request":{"approval_id":"a1","title":"Run?","consumed":false}})";
    // The status is compared loosely: " Awaiting-User\n", where JSON decodes the \n to a line
    // break, counts as awaiting_user despite its spaces, capitals and hyphen, and so does
    // "awaiting user" with a space. The whole word has to match, so awaiting_user_now is left
    // alone. Where the status is not replaced, the text comes through exactly as sent, outer
    // spaces and line break included.
    const struct
    {
        QByteArray status;
        QByteArray state;
        QString expected;
    } cases[] = {
        {R"(" Awaiting-User\n")", consumedApprovalState, QStringLiteral("agent_unreachable")},
        {R"("awaiting user")", consumedApprovalState, QStringLiteral("agent_unreachable")},
        {R"(" Awaiting-User\n")", question, QStringLiteral(" Awaiting-User\n")},
        {R"(" Awaiting-User\n")", openApproval, QStringLiteral(" Awaiting-User\n")},
        {R"("awaiting_user_now")", consumedApprovalState, QStringLiteral("awaiting_user_now")},
        {R"("")", consumedApprovalState, QString()},
    };
    for (const auto &c : cases) {
        const auto turn = json::decode<ActiveTurnSummary>(activeTurnJson(c.status, c.state));
        EXPECT_EQ(turn.status, c.expected) << c.status.constData() << " " << c.state.constData();
    }
}

TEST(ActiveTurnSummary, AMissingOrMistypedKeyFailsTheTurnAndItsList)
{
    const QByteArray good = activeTurnJson(R"("running")", "{}");
    // replace() edits the array it is called on, so it runs on a copy. The untouched good body is
    // needed again for the list checks.
    const QByteArray noClarification = QByteArray(good).replace(R"("has_pending_clarification":false,)", "");
    // Each body breaks one thing: a required key missing, the state an array, the version a text,
    // slice_index a text, and a local_agent without its state. The last two show that an optional
    // key may be absent but not malformed.
    const QByteArray cases[] = {
        noClarification,
        QByteArray(good).replace(R"("state":{})", R"("state":[])"),
        QByteArray(good).replace(R"("version":4)", R"("version":"4")"),
        activeTurnJson(R"("running")", "{}", R"(,"slice_index":"1")"),
        activeTurnJson(R"("running")", "{}", R"(,"local_agent":{"last_seen_at":"x"})"),
    };
    for (const QByteArray &body : cases)
        EXPECT_THROW(json::decode<ActiveTurnSummary>(body), json::JSONError) << body.constData();

    // One bad turn fails the whole list and is not skipped: the same good turn decodes alone but
    // throws beside noClarification. The turns key is required as well, so an empty object throws
    // and does not give an empty list.
    const auto list = json::decode<TurnsAPI::ActiveTurnListResponse>(R"({"turns":[)" + good + "]}");
    EXPECT_EQ(list.turns.size(), 1);
    EXPECT_THROW(json::decode<TurnsAPI::ActiveTurnListResponse>(R"({"turns":[)" + good + "," + noClarification + "]}"),
        json::JSONError);
    EXPECT_THROW(json::decode<TurnsAPI::ActiveTurnListResponse>("{}"), json::JSONError);
}
