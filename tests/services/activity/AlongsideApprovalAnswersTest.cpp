/*
 * Exercises AlongsideApprovalAnswers on two kinds of approval card: those raised by a streaming
 * turn that waits for the user, and those kept by the memory, Slack and key question stores. The
 * fixture runs the stores on loaders and answerers of its own, which read the test's lists and log
 * each answer to sent. Turn tests put a session in the manager's registry, take its card from
 * turnApprovals, answer it, and then check the outcome, the announcement, the analytics and the
 * approval record. Replies are steered through resolveApproval for turns and through storesAccept
 * for stores.
 */
#include "services/activity/AlongsideApprovalAnswers.h"

#include "base/async/Cancelled.h"
#include "models/memory/MemoryProposal.h"
#include "models/slack/SlackDraft.h"
#include "models/workspace/KeyQuestion.h"
#include "models/workspace/Thread.h"
#include "models/workspace/Wyrle.h"
#include "services/account/AccountSession.h"
#include "services/attention/KeyQuestionStore.h"
#include "services/memory/MemoryProposalStore.h"
#include "services/slack/SlackDraftStore.h"
#include "services/streaming/TurnAnswerer.h"
#include "services/workspace/SourceLabelLookup.h"
#include "tests/services/streaming/StreamingManagerFixture.h"
#include "tests/services/workspace/ListedThreadsLookup.h"
#include "tests/support/RecordingAnnouncer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace quorell::test {
namespace {

// A second thread, so that two sessions can be in the registry at once.
const QString otherThread = sessionUuid(0xb1);

class AlongsideApprovalAnswersTest : public StreamingManagerFixture
{
protected:
    // Builds from the bottom up: the manager, then the three stores, then the answers that are
    // given all four. The lambdas capture the fixture and read its lists when called, so a test
    // can fill them after construction and then refresh a store.
    AlongsideApprovalAnswersTest()
    {
        account = QStringLiteral("user-a");
        makeManager();
        memory = std::make_unique<MemoryProposalStore>(MemoryProposalStore::Dependencies{
            .session = accountSession,
            .loader = [this](QString) -> QCoro::Task<QList<MemoryProposal>> {
                // Hands out a copy, so reviewing a proposal leaves the test's list as it was and
                // the next refresh brings the proposal back as pending.
                co_return QList<MemoryProposal>(proposals);
            },
            .reviewer = [this](QString id, bool approve, QString) -> QCoro::Task<MemoryProposal> {
                // Logged before the refusal below, so sent also shows answers that reached the
                // store's backend and were turned down. The flag prints as 1 or 0, as in "memory
                // m1 1".
                sent << QStringLiteral("memory %1 %2").arg(id).arg(approve);
                if (!storesAccept)
                    throw std::runtime_error("refused");
                // Takes the first proposal whatever the id, which suits a test with a single one;
                // an empty list gives a default proposal.
                MemoryProposal reviewed = proposals.value(0);
                reviewed.status = approve ? QStringLiteral("approved") : QStringLiteral("rejected");
                co_return reviewed;
            },
            .threadLoader = [](QString, QString) -> QCoro::Task<Thread> { throw std::runtime_error("no thread"); },
            .listedThread = test::noListedThreads(),
            .wyrles = [] { return QList<Wyrle>(); },
            .analytics = service(),
            .announcer = announcer,
        });
        slack = std::make_unique<SlackDraftStore>(SlackDraftStore::Dependencies{
            .session = accountSession,
            .loader = [this](QString) -> QCoro::Task<QList<SlackDraft>> { co_return QList<SlackDraft>(drafts); },
            .answerer = [this](QString id, bool approve, QString) -> QCoro::Task<SlackDraftResult> {
                sent << QStringLiteral("slack %1 %2").arg(id).arg(approve);
                if (!storesAccept)
                    throw std::runtime_error("refused");
                // A decline that goes through is a success with a status of its own, so denying a
                // draft can still end as accepted.
                co_return SlackDraftResult{
                    .status = approve ? SlackDraftResult::sentStatus : SlackDraftResult::declinedStatus};
            },
            .listedThread = test::noListedThreads(),
            .wyrles = [] { return QList<Wyrle>(); },
            .analytics = service(),
            .announcer = announcer,
        });
        keys = std::make_unique<KeyQuestionStore>(KeyQuestionStore::Dependencies{
            .session = accountSession,
            .loader = [this](QString) -> QCoro::Task<QList<KeyQuestion>> { co_return QList<KeyQuestion>(questions); },
            .answerer = [this](QString id, KeyQuestionAnswer answer, QString) -> QCoro::Task<KeyQuestionAnswerResult> {
                // An answer without a choice is logged as a dash.
                sent << QStringLiteral("key %1 %2").arg(id, answer.choice.value_or(QStringLiteral("-")));
                if (!storesAccept)
                    throw std::runtime_error("refused");
                // A default result is enough for the store to take the answer as accepted.
                co_return KeyQuestionAnswerResult{};
            },
            .afterAnswer = [] {},
            .analytics = service(),
            .announcer = announcer,
        });
        answers = std::make_unique<AlongsideApprovalAnswers>(AlongsideApprovalAnswers::Dependencies{
            .streaming = *manager,
            .memoryProposals = *memory,
            .slackDrafts = *slack,
            .keyQuestions = *keys,
            .analytics = service(),
            .clock = clock,
            .announcer = announcer,
        });
    }

