/*
 * Declares the SharedProposalsTransport implementation that works through an APIClient. Code
 * written against the base interface can use it without knowing the client, and every operation is
 * a coroutine whose result arrives when its task is awaited.
 */
#pragma once

#include "services/proposals/SharedProposalsTransport.h"

namespace quorell {

// A forward declaration is enough because only a reference is stored; the source file includes the
// full type.
class APIClient;

// The transport over the backend's shared proposal endpoints.
class LiveSharedProposalsTransport final : public SharedProposalsTransport
{
public:
    explicit LiveSharedProposalsTransport(APIClient &client);

    QCoro::Task<QList<PendingSharedProposal>> pending(QString account) override;
    QCoro::Task<QList<SharedProposal>> list(QString wyrleId, QString account) override;
    QCoro::Task<SharedProposal> fetch(QString proposalId, QString account) override;
    QCoro::Task<std::optional<SharedProposal>> fetchForThread(QString threadId, QString wyrleId,
        QString account) override;
    // The key is a separate argument, so a caller repeating the same creation can pass the same
    // one again.
    QCoro::Task<SharedProposal> create(QString wyrleId, SharedProposalsAPI::CreateRequest request,
        QString idempotencyKey, QString account) override;
    QCoro::Task<SharedProposal> respond(QString proposalId, SharedProposalsAPI::RespondRequest request,
        QString account) override;
    QCoro::Task<SharedProposal> edit(QString proposalId, SharedProposalsAPI::EditRequest request,
        QString account) override;
    QCoro::Task<SharedProposal> chooseAgent(QString proposalId, QString assignmentId, QString agentId,
        QString account) override;
    QCoro::Task<SharedProposalAgentStart> startAgent(QString proposalId, QString assignmentId,
        QString account) override;
    QCoro::Task<SharedProposal> lock(QString proposalId, qint64 expectedVersion, QString account) override;
    QCoro::Task<SharedProposal> withdraw(QString proposalId, QString account) override;
    QCoro::Task<SharedProposalAgentStart> discuss(QString proposalId, QString account) override;

private:
    // Not owned, and being a reference it can never be rebound to another client.
    APIClient &m_client;
};

} // namespace quorell
