/*
 * Checks how ActivityAnswers turns a press on an approval, a key question or an invitation into
 * page state, spoken text, opened tabs and analytics events. The fixture supplies each dependency:
 * state changes run against `state`, turn answers wait on `pendingAnswer`, and invitations travel
 * through the collaboration service to a fake backend. A typical test calls a method, runs the
 * event loop so its task begins, completes the pending answer, runs the loop again and reads the
 * result. Several tests destroy the object between those steps to pin down what a running task may
 * still do.
 */
#include "viewmodels/activity/ActivityAnswers.h"

#include "base/async/SharedCompletion.h"
#include "base/notify/NotificationBus.h"
#include "models/workspace/Members.h"
#include "models/workspace/WorkspaceTab.h"
#include "services/analytics/AnalyticsService.h"
#include "services/analytics/AnalyticsVocabulary.h"
#include "services/wyrles/WyrleCollaborationService.h"
#include "services/wyrles/WyrleInviteAcceptFlow.h"
#include "services/wyrles/WyrleService.h"
#include "tests/services/wyrles/WyrleCollaborationFixture.h"
#include "tests/support/RecordingAnalyticsClient.h"
#include "tests/support/RecordingCrashReportClient.h"
#include "tests/support/TaskOutcome.h"
#include "tools/fakebackend/Gate.h"
#include "tests/viewmodels/approvals/ApprovalSourceStores.h"
#include "viewmodels/activity/ActivityPageState.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

using OutcomeKind = AlongsideApprovalsOutcome::Kind;

// The success body of the accept route. Its `wyrle_id` is what later shows up in `joined` and in
// the hub tab that opens.
QJsonObject acceptedInviteJson(const QString &id, const QString &wyrleId)
{
    return QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("wyrle_id"), wyrleId},
        {QStringLiteral("role"), QStringLiteral("member")}, {QStringLiteral("invited_by"), QStringLiteral("uid-2")},
        {QStringLiteral("expires_at"), QStringLiteral("2026-02-01T00:00:00Z")},
        {QStringLiteral("created_at"), QStringLiteral("2026-01-01T00:00:00Z")}};
}

// Everything that must be told apart is derived from the id: "404" gives the wyrle "w-404" and the
// token "token-404", so a request body can be matched to its invitation.
ActivityWyrleInvite activityInvite(const QString &id)
{
    return ActivityWyrleInvite{.id = id,
        .wyrleId = QStringLiteral("w-") + id,
        .wyrleName = QStringLiteral("Garden"),
        .role = QStringLiteral("member"),
        .expiresAt = QStringLiteral("2026-02-01T00:00:00Z"),
        .token = QStringLiteral("token-") + id};
}

// Passing no label makes the recorded outcome fall back to plain approval or denial.
ApprovalCardAction cardAction(const QString &choice, std::optional<QString> resolvedLabel)
{
    ApprovalCardAction action;
    action.choice = choice;
    action.resolvedLabel = std::move(resolvedLabel);
    return action;
}

// The page's answers over a page state, key questions from a scripted store,
// turn answers the test completes, and invitations accepted by the real
// collaboration service against the fake backend. Opening the joined wyrle
// is scripted.
class ActivityAnswersTest : public WyrleCollaborationFixture
{
protected:
    // The base fixture has to be set up first, because `dependencies()` dereferences the analytics
    // service at once.
    void SetUp() override
    {
        WyrleCollaborationFixture::SetUp();
        answers = std::make_unique<ActivityAnswers>(dependencies());
    }

    // The order matters. The object goes first, so released work finds its owner gone; then both
    // completions are finished so that no coroutine stays suspended; then the loop lets them end
    // while the stores and lists they use still exist. The base fixture is taken down last.
    void TearDown() override
    {
        answers.reset();
        pendingAnswer.finish(ApprovalAnswerOutcome::discarded);
        pendingOpen.finish();
        pumpEvents();
        WyrleCollaborationFixture::TearDown();
    }