    void TearDown() override
    {
        // The answers work on the manager and the stores, so they go before the base class takes
        // its own state down. Left alone, they would last until the fixture's destructor.
        answers.reset();
        StreamingManagerFixture::TearDown();
    }

    // A sending session of threadId whose turn waits on approvalId at version.
    std::shared_ptr<StreamingSession> waitingSession(const QString &threadId, const QString &approvalId, qint64 version,
        const QString &turnId = sessionTurnA)
    {
        // Built by hand instead of from a snapshot, so a test can choose the thread, the approval
        // id and the version freely.
        std::shared_ptr<StreamingSession> session =
            std::make_shared<StreamingSession>(dependencies(), threadId, std::nullopt, QList<Role>{}, ChatMessage{},
                QStringLiteral("key-1"), QUuid::createUuid(), service(), std::nullopt);
        session->adoptTurnId(turnId);
        session->turnStatus = QStringLiteral("awaiting_user");
        // The helper's approval comes with an id of its own, so the id is overwritten afterwards.
        editRenderer(*session, [&](TurnRendererState &renderer) {
            renderer.approvalRequest = answerableSessionApproval(version);
            renderer.approvalRequest->id = approvalId;
        });
        // Storing a second session for the same thread takes the first one's place. The ended-wait
        // cases rely on this, since they store one per row and expect at most one card.
        manager->registry().storeSession(session);
        return session;
    }

    // The thread's session waiting on approval 5 as the manager takes answers.
    std::shared_ptr<StreamingSession> answerableSession()
    {
        std::shared_ptr<StreamingSession> session = makeSession();
        session->adoptTurnId(sessionTurnA);
        // A snapshot that did not apply would leave no card to answer, so that is reported here
        // and not as a puzzling failure in the test. The 5 is the evidence version that the card's
        // actions and the approval record carry later.
        EXPECT_TRUE(session->applyTurnState(awaitingApprovalSessionSnapshot(sessionTurnA, 5, 4)));
        manager->registry().storeSession(session);
        return session;
    }

    // Lists the turn cards with titles made from the thread id, so a test can tell which thread a
    // card came from.
    QList<AlongsideApproval> turnApprovals() const
    {
        return answers->turnApprovals([](const QString &threadId) {
            return SourceLabels{.place = QStringLiteral("Title of ") + threadId, .detail = QStringLiteral("Wyrle")};
        });
    }

    // Reads one property of the latest action_result event as plain text. A later answer in the
    // same test replaces what this returns.
    QString lastResult(const char *key) const
    {
        return client.last(QStringLiteral("action_result"))[QString::fromUtf8(key)].toPlainText();
    }

