// The displayed state of a turn: status-word normalisation, the order of the
// rules, the sleeping Mac, and the "visibly working" test of the timeline.

#include "models/timeline/ActiveRun.h"
#include "models/turn/RunDisplayStatus.h"

#include "models/common/EnumCases.h"
#include "models/turn/TurnRendererState.h"

#include <gtest/gtest.h>

#include <QtCore/QSet>

using namespace quorell;

namespace {

using S = RunDisplayStatus;

// One call of runDisplayStatus: its five arguments in order, then the status it must give.
struct Case
{
    const char16_t *word;
    bool isTerminal;
    // Absent and blank are separate inputs. On an ended turn a reason of blanks counts as none, so
    // the "running" row with " \t" is completed, while "provider_error" makes it failed.
    std::optional<const char16_t *> failureReason;
    bool approvalPending;
    bool macAsleep;
    S expected;
};

std::optional<QString> optionalText(std::optional<const char16_t *> text)
{
    return text ? std::optional<QString>(QString::fromUtf16(*text)) : std::nullopt;
}

} // namespace

// The rows pin the order of the rules as much as the words. Take "running" with an approval
// pending and the Mac asleep: the approval decides first and gives waitingForApproval, which is
// not an active status, so the sleep changes nothing.
TEST(RunDisplayStatus, FoldsTheBackendWordAndTheClientsFacts)
{
    const std::nullopt_t none = std::nullopt;
    // Once the terminal flag is set, pending approval and sleep no longer matter: "error" with
    // both set is still failed. A cancel word wins over a failure reason, as "Canceled" with
    // "boom" shows. "stopping" is a stop word only while the turn runs; on an ended turn it gives
    // completed.
    const Case cases[] = {
        // Normalisation: trimmed, lower-cased, "-" and " " to "_", empty is pending.
        {u"", false, none, false, false, S::pending},
        {u" \n ", false, none, false, false, S::pending},
        {u"  Awaiting-Approval ", false, none, false, false, S::waitingForApproval},
        {u"Needs User", false, none, false, false, S::awaitingUser},
        {u"waiting for approval", false, none, false, false, S::waitingForApproval},
        {u"approval_required", false, none, false, false, S::waitingForApproval},
        {u"waiting\tfor", false, none, false, false, S::running},
        // The word table.
        {u"queued", false, none, false, false, S::pending},
        {u"enqueued", false, none, false, false, S::pending},
        {u"connecting", false, none, false, false, S::starting},
        {u"sending", false, none, false, false, S::starting},
        {u"finalising", false, none, false, false, S::finalizing},
        {u"writing", false, none, false, false, S::finalizing},
        {u"waiting_for_user", false, none, false, false, S::awaitingUser},
        {u"agent-unreachable", false, none, false, false, S::agentUnreachable},
        {u"PAUSED", false, none, false, false, S::paused},
        {u"held", false, none, false, false, S::held},
        {u"thinking", false, none, false, false, S::running},
        // Only the terminal flag ends a turn.
        {u"completed", false, none, false, false, S::running},
        {u"failed", false, none, false, false, S::running},
        {u"cancelled", false, none, false, false, S::running},
        // Stop words outrank a pending approval, which outranks every other word.
        {u"STOPPING", false, none, true, false, S::cancelling},
        {u"canceling", false, none, false, false, S::cancelling},
        {u"awaiting_user", false, none, true, false, S::waitingForApproval},
        {u"held", false, none, true, false, S::waitingForApproval},
        // A failure reason means nothing before the end.
        {u"running", false, u"boom", false, false, S::running},
        // An asleep Mac turns only the active results into macAsleep.
        {u"", false, none, false, true, S::macAsleep},
        {u"responding", false, none, false, true, S::macAsleep},
        {u"running", false, none, false, true, S::macAsleep},
        {u"paused", false, none, false, true, S::paused},
        {u"needs_user", false, none, false, true, S::awaitingUser},
        {u"running", false, none, true, true, S::waitingForApproval},
        // Ended turns.
        {u"Canceled", true, u"boom", false, false, S::cancelled},
        {u"CANCELLED", true, none, false, false, S::cancelled},
        {u"running", true, u" \t", false, false, S::completed},
        {u"running", true, u"provider_error", false, false, S::failed},
        {u"errored", true, none, false, false, S::failed},
        {u"error", true, none, true, true, S::failed},
        {u"", true, none, true, true, S::completed},
        {u"stopping", true, none, false, false, S::completed},
    };
    for (const Case &c : cases) {
        // The word does not identify a row by itself, since "running" and the empty word each head
        // several rows with different flags.
        SCOPED_TRACE(QString::fromUtf16(c.word).toStdString());
        EXPECT_EQ(runDisplayStatus(QString::fromUtf16(c.word), c.isTerminal, optionalText(c.failureReason),
                      c.approvalPending, c.macAsleep),
            c.expected);
    }
}

