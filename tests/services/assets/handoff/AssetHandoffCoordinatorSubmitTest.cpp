// The hand-off send: what goes out, the identity a retry reuses, the one
// request for a new discussion, the confirmation checks, the failure texts,
// and sends that became stale.

#include "tests/services/assets/handoff/AssetHandoffCoordinatorFixture.h"

#include "api/client/APIError.h"
#include "base/async/Cancelled.h"
#include "platform/net/TransportError.h"
#include "services/assets/handoff/AssetHandoffRules.h"

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;

namespace {

// Wrapped as an exception_ptr because it serves two ways: scripted as the failure of a send or
// creation, and handed straight to handoffErrorMessage in the table at the end.
std::exception_ptr handoffSendLost()
{
    return std::make_exception_ptr(net::TransportError(net::TransportError::Code::timedOut));
}

// Without a message argument the error carries none, which is a case of its own: a 409 is told
// apart by its message, and one without a message falls back to the general "changed" text.
std::exception_ptr handoffHttpFailure(int status, std::optional<QString> message = std::nullopt)
{
    return std::make_exception_ptr(APIError(apierror::HTTPError{.statusCode = status, .message = std::move(message)}));
}

class AssetHandoffCoordinatorSubmit : public AssetHandoffCoordinatorFixture
{
protected:
    // A creation reply with roleA as its agent and the default title, whatever the test typed or
    // chose. Tests that type "Plan" or pick roleB still have this thread accepted, so neither the
    // title nor the agent of the reply has to match the request.
    Thread created(const QString &id) const
    {
        Thread thread = discussion(id, roleA);
        thread.title = QStringLiteral("Asset handoff");
        return thread;
    }
};

} // namespace

TEST_F(AssetHandoffCoordinatorSubmit, AConfirmedSendPublishesWhereItLeads)
{
    // Two discussions are offered and the second is chosen, so a send that fell back to the first
    // entry would show up in targetThreadId below.
    loaded({role(roleA)}, {discussion(threadA), discussion(threadB, roleA)}, context());
    coordinator->selectThread(threadB);
    coordinator->setInstruction(QStringLiteral("  Summarise the risks\n"));
    sends.value = confirmation(threadB.toUpper(), roleA);
    // Drops the signals of the load and the choices, so the counts below belong to this send
    // alone.
    emitted.clear();

    const std::optional<AssetHandoffNavigationResult> result = submitNow();
    ASSERT_EQ(sendCalls.size(), 1);
    const SendArguments &sent = sendCalls[0];
    EXPECT_EQ(sent.assetId, asset);
    // The load took the first UUID; the send the next three, in this order.
    EXPECT_EQ(sent.operationId, numberedUuid(2));
    // The message id travels as text. QUuid::toString() adds braces by default, so the format has
    // to be given here to match what was sent.
    EXPECT_EQ(sent.request.clientMessageId, numberedUuid(3).toString(QUuid::WithoutBraces));
    EXPECT_EQ(sent.traceId, numberedUuid(4));
    EXPECT_EQ(sent.request.targetThreadId, threadB);
    EXPECT_EQ(sent.request.roleId, roleA);
    // Spaces and line breaks around the typed text are trimmed when the request is built; the form
    // itself is not asked to do it.
    EXPECT_EQ(sent.request.instruction, QStringLiteral("Summarise the risks"));
    EXPECT_EQ(sent.accountUserID, QStringLiteral("uid-1"));
    EXPECT_TRUE(creationCalls.isEmpty());

    // The thread comes from the loaded discussions, not from the reply, which holds ids only. The
    // reply spelled its thread id with toUpper(), yet threadId is expected as the list has it.
    const AssetHandoffNavigationResult expected{.thread = discussion(threadB, roleA),
        .threadId = threadB,
        .turnId = turn,
        .roleId = roleA,
        .turnStatus = QStringLiteral("running")};
    EXPECT_EQ(result, expected);
    EXPECT_EQ(coordinator->navigationResult(), expected);
    EXPECT_FALSE(coordinator->errorMessage());
    EXPECT_FALSE(coordinator->isSubmitting());
    EXPECT_EQ(emitted.count(AssetHandoffCoordinator::Field::navigationResult), 1);
    // Two changes: on when the send starts and off when it ends. A third would mean the flag
    // flickered during the send.
    EXPECT_EQ(emitted.count(AssetHandoffCoordinator::Field::isSubmitting), 2);

    // Confirmed: the pending send is gone, so sending again is a new send.
    submitNow();
    ASSERT_EQ(sendCalls.size(), 2);
    // The load used UUID 1 and the first send 2 to 4, so a send with a fresh identity starts at 5.
    // A reused identity would show 2 again.
    EXPECT_EQ(sendCalls[1].operationId, numberedUuid(5));
}