    // The session, the announcer and the lists are declared before the stores that use them, and
    // so are destroyed after them.
    AccountSession accountSession{QStringLiteral("user-a")};
    RecordingAnnouncer announcer;
    // When false, the store answerers log the answer and then throw.
    bool storesAccept = true;
    // One line for each answer that reached a store's answerer, holding the store, the id and the
    // choice.
    QStringList sent;
    QList<MemoryProposal> proposals;
    QList<SlackDraft> drafts;
    QList<KeyQuestion> questions;
    std::unique_ptr<MemoryProposalStore> memory;
    std::unique_ptr<SlackDraftStore> slack;
    std::unique_ptr<KeyQuestionStore> keys;
    // Declared last because it depends on the stores above; a test may also reset it early to act
    // out the end of the account's session.
    std::unique_ptr<AlongsideApprovalAnswers> answers;
};

// The sessions are stored as b and then a, but the cards come back as a and then b. A card's id
// joins the approval id and its version, so approval a at version 5 becomes "a#5".
TEST_F(AlongsideApprovalAnswersTest, TurnCardsOfSendingSessionsSortedById)
{
    waitingSession(sessionThread, QStringLiteral("b"), 2);
    waitingSession(otherThread, QStringLiteral("a"), 5);
    const QList<AlongsideApproval> cards = turnApprovals();
    ASSERT_EQ(cards.size(), 2);
    EXPECT_EQ(cards[0].id, QStringLiteral("a#5"));
    EXPECT_EQ(cards[0].threadTitle, QStringLiteral("Title of ") + otherThread);
    EXPECT_EQ(cards[1].id, QStringLiteral("b#2"));

    // The approval request is still there; clearing isSending alone takes the card off the list.
    manager->session(otherThread)->isSending = false;
    EXPECT_EQ(turnApprovals().size(), 1) << "only a sending session asks";
}

// A request is hidden when the wait that ended equals the wait the session shows now. A pending
// question counts as the shown wait ahead of the approval, so the kind of wait, its version and
// its question text all matter.
TEST_F(AlongsideApprovalAnswersTest, AnEndedWaitHidesTheRequestItEnded)
{
    using Wait = StreamingSession::ShownWait;
    struct Case
    {
        const char *name;
        // Replaces the version that waitingSession sets, which cannot itself be absent.
        std::optional<qint64> requestVersion;
        std::optional<Wait> endedWait;
        // When set, this is the wait being shown, and the approval's version no longer decides.
        std::optional<QString> pendingQuestion;
        bool shown;
    };
    // In the second row the ended approval 3 equals the request at 3, so it is hidden; a request
    // at 4 is a new one and shows. Two absent versions count as equal. In the last row approval 3
    // ended, but the shown wait is the question, so nothing matches and the card stays.
    const Case cases[] = {
        {"no ended wait", 3, std::nullopt, std::nullopt, true},
        {"approval at the same version", 3, Wait::approval(3), std::nullopt, false},
        {"approval at a newer version", 4, Wait::approval(3), std::nullopt, true},
        {"both versions absent", std::nullopt, Wait::approval(std::nullopt), std::nullopt, false},
        {"an ended question", 3, Wait::question(QStringLiteral("Which?")), std::nullopt, true},
        {"the pending question ended", 3, Wait::question(QStringLiteral("Which?")), QStringLiteral("Which?"), false},
        {"another question pending", 3, Wait::approval(3), QStringLiteral("Which?"), true},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // A new session for each row keeps the ended wait and the question of the row before from
        // leaking into this one.
        const std::shared_ptr<StreamingSession> session = waitingSession(sessionThread, QStringLiteral("ap"), 1);
        editRenderer(*session,
            [&](TurnRendererState &renderer) { renderer.approvalRequest->evidenceVersion = testCase.requestVersion; });
        session->endedWait = testCase.endedWait;
        session->setClarificationQuestion(testCase.pendingQuestion);
        EXPECT_EQ(turnApprovals().size(), testCase.shown ? 1 : 0);
    }
}

// Follows one approval through its three records: the local one made on acceptance, the backend's
// event for the same approval, and a repeat of the local one. At every step the thread must hold a
// single record.
TEST_F(AlongsideApprovalAnswersTest, AnAcceptedTurnAnswerIsRecordedOnceAndConfirmedByItsEvent)
{
    answerableSession();
    // Completes at once, standing for a backend that accepts the answer.
    resolveApproval = [](ApprovalCardAction) -> QCoro::Task<void> { co_return; };
    const QList<AlongsideApproval> cards = turnApprovals();
    ASSERT_EQ(cards.size(), 1);
    const AlongsideApproval card = cards.first();
    // Read before answering. The test never advances the clock, so the record must carry exactly
    // this time.
    const QDateTime answeredAt = clock.now();

    EXPECT_EQ(runTask(answers->answerAlongside(card, true, AnalyticsEntryPoint::inlineContent)),
        ApprovalAnswerOutcome::accepted);
    EXPECT_EQ(lastResult("outcome"), QStringLiteral("success"));
    EXPECT_EQ(announcer.texts(), QStringList{QStringLiteral("Approved")});
    // This list is the test's own copy, so its record still lacks an event id when it is used
    // again further down.
    const QList<ApprovalRecord> records = manager->records().approvalRecordsForThread(sessionThread);
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].turnId, sessionTurnA);
    EXPECT_EQ(records[0].subject, card.recordSubject());
    EXPECT_TRUE(records[0].approved);
    EXPECT_EQ(records[0].answeredAt, answeredAt);
    EXPECT_EQ(records[0].approvalId, QStringLiteral("approval-1"));
    EXPECT_EQ(records[0].evidenceVersion, 5);
    // An answer recorded locally has no event id until the backend's event arrives.
    EXPECT_FALSE(records[0].eventId);

    // The event has the same turn, approval id and evidence version as the local record, so it has
    // to confirm that record and not add a second one.
    ThreadsAPI::ThreadEvent event;
    event.eventId = QStringLiteral("ev1");
    event.eventType = QStringLiteral("approval.resolved");
    event.turnId = sessionTurnA;
    event.actorUserId = QStringLiteral("me");
    event.payload.insert(QStringLiteral("approved"), AnyCodable{true});
    event.payload.insert(QStringLiteral("approval_id"), AnyCodable{QStringLiteral("approval-1")});
    event.payload.insert(QStringLiteral("subject"), AnyCodable{QStringLiteral("Run the deploy")});
    event.payload.insert(QStringLiteral("evidence_version"), AnyCodable{qint64(5)});
    manager->answerer().recordResolvedApprovals({event}, sessionThread, QStringLiteral("me"));
    ASSERT_EQ(manager->records().approvalRecordsForThread(sessionThread).size(), 1);
    EXPECT_EQ(manager->records().approvalRecordsForThread(sessionThread)[0].eventId, QStringLiteral("ev1"));

    // Connected after the event was recorded, so the counter sees nothing but the repeated answer
    // below.
    int changes = 0;
    QObject::connect(manager.get(), &ChatStreamingManager::changed, [&] { ++changes; });
    // Records the local answer again, still without an event id. It must neither add to the
    // confirmed record nor emit changed, as nothing is different.
    manager->answerer().recordApprovalAnswer(records[0], sessionThread);
    EXPECT_EQ(manager->records().approvalRecordsForThread(sessionThread).size(), 1)
        << "the backend's record is already there";
    EXPECT_EQ(changes, 0);
}

