/*
 * Builds the HTTP requests for shared proposals and sends them. The spec functions only assemble
 * path, method and policy; each coroutine pairs one spec with a body where the call has one,
 * awaits the client and hands on the decoded reply. Request structs turn themselves into JSON
 * through a writer, and answer() prepares the body for respond() from the proposal being answered.
 * Nothing is kept between calls, so version numbers and the idempotency key must come from the
 * caller. The client is held by reference and has to outlive the task.
 */
#include "api/proposals/SharedProposalsAPI.h"

#include "api/client/APIClient.h"
#include "api/client/APIPath.h"
#include "base/json/Reader.h"
#include "base/json/Writer.h"

namespace quorell::SharedProposalsAPI {

namespace {

// Every call but the pending list asks for the account key.
APIRequestSpec sharedProposalSpec(QString path, HTTPMethod method, APIDecodeMode mode = APIDecodeMode::strict)
{
    // Members not named here keep their defaults. That includes the headers, which createSpec
    // fills in afterwards, and the policy flag that would let a write go without the key.
    return {.path = std::move(path),
        .method = method,
        .policy = {.requiresAuth = true, .includeEncryptionKey = true, .decodeMode = mode}};
}

QString wyrleProposalsPath(const QString &wyrleId)
{
    // Only the id is encoded, so the slashes around it stay separators: "w1" gives
    // "/wyrles/w1/proposals". The by-thread lookup appends to this result.
    return QStringLiteral("/wyrles/") + apiPathSegment(wyrleId) + QStringLiteral("/proposals");
}

QString assignmentPath(const QString &proposalId, const QString &assignmentId)
{
    // proposalPath has already encoded its id, so only the assignment id is encoded here; encoding
    // the joined path again would spoil both. "p1" and "a1" give "/proposals/p1/assignments/a1",
    // to which the callers add "/agent" or "/start-agent".
    return proposalPath(proposalId) + QStringLiteral("/assignments/") + apiPathSegment(assignmentId);
}

// Binds a request to the account the caller started from, so that a change of sign-in does not
// send it under another user.
APIClient::RequestOptions sharedProposalsFor(QString account)
{
    return APIClient::RequestOptions::boundTo(std::move(account));
}

} // namespace

QJsonObject AssignmentInput::toJson() const
{
    json::Writer w;
    w.always("user_id", userId);
    w.always("responsibility", responsibility);
    return w.object();
}

QJsonObject CreateRequest::toJson() const
{
    json::Writer w;
    w.always("title", title);
    w.always("summary", summary);
    w.always("body", body);
    w.always("assignments", assignments);
    w.always("approver_ids", approverIds);
    // Left out entirely when there is no source thread, whereas the members above are written
    // whatever they hold.
    w.whenPresent("source_thread_id", sourceThreadId);
    return w.object();
}

QJsonObject EditRequest::toJson() const
{
    json::Writer w;
    // Written even while it is still the default 0, so the caller must copy it from the proposal
    // that was opened for editing. The body has no entry for approvers or the source thread; an
    // edit sends content and assignments only.
    w.always("expected_version", expectedVersion);
    w.always("title", title);
    w.always("summary", summary);
    w.always("body", body);
    w.always("assignments", assignments);
    return w.object();
}

QJsonObject VersionRequest::toJson() const
{
    json::Writer w;
    w.always("expected_version", expectedVersion);
    return w.object();
}

QJsonObject RespondRequest::toJson() const
{
    json::Writer w;
    w.always("stage", stage);
    w.always("version", version);
    w.always("response", response);
    w.whenPresent("comment", comment);
    return w.object();
}

QJsonObject ChooseAgentRequest::toJson() const
{
    json::Writer w;
    w.always("agent_id", agentId);
    return w.object();
}

ProposalOrNone ProposalOrNone::fromJson(const QJsonValue &value)
{
    // Only JSON null means "no proposal". Any other value, an undefined one included, goes on to
    // be read as a proposal, so a malformed reply is not mistaken here for an empty one.
    if (value.isNull())
        return {};
    // The location starts at the root because the proposal is the whole reply, not a member of an
    // outer object.
    return {.proposal = json::read<SharedProposal>(value, json::Location::root())};
}

QJsonValue ProposalOrNone::toJson() const
{
    // Both branches are spelled as QJsonValue so the conditional has one type. An absent proposal
    // becomes the null that fromJson reads back as absent.
    return proposal ? QJsonValue(proposal->toJson()) : QJsonValue(QJsonValue::Null);
}

QString proposalPath(const QString &proposalId)
{
    return QStringLiteral("/proposals/") + apiPathSegment(proposalId);
}

APIRequestSpec createSpec(const QString &wyrleId, const QString &idempotencyKey)
{
    APIRequestSpec spec = sharedProposalSpec(wyrleProposalsPath(wyrleId), HTTPMethod::post);
    // The key is the caller's: a retry meant to count as the same creation has to pass the same
    // one again. Assigning the whole map loses nothing, since the helper sets no headers.
    spec.headers = QMap<QByteArray, QByteArray>{{"Idempotency-Key", idempotencyKey.toUtf8()}};
    return spec;
}

APIRequestSpec listSpec(const QString &wyrleId)
{
    // The array mode goes with requestArray in list(); the other specs built by the helper
    // describe a single value and go with request().
    return sharedProposalSpec(wyrleProposalsPath(wyrleId), HTTPMethod::get, APIDecodeMode::strictArray);
}

APIRequestSpec proposalSpec(const QString &proposalId)
{
    return sharedProposalSpec(proposalPath(proposalId), HTTPMethod::get);
}

// The thread comes first in the parameters but last in the path: ("t1", "w1") gives
// "/wyrles/w1/proposals/by-thread/t1". Both are QStrings, so swapped arguments would still
// compile.
APIRequestSpec proposalForThreadSpec(const QString &threadId, const QString &wyrleId)
{
    return sharedProposalSpec(wyrleProposalsPath(wyrleId) + QStringLiteral("/by-thread/") + apiPathSegment(threadId),
        HTTPMethod::get);
}

APIRequestSpec editSpec(const QString &proposalId)
{
    return sharedProposalSpec(proposalPath(proposalId), HTTPMethod::put);
}

APIRequestSpec proposalActionSpec(const QString &proposalId, const QString &tail)
{
    // The tail is appended as it is, without encoding, so it must begin with a slash and hold no
    // raw id.
    return sharedProposalSpec(proposalPath(proposalId) + tail, HTTPMethod::post);
}

APIRequestSpec lockSpec(const QString &proposalId)
{
    return proposalActionSpec(proposalId, QStringLiteral("/lock"));
}

APIRequestSpec withdrawSpec(const QString &proposalId)
{
    return proposalActionSpec(proposalId, QStringLiteral("/withdraw"));
}

APIRequestSpec respondSpec(const QString &proposalId)
{
    return proposalActionSpec(proposalId, QStringLiteral("/responses"));
}

APIRequestSpec discussSpec(const QString &proposalId)
{
    return proposalActionSpec(proposalId, QStringLiteral("/discuss"));
}

APIRequestSpec chooseAgentSpec(const QString &proposalId, const QString &assignmentId)
{
    return sharedProposalSpec(assignmentPath(proposalId, assignmentId) + QStringLiteral("/agent"), HTTPMethod::put);
}

APIRequestSpec startAgentSpec(const QString &proposalId, const QString &assignmentId)
{
    return sharedProposalSpec(assignmentPath(proposalId, assignmentId) + QStringLiteral("/start-agent"),
        HTTPMethod::post);
}

APIRequestSpec pendingSpec()
{
    // Written out instead of using the helper, which would turn the key flag on.
    return {.path = QStringLiteral("/proposals/pending"),
        .method = HTTPMethod::get,
        .policy = {.requiresAuth = true, .decodeMode = APIDecodeMode::strictArray}};
}

RespondRequest answer(const SharedProposal &proposal, QString response, std::optional<QString> comment)
{
    RespondRequest request;
    request.stage = proposal.stage;
    // With version 7 and locked version 5, stage "final" answers 5 and any other stage answers 7.
    // A final stage without a locked version falls back to 7, and the check before the dereference
    // keeps an empty optional from being read.
    request.version = proposal.stage == QLatin1StringView("final") && proposal.lockedVersion ? *proposal.lockedVersion
                                                                                             : proposal.version;
    request.response = std::move(response);
    request.comment = std::move(comment);
    return request;
}

QCoro::Task<QList<PendingSharedProposal>> pending(std::optional<QString> expectedUserId, APIClient &client,
    CancellationToken token)
{
    // requestArray takes the expected user directly, while request() takes it wrapped in options;
    // hence no sharedProposalsFor here or in list().
    co_return co_await client.requestArray<PendingSharedProposal>(pendingSpec(), std::move(expectedUserId),
        std::move(token));
}

QCoro::Task<QList<SharedProposal>> list(QString wyrleId, QString account, APIClient &client, CancellationToken token)
{
    co_return co_await client.requestArray<SharedProposal>(listSpec(wyrleId), std::move(account), std::move(token));
}

QCoro::Task<SharedProposal> fetch(QString proposalId, QString account, APIClient &client, CancellationToken token)
{
    co_return co_await client.request<SharedProposal>(proposalSpec(proposalId), sharedProposalsFor(std::move(account)),
        std::move(token));
}

QCoro::Task<std::optional<SharedProposal>> fetchForThread(QString threadId, QString wyrleId, QString account,
    APIClient &client, CancellationToken token)
{
    // Read through the wrapper because null is a valid reply here, which a plain SharedProposal
    // could not express.
    ProposalOrNone reply = co_await client.request<ProposalOrNone>(proposalForThreadSpec(threadId, wyrleId),
        sharedProposalsFor(std::move(account)), std::move(token));
    // A member of a local is not moved implicitly on return, so without std::move the proposal
    // would be copied.
    co_return std::move(reply.proposal);
}

QCoro::Task<SharedProposal> create(QString wyrleId, CreateRequest request, QString idempotencyKey, QString account,
    APIClient &client, CancellationToken token)
{
    co_return co_await client.request<SharedProposal>(createSpec(wyrleId, idempotencyKey), request,
        sharedProposalsFor(std::move(account)), std::move(token));
}

// The request is best made with answer(), which picks the stage and version that belong together.
QCoro::Task<SharedProposal> respond(QString proposalId, RespondRequest request, QString account, APIClient &client,
    CancellationToken token)
{
    co_return co_await client.request<SharedProposal>(respondSpec(proposalId), request,
        sharedProposalsFor(std::move(account)), std::move(token));
}

QCoro::Task<SharedProposal> edit(QString proposalId, EditRequest request, QString account, APIClient &client,
    CancellationToken token)
{
    co_return co_await client.request<SharedProposal>(editSpec(proposalId), request,
        sharedProposalsFor(std::move(account)), std::move(token));
}

QCoro::Task<SharedProposal> chooseAgent(QString proposalId, QString assignmentId, QString agentId, QString account,
    APIClient &client, CancellationToken token)
{
    // The caller gives only the agent id; the body is built here. The assignment it applies to is
    // named by the path alone.
    ChooseAgentRequest body;
    body.agentId = std::move(agentId);
    co_return co_await client.request<SharedProposal>(chooseAgentSpec(proposalId, assignmentId), body,
        sharedProposalsFor(std::move(account)), std::move(token));
}

QCoro::Task<SharedProposalAgentStart> startAgent(QString proposalId, QString assignmentId, QString account,
    APIClient &client, CancellationToken token)
{
    co_return co_await client.request<SharedProposalAgentStart>(startAgentSpec(proposalId, assignmentId),
        sharedProposalsFor(std::move(account)), std::move(token));
}

QCoro::Task<SharedProposal> lock(QString proposalId, qint64 expectedVersion, QString account, APIClient &client,
    CancellationToken token)
{
    VersionRequest body;
    // This must be the version the user saw when deciding to lock, since it is the only thing in
    // the request that says which content is meant.
    body.expectedVersion = expectedVersion;
    co_return co_await client.request<SharedProposal>(lockSpec(proposalId), body,
        sharedProposalsFor(std::move(account)), std::move(token));
}

// Unlike lock(), this takes no version: the request names the proposal and nothing about its
// content.
QCoro::Task<SharedProposal> withdraw(QString proposalId, QString account, APIClient &client, CancellationToken token)
{
    co_return co_await client.request<SharedProposal>(withdrawSpec(proposalId), sharedProposalsFor(std::move(account)),
        std::move(token));
}

QCoro::Task<SharedProposalAgentStart> discuss(QString proposalId, QString account, APIClient &client,
    CancellationToken token)
{
    co_return co_await client.request<SharedProposalAgentStart>(discussSpec(proposalId),
        sharedProposalsFor(std::move(account)), std::move(token));
}

} // namespace quorell::SharedProposalsAPI
