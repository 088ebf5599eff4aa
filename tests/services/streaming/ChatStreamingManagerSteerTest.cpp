/*
 * Checks how a steer message becomes a new streaming turn, from the refusals before any session
 * exists through the start request to the watch of the accepted turn. A steer stores its session
 * and returns at once, while the request runs in a task that advances when the test pumps events,
 * so checks placed before a pump see the session as it was stored. The start is answered by a
 * replaceable handler that fails, is held, or accepts with a turn id. Results are read from the
 * session, from the call lists shared through the fixture, and from the intervals the signposter
 * recorded. Those lists outlive a single case, so tests that loop over cases clear them first.
 */
#include "services/streaming/ChatStreamingManager.h"
#include "services/streaming/ThreadTurnSender.h"
#include "services/streaming/TurnStopper.h"

#include "base/async/SharedCompletion.h"
#include "base/text/UUID.h"
#include "services/diagnostics/QAObservationLog.h"
#include "tests/services/streaming/ChatStreamingManagerTestSeam.h"
#include "tests/services/streaming/StreamingManagerFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace quorell::test {
namespace {

// The turn being steered away from and the turn a successful start answers with. They differ so
// that a request or session carrying the wrong one fails the comparison.
const QString steerTarget = sessionUuid(0x51);
const QString steeredTurn = sessionUuid(0x52);

// Adds a steer call with fixed content and role, so a test varies just the attachments, the parent
// and the origin. The two start handlers are swapped by assignment and can be changed between two
// steers of the same test.
class ChatStreamingManagerSteerTest : public StreamingManagerFixture
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the two lines after it overwrite fixture state.
        // Sharing the runner's journeys puts the manager's send intervals on the signposter that
        // endMessages reads.
        StreamingManagerFixture::SetUp();
        journeys = runner.journeys;
        // This id comes back as the author of the pending message.
        backendUser.set(User{.id = QStringLiteral("user-7")});
    }

    // Cancelling only requests the end of a task, so the events are pumped before the base tears
    // down what the task may still use. The manager is null when a test reset it or never made
    // one, and the loop then runs over an empty list.
    void TearDown() override
    {
        // A watch still running ends with its task.
        for (const auto &session : manager ? manager->sessions() : ChatStreamingManager::Sessions())
            if (session->streamingTask)
                session->streamingTask->cancel();
        test::pumpEvents();
        StreamingManagerFixture::TearDown();
    }

    // Returns null when the steer is refused, otherwise the session that was stored. The request
    // has not gone out yet at that point, which gives a test time to connect signals or drop the
    // session.
    ChatStreamingManager::SessionPtr steer(const QStringList &attachments = {},
        const std::optional<QString> &parent = std::nullopt, bool fromComposer = true)
    {
        // The manager is made on the first steer and kept afterwards. Tests therefore set the
        // environment and handlers beforehand, and a test that needs a stored session or a hook
        // first makes the manager itself.
        if (!manager)
            makeManager();
        return manager->sender().steerMessage(
            {
                .threadId = sessionThread,
                .content = QStringLiteral("Use the staging branch"),
                .roleId = QStringLiteral("role-1"),
                .roles = {Role{.id = QStringLiteral("role-1"), .name = QStringLiteral("Ada")}},
                .fileAttachmentIds = attachments,
                .parentMessageId = parent,
                .fromComposer = fromComposer,
            },
            steerTarget);
    }

    // Takes the request down and fails it, so the start ends without a stream.
    void captureAndFail()
    {
        // The unreachable co_return is what makes this lambda a coroutine. Without it the
        // exception would leave the call itself instead of being raised when the task is awaited.
        startSteeredTurn = [this](TurnsAPI::SteeredTurnRequest request,
                               CancellationToken) -> QCoro::Task<StartTurnResponse> {
            requests.append(request);
            throw std::runtime_error("offline");
            co_return StartTurnResponse{};
        };
    }

    // Holds the request until the test answers it.
    std::shared_ptr<SharedCompletion<StartTurnResponse>> holdStart()
    {
        // The completion is shared between the test and the handler, so the test can finish or
        // fail it while the start is suspended. Passing the token to the wait lets a cancelled
        // start end without any answer.
        auto answer = std::make_shared<SharedCompletion<StartTurnResponse>>();
        startSteeredTurn = [answer](TurnsAPI::SteeredTurnRequest,
                               CancellationToken token) -> QCoro::Task<StartTurnResponse> {
            co_return co_await answer->wait(std::move(token));
        };
        return answer;
    }

    // Gives the ended intervals in the order they ended, as name, colon and message. An interval
    // that ended without a message reads "Accept: " with nothing after the space, and one still
    // open is missing from the list.
    QStringList endMessages() const
    {
        QStringList messages;
        for (const RecordingSignposter::Call &call : runner.signposter.calls())
            if (call.kind == RecordingSignposter::Kind::end)
                messages << call.name + QStringLiteral(": ") + call.message;
        return messages;
    }

    QList<TurnsAPI::SteeredTurnRequest> requests;
};