// A lost reply says nothing about whether the handoff arrived. The retry therefore carries the
// same operation, message and trace ids, and the pending identity is kept until the send is
// confirmed or the form changes.
TEST_F(AssetHandoffCoordinatorSubmit, ARetryOfTheUnchangedFormReusesItsIdentity)
{
    loaded();
    coordinator->setInstruction(QStringLiteral("   "));
    // The failure stays scripted, so all four sends of this test fail and none of them clears the
    // pending identity by being confirmed.
    sends.failure = handoffSendLost();
    submitNow();
    EXPECT_EQ(coordinator->errorMessage(), QStringLiteral("The handoff response was interrupted. Try again."));
    submitNow();
    ASSERT_EQ(sendCalls.size(), 2);
    EXPECT_FALSE(sendCalls[0].request.instruction) << "only spaces: no instruction";
    EXPECT_EQ(sendCalls[1].operationId, sendCalls[0].operationId);
    EXPECT_EQ(sendCalls[1].request.clientMessageId, sendCalls[0].request.clientMessageId);
    EXPECT_EQ(sendCalls[1].traceId, sendCalls[0].traceId);

    // A changed form gets three new values, in order; changing it back is
    // still a new send.
    coordinator->setInstruction(QStringLiteral("Go"));
    submitNow();
    coordinator->setInstruction(QStringLiteral("   "));
    submitNow();
    ASSERT_EQ(sendCalls.size(), 4);
    // UUIDs 5 to 7 also show that the retry drew none: 1 went to the load, 2 to 4 to the first
    // send. Going back to the blank instruction then starts at 8 instead of returning to 2,
    // because the first identity was discarded with the change.
    EXPECT_EQ(sendCalls[2].operationId, numberedUuid(5));
    EXPECT_EQ(sendCalls[2].request.clientMessageId, numberedUuid(6).toString(QUuid::WithoutBraces));
    EXPECT_EQ(sendCalls[2].traceId, numberedUuid(7));
    EXPECT_EQ(sendCalls[3].operationId, numberedUuid(8));
}