    // May be called repeatedly: the results share the fixture's state, logs and completions, so a
    // second object made in the same test continues the same record.
    ActivityAnswers::Dependencies dependencies()
    {
        return ActivityAnswers::Dependencies{
            .updateState =
                [this](const ActivityAnswers::StateChange &change) {
                    // Plays a page that has been closed: the change is dropped without being run,
                    // and `state` stays as it was.
                    if (pageGone)
                        return;
                    // Compared with a copy so that a change that leaves the state equal is not
                    // counted.
                    const ActivityPageState before = state;
                    change(state);
                    stateChanges += state == before ? 0 : 1;
                },
            .answer =
                [this](AlongsideApproval approval, bool approve) {
                    // Logged before the wait, so a test can see that the answer went out while its
                    // result is still open.
                    sent << approval.id + (approve ? QStringLiteral(" approve") : QStringLiteral(" deny"));
                    return pendingAnswer.wait();
                },
            .answerAction =
                [this](AlongsideApproval approval, ApprovalCardAction action) {
                    sent << approval.id + u' ' + action.choice;
                    return pendingAnswer.wait();
                },
            .reload = [this]() -> QCoro::Task<void> {
                ++reloads;
                co_return;
            },
            .acceptInvite = [this](QString token) { return collaboration->acceptInvite(std::move(token)); },
            .openJoinedWyrle = [this](WyrleInvite invite,
                                   std::function<void(const QString &)> onOpened) -> QCoro::Task<void> {
                // Logged before the hold and the failure, so `joined` tells that opening was
                // tried, not that it succeeded.
                joined << invite.wyrleId;
                if (holdOpen)
                    co_await pendingOpen.wait();
                // Thrown before `onOpened` runs, so a failed opening leaves no tab behind.
                if (openFails)
                    throw WyrleInviteAcceptFlow::NavigationError(WyrleInviteAcceptFlow::AcceptedWyrleMissing{
                        .wyrleId = invite.wyrleId});
                onOpened(invite.wyrleId);
            },
            .openTab =
                [this](const WorkspaceTabType &tab, std::optional<AnalyticsEntryPoint> entryPoint) {
                    opened.append({tab, entryPoint});
                },
            .keyQuestions = *stores.keys,
            .analytics = *analytics,
            .announcer = stores.announcer,
        };
    }

    // Refers to the same route on each use, so queued replies and the call count carry over within
    // a test.
    fake::Route &accepts() { return backend.on("POST", "/api/v1/wyrles/invites/accept"); }

    // "failure <category>" or "success" per closed invitation attempt.
    QStringList inviteResults() const
    {
        QStringList results;
        for (const RecordingAnalyticsClient::Event &event : analyticsClient.named(QStringLiteral("action_result"))) {
            if (event[QStringLiteral("action")].toPlainText() != u"accept_invite")
                continue;
            const QString outcome = event[QStringLiteral("outcome")].toPlainText();
            // Outcomes other than failure pass through as they are, so an abandoned attempt reads
            // "cancelled".
            results << (outcome == u"failure" ? outcome + u' ' + event[QStringLiteral("failure_category")].toPlainText()
                                              : outcome);
        }
        return results;
    }

    struct OpenedTab
    {
        WorkspaceTabType tab;
        std::optional<AnalyticsEntryPoint> entryPoint;
    };

    ApprovalSourceStores stores;
    ActivityPageState state;
    // Separate from destroying `answers`: this closes the page that receives state changes, while
    // resetting `answers` ends the object that makes them.
    bool pageGone = false;
    int stateChanges = 0;
    // Held by pointer so that a test can destroy it while its tasks are waiting, or before they
    // have begun.
    std::unique_ptr<ActivityAnswers> answers;
    // Shared by `answer` and `answerAction`. Once finished it keeps its result, so a test that
    // answers twice assigns a new one first.
    SharedCompletion<ApprovalAnswerOutcome> pendingAnswer;
    // Awaited only while `holdOpen` is set; otherwise the opening goes straight on.
    SharedCompletion<void> pendingOpen;
    bool holdOpen = false;
    bool openFails = false;
    QStringList sent;
    QStringList joined;
    QList<OpenedTab> opened;
    int reloads = 0;
};

