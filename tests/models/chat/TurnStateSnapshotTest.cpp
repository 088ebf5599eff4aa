// The turn state snapshot: a strict envelope around a lenient inner state,
// and the correction of a waiting status whose approval was consumed.

#include "models/chat/TurnStateSnapshot.h"

#include "base/json/Document.h"
#include "base/json/JSONError.h"

#include <gtest/gtest.h>

#include <limits>

using namespace quorell;

namespace {

// An envelope with every required key, around the given state and extras.
QByteArray snapshotJson(const QByteArray &state, const QByteArray &extra = {}, const QByteArray &status = "running")
{
    // The three pieces are pasted in as raw bytes. state must be a complete JSON value, extra must
    // begin with its own comma, and status sits between quotes unescaped, so a line break in it
    // has to arrive as the two characters \n. The envelope's version is fixed at 3, which keeps it
    // apart from the version inside the state.
    return R"({"turn_id":"u1","thread_id":"t1","user_id":"p1","version":3,"status":")" + status + R"(","state":)"
        + state + extra + "}";
}

TurnStateInner inner(const QByteArray &state)
{
    // Goes through the whole envelope rather than decoding the inner state alone, so whatever the
    // snapshot adjusts after reading is part of the result. The envelope itself is valid here, so
    // a throw would come from the inner text.
    return json::decode<TurnStateSnapshot>(snapshotJson(state)).state;
}

// The largest qint64: no version number lies above it, so a consumed version of this size covers
// whichever version an approval could have.
constexpr qint64 everyVersion = std::numeric_limits<qint64>::max();

} // namespace

TEST(TurnStateSnapshot, AnEmptyStateTakesEveryDefault)
{
    // The state key has to be there, but the object under it may be empty.
    const TurnStateSnapshot snapshot = json::decode<TurnStateSnapshot>(snapshotJson("{}"));
    EXPECT_EQ(snapshot.turnId, QLatin1String("u1"));
    EXPECT_EQ(snapshot.version, 3);
    EXPECT_EQ(snapshot.sliceIndex, std::nullopt);
    const TurnStateInner &state = snapshot.state;
    EXPECT_TRUE(state.answer.isEmpty());
    EXPECT_TRUE(state.scratchpad.isEmpty());
    EXPECT_TRUE(state.toolsInProgress.isEmpty());
    EXPECT_TRUE(state.toolsCompleted.isEmpty());
    EXPECT_TRUE(state.tasks.isEmpty());
    EXPECT_TRUE(state.debugTimeline.isEmpty());
    EXPECT_TRUE(state.artifacts.isEmpty());
    EXPECT_EQ(state.status, QLatin1String("running"));
    // The envelope says version 3 and the inner state still reads 0: the two versions are
    // separate, and neither fills in for the other.
    EXPECT_EQ(state.version, 0);
    EXPECT_FALSE(state.approvalConsumed);
    EXPECT_EQ(state.approvalConsumedVersion, 0);
    EXPECT_EQ(state.approvalRequest, std::nullopt);
}

TEST(TurnStateSnapshot, ReadsAFullState)
{
    // The adjacent raw literals join into one JSON object, so each piece but the last ends in the
    // comma that separates it from the next.
    const TurnStateInner state = inner(
        R"({"answer":"Done","scratchpad":"plan","tools_in_progress":{"shell":{"cmd":"ls"},"x":null},)"
        R"("tools_completed":["read",2,null],"tasks":[{"id":"k","title":"A","completed":true}],)"
        R"("status":"completed","version":9,"last_event_type":"fact","phase":"answer",)"
        R"("current_provider":"openai","current_model":"m","stop_reason":"end","error_code":"e",)"
        R"("approval_request":{"approval_id":"a1","title":"Run it?"},"approval_consumed_version":4,)"
        R"("run_status_message":"ok","running_confirmed_at":"2026-03-01T10:00:00Z","running_tool":"shell",)"
        R"("debug_timeline":[{"id":"e1","event":"started"}],"artifacts":[{"artifact_id":"r1","kind":"pull_request"}]})");
    EXPECT_EQ(state.answer, QLatin1String("Done"));
    EXPECT_EQ(state.toolsInProgress.size(), 2);
    // A null member is kept as an entry holding empty text, which is why the map above has two
    // entries and not one.
    EXPECT_EQ(state.toolsInProgress.value(QStringLiteral("x")), AnyCodable{QString()});
    // Elements of mixed kinds are all kept: a text, a number and a null make three.
    EXPECT_EQ(state.toolsCompleted.size(), 3);
    ASSERT_EQ(state.tasks.size(), 1);
    EXPECT_TRUE(state.tasks.first().completed);
    EXPECT_EQ(state.version, 9);
    EXPECT_EQ(state.currentProvider, QStringLiteral("openai"));
    // An ASSERT, because the next check dereferences the optional.
    ASSERT_TRUE(state.approvalRequest);
    EXPECT_EQ(state.approvalRequest->id, QLatin1String("a1"));
    // The request has no consumed key, so it counts as open. The separate
    // approval_consumed_version of 4 does not set this flag.
    EXPECT_FALSE(state.approvalConsumed);
    EXPECT_EQ(state.approvalConsumedVersion, 4);
    EXPECT_EQ(state.runningTool, QStringLiteral("shell"));
    EXPECT_EQ(state.debugTimeline.size(), 1);
    EXPECT_EQ(state.artifacts.size(), 1);
}