TEST_F(AssetHandoffCoordinatorSubmit, ANewDiscussionIsCreatedWithItsAgentThenSentTo)
{
    loaded();
    coordinator->selectRole(roleB);
    // A title of spaces and line breaks counts as no title, and the creation then goes out as
    // "Asset handoff". The form stays valid because the title is optional.
    coordinator->setNewDiscussionTitle(QStringLiteral(" \n"));
    ASSERT_TRUE(coordinator->canSubmit()) << "a blank title still makes a form";
    // No creation outcome is scripted, so submit() runs up to the creation request and waits
    // there. That lets the test look at the request before any thread exists.
    QCoro::Task<std::optional<AssetHandoffNavigationResult>> running = coordinator->submit();
    ASSERT_EQ(creationCalls.size(), 1);
    EXPECT_EQ(creationCalls[0].wyrleId, wyrle);
    EXPECT_EQ(creationCalls[0].title, QStringLiteral("Asset handoff"));
    EXPECT_EQ(creationCalls[0].roleId, roleB);
    EXPECT_EQ(creationCalls[0].accountUserID, QStringLiteral("uid-1"));
    // The send needs the id of the new thread, so it must not start before the creation has been
    // answered.
    EXPECT_TRUE(sendCalls.isEmpty());

    Thread thread = created(createdThread.toUpper());
    // Answering resumes the waiting submit() at once, and it goes on to its second request. The
    // send is therefore already recorded on the next line.
    creations.answer(0, thread);
    ASSERT_EQ(sendCalls.size(), 1);
    EXPECT_EQ(sendCalls[0].request.targetThreadId, createdThread) << "sent in canonical form";
    // The new thread is appended to the discussions before the send is confirmed, so that the
    // confirmation can find it there and a retry can go to it.
    EXPECT_EQ(coordinator->discussions().last(), thread);
    EXPECT_EQ(coordinator->selectedThreadId(), createdThread.toUpper()) << "selected as received";
    EXPECT_TRUE(coordinator->createsNewDiscussion());

    // The confirmation names roleB, the chosen agent, although the created thread names roleA.
    // What counts is the agent in the request.
    sends.answer(0, confirmation(createdThread, roleB));
    const std::optional<AssetHandoffNavigationResult> result = runTask(std::move(running));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->thread, thread);
    EXPECT_EQ(result->threadId, createdThread);

    // A typed title goes trimmed.
    coordinator->setNewDiscussionTitle(QStringLiteral("  Launch review "));
    // Only the request's title matters here, so the creation may fail; the changed title has made
    // this a new operation that may ask for a thread again.
    creations.failure = handoffSendLost();
    submitNow();
    EXPECT_EQ(creationCalls.last().title, QStringLiteral("Launch review"));
}

// When the reply to a creation is lost, the thread may exist all the same, and asking again could
// make a second one. Each operation therefore requests its thread at most once, and later submits
// of the same form are refused with the "couldn't confirm" text until a choice changes.
TEST_F(AssetHandoffCoordinatorSubmit, ALostCreationReplyNeverLeadsToASecondThread)
{
    loaded();
    coordinator->setNewDiscussionTitle(QStringLiteral("Plan"));
    const QString unconfirmed = QStringLiteral("Quorell couldn't confirm the new thread. Refresh before trying again.");
    creations.failure = handoffSendLost();
    submitNow();
    EXPECT_EQ(coordinator->errorMessage(), unconfirmed);
    // Setting the title it already has is not a change, so the operation and its spent creation
    // request stay. The next submit is refused without a request and the count stays at 1.
    coordinator->setNewDiscussionTitle(QStringLiteral("Plan"));
    submitNow();
    EXPECT_EQ(coordinator->errorMessage(), unconfirmed);
    EXPECT_EQ(creationCalls.size(), 1);
    EXPECT_FALSE(coordinator->isSubmitting());

    // Another choice and back: a fresh operation, which may ask again.
    coordinator->selectRole(roleB);
    coordinator->selectRole(roleA);
    // An error that is not a transport loss gets another text on its first showing, "couldn't
    // start the thread". The submit after it still finds the request spent and shows the "couldn't
    // confirm" text.
    creations.failure = std::make_exception_ptr(std::runtime_error("refused"));
    submitNow();
    EXPECT_EQ(creationCalls.size(), 2);
    EXPECT_EQ(coordinator->errorMessage(), QStringLiteral("Quorell couldn't start the thread. Try again."));
    submitNow();
    EXPECT_EQ(creationCalls.size(), 2) << "requested once per form, whatever the failure";
    EXPECT_EQ(coordinator->errorMessage(), unconfirmed);
    EXPECT_TRUE(sendCalls.isEmpty());
}