// Both refusals return null and send no request. They differ in what is stored afterwards: nothing
// in the blocked case, the earlier session in the other.
TEST_F(ChatStreamingManagerSteerTest, RefusesWhileAgentSendsAreBlockedOrTheThreadIsStillSending)
{
    collaborators.sendsBlocked = true;
    EXPECT_EQ(steer(), nullptr);
    EXPECT_TRUE(manager->sessions().isEmpty());

    collaborators.sendsBlocked = false;
    captureAndFail();
    // This session is still sending, so the steer must neither replace it nor touch it. Only a
    // session that has stopped sending gives way to a new one.
    const ChatStreamingManager::SessionPtr stored = makeSession();
    manager->registry().storeSession(stored);
    EXPECT_EQ(steer(), nullptr);
    EXPECT_EQ(manager->session(sessionThread), stored);
    // A request would go out from a queued task, so the empty call list proves something only
    // after the events have run.
    test::pumpEvents();
    EXPECT_TRUE(calls.isEmpty()) << calls.join(u'\n').toStdString();
}

// Nothing is pumped here, so these are the values set while the session is built, before the start
// can fail and change them.
TEST_F(ChatStreamingManagerSteerTest, SessionCarriesThePendingMessageUnderANewUpperCaseClientMessageId)
{
    captureAndFail();
    const ChatStreamingManager::SessionPtr session =
        steer({QStringLiteral("file-1"), QStringLiteral("file-2")}, QStringLiteral("parent-1"));
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(manager->session(sessionThread), session);
    EXPECT_TRUE(session->isSending);
    EXPECT_TRUE(session->sawWholeRun);
    EXPECT_FALSE(session->analyticsAttemptID);
    EXPECT_FALSE(session->queuedStart);
    // Normalizing to upper case gives back the same text only if the key is a valid UUID already
    // written in upper case.
    EXPECT_EQ(text::normalizedUuid(session->idempotencyKey, text::LetterCase::upper), session->idempotencyKey);

    const ChatMessage &pending = session->pendingUserMessage;
    // Two separate ids are at work: the message has its own, and the idempotency key travels in
    // the metadata as the client message id. Using one for both would fail here.
    EXPECT_NE(pending.id, session->idempotencyKey);
    EXPECT_TRUE(text::normalizedUuid(pending.id, text::LetterCase::upper));
    EXPECT_EQ(pending.threadId, sessionThread);
    EXPECT_EQ(pending.role, QStringLiteral("user"));
    EXPECT_EQ(pending.content, QStringLiteral("Use the staging branch"));
    EXPECT_EQ(pending.metadataText(QStringLiteral("client_message_id")), session->idempotencyKey);
    EXPECT_EQ(pending.fileAttachmentIds(), (QStringList{QStringLiteral("file-1"), QStringLiteral("file-2")}));
    EXPECT_EQ(pending.createdAt, clock.now());
    EXPECT_EQ(pending.isEncrypted, false);
    EXPECT_EQ(pending.authorId, QStringLiteral("user-7"));
    EXPECT_EQ(pending.authorType, QStringLiteral("user"));
    EXPECT_EQ(pending.parentMessageId, QStringLiteral("parent-1"));
    EXPECT_FALSE(pending.tokenUsage);
    EXPECT_FALSE(pending.keyFingerprint);
}