TEST(TurnStateSnapshot, AnUnreadableInnerValueFallsBackToItsDefault)
{
    // Nearly every value here has the wrong type or lacks a key it needs. Only running_tool,
    // placed last, is good, so its check at the end shows that reading carries on past the bad
    // ones.
    const TurnStateInner state =
        inner(R"({"answer":5,"scratchpad":null,"tools_in_progress":[],"tools_completed":{},)"
              R"("tasks":[{"id":"k","title":"A","completed":true},{"id":"k2","title":"B"}],)"
              R"("status":7,"version":"4","last_progress_at":12,"phase":true,)"
              R"("approval_request":{"title":"no id"},"debug_timeline":[{"id":"e1"}],"artifacts":"none",)"
              R"("running_tool":"shell"})");
    EXPECT_TRUE(state.answer.isEmpty());
    EXPECT_TRUE(state.scratchpad.isEmpty());
    EXPECT_TRUE(state.toolsInProgress.isEmpty());
    EXPECT_TRUE(state.toolsCompleted.isEmpty());
    // The first task is readable, but the second has no completed key, and that one failure
    // empties the list instead of leaving a list of one.
    EXPECT_TRUE(state.tasks.isEmpty()); // all or nothing
    EXPECT_EQ(state.status, QLatin1String("running"));
    // The text "4" is not converted to a number.
    EXPECT_EQ(state.version, 0);
    EXPECT_EQ(state.lastProgressAt, std::nullopt);
    EXPECT_EQ(state.phase, std::nullopt);
    // A request without approval_id is dropped as a whole and does not fail the state around it.
    EXPECT_EQ(state.approvalRequest, std::nullopt);
    EXPECT_FALSE(state.approvalConsumed);
    EXPECT_TRUE(state.debugTimeline.isEmpty());
    EXPECT_TRUE(state.artifacts.isEmpty());
    EXPECT_EQ(state.runningTool, QStringLiteral("shell"));
}

TEST(TurnStateSnapshot, ConsumedApprovalVersionSaysAllWhenUnreadable)
{
    struct Case
    {
        const char *member; // "" for no key
        qint64 expected;
    };
    // An absent key and a null one are different answers. Absent means no approval was consumed
    // and gives 0; a key that is present but is no whole number of at least 0 gives the largest
    // version. So 4 reads as 4, while -3, "4" and 2.5 all read as everything consumed.
    const Case cases[] = {
        {"", 0},
        {R"("approval_consumed_version":4)", 4},
        {R"("approval_consumed_version":0)", 0},
        {R"("approval_consumed_version":null)", everyVersion},
        {R"("approval_consumed_version":-3)", everyVersion},
        {R"("approval_consumed_version":"4")", everyVersion},
        {R"("approval_consumed_version":{})", everyVersion},
        {R"("approval_consumed_version":2.5)", everyVersion},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.member);
        // The QByteArray around the member matters: a char plus a const char pointer would move
        // the pointer instead of joining text. The empty member gives {}.
        EXPECT_EQ(inner('{' + QByteArray(c.member) + '}').approvalConsumedVersion, c.expected);
    }
}