TEST_F(ActivityAnswersTest, ATurnAnswerIsRecordedOnAcceptanceAndARefusalShowsUntilTheNextTry)
{
    const AlongsideApproval turn = sourceApproval(QStringLiteral("turn"), AlongsideApprovalTurnSource{});
    answers->approveApproval(turn);
    EXPECT_TRUE(sent.isEmpty()) << "the answer goes out from a task of its own";
    pumpEvents();
    EXPECT_EQ(sent, QStringList{QStringLiteral("turn approve")});

    // A refusal records no outcome; it puts the id among the declined answers and speaks one line.
    pendingAnswer.finish(ApprovalAnswerOutcome::refused);
    pumpEvents();
    EXPECT_EQ(state.declinedAnswers, QSet<QString>{QStringLiteral("turn")});
    EXPECT_TRUE(state.answers.isEmpty());
    EXPECT_EQ(stores.announcer.texts(), QStringList{QStringLiteral("Couldn't confirm your answer. Try again.")});

    // Answering again clears the refusal at once, before the answer ends.
    pendingAnswer = {};
    // The completion was replaced just before this call because the first one already holds the
    // refusal, which would have ended the second try at once.
    answers->denyApproval(turn);
    EXPECT_TRUE(state.declinedAnswers.isEmpty());
    pumpEvents();
    pendingAnswer.finish(ApprovalAnswerOutcome::accepted);
    pumpEvents();
    // Recorded under the approval's id, and only now that the answer was accepted.
    EXPECT_EQ(state.answers.value(QStringLiteral("turn")), AlongsideApprovalsOutcome{.kind = OutcomeKind::denied});
    EXPECT_TRUE(state.declinedAnswers.isEmpty());
    EXPECT_EQ(sent, (QStringList{QStringLiteral("turn approve"), QStringLiteral("turn deny")}));
}

