/*
 * Follows a refused approval through the answerer: recordApprovalRefusal either writes it onto the
 * thread's stored session or holds it in the records, one entry per thread, and
 * applyHeldApprovalRefusal later moves a held one onto a session of the same turn. The tests store
 * sessions in a manager's registry and compare the session's approvalRecovery, the held map and
 * the announcements in collaborators.calls. Two more tests cover dismissing a failure and reading
 * a held refusal's text. A manager has to exist before storedSession is called, since that stores
 * through the fixture's manager.
 */
#include "services/streaming/ChatStreamingManager.h"
#include "services/streaming/TurnAnswerer.h"

#include "tests/services/streaming/StreamingManagerFixture.h"

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

using HeldRefusal = HeldApprovalRefusal;
using RefusalRecovery = StreamingSession::ApprovalRecovery;

const QString heldRefusalText = QStringLiteral("Approval expired. Open the thread and approve again.");

// Its counter and the fixture's call list outlive a single case, so a loop that makes several
// managers has to clear both before it acts.
class ChatStreamingManagerRefusalsTest : public StreamingManagerFixture
{
protected:
    // A stored session of the thread running turnId, asking for an approval
    // of the given version when there is one.
    std::shared_ptr<StreamingSession> storedSession(const std::optional<QString> &turnId,
        std::optional<std::optional<qint64>> requestVersion = std::nullopt)
    {
        std::shared_ptr<StreamingSession> session = makeSession();
        if (turnId)
            session->setTurnId(*turnId);
        // The outer optional says whether there is a request, the inner one whether that request
        // has a version. So std::optional<qint64>() still creates a request, one without a
        // version, while std::nullopt creates none.
        if (requestVersion)
            session->approvalRequest = sessionApproval(*requestVersion);
        manager->registry().storeSession(session);
        return session;
    }

    // Counts notices about the held refusals alone; changes of other manager fields pass by. It
    // has to be called again for each new manager, because the connection belongs to the one
    // passed in.
    void watch(ChatStreamingManager &streaming)
    {
        QObject::connect(&streaming, &ChatStreamingManager::changed, [this](ChatStreamingManager::Field field) {
            if (field == ChatStreamingManager::Field::refusedApprovalsAwaitingTurn)
                ++heldChanges;
        });
    }

    int heldChanges = 0;
};