// Creation and send fail separately. Once the thread exists, a failed send keeps it listed and
// selected, and the retry skips the creation and sends there with the same operation id.
TEST_F(AssetHandoffCoordinatorSubmit, AFailedSendToACreatedThreadIsRetriedThere)
{
    loaded();
    coordinator->setNewDiscussionTitle(QStringLiteral("Plan"));
    creations.value = created(createdThread);
    sends.failure = handoffHttpFailure(503);
    submitNow();
    EXPECT_EQ(coordinator->errorMessage(), QStringLiteral("Quorell could not confirm the handoff. Try again."));
    EXPECT_EQ(coordinator->selectedThreadId(), createdThread);
    // The two loaded discussions plus the created one. It stays in the list although the send
    // failed.
    EXPECT_EQ(coordinator->discussions().size(), 3);

    // A scripted failure stays until it is cleared, so it has to go before the confirmation can be
    // given.
    sends.failure = nullptr;
    sends.value = confirmation(createdThread, roleA);
    const std::optional<AssetHandoffNavigationResult> result = submitNow();
    EXPECT_EQ(creationCalls.size(), 1);
    ASSERT_EQ(sendCalls.size(), 2);
    EXPECT_EQ(sendCalls[1].request.targetThreadId, createdThread);
    EXPECT_EQ(sendCalls[1].operationId, sendCalls[0].operationId);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->threadId, createdThread);
}