TEST(TurnStateSnapshot, AConsumedApprovalWithoutAQuestionMeansTheAgentIsUnreachable)
{
    // The two requests differ in the consumed flag alone, so a different outcome between their
    // rows can only come from it.
    const QByteArray consumed = R"("approval_request":{"approval_id":"a1","title":"Run?","consumed":true})";
    const QByteArray open = R"("approval_request":{"approval_id":"a1","title":"Run?","consumed":false})";
    const QByteArray question = R"(,"clarification_question":"Which one?")";
    struct Case
    {
        QByteArray stateMembers;
        QByteArray status; // the inner and the envelope status alike
        const char *expected;
    };
    // The correction needs three things at once: a waiting status, a consumed approval and no
    // clarification question. The status is matched without regard to case, outer whitespace, or
    // whether a dash, space or underscore joins the words. Any other status comes back exactly as
    // sent: the three blanks are not trimmed and Paused keeps its capital.
    const Case cases[] = {
        {consumed, "awaiting_user", "agent_unreachable"},
        {consumed, "Awaiting-User", "agent_unreachable"},
        {consumed, " awaiting user\\n", "agent_unreachable"},
        {consumed + question, "awaiting_user", "awaiting_user"},
        {open, "awaiting_user", "awaiting_user"},
        {consumed, "running", "running"},
        {consumed, "   ", "   "},
        {consumed, "Paused", "Paused"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.stateMembers + " / " + c.status).constData());
        // The same status text goes into the state here and into the envelope on the next line,
        // since both are corrected and both are checked.
        const QByteArray state = '{' + c.stateMembers + R"(,"status":")" + c.status + "\"}";
        const auto snapshot = json::decode<TurnStateSnapshot>(snapshotJson(state, {}, c.status));
        const QString expected = QString::fromUtf8(c.expected).replace(QLatin1String("\\n"), QLatin1String("\n"));
        EXPECT_EQ(snapshot.state.status, expected);
        EXPECT_EQ(snapshot.status, expected);
    }

    const TurnStateInner consumedState = inner('{' + consumed + '}');
    // Once consumed, the request itself is gone from the state, and this flag is what remains to
    // tell a consumed approval from none at all.
    EXPECT_TRUE(consumedState.approvalConsumed);
    EXPECT_EQ(consumedState.approvalRequest, std::nullopt);
}

TEST(TurnStateSnapshot, TheEnvelopeIsStrict)
{
    // In turn: turn_id, user_id and version missing, version as text, status null, state missing,
    // state as an array, state as text. The last two rows break optional keys: slice_index and
    // started_at may be left out, but a value of the wrong type fails the whole snapshot, unlike
    // inside the state.
    const char *broken[] = {
        R"({"thread_id":"t1","user_id":"p1","version":3,"status":"running","state":{}})",
        R"({"turn_id":"u1","thread_id":"t1","version":3,"status":"running","state":{}})",
        R"({"turn_id":"u1","thread_id":"t1","user_id":"p1","status":"running","state":{}})",
        R"({"turn_id":"u1","thread_id":"t1","user_id":"p1","version":"3","status":"running","state":{}})",
        R"({"turn_id":"u1","thread_id":"t1","user_id":"p1","version":3,"status":null,"state":{}})",
        R"({"turn_id":"u1","thread_id":"t1","user_id":"p1","version":3,"status":"running"})",
        R"({"turn_id":"u1","thread_id":"t1","user_id":"p1","version":3,"status":"running","state":[]})",
        R"({"turn_id":"u1","thread_id":"t1","user_id":"p1","version":3,"status":"running","state":"{}"})",
        R"({"turn_id":"u1","thread_id":"t1","user_id":"p1","version":3,"status":"running","state":{},"slice_index":"2"})",
        R"({"turn_id":"u1","thread_id":"t1","user_id":"p1","version":3,"status":"running","state":{},"started_at":5})",
    };
    for (const char *json : broken) {
        SCOPED_TRACE(json);
        EXPECT_THROW(json::decode<TurnStateSnapshot>(QByteArray(json)), json::JSONError);
    }

    // The other side of the strict rows: the same optional keys with proper values are read, and a
    // null finished_at counts as absent.
    const auto snapshot = json::decode<TurnStateSnapshot>(snapshotJson("{}",
        R"(,"slice_index":2,"started_at":"2026-03-01T10:00:00Z","finished_at":null,"root_turn_id":"u0")"));
    EXPECT_EQ(snapshot.sliceIndex, 2);
    EXPECT_EQ(snapshot.startedAt, QStringLiteral("2026-03-01T10:00:00Z"));
    EXPECT_EQ(snapshot.finishedAt, std::nullopt);
    EXPECT_EQ(snapshot.rootTurnId, QStringLiteral("u0"));
}
