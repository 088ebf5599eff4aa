#pragma once

#include "api/client/APIRequestSpec.h"
#include "base/async/Cancellation.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <optional>

namespace quorell {

class APIClient;
struct AssetProposal;
struct AssetProposalThread;

// Asset proposals: read one, list a wyrle's proposals and the threads an
// asset can be proposed in, propose, approve, add a version, withdraw and
// delete. Every call needs the ID token and never sends the account key.
// Ids go into paths as one encoded segment each (letters of any script kept).
// The changing calls take the user who started the action: the client
// refuses them once someone else is signed in. Nothing here posts a
// notification; callers do after a change.
namespace AssetProposalsAPI {

// The thread to propose an asset in.
struct ProposeBody
{
    QString threadId{};

    QJsonObject toJson() const;

    friend bool operator==(const ProposeBody &, const ProposeBody &) = default;
};

// A new asset as the next version of the version the user expects current.
struct VersionBody
{
    QString assetId{};
    qint64 expectedVersion = 0;

    QJsonObject toJson() const;

    friend bool operator==(const VersionBody &, const VersionBody &) = default;
};

// The version the user saw and approves.
struct ApproveBody
{
    qint64 version = 0;

    QJsonObject toJson() const;

    friend bool operator==(const ApproveBody &, const ApproveBody &) = default;
};

// "/asset-proposals/" + the encoded proposal id.
QString proposalPath(const QString &proposalId);

// GET proposalPath; an AssetProposal.
APIRequestSpec fetchProposalSpec(const QString &proposalId);
// GET "/wyrles/{wyrle}/asset-proposals"; a strict array of AssetProposal.
APIRequestSpec listProposalsSpec(const QString &wyrleId);
// GET "/wyrles/{wyrle}/asset-proposal-threads"; a strict array of AssetProposalThread.
APIRequestSpec listProposalThreadsSpec(const QString &wyrleId);
// POST "/assets/{asset}/actions/propose-in-thread" with a ProposeBody and
// "Idempotency-Key" (the key unchanged); the new AssetProposal.
APIRequestSpec proposeInThreadSpec(const QString &assetId, const QString &idempotencyKey);
// POST proposalPath + "/approve" with an ApproveBody; an AssetProposal.
APIRequestSpec approveSpec(const QString &proposalId);
// POST proposalPath + "/versions" with a VersionBody; an AssetProposal.
APIRequestSpec addVersionSpec(const QString &proposalId);
// POST proposalPath + "/withdraw" with no body at all; an AssetProposal.
APIRequestSpec withdrawSpec(const QString &proposalId);
// DELETE proposalPath; an empty reply is accepted.
APIRequestSpec deleteProposalSpec(const QString &proposalId);

QCoro::Task<AssetProposal> fetchProposal(QString proposalId, APIClient &client, CancellationToken token = {});
QCoro::Task<QList<AssetProposal>> listProposals(QString wyrleId, APIClient &client, CancellationToken token = {});
QCoro::Task<QList<AssetProposalThread>> listProposalThreads(QString wyrleId, APIClient &client,
    CancellationToken token = {});
QCoro::Task<AssetProposal> proposeInThread(QString assetId, QString threadId, QString idempotencyKey,
    std::optional<QString> expectedUserId, APIClient &client, CancellationToken token = {});
QCoro::Task<AssetProposal> approve(QString proposalId, qint64 version, std::optional<QString> expectedUserId,
    APIClient &client, CancellationToken token = {});
QCoro::Task<AssetProposal> addVersion(QString proposalId, QString assetId, qint64 expectedVersion,
    std::optional<QString> expectedUserId, APIClient &client, CancellationToken token = {});
QCoro::Task<AssetProposal> withdraw(QString proposalId, std::optional<QString> expectedUserId, APIClient &client,
    CancellationToken token = {});
QCoro::Task<void> deleteProposal(QString proposalId, std::optional<QString> expectedUserId, APIClient &client,
    CancellationToken token = {});

} // namespace AssetProposalsAPI

} // namespace quorell