// A named action goes through answerAlongsideAction, which takes no entry point and sends no
// action_ events, unlike answerAlongside. It still announces the answer and records it.
TEST_F(AlongsideApprovalAnswersTest, ANamedDenialIsRecordedAsDeniedWithoutAFeatureAttempt)
{
    answerableSession();
    resolveApproval = [](ApprovalCardAction) -> QCoro::Task<void> { co_return; };
    const AlongsideApproval card = turnApprovals().value(0);
    const auto *source = std::get_if<AlongsideApprovalTurnSource>(&card.source);
    // Both parts must hold before the dereferences below: the card has to come from a turn and has
    // to offer a denial.
    ASSERT_TRUE(source && source->deny);
    // Counts by name prefix, so any event of an attempt is caught, not just its result.
    const auto attemptEvents = [this] {
        return std::count_if(client.events().cbegin(), client.events().cend(),
            [](const RecordingAnalyticsClient::Event &event) {
                return event.name.startsWith(QStringLiteral("action_"));
            });
    };
    const auto attemptsBefore = attemptEvents();

    EXPECT_EQ(runTask(answers->answerAlongsideAction(card, *source->deny)), ApprovalAnswerOutcome::accepted);
    EXPECT_EQ(announcer.texts(), QStringList{QStringLiteral("Denied")});
    const QList<ApprovalRecord> records = manager->records().approvalRecordsForThread(sessionThread);
    ASSERT_EQ(records.size(), 1);
    EXPECT_FALSE(records[0].approved);
    EXPECT_EQ(records[0].turnId, sessionTurnA);
    // The record takes the version that the action was offered for, which ties the denial to the
    // request the user saw.
    EXPECT_EQ(records[0].evidenceVersion, source->deny->expectedVersion);
    EXPECT_EQ(attemptEvents(), attemptsBefore);
}

