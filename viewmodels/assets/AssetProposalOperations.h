#pragma once

#include "base/async/Cancellation.h"
#include "services/account/AccountHandle.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

struct AssetProposal;
struct AssetProposalThread;
struct Thread;

// What the proposal card and the propose sheet send and tell: the backend's
// proposal calls (the changing ones bound to the user who acted, sent only
// while that user's session lasts) and the notices after a change. Bound by the
// root; liveAssetProposalOperations gives the backend's.
struct AssetProposalOperations
{
    std::function<QCoro::Task<AssetProposal>(QString proposalId, CancellationToken token)> fetch;
    std::function<QCoro::Task<AssetProposal>(QString proposalId, qint64 version, QString userId)> approve;
    std::function<QCoro::Task<AssetProposal>(QString proposalId, QString userId)> withdraw;
    std::function<QCoro::Task<void>(QString proposalId, QString userId)> remove;

    std::function<QCoro::Task<QList<AssetProposalThread>>(QString wyrleId, CancellationToken token)>
        listProposalThreads;
    // The wyrle's threads, archived ones left out.
    std::function<QCoro::Task<QList<Thread>>(QString wyrleId, CancellationToken token)> listThreads;
    std::function<QCoro::Task<QList<AssetProposal>>(QString wyrleId, CancellationToken token)> listProposals;
    std::function<QCoro::Task<AssetProposal>(QString assetId, QString threadId, QString idempotencyKey, QString userId)>
        proposeInThread;
    std::function<QCoro::Task<AssetProposal>(QString proposalId, QString assetId, qint64 expectedVersion,
        QString userId)>
        addVersion;

    // postAssetProposalDidChange and postAssetProposalDeleted, bound.
    std::function<void(const AssetProposal &proposal, const std::optional<QString> &extraAssetId)> didChange;
    std::function<void(const std::optional<QString> &threadId, const std::optional<QString> &wyrleId,
        const QString &assetId)>
        deleted;
};

class AnalyticsService;

// What the proposal card's and the propose sheet's models are given.
struct AssetProposalModelDependencies
{
    AssetProposalOperations operations;
    AnalyticsService &analytics;
    // The session the card or sheet is made in: the changing calls go for
    // its user, and only while it lasts; what they answer applies only then.
    AccountHandle account;
    // Speaks a sentence; the card speaks only while it is shown.
    std::function<void(const QString &text)> announce;
};

} // namespace quorell
