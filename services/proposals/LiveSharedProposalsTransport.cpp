/*
 * Forwards each transport call to the SharedProposalsAPI function of the same name, adding the
 * client held since construction. Nothing is cached, retried or translated here: the awaited
 * result is returned as it comes, and an exception from the call passes on to whoever awaits the
 * task. The account travels with every call, so one transport can serve different accounts.
 */
#include "services/proposals/LiveSharedProposalsTransport.h"

#include "api/client/APIClient.h"

namespace quorell {

// Keeps a reference, not a copy, so the client must outlive this transport and the calls made
// through it.
LiveSharedProposalsTransport::LiveSharedProposalsTransport(APIClient &client)
    : m_client(client)
{
}

// Parameters are taken by value throughout because a coroutine keeps its own copies across
// suspension, where a reference to a caller's temporary would dangle. Each is used once and can be
// moved on.
QCoro::Task<QList<PendingSharedProposal>> LiveSharedProposalsTransport::pending(QString account)
{
    co_return co_await SharedProposalsAPI::pending(std::move(account), m_client);
}

QCoro::Task<QList<SharedProposal>> LiveSharedProposalsTransport::list(QString wyrleId, QString account)
{
    co_return co_await SharedProposalsAPI::list(std::move(wyrleId), std::move(account), m_client);
}

QCoro::Task<SharedProposal> LiveSharedProposalsTransport::fetch(QString proposalId, QString account)
{
    co_return co_await SharedProposalsAPI::fetch(std::move(proposalId), std::move(account), m_client);
}

// An empty optional is passed through as a result, not turned into an error.
QCoro::Task<std::optional<SharedProposal>> LiveSharedProposalsTransport::fetchForThread(QString threadId,
    QString wyrleId, QString account)
{
    co_return co_await SharedProposalsAPI::fetchForThread(std::move(threadId), std::move(wyrleId), std::move(account),
        m_client);
}

// The idempotency key comes from the caller and is forwarded unchanged; making one here would give
// each repeated call a different key.
QCoro::Task<SharedProposal> LiveSharedProposalsTransport::create(QString wyrleId,
    SharedProposalsAPI::CreateRequest request, QString idempotencyKey, QString account)
{
    co_return co_await SharedProposalsAPI::create(std::move(wyrleId), std::move(request), std::move(idempotencyKey),
        std::move(account), m_client);
}

QCoro::Task<SharedProposal> LiveSharedProposalsTransport::respond(QString proposalId,
    SharedProposalsAPI::RespondRequest request, QString account)
{
    co_return co_await SharedProposalsAPI::respond(std::move(proposalId), std::move(request), std::move(account),
        m_client);
}

QCoro::Task<SharedProposal> LiveSharedProposalsTransport::edit(QString proposalId,
    SharedProposalsAPI::EditRequest request, QString account)
{
    co_return co_await SharedProposalsAPI::edit(std::move(proposalId), std::move(request), std::move(account),
        m_client);
}

QCoro::Task<SharedProposal> LiveSharedProposalsTransport::chooseAgent(QString proposalId, QString assignmentId,
    QString agentId, QString account)
{
    co_return co_await SharedProposalsAPI::chooseAgent(std::move(proposalId), std::move(assignmentId),
        std::move(agentId), std::move(account), m_client);
}

// Yields an agent start rather than an updated proposal, as discuss does, so callers cannot treat
// the result as a new card.
QCoro::Task<SharedProposalAgentStart> LiveSharedProposalsTransport::startAgent(QString proposalId, QString assignmentId,
    QString account)
{
    co_return co_await SharedProposalsAPI::startAgent(std::move(proposalId), std::move(assignmentId),
        std::move(account), m_client);
}

// The expected version is the caller's; it is neither looked up nor checked here.
QCoro::Task<SharedProposal> LiveSharedProposalsTransport::lock(QString proposalId, qint64 expectedVersion,
    QString account)
{
    co_return co_await SharedProposalsAPI::lock(std::move(proposalId), expectedVersion, std::move(account), m_client);
}

QCoro::Task<SharedProposal> LiveSharedProposalsTransport::withdraw(QString proposalId, QString account)
{
    co_return co_await SharedProposalsAPI::withdraw(std::move(proposalId), std::move(account), m_client);
}

QCoro::Task<SharedProposalAgentStart> LiveSharedProposalsTransport::discuss(QString proposalId, QString account)
{
    co_return co_await SharedProposalsAPI::discuss(std::move(proposalId), std::move(account), m_client);
}

} // namespace quorell