// The outcome is failedRecorded and not refused, which tells the caller that the failure has
// already been noted. No approval may be recorded or announced.
TEST_F(AlongsideApprovalAnswersTest, AFailedTurnAnswerIsLeftToTheManagerAndRecordsNothing)
{
    answerableSession();
    resolveApproval = [](ApprovalCardAction) -> QCoro::Task<void> {
        // The co_return after this is never reached, but it makes the lambda a coroutine. The
        // exception then comes out where the task is awaited; without it the lambda would throw
        // straight from the call.
        throw std::runtime_error("backend down");
        co_return;
    };
    const AlongsideApproval card = turnApprovals().value(0);

    EXPECT_EQ(runTask(answers->answerAlongside(card, true, AnalyticsEntryPoint::inlineContent)),
        ApprovalAnswerOutcome::failedRecorded);
    EXPECT_EQ(lastResult("outcome"), QStringLiteral("failure"));
    EXPECT_EQ(lastResult("failure_category"), QStringLiteral("unknown"));
    EXPECT_TRUE(manager->records().approvalRecordsForThread(sessionThread).isEmpty());
    EXPECT_FALSE(announcer.texts().contains(QStringLiteral("Approved")));
}

// The card offers a denial but no approval, and no session is stored in this test. Approving fails
// for want of an action and denying for want of a session; both end as refused with not_ready, and
// calls stays empty.
TEST_F(AlongsideApprovalAnswersTest, ApprovingWithoutAPlainApprovalIsRefusedWithoutTheBackend)
{
    const AlongsideApproval card{.id = QStringLiteral("ap#1"),
        .source = AlongsideApprovalTurnSource{.threadId = sessionThread,
            .approve = std::nullopt,
            .deny = ApprovalCardAction{.turnId = sessionTurnA, .choice = QStringLiteral("deny")}}};
    EXPECT_EQ(runTask(answers->answerAlongside(card, true, AnalyticsEntryPoint::inlineContent)),
        ApprovalAnswerOutcome::refused);
    EXPECT_EQ(lastResult("failure_category"), QStringLiteral("not_ready"));
    EXPECT_TRUE(calls.isEmpty());

    EXPECT_EQ(runTask(answers->answerAlongside(card, false, AnalyticsEntryPoint::inlineContent)),
        ApprovalAnswerOutcome::refused)
        << "no session takes the denial";
    EXPECT_EQ(lastResult("failure_category"), QStringLiteral("not_ready"));
    EXPECT_TRUE(calls.isEmpty());
}

// The answers go with the account's session, before its manager: a reply
// that lands after that records nothing.
TEST_F(AlongsideApprovalAnswersTest, ATurnAnswerRepliedAfterTheAnswersWentRecordsNothing)
{
    answerableSession();
    // Keeps the backend's reply back until finish is called, so the answers can be destroyed while
    // one is still waiting.
    SharedCompletion<void> gate;
    resolveApproval = [&](ApprovalCardAction) -> QCoro::Task<void> { co_await gate.wait(); };
    const AlongsideApproval card = turnApprovals().value(0);
    ASSERT_TRUE(card.referenceAction());

    QCoro::Task<ApprovalAnswerOutcome> answer = answers->answerAlongsideAction(card, *card.referenceAction());
    // Lets the answer get as far as the gate, so that the reset below meets a request in flight.
    pumpEvents();
    // Destroys the answers alone. The manager lives on, so its records can still be checked for a
    // late write.
    answers.reset();
    gate.finish();
    // The reply itself succeeds, yet the waiting task ends as cancelled and does not report an
    // accepted answer.
    EXPECT_THROW(runTask(std::move(answer)), Cancelled);
    EXPECT_TRUE(manager->records().approvalRecordsForThread(sessionThread).isEmpty());
}

// A card from a store has no turn to send a named action to, so it is refused before the store's
// answerer is called.
TEST_F(AlongsideApprovalAnswersTest, ANamedAnswerIsOnlyForTurnCards)
{
    const AlongsideApproval memoryCard{.id = QStringLiteral("memory:m1"),
        .source = AlongsideApprovalMemoryProposalSource{QStringLiteral("m1")}};
    EXPECT_EQ(runTask(answers->answerAlongsideAction(memoryCard, ApprovalCardAction{})),
        ApprovalAnswerOutcome::refused);
    EXPECT_TRUE(sent.isEmpty());
}

