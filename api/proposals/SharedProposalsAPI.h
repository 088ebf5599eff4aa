#pragma once

#include "api/client/APIRequestSpec.h"
#include "base/async/Cancellation.h"
#include "models/tasks/SharedProposal.h"

#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QCoro/QCoroTask>

#include <optional>

namespace quorell {

class APIClient;

// Shared proposals: a wyrle's list, one proposal, a thread's proposal, and
// the author's and approvers' actions. Every call needs the ID token and
// carries the account key when it can be had (a write never goes without
// it), except the pending list, which never sends the key. Ids go into paths
// as one encoded segment each, letters of any script kept.
namespace SharedProposalsAPI {

// One responsibility given to one person.
struct AssignmentInput
{
    QString userId{};
    // What the person is to do.
    QString responsibility{};

    QJsonObject toJson() const;

    friend bool operator==(const AssignmentInput &, const AssignmentInput &) = default;
};

// A new proposal; the lists are written also when empty.
struct CreateRequest
{
    QString title{};
    QString summary{};
    QString body{};
    QList<AssignmentInput> assignments{};
    QStringList approverIds{};
    // The thread the proposal was made from.
    std::optional<QString> sourceThreadId{};

    QJsonObject toJson() const;

    friend bool operator==(const CreateRequest &, const CreateRequest &) = default;
};

// New content for the version the editor worked on.
struct EditRequest
{
    qint64 expectedVersion = 0;
    QString title{};
    QString summary{};
    QString body{};
    QList<AssignmentInput> assignments{};

    QJsonObject toJson() const;

    friend bool operator==(const EditRequest &, const EditRequest &) = default;
};

struct VersionRequest
{
    qint64 expectedVersion = 0;

    QJsonObject toJson() const;

    friend bool operator==(const VersionRequest &, const VersionRequest &) = default;
};

// One approver's answer to one stage and version: "approve", "decline", or
// "request_changes" with the person's comment.
struct RespondRequest
{
    QString stage{};
    qint64 version = 0;
    QString response{};
    std::optional<QString> comment{};

    QJsonObject toJson() const;

    friend bool operator==(const RespondRequest &, const RespondRequest &) = default;
};

struct ChooseAgentRequest
{
    // The agent (role) that is to carry out the responsibility.
    QString agentId{};

    QJsonObject toJson() const;

    friend bool operator==(const ChooseAgentRequest &, const ChooseAgentRequest &) = default;
};

// The reply of the by-thread lookup: JSON null when the thread has none.
struct ProposalOrNone
{
    std::optional<SharedProposal> proposal{};

    static ProposalOrNone fromJson(const QJsonValue &value);
    QJsonValue toJson() const;

    friend bool operator==(const ProposalOrNone &, const ProposalOrNone &) = default;
};

// "/proposals/" + encoded proposal id.
QString proposalPath(const QString &proposalId);

// POST "/wyrles/{wyrle}/proposals" with a CreateRequest and "Idempotency-Key";
// replies the new SharedProposal.
APIRequestSpec createSpec(const QString &wyrleId, const QString &idempotencyKey);
// GET "/wyrles/{wyrle}/proposals"; strict array of SharedProposal.
APIRequestSpec listSpec(const QString &wyrleId);
// GET proposalPath; a SharedProposal.
APIRequestSpec proposalSpec(const QString &proposalId);
// GET "/wyrles/{wyrle}/proposals/by-thread/{thread}"; a ProposalOrNone.
APIRequestSpec proposalForThreadSpec(const QString &threadId, const QString &wyrleId);
// PUT proposalPath with an EditRequest; a SharedProposal.
APIRequestSpec editSpec(const QString &proposalId);
// POST proposalPath + tail: "/lock", "/withdraw", "/responses", "/discuss".
APIRequestSpec proposalActionSpec(const QString &proposalId, const QString &tail);
// "/lock" with a VersionRequest; a SharedProposal.
APIRequestSpec lockSpec(const QString &proposalId);
// "/withdraw" with no body at all; a SharedProposal.
APIRequestSpec withdrawSpec(const QString &proposalId);
// "/responses" with a RespondRequest; a SharedProposal.
APIRequestSpec respondSpec(const QString &proposalId);
// "/discuss" with no body; a SharedProposalAgentStart.
APIRequestSpec discussSpec(const QString &proposalId);
// PUT proposalPath + "/assignments/{assignment}/agent" with a
// ChooseAgentRequest; a SharedProposal.
APIRequestSpec chooseAgentSpec(const QString &proposalId, const QString &assignmentId);
// POST proposalPath + "/assignments/{assignment}/start-agent" with no body;
// a SharedProposalAgentStart.
APIRequestSpec startAgentSpec(const QString &proposalId, const QString &assignmentId);
// GET "/proposals/pending" without the account key; strict array.
APIRequestSpec pendingSpec();

// The answer to proposal at its stage: a final stage with a locked version
// answers the locked version, anything else the current one.
RespondRequest answer(const SharedProposal &proposal, QString response, std::optional<QString> comment);

// The proposals waiting for expectedUserId (whoever is signed in when none).
QCoro::Task<QList<PendingSharedProposal>> pending(std::optional<QString> expectedUserId, APIClient &client,
    CancellationToken token = {});

// Each sent only while account is the one signed in.
QCoro::Task<QList<SharedProposal>> list(QString wyrleId, QString account, APIClient &client,
    CancellationToken token = {});
QCoro::Task<SharedProposal> fetch(QString proposalId, QString account, APIClient &client, CancellationToken token = {});
// The thread's proposal; none when it has none.
QCoro::Task<std::optional<SharedProposal>> fetchForThread(QString threadId, QString wyrleId, QString account,
    APIClient &client, CancellationToken token = {});
QCoro::Task<SharedProposal> create(QString wyrleId, CreateRequest request, QString idempotencyKey, QString account,
    APIClient &client, CancellationToken token = {});
QCoro::Task<SharedProposal> respond(QString proposalId, RespondRequest request, QString account, APIClient &client,
    CancellationToken token = {});
QCoro::Task<SharedProposal> edit(QString proposalId, EditRequest request, QString account, APIClient &client,
    CancellationToken token = {});
QCoro::Task<SharedProposal> chooseAgent(QString proposalId, QString assignmentId, QString agentId, QString account,
    APIClient &client, CancellationToken token = {});
QCoro::Task<SharedProposalAgentStart> startAgent(QString proposalId, QString assignmentId, QString account,
    APIClient &client, CancellationToken token = {});
QCoro::Task<SharedProposal> lock(QString proposalId, qint64 expectedVersion, QString account, APIClient &client,
    CancellationToken token = {});
QCoro::Task<SharedProposal> withdraw(QString proposalId, QString account, APIClient &client,
    CancellationToken token = {});
QCoro::Task<SharedProposalAgentStart> discuss(QString proposalId, QString account, APIClient &client,
    CancellationToken token = {});

} // namespace SharedProposalsAPI

} // namespace quorell