TEST_F(ActivityAnswersTest, OnlyATurnRefusalIsKeptAndOtherEndsOnlySpeak)
{
    struct Case
    {
        const char *name;
        AlongsideApproval::Source source;
        ApprovalAnswerOutcome result;
        // Whether the approval's id must end up in `declinedAnswers`.
        bool declined;
        QStringList spoken;
    };
    const QString tryAgain = QStringLiteral("Couldn't confirm your answer. Try again.");
    // A refused turn is the one case that stays marked as declined. The refused proposal and draft
    // are silent, a recorded failure speaks without asking for another try, and a discarded answer
    // does neither.
    const QList<Case> cases{
        {"refused memory proposal", AlongsideApprovalMemoryProposalSource{QStringLiteral("m")},
            ApprovalAnswerOutcome::refused, false, {}},
        {"refused Slack draft", AlongsideApprovalSlackDraftSource{QStringLiteral("s")}, ApprovalAnswerOutcome::refused,
            false, {}},
        {"failure recorded on a turn", AlongsideApprovalTurnSource{}, ApprovalAnswerOutcome::failedRecorded, false,
            {QStringLiteral("Couldn't confirm your answer.")}},
        {"failure recorded on a proposal", AlongsideApprovalMemoryProposalSource{QStringLiteral("m")},
            ApprovalAnswerOutcome::failedRecorded, false, {QStringLiteral("Couldn't confirm your answer.")}},
        {"discarded turn answer", AlongsideApprovalTurnSource{}, ApprovalAnswerOutcome::discarded, false, {}},
        {"refused turn", AlongsideApprovalTurnSource{}, ApprovalAnswerOutcome::refused, true, {tryAgain}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share the id "a", so a mark left by one would leak into the next.
        state = {};
        // A new announcer per case, so `texts()` holds that case's lines and no earlier ones.
        RecordingAnnouncer announcer;
        ActivityAnswers::Dependencies deps = dependencies();
        // Rebuilt member by member to swap in the case's announcer. The list is positional, so it
        // must follow the struct's order, and a new member has to be added here too.
        ActivityAnswers caseAnswers(ActivityAnswers::Dependencies{deps.updateState, deps.answer, deps.answerAction,
            deps.reload, deps.acceptInvite, deps.openJoinedWyrle, deps.openTab, deps.keyQuestions, deps.analytics,
            announcer});
        const AlongsideApproval approval = sourceApproval(QStringLiteral("a"), c.source);
        const ApprovalAnswerOutcome result = c.result;
        // Calls the shared submit step directly with an operation that ends at once, so
        // `pendingAnswer` plays no part and one run of the loop is enough.
        caseAnswers.submitAnswer(approval, {.kind = OutcomeKind::approved},
            [result]() -> QCoro::Task<ApprovalAnswerOutcome> { co_return result; });
        pumpEvents();
        EXPECT_EQ(state.declinedAnswers.contains(QStringLiteral("a")), c.declined);
        EXPECT_TRUE(state.answers.isEmpty());
        EXPECT_EQ(announcer.texts(), c.spoken);
    }
}

TEST_F(ActivityAnswersTest, ACardActionRecordsItsResolvedLabelOrApprovalOrDenial)
{
    struct Case
    {
        const char *name;
        ApprovalCardAction action;
        AlongsideApprovalsOutcome expected;
    };
    // A resolved label wins over the choice: "deny" with "Not now" is recorded as chosen text with
    // `denied` true, and "once" with "Run it" as chosen text with `denied` false. Without a label,
    // "deny" becomes a denial and "always" an approval.
    const QList<Case> cases{
        {"deny with a label", cardAction(QStringLiteral("deny"), QStringLiteral("Not now")),
            {.kind = OutcomeKind::chose, .choice = QStringLiteral("Not now"), .denied = true}},
        {"once with a label", cardAction(QStringLiteral("once"), QStringLiteral("Run it")),
            {.kind = OutcomeKind::chose, .choice = QStringLiteral("Run it"), .denied = false}},
        {"deny without a label", cardAction(QStringLiteral("deny"), std::nullopt), {.kind = OutcomeKind::denied}},
        {"always without a label", cardAction(QStringLiteral("always"), std::nullopt), {.kind = OutcomeKind::approved}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ActivityAnswers::outcome(c.action), c.expected) << c.name;

    // Through the model's action answer, recorded on acceptance.
    const AlongsideApproval turn = sourceApproval(QStringLiteral("turn"), AlongsideApprovalTurnSource{});
    // The label stays local: the operation receives the choice, logged as "turn deny", while the
    // recorded outcome keeps "Not now".
    answers->answerApproval(turn, cases[0].action);
    pumpEvents();
    pendingAnswer.finish(ApprovalAnswerOutcome::accepted);
    pumpEvents();
    EXPECT_EQ(sent, QStringList{QStringLiteral("turn deny")});
    EXPECT_EQ(state.answers.value(QStringLiteral("turn")), cases[0].expected);
}

TEST_F(ActivityAnswersTest, AnAnswerEndingAfterThePageWentAwayTouchesNothing)
{
    answers->approveApproval(sourceApproval(QStringLiteral("turn"), AlongsideApprovalTurnSource{}));
    pumpEvents();
    // Destroyed while the answer is still waiting. `pageGone` stays false, so `state` would accept
    // a change; it is the missing object that must keep the refusal from being stored or spoken.
    answers.reset();
    pendingAnswer.finish(ApprovalAnswerOutcome::refused);
    pumpEvents();
    EXPECT_TRUE(state.declinedAnswers.isEmpty());
    EXPECT_TRUE(stores.announcer.texts().isEmpty());

    // Gone before its task began: the person's answer still goes out.
    pendingAnswer = {};
    answers = std::make_unique<ActivityAnswers>(dependencies());
    answers->denyApproval(sourceApproval(QStringLiteral("turn"), AlongsideApprovalTurnSource{}));
    // No event has run since the press, so the task has not begun. It must still send the answer,
    // but the acceptance below may not be recorded.
    answers.reset();
    pumpEvents();
    EXPECT_EQ(sent, (QStringList{QStringLiteral("turn approve"), QStringLiteral("turn deny")}));
    pendingAnswer.finish(ApprovalAnswerOutcome::accepted);
    pumpEvents();
    EXPECT_TRUE(state.answers.isEmpty());
}

TEST_F(ActivityAnswersTest, KeyQuestionsAreAnsweredThroughTheirStore)
{
    stores.questions = {ApprovalSourceStores::question(QStringLiteral("k-1"))};
    stores.load();

    // Unlike a turn answer, this leaves the page state alone: the outcome is read from the store,
    // and `stateChanges` stays at zero.
    answers->answerKeyQuestion(stores.questions[0], QStringLiteral("Approve"));
    EXPECT_TRUE(stores.keys->answeringIds().isEmpty()) << "sent from a task of its own";
    pumpEvents();
    EXPECT_EQ(stores.keys->answered().value(QStringLiteral("k-1")).kind, OutcomeKind::answered);
    EXPECT_EQ(stateChanges, 0) << "the row follows the store";

    // Writing an answer opens the sheet.
    const AlongsideApproval written =
        sourceApproval(QStringLiteral("key-question:k-2"), AlongsideApprovalKeyQuestionSource{QStringLiteral("k-2")});
    // Sends nothing and takes effect at once, so no event loop run is needed. The state holds the
    // approval itself, whose id is "key-question:k-2", not the bare question id "k-2".
    answers->writeKeyQuestionAnswer(written);
    ASSERT_TRUE(state.writingKeyQuestion);
    EXPECT_EQ(state.writingKeyQuestion->id, written.id);
}

TEST_F(ActivityAnswersTest, TheBudgetOpensInline)
{
    // Opens the tab inside the call, so the result can be read without running the loop.
    answers->openBudget();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].tab, WorkspaceTabType::budget());
    EXPECT_EQ(opened[0].entryPoint, AnalyticsEntryPoint::inlineContent);
}

