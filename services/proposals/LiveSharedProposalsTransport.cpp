#include "services/proposals/LiveSharedProposalsTransport.h"

#include "api/client/APIClient.h"

namespace quorell {

LiveSharedProposalsTransport::LiveSharedProposalsTransport(APIClient &client)
    : m_client(client)
{
}

QCoro::Task<QList<PendingSharedProposal>> LiveSharedProposalsTransport::pending(QString account)
{
    co_return co_await SharedProposalsAPI::pending(std::move(account), m_client);
}

QCoro::Task<QList<SharedProposal>> LiveSharedProposalsTransport::list(QString wyrleId, QString account)
{
    APIRequestSpec spec = SharedProposalsAPI::listSpec(wyrleId);
    co_return co_await m_client.requestArray<SharedProposal>(std::move(spec), std::move(account));
}

QCoro::Task<SharedProposal> LiveSharedProposalsTransport::fetch(QString proposalId, QString account)
{
    APIRequestSpec spec = SharedProposalsAPI::proposalSpec(proposalId);
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(account));
    co_return co_await m_client.request<SharedProposal>(std::move(spec), std::move(options));
}

QCoro::Task<std::optional<SharedProposal>> LiveSharedProposalsTransport::fetchForThread(QString threadId,
    QString wyrleId, QString account)
{
    APIRequestSpec spec = SharedProposalsAPI::proposalForThreadSpec(threadId, wyrleId);
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(account));
    SharedProposalsAPI::ProposalOrNone reply =
        co_await m_client.request<SharedProposalsAPI::ProposalOrNone>(std::move(spec), std::move(options));
    co_return std::move(reply.proposal);
}

QCoro::Task<SharedProposal> LiveSharedProposalsTransport::create(QString wyrleId,
    SharedProposalsAPI::CreateRequest request, QString idempotencyKey, QString account)
{
    APIRequestSpec spec = SharedProposalsAPI::createSpec(wyrleId, idempotencyKey);
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(account));
    co_return co_await m_client.request<SharedProposal>(std::move(spec), request, std::move(options));
}

QCoro::Task<SharedProposal> LiveSharedProposalsTransport::respond(QString proposalId,
    SharedProposalsAPI::RespondRequest request, QString account)
{
    APIRequestSpec spec = SharedProposalsAPI::respondSpec(proposalId);
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(account));
    co_return co_await m_client.request<SharedProposal>(std::move(spec), request, std::move(options));
}

QCoro::Task<SharedProposal> LiveSharedProposalsTransport::edit(QString proposalId,
    SharedProposalsAPI::EditRequest request, QString account)
{
    APIRequestSpec spec = SharedProposalsAPI::editSpec(proposalId);
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(account));
    co_return co_await m_client.request<SharedProposal>(std::move(spec), request, std::move(options));
}

QCoro::Task<SharedProposal> LiveSharedProposalsTransport::chooseAgent(QString proposalId, QString assignmentId,
    QString agentId, QString account)
{
    APIRequestSpec spec = SharedProposalsAPI::chooseAgentSpec(proposalId, assignmentId);
    SharedProposalsAPI::ChooseAgentRequest body;
    body.agentId = std::move(agentId);
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(account));
    co_return co_await m_client.request<SharedProposal>(std::move(spec), body, std::move(options));
}

QCoro::Task<SharedProposalAgentStart> LiveSharedProposalsTransport::startAgent(QString proposalId,
    QString assignmentId, QString account)
{
    APIRequestSpec spec = SharedProposalsAPI::startAgentSpec(proposalId, assignmentId);
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(account));
    co_return co_await m_client.request<SharedProposalAgentStart>(std::move(spec), std::move(options));
}

QCoro::Task<SharedProposal> LiveSharedProposalsTransport::lock(QString proposalId, qint64 expectedVersion,
    QString account)
{
    APIRequestSpec spec = SharedProposalsAPI::lockSpec(proposalId);
    SharedProposalsAPI::VersionRequest body;
    body.expectedVersion = expectedVersion;
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(account));
    co_return co_await m_client.request<SharedProposal>(std::move(spec), body, std::move(options));
}

QCoro::Task<SharedProposal> LiveSharedProposalsTransport::withdraw(QString proposalId, QString account)
{
    APIRequestSpec spec = SharedProposalsAPI::withdrawSpec(proposalId);
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(account));
    co_return co_await m_client.request<SharedProposal>(std::move(spec), std::move(options));
}

QCoro::Task<SharedProposalAgentStart> LiveSharedProposalsTransport::discuss(QString proposalId, QString account)
{
    APIRequestSpec spec = SharedProposalsAPI::discussSpec(proposalId);
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(account));
    co_return co_await m_client.request<SharedProposalAgentStart>(std::move(spec), std::move(options));
}

} // namespace quorell
