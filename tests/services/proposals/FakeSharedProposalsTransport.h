/*
 * Stands in for the proposals transport so that a test can see which calls were made and decide
 * when each is answered. Every override records its call first and then returns the next held
 * reply from the queue for its result type. Since the overrides are plain functions rather than
 * coroutines, a call is recorded at once, before its reply is released. The lists calls and bodies
 * grow together, so the same index in both describes the same call.
 */
#pragma once

#include "services/proposals/SharedProposalsTransport.h"
#include "tests/services/HeldReplies.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>
#include <variant>

namespace quorell::test {

// A transport whose replies the test releases one by one; every call is
// recorded as "operation subject account", with its body where it has one.
class FakeSharedProposalsTransport final : public SharedProposalsTransport
{
public:
    using Body = std::variant<std::monostate, SharedProposalsAPI::CreateRequest, SharedProposalsAPI::RespondRequest,
        SharedProposalsAPI::EditRequest>;

    QCoro::Task<QList<PendingSharedProposal>> pending(QString account) override
    {
        // With no subject, the two separators meet: the entry for account uid-1 is "pending
        // uid-1", with two spaces.
        record(QStringLiteral("pending"), {}, account);
        return pendingReplies.next();
    }
    QCoro::Task<QList<SharedProposal>> list(QString wyrleId, QString account) override
    {
        record(QStringLiteral("list"), wyrleId, account);
        return listReplies.next();
    }
    QCoro::Task<SharedProposal> fetch(QString proposalId, QString account) override
    {
        record(QStringLiteral("fetch"), proposalId, account);
        return cardReplies.next();
    }
    QCoro::Task<std::optional<SharedProposal>> fetchForThread(QString threadId, QString wyrleId,
        QString account) override
    {
        // Thread t1 in wyrle w1 is recorded as "fetchForThread t1@w1 uid-1".
        record(QStringLiteral("fetchForThread"), threadId + QLatin1Char('@') + wyrleId, account);
        return threadReplies.next();
    }
    QCoro::Task<SharedProposal> create(QString wyrleId, SharedProposalsAPI::CreateRequest request,
        QString idempotencyKey, QString account) override
    {
        // The idempotency key is part of the entry, as in "create w1#k1 uid-1", so a test can tell
        // whether a repeated create reused its key.
        record(QStringLiteral("create"), wyrleId + QLatin1Char('#') + idempotencyKey, account, std::move(request));
        return cardReplies.next();
    }
    QCoro::Task<SharedProposal> respond(QString proposalId, SharedProposalsAPI::RespondRequest request,
        QString account) override
    {
        record(QStringLiteral("respond"), proposalId, account, std::move(request));
        return cardReplies.next();
    }
    QCoro::Task<SharedProposal> edit(QString proposalId, SharedProposalsAPI::EditRequest request,
        QString account) override
    {
        record(QStringLiteral("edit"), proposalId, account, std::move(request));
        return cardReplies.next();
    }
    QCoro::Task<SharedProposal> chooseAgent(QString proposalId, QString assignmentId, QString agentId,
        QString account) override
    {
        // All three ids fit in the subject, as in "chooseAgent p1/a1=r7 uid-1"; the body entry
        // stays empty.
        record(QStringLiteral("chooseAgent"), proposalId + QLatin1Char('/') + assignmentId + QLatin1Char('=') + agentId,
            account);
        return cardReplies.next();
    }
    QCoro::Task<SharedProposalAgentStart> startAgent(QString proposalId, QString assignmentId, QString account) override
    {
        record(QStringLiteral("startAgent"), proposalId + QLatin1Char('/') + assignmentId, account);
        return startReplies.next();
    }
    QCoro::Task<SharedProposal> lock(QString proposalId, qint64 expectedVersion, QString account) override
    {
        // The expected version is recorded in the subject, not as a body: version 5 gives "lock
        // p1@5 uid-1".
        record(QStringLiteral("lock"), proposalId + QLatin1Char('@') + QString::number(expectedVersion), account);
        return cardReplies.next();
    }
    QCoro::Task<SharedProposal> withdraw(QString proposalId, QString account) override
    {
        record(QStringLiteral("withdraw"), proposalId, account);
        return cardReplies.next();
    }
    QCoro::Task<SharedProposalAgentStart> discuss(QString proposalId, QString account) override
    {
        record(QStringLiteral("discuss"), proposalId, account);
        return startReplies.next();
    }

    // Card replies (fetch, create and the actions that answer a card) share
    // one queue, in call order.
    HeldReplies<QList<PendingSharedProposal>> pendingReplies;
    HeldReplies<QList<SharedProposal>> listReplies;
    HeldReplies<SharedProposal> cardReplies;
    HeldReplies<std::optional<SharedProposal>> threadReplies;
    // Shared by startAgent and discuss, so overlapping calls to the two take replies from this
    // queue in call order.
    HeldReplies<SharedProposalAgentStart> startReplies;
    QStringList calls;
    QList<Body> bodies;

private:
    // A call without a body still appends an entry, holding std::monostate, the variant's first
    // alternative. Skipping it would shift the later bodies against their calls.
    void record(const QString &operation, const QString &subject, const QString &account, Body body = {})
    {
        calls.append(operation + QLatin1Char(' ') + subject + QLatin1Char(' ') + account);
        bodies.append(std::move(body));
    }
};

} // namespace quorell::test