TEST_F(ActivityAnswersTest, AFailedAcceptanceShowsTheStatusTextUnderItsInvitation)
{
    struct Case
    {
        int status;
        QJsonObject body;
        QString text;
    };
    // With an empty body the text follows from the status; a `detail` in the body replaces it, as
    // the last case shows. 410 appears twice, so both cases use the invitation id "410" and the
    // second error overwrites the first.
    const QList<Case> cases{
        {400, {}, QStringLiteral("Complete encryption key setup, then try again.")},
        {403, {}, QStringLiteral("Sign in with the email address that received this invitation.")},
        {404, {}, QStringLiteral("This invitation link is invalid.")},
        {409, {}, QStringLiteral("This invitation was already accepted.")},
        {410, {}, QStringLiteral("This invitation has expired or was revoked.")},
        {500, {}, QStringLiteral("Could not accept the invitation.")},
        {410, QJsonObject{{QStringLiteral("detail"), QStringLiteral("Ask Ann for a new link.")}},
            QStringLiteral("Ask Ann for a new link.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        const ActivityWyrleInvite invite = activityInvite(QString::number(c.status));
        accepts().once(fake::Reply::json(c.body, c.status));
        answers->acceptInvite(invite);
        // The spinner is set inside the call, before any event runs. The wait below depends on
        // that: if the id were added later, it would end at once.
        EXPECT_TRUE(state.acceptingInviteIds.contains(invite.id));
        ASSERT_TRUE(pumpUntil([&] { return !state.acceptingInviteIds.contains(invite.id); }));
        EXPECT_EQ(state.inviteActionErrors.value(invite.id), c.text);
        EXPECT_EQ(QJsonDocument::fromJson(backend.requests().last().body).object(),
            (QJsonObject{{QStringLiteral("token"), invite.token}}));
    }
    EXPECT_TRUE(joined.isEmpty());
    EXPECT_EQ(reloads, 0);
    const QList<RecordingAnalyticsClient::Event> intents = analyticsClient.named(QStringLiteral("action_intent"));
    // One intent per press, repeated ids included, so seven here. The results follow the order of
    // the cases: index 0 is the 400 and index 2 the 404.
    ASSERT_EQ(intents.size(), cases.size());
    EXPECT_EQ(intents[0][QStringLiteral("feature")].toPlainText(), QStringLiteral("people"));
    EXPECT_EQ(intents[0][QStringLiteral("entry_point")].toPlainText(), QStringLiteral("inline"));
    const QStringList results = inviteResults();
    ASSERT_EQ(results.size(), cases.size());
    EXPECT_EQ(results[0], QStringLiteral("failure invalid_configuration"));
    EXPECT_EQ(results[2], QStringLiteral("failure not_found"));

    // Trying again clears the invitation's error at once.
    accepts().once(fake::Reply::json(acceptedInviteJson(QStringLiteral("404"), QStringLiteral("w-404"))));
    answers->acceptInvite(activityInvite(QStringLiteral("404")));
    EXPECT_FALSE(state.inviteActionErrors.contains(QStringLiteral("404")));
    // A retry clears the error of its own invitation and leaves the others showing.
    EXPECT_EQ(state.inviteActionErrors.value(QStringLiteral("409")),
        QStringLiteral("This invitation was already accepted."));
    // The reload follows a successful acceptance, so waiting for it lets the task run through
    // before the test ends.
    ASSERT_TRUE(pumpUntil([&] { return reloads == 1; }));
}

TEST_F(ActivityAnswersTest, TwoInvitationsAcceptedAtOnceKeepTheirOwnSpinnerAndError)
{
    const ActivityWyrleInvite first = activityInvite(QStringLiteral("a"));
    const ActivityWyrleInvite second = activityInvite(QStringLiteral("b"));
    // The first request to arrive is parked at the gate, and the reply queued next goes to the
    // second. That is why A must have arrived before B is pressed: in the other order B would be
    // held and A would get the 410.
    const std::shared_ptr<fake::Gate> held = accepts().hold();
    accepts().once(fake::Reply::json(QJsonObject(), 410));

    answers->acceptInvite(first);
    ASSERT_TRUE(pumpUntil([&] { return held->hasArrived(); }));
    answers->acceptInvite(second);
    // A is still accepting, so this press must be ignored; the call count of 2 further down, one
    // for A and one for B, confirms it.
    answers->acceptInvite(first);
    EXPECT_EQ(state.acceptingInviteIds, (QSet<QString>{QStringLiteral("a"), QStringLiteral("b")}));
    ASSERT_TRUE(pumpUntil([&] { return !state.acceptingInviteIds.contains(QStringLiteral("b")); }));
    EXPECT_EQ(state.acceptingInviteIds, QSet<QString>{QStringLiteral("a")}) << "B's end leaves A accepting";
    EXPECT_EQ(state.inviteActionErrors.keys(), QStringList{QStringLiteral("b")});
    EXPECT_EQ(accepts().calls(), 2) << "a second press on A sends nothing";

    // Has to be set before the release, or the opening would run through and the state in between
    // could not be seen.
    holdOpen = true;
    held->release(fake::Reply::json(acceptedInviteJson(QStringLiteral("a"), QStringLiteral("w-a"))));
    ASSERT_TRUE(pumpUntil([&] { return !joined.isEmpty(); }));
    EXPECT_EQ(joined, QStringList{QStringLiteral("w-a")});
    EXPECT_TRUE(state.acceptingInviteIds.contains(QStringLiteral("a"))) << "accepting until the wyrle opened";
    pendingOpen.finish();
    ASSERT_TRUE(pumpUntil([&] { return reloads == 1; }));
    EXPECT_TRUE(state.acceptingInviteIds.isEmpty());
    EXPECT_EQ(state.inviteActionErrors.keys(), QStringList{QStringLiteral("b")});
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].tab, WorkspaceTabType::hub(QStringLiteral("w-a")));
    // No entry point is passed for a joined wyrle, while the budget tab passes the inline one.
    EXPECT_EQ(opened[0].entryPoint, std::nullopt);
    // Listed in the order the attempts closed: B's 410 came first, though A was pressed before it.
    EXPECT_EQ(inviteResults(), (QStringList{QStringLiteral("failure unknown"), QStringLiteral("success")}));
}

