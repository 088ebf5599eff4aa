/*
 * Builds a streaming session whose clock, environment and evidence recorder belong to the test,
 * together with the snapshots and turn stores that drive it. The terminal snapshot is the base
 * both for a store that failed or was cancelled and for a turn waiting on an approval. A session
 * reads the environment and the clock lead through callbacks, so a test can change them between
 * steps. Evidence arrives only once events are pumped, so a test pumps before it looks, and the
 * teardown pumps what is left.
 */
#pragma once

// A streaming session of one thread over recording collaborators, and the
// snapshots and stores its tests build.

#include "models/chat/TurnStateSnapshot.h"
#include "services/streaming/StreamingSession.h"
#include "tests/services/AnalyticsTestFixture.h"
#include "tests/support/Async.h"
#include "tests/support/TestText.h"

#include <functional>
#include <memory>

namespace quorell::test {

using SessionWait = StreamingSession::ShownWait;
using SessionStoreEnd = TurnSessionStore::TerminalState::Kind;

// Puts n into both the first and the last group, so the same number gives the same id and
// different numbers give different ones: 0xa1 becomes 000000a1-abcd-4def-8abc-0000000000a1.
inline QString sessionUuid(int n)
{
    return QString::asprintf("%08x-abcd-4def-8abc-%012x", n, n);
}

inline const QString sessionThread = sessionUuid(0xa1);
inline const QString sessionTurnA = sessionUuid(1);
inline const QString sessionTurnB = sessionUuid(2);

struct SessionEvidenceCall
{
    QList<ChatMessage> messages;
    std::optional<QString> userId;
    QDateTime now;
};

inline HermesApprovalRequest sessionApproval(std::optional<qint64> evidenceVersion)
{
    HermesApprovalRequest request;
    request.id = QStringLiteral("approval-1");
    request.title = QStringLiteral("Run the deploy");
    request.evidenceVersion = evidenceVersion;
    return request;
}

// The status goes in as given and is not checked to be terminal: awaitingApprovalSessionSnapshot
// passes awaiting_user. The turn is its own root at slice 0, and the thread is sessionThread, the
// one endedSessionStore starts its store with.
inline TurnStateSnapshot terminalSessionSnapshot(const QString &turnId, const char *status)
{
    TurnStateSnapshot snapshot;
    snapshot.turnId = turnId;
    snapshot.threadId = sessionThread;
    snapshot.userId = sessionUuid(0xa2);
    snapshot.status = u8(status);
    snapshot.version = 3;
    snapshot.agentRunId = sessionUuid(0xa3);
    snapshot.rootTurnId = turnId;
    snapshot.sliceIndex = 0;
    return snapshot;
}

// A request the user can answer once or deny.
inline HermesApprovalRequest answerableSessionApproval(std::optional<qint64> evidenceVersion)
{
    HermesApprovalRequest request = sessionApproval(evidenceVersion);
    request.actions = {QStringLiteral("once"), QStringLiteral("deny")};
    return request;
}

// The server's state of turnId waiting on that answerable approval, with
// approvals up to consumed already answered.
inline TurnStateSnapshot awaitingApprovalSessionSnapshot(const QString &turnId, qint64 evidenceVersion,
    qint64 consumed = 0)
{
    TurnStateSnapshot snapshot = terminalSessionSnapshot(turnId, "awaiting_user");
    // The nested state repeats version 3 and the status, so the outer snapshot and its state
    // agree.
    snapshot.state.version = snapshot.version;
    snapshot.state.status = snapshot.status;
    snapshot.state.approvalRequest = answerableSessionApproval(evidenceVersion);
    snapshot.state.approvalConsumedVersion = consumed;
    return snapshot;
}

// A store running turnId that has ended as end says.
inline TurnSessionStore endedSessionStore(const QString &turnId, SessionStoreEnd end)
{
    TurnSessionStore store = TurnSessionStore::startingTurn(turnId, QStringLiteral("Deploy"), sessionThread);
    if (end == SessionStoreEnd::completed) {
        store.markCompleted();
    } else {
        const char *status = end == SessionStoreEnd::failed ? "failed" : "cancelled";
        // A refused snapshot fails the calling test here, instead of leaving it with a store that
        // still runs.
        EXPECT_TRUE(store.applyTerminalSnapshot(terminalSessionSnapshot(turnId, status), false, QDateTime()));
    }
    return store;
}

inline TurnTraceStep sessionStep(TurnTraceStep::Kind kind, qint64 id)
{
    return TurnTraceStep{.id = id, .kind = kind, .text = QStringLiteral("step")};
}

// How often the session has said it changed.
inline std::shared_ptr<int> countSessionChanges(StreamingSession &session)
{
    // The counter is shared with the connected lambda, so it stays valid for the caller even after
    // the session is gone.
    auto count = std::make_shared<int>(0);
    QObject::connect(&session, &StreamingSession::changed, [count] { ++*count; });
    return count;
}

class StreamingSessionFixture : public AnalyticsTest
{
protected:
    // Evidence tasks of this test run while it can still see them.
    void TearDown() override { test::pumpEvents(); }

    StreamingSession::Dependencies dependencies()
    {
        return {
            .clock = clock,
            .appEnvironment = [this] { return environment; },
            .deviceAhead = [this] { return deviceAhead; },
            .userId = accountUserId,
            .recordEvidenceFromMessages =
                [this](const QList<ChatMessage> &messages, const std::optional<QString> &userId, const QDateTime &now) {
                    evidence.append({messages, userId, now});
                },
            .journeys = journeys,
        };
    }

    std::unique_ptr<StreamingSession> makeSession(std::optional<QString> roleId = QStringLiteral("role-1"),
        QList<Role> roles = {}, std::optional<QString> attemptId = std::nullopt)
    {
        ChatMessage message;
        // Tests find this id again in the turnIds of a stopped turn or work trace.
        message.id = QStringLiteral("user-message-1");
        message.threadId = sessionThread;
        message.role = QStringLiteral("user");
        message.content = QStringLiteral("Deploy the site");
        return std::make_unique<StreamingSession>(dependencies(), sessionThread, std::move(roleId), std::move(roles),
            message, QStringLiteral("key-1"), QUuid::createUuid(), service(), std::move(attemptId));
    }

    // The session's store with the renderer changed by edit.
    static void editRenderer(StreamingSession &session, const std::function<void(TurnRendererState &)> &edit)
    {
        // This is a copy, so the edit reaches the session only through the setter below, with
        // whatever the setter does on a new store.
        TurnSessionStore store = session.turnSessionStore();
        edit(store.rendererState());
        session.setTurnSessionStore(store);
    }

    static void endStore(StreamingSession &session, SessionStoreEnd end = SessionStoreEnd::completed)
    {
        // A session without a turn id ends as sessionTurnA. The new store replaces the old one, so
        // renderer edits made before are lost.
        session.setTurnSessionStore(endedSessionStore(session.turnId().value_or(sessionTurnA), end));
    }

    AppEnvironment environment = AppEnvironment::production;
    // In seconds: 2.5 moves a device time back by 2500 ms when the session turns it into server
    // time.
    double deviceAhead = 0;
    // The account the sessions (and a manager) are made for.
    QString accountUserId;
    QList<SessionEvidenceCall> evidence;
    OptionalRef<Journeys> journeys;
};

} // namespace quorell::test
