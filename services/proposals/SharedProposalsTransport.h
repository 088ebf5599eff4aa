#pragma once

#include "api/proposals/SharedProposalsAPI.h"
#include "models/tasks/SharedProposal.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <optional>

namespace quorell {

class APIClient;

// Every backend call about shared proposals, one operation each. Each is sent
// for exactly the account given (the client refuses it with noAuthToken once
// someone else is signed in) and throws the client's error unchanged; the
// transport keeps no state. The store takes it as an interface so tests can
// stand in for the backend.
class SharedProposalsTransport
{
public:
    virtual ~SharedProposalsTransport() = default;

    virtual QCoro::Task<QList<PendingSharedProposal>> pending(QString account) = 0;
    virtual QCoro::Task<QList<SharedProposal>> list(QString wyrleId, QString account) = 0;
    virtual QCoro::Task<SharedProposal> fetch(QString proposalId, QString account) = 0;
    // None when the thread has no proposal.
    virtual QCoro::Task<std::optional<SharedProposal>> fetchForThread(QString threadId, QString wyrleId,
        QString account) = 0;
    virtual QCoro::Task<SharedProposal> create(QString wyrleId, SharedProposalsAPI::CreateRequest request,
        QString idempotencyKey, QString account) = 0;
    virtual QCoro::Task<SharedProposal> respond(QString proposalId, SharedProposalsAPI::RespondRequest request,
        QString account) = 0;
    virtual QCoro::Task<SharedProposal> edit(QString proposalId, SharedProposalsAPI::EditRequest request,
        QString account) = 0;
    virtual QCoro::Task<SharedProposal> chooseAgent(QString proposalId, QString assignmentId, QString agentId,
        QString account) = 0;
    virtual QCoro::Task<SharedProposalAgentStart> startAgent(QString proposalId, QString assignmentId,
        QString account) = 0;
    virtual QCoro::Task<SharedProposal> lock(QString proposalId, qint64 expectedVersion, QString account) = 0;
    virtual QCoro::Task<SharedProposal> withdraw(QString proposalId, QString account) = 0;
    virtual QCoro::Task<SharedProposalAgentStart> discuss(QString proposalId, QString account) = 0;
};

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
    APIClient &m_client;
};

} // namespace quorell