TEST_F(ChatStreamingManagerRefusalsTest, ARefusalForTheRunningTurnGoesOnTheSession)
{
    struct Case
    {
        const char *name;
        std::optional<qint64> given;
        std::optional<std::optional<qint64>> request;
        std::optional<qint64> recorded;
    };
    // The given version comes before the request's: 7 with a request of version 4 records 7, and
    // nothing given with that request records 4. With neither there is no version to record.
    const Case cases[] = {
        {"the request's version stands in", std::nullopt, std::optional<qint64>(4), 4},
        {"the given version wins", 7, std::optional<qint64>(4), 7},
        {"a given version needs no request", 7, std::nullopt, 7},
        {"no version anywhere", std::nullopt, std::optional<qint64>(), std::nullopt},
        {"no request", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ChatStreamingManager &streaming = makeManager();
        watch(streaming);
        heldChanges = 0;
        collaborators.calls.clear();
        std::shared_ptr<StreamingSession> session = storedSession(sessionTurnA, c.request);
        const auto changes = countSessionChanges(*session);

        streaming.answerer().recordApprovalRefusal(sessionThread, sessionTurnA, c.given, heldRefusalText);

        // Holds in the last two cases as well: a refusal whose turn the session already runs is
        // not kept waiting, even when no version can be found and nothing is recorded.
        EXPECT_TRUE(streaming.records().refusedApprovalsAwaitingTurn().isEmpty());
        EXPECT_EQ(heldChanges, 0);
        if (c.recorded) {
            EXPECT_EQ(session->approvalRecovery, (RefusalRecovery{sessionTurnA, *c.recorded, heldRefusalText}));
            EXPECT_EQ(*changes, 1);
            EXPECT_EQ(collaborators.calls, QStringList{QStringLiteral("announce ") + heldRefusalText});
        } else {
            // Nothing recorded, nothing announced.
            EXPECT_FALSE(session->approvalRecovery);
            EXPECT_EQ(*changes, 0);
            EXPECT_TRUE(collaborators.calls.isEmpty());
        }
    }
}

TEST_F(ChatStreamingManagerRefusalsTest, ARefusalNoSessionCanShowYetIsHeld)
{
    struct Case
    {
        const char *name;
        // The turn of the thread's session; none for no session, "" for a session without a turn.
        std::optional<QString> sessionTurn;
    };
    const Case cases[] = {
        {"no session", std::nullopt},
        {"a session without a turn", QString()},
        {"a session of another turn", sessionTurnB},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ChatStreamingManager &streaming = makeManager();
        watch(streaming);
        heldChanges = 0;
        collaborators.calls.clear();
        std::shared_ptr<StreamingSession> session;
        // An empty turn becomes std::nullopt, so storedSession leaves the session's turn unset.
        // The request's version 4 must not show up in the held entry, because the refusal is not
        // for this session.
        if (c.sessionTurn)
            session = storedSession(c.sessionTurn->isEmpty() ? std::nullopt : c.sessionTurn, std::optional<qint64>(4));

        // Two refusals of one thread show that the later one replaces the earlier: the map ends
        // with version 3 and the second text, while both were announced and both counted as a
        // change.
        streaming.answerer().recordApprovalRefusal(sessionThread, sessionTurnA, std::nullopt, QStringLiteral("First"));
        streaming.answerer().recordApprovalRefusal(sessionThread, sessionTurnA, 3, heldRefusalText);

        EXPECT_EQ(streaming.records().refusedApprovalsAwaitingTurn(),
            (QMap<QString, HeldRefusal>{{sessionThread, HeldRefusal{sessionTurnA, 3, heldRefusalText}}}));
        EXPECT_EQ(heldChanges, 2);
        EXPECT_EQ(collaborators.calls,
            (QStringList{QStringLiteral("announce First"), QStringLiteral("announce ") + heldRefusalText}));
        if (session) {
            EXPECT_FALSE(session->approvalRecovery);
        }
    }
}

TEST_F(ChatStreamingManagerRefusalsTest, AHeldRefusalMovesOnlyToASessionOfItsTurn)
{
    struct Case
    {
        const char *name;
        std::optional<qint64> heldVersion;
        std::optional<std::optional<qint64>> request;
        std::optional<qint64> recorded;
    };
    const Case cases[] = {
        {"with its own version", 3, std::optional<qint64>(5), 3},
        {"with the request's version", std::nullopt, std::optional<qint64>(5), 5},
        {"with no version to find", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ChatStreamingManager &streaming = makeManager();
        watch(streaming);
        heldChanges = 0;
        collaborators.calls.clear();
        const QMap<QString, HeldRefusal> held{
            {sessionThread, HeldRefusal{sessionTurnA, c.heldVersion, heldRefusalText}}};
        // The first of the two changes counted below; the second comes when the entry is taken
        // out. The two attempts with the wrong sessions add none.
        streaming.records().setRefusedApprovalsAwaitingTurn(held);

        // Each of the three sessions replaces the one before it in the registry, but the answerer
        // is given the session itself, so this one can still be checked afterwards.
        std::shared_ptr<StreamingSession> other = storedSession(sessionTurnB, c.request);
        streaming.answerer().applyHeldApprovalRefusal(sessionThread, *other);
        std::shared_ptr<StreamingSession> noTurn = storedSession(std::nullopt, c.request);
        streaming.answerer().applyHeldApprovalRefusal(sessionThread, *noTurn);
        EXPECT_EQ(streaming.records().refusedApprovalsAwaitingTurn(), held);
        EXPECT_FALSE(other->approvalRecovery);

        std::shared_ptr<StreamingSession> session = storedSession(sessionTurnA, c.request);
        const auto changes = countSessionChanges(*session);
        streaming.answerer().applyHeldApprovalRefusal(sessionThread, *session);

        EXPECT_TRUE(streaming.records().refusedApprovalsAwaitingTurn().isEmpty());
        EXPECT_EQ(heldChanges, 2);
        // Announced when it was recorded, not again.
        EXPECT_TRUE(collaborators.calls.isEmpty());
        // The held entry is gone in every case, also when neither it nor the request has a
        // version; then the session stays as it was.
        if (c.recorded) {
            EXPECT_EQ(session->approvalRecovery, (RefusalRecovery{sessionTurnA, *c.recorded, heldRefusalText}));
            EXPECT_EQ(*changes, 1);
        } else {
            EXPECT_FALSE(session->approvalRecovery);
            EXPECT_EQ(*changes, 0);
        }
    }
}

TEST_F(ChatStreamingManagerRefusalsTest, ADismissedFailureStaysKnownByItsVersion)
{
    struct Case
    {
        const char *name;
        std::optional<QString> error;
        std::optional<qint64> failureVersion;
        bool dismissed;
        int changes;
    };
    // Dismissing clears the error and counts one change. The dismissed flag is set only where a
    // failure version exists, so an error without one ends with false; a session dismissed before
    // sees no change.
    const Case cases[] = {
        {"a recorded failure", QStringLiteral("Approval could not be resolved."), 6, true, 1},
        {"an error without a failure version", QStringLiteral("Something failed."), std::nullopt, false, 1},
        {"already dismissed", std::nullopt, 6, true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        makeManager();
        std::shared_ptr<StreamingSession> session = storedSession(sessionTurnA);
        session->setError(c.error);
        session->approvalFailureEvidenceVersion = c.failureVersion;
        // With an error the flag starts false, so an expected true has to come from the call.
        // Without one it starts at the expected value, which the call must leave alone.
        session->approvalFailureDismissed = c.error ? false : c.dismissed;
        const auto changes = countSessionChanges(*session);

        manager->answerer().dismissApprovalFailure(sessionThread);

        EXPECT_FALSE(session->error());
        EXPECT_EQ(session->approvalFailureEvidenceVersion, c.failureVersion);
        EXPECT_EQ(session->approvalFailureDismissed, c.dismissed);
        EXPECT_EQ(*changes, c.changes);
    }
    // A thread without a session.
    manager->answerer().dismissApprovalFailure(sessionUuid(0xc1));
}

TEST_F(ChatStreamingManagerRefusalsTest, AHeldRefusalsTextNeedsItsTurnAndNoOrTheSameVersion)
{
    ChatStreamingManager &streaming = makeManager();
    const QString versioned = sessionUuid(0xc1);
    // The first entry has no version and so matches whatever version is asked for, here 9. The
    // second has 4, so asking with 4 finds its text and asking with 5 does not.
    streaming.records().setRefusedApprovalsAwaitingTurn(
        {{sessionThread, HeldRefusal{sessionTurnA, std::nullopt, heldRefusalText}},
            {versioned, HeldRefusal{sessionTurnA, 4, QStringLiteral("Versioned")}}});

    struct Case
    {
        QString threadId;
        QString turnId;
        std::optional<qint64> version;
        std::optional<QString> text;
    };
    const Case cases[] = {
        {sessionThread, sessionTurnA, 9, heldRefusalText},
        {sessionThread, sessionTurnB, 9, std::nullopt},
        {versioned, sessionTurnA, 4, QStringLiteral("Versioned")},
        {versioned, sessionTurnA, 5, std::nullopt},
        {sessionUuid(0xc2), sessionTurnA, 4, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.threadId.toStdString() + " version " + std::to_string(c.version.value_or(-1)));
        EXPECT_EQ(streaming.answerer().refusedApprovalText(c.threadId, c.turnId, c.version), c.text);
    }
}

} // namespace
} // namespace quorell::test
