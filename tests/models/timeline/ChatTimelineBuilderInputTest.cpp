// Timeline inputs: equality over every field, the turn's unread last-fact time
// included, so a rebuild is never skipped for a changed input.

#include "models/timeline/ChatTimelineBuilderInput.h"

#include "tests/models/TurnTestSupport.h"
#include "tests/support/FieldCheck.h"

#include <gtest/gtest.h>

using namespace quorell;

namespace {

// Baseline turn for both tests below. Both ids are filled in, so swapping one for another value or
// for nullopt is a real change; flags such as isSettled and optional times such as startedAt keep
// their defaults.
ChatTimelineTurnInput sampleTimelineTurn()
{
    ChatTimelineTurnInput turn;
    turn.turnId = QStringLiteral("t1");
    turn.runId = QStringLiteral("r1");
    turn.rendererState = TurnRendererState::initialRunning();
    // The time has to differ from the replacement used later: at(1) here against at(2) in the turn
    // test and at(9) in the input test. With equal times the check would have no difference to
    // find.
    turn.lastFactAt = test::at(1);
    return turn;
}

} // namespace

// Each step names one field and a value the sample does not have. A field added to the turn input
// needs its own step here, because the list is written by hand.
TEST(ChatTimelineTurnInput, EveryFieldTakesPartInEquality)
{
    test::FieldCheck(sampleTimelineTurn())
        .field("turnId", &ChatTimelineTurnInput::turnId, QStringLiteral("t2"))
        .field("runId", &ChatTimelineTurnInput::runId, std::nullopt)
        .field("agentRunId", &ChatTimelineTurnInput::agentRunId, QStringLiteral("a"))
        .field("agentDisplayName", &ChatTimelineTurnInput::agentDisplayName, QStringLiteral("Scout"))
        .field("isSettled", &ChatTimelineTurnInput::isSettled, true)
        .change("rendererState", [](ChatTimelineTurnInput &t) { t.rendererState.answer = QStringLiteral("a"); })
        .field("turnStatus", &ChatTimelineTurnInput::turnStatus, QStringLiteral("running"))
        .field("lastFactAt", &ChatTimelineTurnInput::lastFactAt, test::at(2))
        .field("startedAt", &ChatTimelineTurnInput::startedAt, test::at(0))
        .field("lastHeardAt", &ChatTimelineTurnInput::lastHeardAt, test::at(0))
        .field("stopUnconfirmed", &ChatTimelineTurnInput::stopUnconfirmed, true)
        .field("macAsleep", &ChatTimelineTurnInput::macAsleep, true)
        .field("agentsOffHere", &ChatTimelineTurnInput::agentsOffHere, true);
}

// Covers the whole builder input. The scalar fields are swapped, while messages and turn are also
// changed from inside, so equality has to look into the nested values and not just at ids or
// sizes.
TEST(ChatTimelineBuilderInput, EveryFieldTakesPartInEquality)
{
    ChatTimelineBuilderInput input;
    input.threadId = QStringLiteral("th");
    // One message must be present, since the edits below index m[0].
    input.messages = {EnhancedChatMessage{.id = QStringLiteral("m1"), .role = QStringLiteral("user")}};
    // The turn must be set as well: the lastFactAt step reaches through the optional with
    // i.turn->, and the nullopt step is a change only when there was a turn.
    input.turn = sampleTimelineTurn();

    test::FieldCheck(input)
        .field("threadId", &ChatTimelineBuilderInput::threadId, QStringLiteral("other"))
        .change("messages[0].content",
            [](ChatTimelineBuilderInput &i) {
                // The id and the number of messages stay the same here, so comparing only those
                // would miss the edit.
                i.messages.edit([](QList<EnhancedChatMessage> &m) { m[0].content = QStringLiteral("edited"); });
            })
        .change("messages[0].agentRunId",
            [](ChatTimelineBuilderInput &i) {
                // A second field of the same message: the text is unchanged and only the agent run
                // differs, which still has to make the inputs unequal.
                i.messages.edit([](QList<EnhancedChatMessage> &m) { m[0].agentRunId = QStringLiteral("a"); });
            })
        .change("turn.lastFactAt", [](ChatTimelineBuilderInput &i) { i.turn->lastFactAt = test::at(9); })
        .field("turn", &ChatTimelineBuilderInput::turn, std::nullopt)
        .change("generatedFiles",
            [](ChatTimelineBuilderInput &i) { i.generatedFiles.append(GeneratedFile{.id = QStringLiteral("f")}); })
        .change("assets",
            [](ChatTimelineBuilderInput &i) {
                // This list, like the other ones appended to below, starts empty in the sample.
                // One added element shows that the list takes part in equality; it does not test
                // the fields of the element.
                i.assets.append(AssetTimelineCardViewModel{.id = QStringLiteral("asset:a")});
            })
        .change("handoffs",
            [](ChatTimelineBuilderInput &i) {
                i.handoffs.append(HandoffDispatchTimelineViewModel{.id = QStringLiteral("handoff:h")});
            })
        .change("fanouts",
            [](ChatTimelineBuilderInput &i) {
                i.fanouts.append(FanoutDispatchTimelineViewModel{.id = QStringLiteral("fanout:f")});
            })
        .field("canonicalContentOrder", &ChatTimelineBuilderInput::canonicalContentOrder,
            QStringList{QStringLiteral("message:m1")})
        .change("systemStatuses",
            [](ChatTimelineBuilderInput &i) {
                i.systemStatuses.append(SystemStatusCardViewModel{.id = QStringLiteral("system-status:s")});
            })
        .change("traces",
            [](ChatTimelineBuilderInput &i) { i.traces.append(WorkTrace{.turnId = QStringLiteral("t")}); })
        .change("approvalRecords", [](ChatTimelineBuilderInput &i) {
            i.approvalRecords.append(ApprovalRecord{.subject = QStringLiteral("Deploy")});
        });
}