TEST_F(ActivityAnswersTest, AJoinedWyrleThatCannotBeOpenedShowsWhy)
{
    // The backend accepts, but the wyrle cannot be opened. The attempt therefore still counts as a
    // success, while the person sees an error under the invitation and the page is not reloaded.
    openFails = true;
    accepts().once(fake::Reply::json(acceptedInviteJson(QStringLiteral("a"), QStringLiteral("w-a"))));
    answers->acceptInvite(activityInvite(QStringLiteral("a")));
    ASSERT_TRUE(pumpUntil([&] { return state.acceptingInviteIds.isEmpty(); }));
    EXPECT_EQ(state.inviteActionErrors.value(QStringLiteral("a")),
        QStringLiteral("Invitation accepted, but we couldn't open the wyrle. Find it in your wyrle list."));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(reloads, 0);
    EXPECT_EQ(inviteResults(), QStringList{QStringLiteral("success")});
}

TEST_F(ActivityAnswersTest, AnAcceptanceOutlivingThePageStillClosesItsAttemptAndOpensNothing)
{
    const std::shared_ptr<fake::Gate> held = accepts().hold();
    answers->acceptInvite(activityInvite(QStringLiteral("a")));
    ASSERT_TRUE(pumpUntil([&] { return held->hasArrived(); }));
    // Gone while the request is held at the gate: the object is destroyed and the page stops
    // taking changes. The acceptance must still report its success, without opening the wyrle.
    answers.reset();
    pageGone = true;
    held->release(fake::Reply::json(acceptedInviteJson(QStringLiteral("a"), QStringLiteral("w-a"))));
    // Waits on the analytics events because `state` can no longer show that the task ended.
    ASSERT_TRUE(pumpUntil([&] { return !inviteResults().isEmpty(); }));
    // One more run of the loop gives a wrongly continued opening the chance to show up before the
    // checks.
    pumpEvents();
    EXPECT_EQ(inviteResults(), QStringList{QStringLiteral("success")});
    EXPECT_TRUE(joined.isEmpty());
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(state.acceptingInviteIds, QSet<QString>{QStringLiteral("a")}) << "nobody writes to it any more";

    // Gone before the task began: the attempt is closed as cancelled, nothing sent.
    pageGone = false;
    // Removes the "a" that was left accepting, so the second half starts from an empty state.
    state = {};
    answers = std::make_unique<ActivityAnswers>(dependencies());
    answers->acceptInvite(activityInvite(QStringLiteral("b")));
    // Destroyed before the task began. An invitation is then not sent, so the call count stays at
    // 1, whereas an approval answer in the same position still goes out.
    answers.reset();
    pumpEvents();
    EXPECT_EQ(accepts().calls(), 1);
    EXPECT_EQ(inviteResults(), (QStringList{QStringLiteral("success"), QStringLiteral("cancelled")}));
}

} // namespace
} // namespace quorell::test