// Pins both the order of the cases and their text form, so that inserting, moving or renaming one
// shows up here.
TEST(RunDisplayStatus, RawValuesAreTheCaseNamesInDeclarationOrder)
{
    const auto cases = allCases<RunDisplayStatus>();
    // An assertion that stops the test, because the index 9 below would read past the end of a
    // shorter list.
    ASSERT_EQ(cases.size(), 14u);
    EXPECT_EQ(cases.front(), S::pending);
    EXPECT_EQ(cases[9], S::macAsleep);
    EXPECT_EQ(cases.back(), S::cancelled);
    // Each case must survive the trip to its raw text and back, which also rules out two cases
    // sharing one text.
    for (const S status : cases)
        EXPECT_EQ(json::fromRawValue<S>(QString(json::rawValue(status))), status);
    EXPECT_EQ(json::fromRawValue<S>(u"macAsleep"), S::macAsleep);
    EXPECT_EQ(json::fromRawValue<S>(u"waitingForApproval"), S::waitingForApproval);
    // Raw values are matched exactly, case included. The folding of "-", blanks and capitals
    // belongs to runDisplayStatus and does not apply here.
    EXPECT_EQ(json::fromRawValue<S>(u"mac_asleep"), std::nullopt);
    EXPECT_EQ(json::fromRawValue<S>(u"MacAsleep"), std::nullopt);
    EXPECT_EQ(json::fromRawValue<S>(u"waiting_for_approval"), std::nullopt);

    // Only the first four are active.
    QSet<S> active;
    // Collected over all cases and compared as a set, so a status wrongly left out and one wrongly
    // let in both fail. macAsleep is itself not active, although it replaces active statuses.
    for (const S status : cases) {
        if (isActive(status))
            active.insert(status);
    }
    EXPECT_EQ(active, (QSet<S>{S::pending, S::starting, S::running, S::finalizing}));
}

// Each state below is a copy of the same started state with one field changed, so that field alone
// explains a different answer.
TEST(RunDisplayStatus, ActivelyRunningNeedsAStartedUpdateAndAnActiveStatus)
{
    TurnRendererState started;
    started.threadStateUpdateStarted = true;
    // The state's own status is not read: the caller's word is.
    started.status = QStringLiteral("completed");

    EXPECT_TRUE(isActivelyRunning(started, u"running"));
    // An empty word counts as pending, and pending is active.
    EXPECT_TRUE(isActivelyRunning(started, u""));
    EXPECT_TRUE(isActivelyRunning(started, u"finalizing"));
    // These two words give paused and cancelling, neither of which is in the active set.
    EXPECT_FALSE(isActivelyRunning(started, u"paused"));
    EXPECT_FALSE(isActivelyRunning(started, u"stopping"));

    TurnRendererState notStarted = started;
    notStarted.threadStateUpdateStarted = false;
    EXPECT_FALSE(isActivelyRunning(notStarted, u"running"));

    TurnRendererState waiting = started;
    // The word still says "running", but a request waiting for an answer is enough to refuse it,
    // in line with waitingForApproval in the table above.
    waiting.approvalRequest = HermesApprovalRequest{.id = QStringLiteral("a1"), .title = QStringLiteral("Run it?")};
    EXPECT_FALSE(isActivelyRunning(waiting, u"running"));

    TurnRendererState ended = started;
    ended.isTerminal = true;
    EXPECT_FALSE(isActivelyRunning(ended, u"running"));

    // The Mac's sleep is not considered here.
    TurnRendererState failing = started;
    // A failure reason on a turn that has not ended changes nothing, just as in the "running" row
    // with "boom".
    failing.failureReason = QStringLiteral("boom");
    EXPECT_TRUE(isActivelyRunning(failing, u"running"));
}