// A created thread is checked before it is listed or sent to: it must not be archived, must be a
// discussion of the context's wyrle and must have a UUID as its id. Each case breaks exactly one
// of these.
TEST_F(AssetHandoffCoordinatorSubmit, ACreatedThreadThatCannotTakeTheHandoffIsRefused)
{
    const struct
    {
        const char *name;
        std::function<void(Thread &)> change;
    } cases[] = {
        {"archived", [](Thread &t) { t.isArchived = true; }},
        {"not a discussion", [](Thread &t) { t.surfaceType = QStringLiteral("kanban"); }},
        {"of another wyrle", [](Thread &t) { t.wyrleId = QStringLiteral("wyrle-2"); }},
        {"without a wyrle", [](Thread &t) { t.wyrleId.reset(); }},
        {"with an id that is no UUID", [](Thread &t) { t.id = QStringLiteral("thread-9"); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Going through no context resets the coordinator. Without it the equal context would keep
        // the previous case's operation, whose one creation request is already used up, and the
        // submit would show the wrong text.
        coordinator->setContext(std::nullopt);
        loaded();
        coordinator->setNewDiscussionTitle(QStringLiteral("Plan"));
        Thread thread = created(createdThread);
        c.change(thread);
        creations.value = thread;
        submitNow();
        EXPECT_EQ(coordinator->errorMessage(),
            QStringLiteral("Quorell returned a thread it can't use. Refresh and try again."));
        // Still the two loaded ones: the refused thread is not added to the list, so it can't be
        // picked afterwards.
        EXPECT_EQ(coordinator->discussions().size(), 2);
        EXPECT_FALSE(coordinator->isSubmitting());
    }
    // Checked after the loop because sendCalls collects over all cases; one send in any of them
    // would fail this.
    EXPECT_TRUE(sendCalls.isEmpty());
}

// A confirmation leads on only if the asset, thread and agent match the request, the turn and
// brief ids are UUIDs, the turn status is a known one, and source status and review flag fit
// together. Anything else gives one common error text and no navigation result.
TEST_F(AssetHandoffCoordinatorSubmit, OnlyAConfirmationOfExactlyWhatWasAskedLeadsAnywhere)
{
    const QString invalid = QStringLiteral("Quorell returned an invalid handoff confirmation. Refresh and try again.");
    const struct
    {
        const char *name;
        // Changes a fresh, valid confirmation, so a case that fails does so because of the fields
        // it touches.
        std::function<void(AssetsAPI::SendToAgentResponse &)> change;
        bool confirms;
    } cases[] = {
        {"as asked", [](auto &) {}, true},
        {"proposed, not reviewed",
            [](auto &r) {
                // Status and flag are judged as a pair. Approved goes with reviewed and proposed
                // with not reviewed; changing only one of them, as the next two cases do, makes
                // the reply invalid.
                r.sourceStatus = QStringLiteral("proposed");
                r.sourceReviewed = false;
            },
            true},
        {"approved, not reviewed", [](auto &r) { r.sourceReviewed = false; }, false},
        {"proposed, reviewed", [](auto &r) { r.sourceStatus = QStringLiteral("proposed"); }, false},
        {"another source status", [](auto &r) { r.sourceStatus = QStringLiteral("draft"); }, false},
        {"held", [](auto &r) { r.turnStatus = QStringLiteral("held"); }, true},
        {"an unknown turn status", [](auto &r) { r.turnStatus = QStringLiteral("queued"); }, false},
        {"a turn status in another case", [](auto &r) { r.turnStatus = QStringLiteral("Running"); }, false},
        {"ids in another case",
            [](auto &r) {
                // Ids are compared in canonical form, so upper-case spelling is accepted in all
                // five. The turn status is different: "Running" is refused where "running" passes.
                r.sourceAssetId = r.sourceAssetId.toUpper();
                r.targetThreadId = r.targetThreadId.toUpper();
                r.roleId = r.roleId.toUpper();
                r.turnId = r.turnId.toUpper();
                r.briefAssetId = r.briefAssetId.toUpper();
            },
            true},
        {"another asset", [](auto &r) { r.sourceAssetId = QStringLiteral("99999999-9999-4999-8999-999999999999"); },
            false},
        {"another thread", [this](auto &r) { r.targetThreadId = threadB; }, false},
        {"another agent", [this](auto &r) { r.roleId = roleB; }, false},
        {"a turn id that is no UUID", [](auto &r) { r.turnId = QStringLiteral("turn-1"); }, false},
        {"a brief id that is no UUID", [](auto &r) { r.briefAssetId = QString(); }, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        coordinator->setContext(std::nullopt);
        loaded();
        AssetsAPI::SendToAgentResponse reply = confirmation(threadA, roleA);
        c.change(reply);
        sends.value = reply;
        const std::optional<AssetHandoffNavigationResult> result = submitNow();
        EXPECT_EQ(result.has_value(), c.confirms);
        EXPECT_EQ(coordinator->navigationResult().has_value(), c.confirms);
        EXPECT_EQ(coordinator->errorMessage(), c.confirms ? std::nullopt : std::optional<QString>(invalid));
        if (result) {
            // In the case with upper-case ids this shows that the turn id is brought to canonical
            // form before it is published.
            EXPECT_EQ(result->turnId, turn) << "canonical";
            EXPECT_EQ(result->turnStatus, reply.turnStatus) << "as received";
        }
    }
}

// The reply itself is valid here. What fails is looking up its thread, because a reload during the
// send replaced the discussions with a list that lacks the created one, so there is nothing to
// lead to.
TEST_F(AssetHandoffCoordinatorSubmit, AConfirmedThreadThatLeftTheDiscussionsIsNotLedTo)
{
    loaded();
    coordinator->setNewDiscussionTitle(QStringLiteral("Plan"));
    creations.value = created(createdThread);
    // The creation is answered at once from its scripted value, while the send has no outcome yet.
    // submit() therefore waits with the new thread already listed.
    QCoro::Task<std::optional<AssetHandoffNavigationResult>> running = coordinator->submit();
    // A reload that does not list the new thread yet keeps the choices.
    loaded();
    sends.answer(0, confirmation(createdThread, roleA));
    EXPECT_FALSE(runTask(std::move(running)));
    EXPECT_EQ(coordinator->errorMessage(),
        QStringLiteral("Quorell returned a thread that isn't available. Refresh and try again."));
    EXPECT_FALSE(coordinator->navigationResult());
}

// Each refusal happens before any identity is made: no UUID is drawn, no request goes out and
// isSubmitting ends up false.
TEST_F(AssetHandoffCoordinatorSubmit, RefusalsBeforeAnythingIsSent)
{
    loaded();
    sendsBlocked = true;
    EXPECT_FALSE(submitNow());
    EXPECT_EQ(coordinator->errorMessage(), QStringLiteral("Connect an AI to send to an agent."));
    sendsBlocked = false;

    for (const auto &choose :
        std::initializer_list<std::function<void()>>{[this] { coordinator->selectRole(QStringLiteral("agent-1")); },
            [this] { coordinator->selectRole(QStringLiteral("99999999-9999-4999-8999-999999999999")); },
            [this] {
                // The two choices before this left an agent that can't be used. Restoring roleA
                // makes the thread that isn't offered the only reason for the refusal.
                coordinator->selectRole(roleA);
                coordinator->selectThread(createdThread);
            }}) {
        choose();
        submitNow();
        EXPECT_EQ(coordinator->errorMessage(), QStringLiteral("Choose an agent and a thread."));
    }
    EXPECT_TRUE(sendCalls.isEmpty());
    EXPECT_EQ(uuidsMade, 1) << "only the load's id";
    EXPECT_FALSE(coordinator->isSubmitting());

    // Once the sheet's session ended nothing goes out, and the text says why.
    coordinator->selectThread(threadA);
    account.reset();
    submitNow();
    EXPECT_EQ(coordinator->errorMessage(), QStringLiteral("Your account changed. Close this sheet and send again."));
    EXPECT_TRUE(sendCalls.isEmpty());
}

TEST_F(AssetHandoffCoordinatorSubmit, SendsAreCheckedAgainAfterTheNewDiscussion)
{
    loaded();
    coordinator->setNewDiscussionTitle(QStringLiteral("Plan"));
    QCoro::Task<std::optional<AssetHandoffNavigationResult>> running = coordinator->submit();
    // The block starts while the creation is under way, after the check at the start of submit()
    // has passed. Only a second check, made after the creation's answer, can still stop the send.
    sendsBlocked = true;
    creations.answer(0, created(createdThread));
    EXPECT_FALSE(runTask(std::move(running)));
    EXPECT_EQ(coordinator->errorMessage(), QStringLiteral("Connect an AI to send to an agent."));
    EXPECT_TRUE(sendCalls.isEmpty());

    sendsBlocked = false;
    sends.value = confirmation(createdThread, roleA);
    // The refused send left the created thread in place. The next submit goes straight to it, and
    // the creation count stays at 1.
    EXPECT_TRUE(submitNow());
    EXPECT_EQ(creationCalls.size(), 1);
}

// The second call returns nothing and emits nothing, and the first keeps its state: it is still
// confirmed normally afterwards.
TEST_F(AssetHandoffCoordinatorSubmit, ASecondSubmitWhileOneRunsChangesNothing)
{
    loaded();
    QCoro::Task<std::optional<AssetHandoffNavigationResult>> running = coordinator->submit();
    emitted.clear();
    EXPECT_FALSE(submitNow());
    EXPECT_TRUE(emitted.isEmpty());
    EXPECT_EQ(sendCalls.size(), 1);
    sends.answer(0, confirmation(threadA, roleA));
    EXPECT_TRUE(runTask(std::move(running)));
}

// A send is stale once the session, a choice or the context it started with has changed. Its
// outcome, answer or failure, must then leave no error text and no result, since the user is
// looking at another form.
TEST_F(AssetHandoffCoordinatorSubmit, AStaleSendEndsWithoutAWord)
{
    const struct
    {
        const char *name;
        std::function<void()> meanwhile;
    } cases[] = {
        {"an ended session", [this] { account.reset(); }},
        {"another agent", [this] { coordinator->selectRole(roleB); }},
        {"another context", [this] { coordinator->setContext(context(threadB)); }},
    };
    for (const bool fails : {false, true}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (fails ? ", failed" : ", answered"));
            // The first case ends the session, and without an account the load and submit of the
            // next round would do nothing.
            signInAgain();
            loaded();
            QCoro::Task<std::optional<AssetHandoffNavigationResult>> running = coordinator->submit();
            c.meanwhile();
            // Requests collect over all six rounds, so the newest one is the last index rather
            // than 0.
            if (fails)
                sends.fail(sends.count() - 1, handoffSendLost());
            else
                sends.answer(sends.count() - 1, confirmation(threadA, roleA));
            EXPECT_FALSE(runTask(std::move(running)));
            EXPECT_FALSE(coordinator->errorMessage());
            EXPECT_FALSE(coordinator->navigationResult());
            EXPECT_FALSE(coordinator->isSubmitting());
        }
    }
}

// isSubmitting belongs to the newest send. When the send of the old context ends late it must not
// clear the flag, or the form could be sent again while the newer send still waits for its reply.
TEST_F(AssetHandoffCoordinatorSubmit, ASendOfAnOldContextLeavesTheNewSendsStateAlone)
{
    loaded();
    QCoro::Task<std::optional<AssetHandoffNavigationResult>> old = coordinator->submit();
    coordinator->setContext(context(threadB));
    EXPECT_FALSE(coordinator->isSubmitting()) << "reset by the new context";
    loaded({role(roleA)}, {discussion(threadA), discussion(threadB)}, context(threadB));
    QCoro::Task<std::optional<AssetHandoffNavigationResult>> current = coordinator->submit();
    ASSERT_EQ(sendCalls.size(), 2);
    EXPECT_NE(sendCalls[1].operationId, sendCalls[0].operationId);

    sends.answer(0, confirmation(threadA, roleA));
    EXPECT_FALSE(runTask(std::move(old)));
    EXPECT_TRUE(coordinator->isSubmitting()) << "the newer send still runs";
    sends.answer(1, confirmation(threadB, roleA));
    EXPECT_TRUE(runTask(std::move(current)));
    EXPECT_FALSE(coordinator->isSubmitting());
}

TEST_F(AssetHandoffCoordinatorSubmit, ACancelledSendEndsQuietlyAndCanBeRetried)
{
    loaded();
    // With this set, requests still deliver their outcome after the cancel. submit() itself has to
    // notice the cancellation and drop an answer or failure that arrives later.
    sends.ignoresCancellation = true;
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failed" : "answered");
        CancellationSource cancel;
        QCoro::Task<std::optional<AssetHandoffNavigationResult>> running = coordinator->submit(cancel.token());
        cancel.cancel();
        if (fails)
            sends.fail(sends.count() - 1, handoffSendLost());
        else
            sends.answer(sends.count() - 1, confirmation(threadA, roleA));
        EXPECT_FALSE(runTask(std::move(running)));
        EXPECT_FALSE(coordinator->errorMessage());
        EXPECT_FALSE(coordinator->isSubmitting());
    }
    ASSERT_EQ(sendCalls.size(), 2);
    // A cancelled send may have reached the server, so its identity is kept just as after a lost
    // reply.
    EXPECT_EQ(sendCalls[1].operationId, sendCalls[0].operationId);

    // A creation cancelled the same way is still requested only once.
    coordinator->setNewDiscussionTitle(QStringLiteral("Plan"));
    CancellationSource cancel;
    QCoro::Task<std::optional<AssetHandoffNavigationResult>> creating = coordinator->submit(cancel.token());
    cancel.cancel();
    // Nothing answers the creation; the cancel alone ends it. The request still counts as made,
    // which is why the next submit is refused.
    runTask(std::move(creating));
    EXPECT_FALSE(coordinator->errorMessage());
    submitNow();
    EXPECT_EQ(creationCalls.size(), 1);
    EXPECT_EQ(coordinator->errorMessage(),
        QStringLiteral("Quorell couldn't confirm the new thread. Refresh before trying again."));
}