// The card's source decides which store gets the answer. The table covers the three stores, both
// with answers that are taken and with answers that are turned down.
TEST_F(AlongsideApprovalAnswersTest, StoreCardsAnswerThroughTheirStores)
{
    proposals = {MemoryProposal{.id = QStringLiteral("m1"),
        .wyrleId = QStringLiteral("w1"),
        .content = QStringLiteral("Likes tea"),
        .status = MemoryProposal::pendingStatus}};
    drafts = {
        SlackDraft{.id = QStringLiteral("d1"), .channelName = QStringLiteral("general"), .text = QStringLiteral("Hi")}};
    // The choices matter for the denial: a plain no is sent as the question's own choice, which is
    // why the expected line reads "key q1 Deny".
    questions = {KeyQuestion{.id = QStringLiteral("q1"),
        .question = QStringLiteral("Go?"),
        .choices = {QStringLiteral("Approve"), QStringLiteral("Deny")}}};
    struct Case
    {
        const char *name;
        AlongsideApproval::Source source;
        bool approve;
        bool accept;
        // Expected even in the rows that end as refused, since the answer is logged before the
        // answerer throws.
        QString sentLine;
        ApprovalAnswerOutcome expected;
    };
    // In "memory refused" it is the store that turns the answer down: the user's denial is sent as
    // 0, fails, and gives the outcome refused.
    const Case cases[] = {
        {"memory approved", AlongsideApprovalMemoryProposalSource{QStringLiteral("m1")}, true, true,
            QStringLiteral("memory m1 1"), ApprovalAnswerOutcome::accepted},
        {"memory refused", AlongsideApprovalMemoryProposalSource{QStringLiteral("m1")}, false, false,
            QStringLiteral("memory m1 0"), ApprovalAnswerOutcome::refused},
        {"slack failed", AlongsideApprovalSlackDraftSource{QStringLiteral("d1")}, true, false,
            QStringLiteral("slack d1 1"), ApprovalAnswerOutcome::refused},
        {"slack declined", AlongsideApprovalSlackDraftSource{QStringLiteral("d1")}, false, true,
            QStringLiteral("slack d1 0"), ApprovalAnswerOutcome::accepted},
        {"key question denied", AlongsideApprovalKeyQuestionSource{QStringLiteral("q1")}, false, true,
            QStringLiteral("key q1 Deny"), ApprovalAnswerOutcome::accepted},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // An earlier row may have answered the same item, as the two memory rows share m1. Loading
        // again makes it pending for this row.
        ASSERT_TRUE(runTask(memory->refresh()));
        ASSERT_TRUE(runTask(slack->refresh()));
        ASSERT_TRUE(runTask(keys->refresh()));
        sent.clear();
        storesAccept = testCase.accept;
        // The id plays no part in the routing, so one placeholder serves all rows.
        const AlongsideApproval card{.id = QStringLiteral("card"), .source = testCase.source, .canApprove = true};
        EXPECT_EQ(runTask(answers->answerAlongside(card, testCase.approve, AnalyticsEntryPoint::inlineContent)),
            testCase.expected);
        EXPECT_EQ(sent, QStringList{testCase.sentLine});
    }
}

// Goes through the three states in order: with no refusal there is no text, then the held refusal
// is used, and then the session's own note wins over it while both are present.
TEST_F(AlongsideApprovalAnswersTest, RefusalTextComesFromTheSessionsNoteElseTheHeldRefusal)
{
    const std::shared_ptr<StreamingSession> session = answerableSession();
    const AlongsideApproval card = turnApprovals().value(0);
    // The turn's refusals are kept with its id and evidence version, so both sources below are
    // given the version that the card's action expects.
    const ApprovalCardAction reference = *card.referenceAction();
    EXPECT_FALSE(answers->refusalText(card));

    // Keyed by thread, this refusal is held in the manager's records and not on the session, so it
    // can supply the text while the session has no note.
    manager->records().setRefusedApprovalsAwaitingTurn(
        {{sessionThread, {sessionTurnA, reference.expectedVersion, QStringLiteral("Held")}}});
    EXPECT_EQ(answers->refusalText(card), QStringLiteral("Held"));

    session->approvalRecovery = StreamingSession::ApprovalRecovery{.turnId = sessionTurnA,
        .evidenceVersion = reference.expectedVersion,
        .text = QStringLiteral("Noted")};
    EXPECT_EQ(answers->refusalText(card), QStringLiteral("Noted"));

    // A key question belongs to no turn, so it gets no text even while a held refusal and a
    // session note both exist.
    const AlongsideApproval keyCard{.source = AlongsideApprovalKeyQuestionSource{QStringLiteral("q1")}};
    EXPECT_FALSE(answers->refusalText(keyCard));
}

} // namespace
} // namespace quorell::test