TEST_F(ChatStreamingManagerSteerTest, RequestCarriesAttachmentsAndSkillsOnlyWhenThereAreAny)
{
    // The first case expects the optional parts to be absent, the second expects them filled. The
    // origin flag changes along with them to show that it is passed through and not fixed.
    struct Case
    {
        const char *name;
        QStringList attachments;
        QString skills;
        bool fromComposer;
    };
    const QList<Case> cases{
        {"nothing extra", {}, {}, true},
        {"attachments and skills", {QStringLiteral("file-1")}, QStringLiteral("\n## Skill: Deploy\nSteps"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture and one manager, so what the previous case recorded has to
        // go. The second steer is accepted because the first session stopped sending when its
        // start failed.
        requests.clear();
        calls.clear();
        collaborators.calls.clear();
        collaborators.skills = c.skills;
        captureAndFail();
        const ChatStreamingManager::SessionPtr session =
            steer(c.attachments, QStringLiteral("parent-1"), c.fromComposer);
        ASSERT_NE(session, nullptr);
        ASSERT_TRUE(pumpUntil([&] { return !session->isSending; }));

        ASSERT_EQ(requests.size(), 1);
        const TurnsAPI::SteeredTurnRequest &request = requests.first();
        EXPECT_EQ(request.threadId, sessionThread);
        EXPECT_EQ(request.roleId, QStringLiteral("role-1"));
        EXPECT_EQ(request.message, QStringLiteral("Use the staging branch"));
        EXPECT_EQ(request.steeredFromTurnId, steerTarget);
        EXPECT_EQ(request.parentMessageId, QStringLiteral("parent-1"));
        EXPECT_EQ(request.clientMessageId, session->idempotencyKey);
        EXPECT_TRUE(request.keepDraft);
        EXPECT_EQ(request.fromComposer, c.fromComposer);
        // Exactly one call is expected, and its last part is the same idempotency key the request
        // carries as its client message id.
        EXPECT_EQ(calls,
            QStringList{QStringLiteral("steer %1 %2 %3").arg(sessionThread, steerTarget, session->idempotencyKey)});
        EXPECT_TRUE(collaborators.calls.contains(QStringLiteral("skills role-1")));
        // Without attachments the request field is unset and the metadata key is missing
        // altogether, which is not the same as an empty list.
        if (c.attachments.isEmpty()) {
            EXPECT_FALSE(request.attachmentIds);
            EXPECT_FALSE(session->pendingUserMessage.metadata->contains(QStringLiteral("file_attachment_ids")));
        } else {
            EXPECT_EQ(request.attachmentIds, c.attachments);
        }
        // The heading is put in front of the skills text unchanged. Here the text begins with a
        // line break, so the result is "[Local Skills Context]", an empty line, then "## Skill:
        // Deploy". Empty skills send no context, not a lone heading.
        if (c.skills.isEmpty())
            EXPECT_FALSE(request.ephemeralContext);
        else
            EXPECT_EQ(request.ephemeralContext, QStringLiteral("[Local Skills Context]\n") + c.skills);
    }
}

// A request sent before the save ends could start the turn with the old settings, so the steer
// holds its request back until the task registered for this thread has finished.
TEST_F(ChatStreamingManagerSteerTest, StartWaitsForThePendingClaudeSaveOfTheThread)
{
    captureAndFail();
    auto save = std::make_shared<SharedCompletion<void>>();
    const TaskHandle saving =
        startTaskNow([save](CancellationToken token) -> QCoro::Task<void> { co_await save->wait(std::move(token)); });
    // The save is registered under the thread's id before the steer, so the start finds it when
    // its task runs.
    collaborators.claudeSaves.emplace(sessionThread, saving);
    const ChatStreamingManager::SessionPtr session = steer();
    test::pumpEvents();
    EXPECT_TRUE(calls.isEmpty()) << "no request while the settings are being saved";

    // Finishing the save lets the start go on to its request, which then fails through the handler
    // and ends the sending state that the next line waits for.
    save->finish();
    ASSERT_TRUE(pumpUntil([&] { return !session->isSending; }));
    EXPECT_EQ(requests.size(), 1);
}

TEST_F(ChatStreamingManagerSteerTest, AFailedStartShowsTheStartFailureAndHandsTheQueueBack)
{
    // Set before steer makes the manager. The log entries checked below depend on the session
    // having a QA log.
    environment = AppEnvironment::development;
    captureAndFail();
    const ChatStreamingManager::SessionPtr session = steer();
    // Connected after the steer but before any event runs, so the count covers the failure alone.
    // Clearing the sending state and setting the error must reach listeners as a single change.
    int changes = 0;
    QObject::connect(session.get(), &StreamingSession::changed, [&] { ++changes; });
    ASSERT_TRUE(pumpUntil([&] { return !session->isSending; }));

    EXPECT_EQ(session->error(), QStringLiteral("Couldn't start this agent run. Check your connection and try again."));
    EXPECT_FALSE(session->turnId());
    EXPECT_EQ(changes, 1);
    // The thread's queue is handed on once, so messages waiting behind this send are not stuck
    // after the failure.
    EXPECT_EQ(collaborators.calls.filter(QStringLiteral("continue queue")),
        QStringList{QStringLiteral("continue queue ") + sessionThread});
    ASSERT_TRUE(session->qaLog);
    EXPECT_EQ(session->qaLog->entries().first().text, QStringLiteral("Send"));
    EXPECT_EQ(session->qaLog->entries().last().text, QStringLiteral("Start request failed"));
    EXPECT_EQ(session->qaLog->entries().last().source, QAObservationLog::Source::requestReturned);
    // Both intervals end with the same reason, the accept interval before the send interval that
    // began the journey.
    EXPECT_EQ(endMessages(),
        (QStringList{QStringLiteral("Accept: start failed"), QStringLiteral("Send: start failed")}));
}

// Covers a late failure: the first session still shows its own error, but the thread belongs to
// the second session by then, so the first may not move the queue on.
TEST_F(ChatStreamingManagerSteerTest, AFailedStartOfASessionNoLongerStoredLeavesTheQueueAlone)
{
    const auto answer = holdStart();
    const ChatStreamingManager::SessionPtr first = steer();
    ASSERT_TRUE(pumpUntil([&] { return calls.size() == 1; }));
    // The user sends again once the first session stopped sending.
    first->isSending = false;
    // Replaces the handler for the second steer only. The first start is already waiting on its
    // held answer and is not affected.
    captureAndFail();
    const ChatStreamingManager::SessionPtr second = steer();
    ASSERT_NE(second, first);
    ASSERT_TRUE(pumpUntil([&] { return !second->isSending; }));
    // The second session's own failure has handed the queue back, so its entry is removed before
    // the first start fails. Otherwise the check below would find it.
    collaborators.calls.clear();

    answer->fail(std::make_exception_ptr(std::runtime_error("gateway")));
    ASSERT_TRUE(pumpUntil([&] { return first->error().has_value(); }));
    EXPECT_TRUE(collaborators.calls.filter(QStringLiteral("continue queue")).isEmpty());
    EXPECT_EQ(manager->session(sessionThread), second);
}

// A cancelled start is not reported as a failure: the session keeps its sending state, shows no
// error and leaves the queue alone. Code that cancels the task has to settle those itself if it
// wants them changed.
TEST_F(ChatStreamingManagerSteerTest, ACancelledStartOnlyEndsTheSendIntervals)
{
    const auto answer = holdStart();
    const ChatStreamingManager::SessionPtr session = steer();
    ASSERT_TRUE(pumpUntil([&] { return calls.size() == 1; }));
    ASSERT_TRUE(session->streamingTask);
    // A copy of the handle, so the end of the task can be awaited whatever happens to the
    // session's own handle.
    const TaskHandle task = *session->streamingTask;
    task.cancel();
    ASSERT_TRUE(pumpUntil([&] { return task.isFinished(); }));

    EXPECT_TRUE(session->isSending);
    EXPECT_FALSE(session->error());
    EXPECT_FALSE(session->turnId());
    EXPECT_TRUE(collaborators.calls.filter(QStringLiteral("continue queue")).isEmpty());
    EXPECT_EQ(endMessages(),
        (QStringList{QStringLiteral("Accept: start cancelled"), QStringLiteral("Send: start cancelled")}));
}

// The queued task must not keep its session alive. If it held an owning reference, the weak
// pointer would not expire and the request would still go out.
TEST_F(ChatStreamingManagerSteerTest, ASessionReleasedBeforeItsTaskRunsSendsNothing)
{
    captureAndFail();
    makeManager();
    std::weak_ptr<StreamingSession> released;
    {
        // The inner scope drops the test's own reference, and emptying the registry drops the
        // manager's. Both have to go before the expiry check means anything.
        ChatStreamingManager::SessionPtr session = steer();
        released = session;
        manager->registry().setSessions({});
    }
    ASSERT_TRUE(released.expired());
    test::pumpEvents();
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(ChatStreamingManagerSteerTest, ReplacingAFinishedSessionClosesItsJourney)
{
    // The replaced session has stopped sending but still has open intervals. Storing the new
    // session must end them, since nothing else would.
    captureAndFail();
    makeManager();
    const ChatStreamingManager::SessionPtr finished = makeSession();
    finished->isSending = false;
    finished->sendIntervals = runner.journeys.beginSend();
    manager->registry().storeSession(finished);

    const ChatStreamingManager::SessionPtr steered = steer();
    ASSERT_NE(steered, nullptr);
    EXPECT_EQ(manager->session(sessionThread), steered);
    // Read without pumping, so the closing happens within the steer call itself. The new session's
    // intervals are still open and do not appear.
    EXPECT_EQ(endMessages(),
        (QStringList{QStringLiteral("Accept: session closed"), QStringLiteral("Send: session closed")}));
}

// The runner's first connection fails on loopback and it waits on its clock
// to try again: proof that the turn is being watched.
bool steeredTurnWatched(const TurnRunnerFixture &runner)
{
    return !runner.calls.filter(QStringLiteral("sleep ")).isEmpty();
}

TEST_F(ChatStreamingManagerSteerTest, AnAcceptedStartAdoptsTheNewTurnAndStreamsItWithoutTheObservationHook)
{
    environment = AppEnvironment::development;
    // With instant sleeps off, the runner stays in its wait after the failed connection, so the
    // session can be examined while its turn is being watched.
    runner.instantSleeps = false;
    startSteeredTurn = [](TurnsAPI::SteeredTurnRequest, CancellationToken) -> QCoro::Task<StartTurnResponse> {
        StartTurnResponse response;
        response.turnId = steeredTurn;
        co_return response;
    };
    makeManager();
    QStringList hooked;
    // Installed between making the manager and steering, so that any use of the hook would be
    // noticed. The list is expected to stay empty although the turn is watched.
    ChatStreamingManagerTestSeam::operations(*manager).turnObservationTargetHook =
        [&](const QString &threadId, const QString &turnId) { hooked << threadId + u' ' + turnId; };
    const ChatStreamingManager::SessionPtr session = steer();
    ASSERT_TRUE(pumpUntil([&] { return steeredTurnWatched(runner); }));

    EXPECT_EQ(session->turnId(), steeredTurn);
    EXPECT_TRUE(session->isSending);
    EXPECT_FALSE(session->error());
    EXPECT_TRUE(hooked.isEmpty());
    EXPECT_EQ(session->qaLog->entries().last().text, QStringLiteral("Start request returned turn ") + steeredTurn);
    // The accept interval ends without a message, which marks success. The send interval stays
    // open because the reply is still being streamed.
    EXPECT_EQ(endMessages(), QStringList{QStringLiteral("Accept: ")});
}

// The stop comes before any turn id is known, so the cancel can be sent only once the start has
// answered. If the stop was acknowledged in the meantime, no cancel goes out. Either way the turn
// is watched to its end.
TEST_F(ChatStreamingManagerSteerTest, AStopPressedDuringTheStartIsSentForTheNewTurnWhichIsStillStreamed)
{
    struct Case
    {
        const char *name;
        bool acknowledged;
        QStringList cancels;
    };
    const QList<Case> cases{
        {"stop sent", false, {QStringLiteral("cancel ") + steeredTurn}},
        {"stop already acknowledged", true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The session of the previous case was never marked as no longer sending, so a kept
        // manager would refuse the next steer. A new manager is made by steer.
        manager.reset();
        calls.clear();
        runner.calls.clear();
        runner.instantSleeps = false;
        // Held until the case ends: the confirmation is not what this test
        // follows.
        SharedCompletion<void> held;
        cancelTurn = [held](QString) -> QCoro::Task<TurnStateSnapshot> {
            co_await held.wait();
            co_return TurnStateSnapshot{};
        };
        // Loading the state waits on the same completion, so the stop cannot be confirmed by that
        // route either while the case runs.
        loadTurnState = cancelTurn;
        const auto answer = holdStart();
        const ChatStreamingManager::SessionPtr session = steer();
        ASSERT_TRUE(pumpUntil([&] { return calls.size() == 1; }));
        manager->stopper().stopTurn(sessionThread);
        // Set after the stop and before the start is answered, because the decision whether to
        // send the cancel is taken when the answer arrives.
        session->cancelAcknowledged = c.acknowledged;
        StartTurnResponse response;
        response.turnId = steeredTurn;
        answer->finish(response);

        ASSERT_TRUE(pumpUntil([&] { return steeredTurnWatched(runner); }));
        EXPECT_EQ(session->turnId(), steeredTurn);
        EXPECT_EQ(calls.filter(QStringLiteral("cancel ")), c.cancels);
        for (const auto &stored : manager->sessions())
            if (stored->streamingTask)
                stored->streamingTask->cancel();
        test::pumpEvents();
        // The manager goes first, so the released confirmation ends quietly.
        manager.reset();
        held.finish();
        test::pumpEvents();
    }
}

// The flag has three states. An answer that leaves it out is treated like false, so the metadata
// is refreshed for true alone.
TEST_F(ChatStreamingManagerSteerTest, OnlyAStartThatUnarchivedTheThreadRefreshesIt)
{
    const QList<std::optional<bool>> flags{true, false, std::nullopt};
    for (const std::optional<bool> &unarchived : flags) {
        SCOPED_TRACE(unarchived ? (*unarchived ? "unarchived" : "not unarchived") : "not said");
        // An accepted steer leaves its session sending, and a second steer on the same manager
        // would be refused. Each case therefore gets its own manager.
        manager.reset();
        runner.calls.clear();
        collaborators.calls.clear();
        runner.instantSleeps = false;
        startSteeredTurn = [unarchived](TurnsAPI::SteeredTurnRequest,
                               CancellationToken) -> QCoro::Task<StartTurnResponse> {
            StartTurnResponse response;
            response.turnId = steeredTurn;
            response.threadUnarchived = unarchived;
            co_return response;
        };
        const ChatStreamingManager::SessionPtr session = steer();
        ASSERT_TRUE(pumpUntil([&] { return steeredTurnWatched(runner); }));
        // Gives a refresh time to be recorded. Without this pump the two cases that expect none
        // could pass too early.
        test::pumpEvents();
        EXPECT_EQ(collaborators.calls.filter(QStringLiteral("refresh metadata")),
            unarchived.value_or(false) ? QStringList{QStringLiteral("refresh metadata ") + sessionThread}
                                       : QStringList{});
        session->streamingTask->cancel();
        test::pumpEvents();
    }
}

} // namespace
} // namespace quorell::test