// The coroutine is suspended when its coordinator is destroyed and is resumed only afterwards. It
// must notice this before touching any member, at each wait: the send, the creation and the load.
TEST_F(AssetHandoffCoordinatorSubmit, ASendOutlivingItsCoordinatorTouchesNothing)
{
    loaded();
    QCoro::Task<std::optional<AssetHandoffNavigationResult>> running = coordinator->submit();
    coordinator.reset();
    sends.answer(0, confirmation(threadA, roleA));
    EXPECT_FALSE(runTask(std::move(running)));

    make();
    loaded();
    coordinator->setNewDiscussionTitle(QStringLiteral("Plan"));
    QCoro::Task<std::optional<AssetHandoffNavigationResult>> creating = coordinator->submit();
    coordinator.reset();
    creations.answer(0, created(createdThread));
    EXPECT_FALSE(runTask(std::move(creating)));
    // The one send is from the first part. The creation answered after the destruction did not go
    // on to send.
    EXPECT_EQ(sendCalls.size(), 1);

    make();
    coordinator->setContext(context());
    QCoro::Task<void> loading = coordinator->load();
    coordinator.reset();
    roles.fail(roles.count() - 1, handoffSendLost());
    runTask(std::move(loading));
}

// The function is called without a coordinator, so the table covers errors that submit() itself
// would keep quiet about, such as a cancellation.
TEST(AssetHandoffRules, WhatAFailedSendTells)
{
    const QString changed = QStringLiteral("The handoff changed. Refresh and try again.");
    const QString unconfirmed = QStringLiteral("Quorell could not confirm the handoff. Try again.");
    const struct
    {
        const char *name;
        std::exception_ptr failure;
        // The 409 messages are matched character by character: without the final full stop, or
        // with a lower-case first letter, the text is the general "changed" one. The message
        // matters only together with 409; the same words with a 500 give "could not confirm".
        QString text;
    } cases[] = {
        {"lost on the way", handoffSendLost(), QStringLiteral("The handoff response was interrupted. Try again.")},
        {"aborted by us", std::make_exception_ptr(Cancelled()),
            QStringLiteral("The handoff response was interrupted. Try again.")},
        {"400", handoffHttpFailure(400),
            QStringLiteral("The handoff details are no longer valid. Refresh and try again.")},
        {"422", handoffHttpFailure(422, QStringLiteral("bad")),
            QStringLiteral("The handoff details are no longer valid. Refresh and try again.")},
        {"401 as a status", handoffHttpFailure(401), QStringLiteral("You no longer have access to this handoff.")},
        {"403", handoffHttpFailure(403), QStringLiteral("You no longer have access to this handoff.")},
        {"404", handoffHttpFailure(404), QStringLiteral("The asset or thread is no longer available.")},
        {"409 no longer eligible",
            handoffHttpFailure(409, QStringLiteral("The asset is no longer eligible for handoff.")),
            QStringLiteral("This asset can't be sent to an agent anymore.")},
        {"409 only proposed or approved",
            handoffHttpFailure(409, QStringLiteral("Only proposed or approved assets can be sent.")),
            QStringLiteral("This asset can't be sent to an agent anymore.")},
        {"409 agent working", handoffHttpFailure(409, QStringLiteral("The thread's agent is still working.")),
            QStringLiteral("This thread's agent is still working. Start a new thread to send it now, or send it "
                           "again once the agent finishes.")},
        {"409 one character off", handoffHttpFailure(409, QStringLiteral("The thread's agent is still working")),
            changed},
        {"409 in another case", handoffHttpFailure(409, QStringLiteral("the asset is no longer eligible for handoff.")),
            changed},
        {"409 without a message", handoffHttpFailure(409), changed},
        {"500", handoffHttpFailure(500, QStringLiteral("The asset is no longer eligible for handoff.")), unconfirmed},
        {"unauthorized", std::make_exception_ptr(APIError(apierror::Unauthorized{})),
            QStringLiteral("Your account changed. Close this sheet and send again.")},
        {"no token", std::make_exception_ptr(APIError(apierror::NoAuthToken{})),
            QStringLiteral("Your account changed. Close this sheet and send again.")},
        {"no key", std::make_exception_ptr(APIError(apierror::EncryptionKeyUnavailable{})),
            QStringLiteral("The account encryption key is unavailable. Close this sheet and send again.")},
        {"an undecodable reply", std::make_exception_ptr(APIError(apierror::InvalidResponse{})), unconfirmed},
        {"anything else", std::make_exception_ptr(std::runtime_error("other")), unconfirmed},
    };
    // The trace names the row, which is needed because several rows expect the same text.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(handoffErrorMessage(c.failure), c.text);
    }
}
