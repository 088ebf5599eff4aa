/*
 * Supplies the proposal tests with a ready-made proposal, a server refusal and a scripted set of
 * operations. The models call the operations as they would the real ones, but a request stays open
 * until the test finishes or fails its reply. Its arguments are joined into one string, so a test
 * can compare a whole request at once. Notices are written down immediately, as they have no
 * answer to wait for.
 */
#pragma once

#include "api/client/APIError.h"
#include "models/assets/AssetProposal.h"
#include "models/workspace/Thread.h"
#include "tests/viewmodels/DeferredCalls.h"
#include "viewmodels/assets/AssetProposalOperations.h"

#include <QtCore/QStringList>

#include <exception>
#include <optional>
#include <stdexcept>

namespace quorell::test {

// An open proposal of version 3 in thread "t-1", awaiting Ben, with what the
// viewer may do.
inline AssetProposal openAssetProposal(AssetProposal::Viewer viewer = {.canApprove = true, .canWithdraw = true})
{
    AssetProposal proposal;
    proposal.id = QStringLiteral("p-1");
    proposal.wyrleId = QStringLiteral("w-team");
    proposal.threadId = QStringLiteral("t-1");
    proposal.authorUserId = QStringLiteral("user-ana");
    proposal.authorName = QStringLiteral("Ana");
    proposal.version = 3;
    // Differs from the "asset-1" of the card's entry and the "asset-9" offered by the sheet, so a
    // test can tell which asset was used.
    proposal.currentAssetId = QStringLiteral("asset-3");
    proposal.assetTitle = QStringLiteral("Launch plan");
    // The order matters: tests set approvers[1] to approve for Ben, the one still missing.
    proposal.approvers = {{.userId = QStringLiteral("user-ana"), .name = QStringLiteral("Ana"), .approved = true},
        {.userId = QStringLiteral("user-ben"), .name = QStringLiteral("Ben"), .approved = false}};
    proposal.viewer = viewer;
    return proposal;
}

// Wraps an HTTP error as the exception a failed call delivers, ready for reply.fail(). A message
// of nullopt plays a server that gave no sentence of its own.
inline std::exception_ptr assetProposalRefusal(int status, std::optional<QString> message)
{
    return std::make_exception_ptr(APIError(apierror::HTTPError{.statusCode = status, .message = std::move(message)}));
}

// Every proposal call waits for the test; the notices are recorded.
struct ScriptedAssetProposalOperations
{
    // The callbacks capture this object's address, so it must stay in place and outlive whatever
    // holds them.
    AssetProposalOperations operations()
    {
        return {
            .fetch = [this](QString id, CancellationToken token) { return fetches.take(id, std::move(token)); },
            .approve =
                [this](QString id, qint64 version, QString userId) {
                    // Approving version 3 of "p-1" as "uid" is recorded as "p-1@3/uid". The
                    // actions receive no cancellation token, so an empty one is passed on, unlike
                    // the loads, which hand over the caller's.
                    return approvals.take(id + u'@' + QString::number(version) + u'/' + userId, {});
                },
            .withdraw = [this](QString id, QString userId) { return withdrawals.take(id + u'/' + userId, {}); },
            .remove = [this](QString id, QString userId) { return removals.take(id + u'/' + userId, {}); },
            .listProposalThreads =
                [this](QString wyrleId, CancellationToken token) {
                    return proposalThreads.take(wyrleId, std::move(token));
                },
            .listThreads = [this](QString wyrleId,
                               CancellationToken token) { return threads.take(wyrleId, std::move(token)); },
            .listProposals = [this](QString wyrleId,
                                 CancellationToken token) { return proposals.take(wyrleId, std::move(token)); },
            .proposeInThread =
                [this](QString assetId, QString threadId, QString key, QString userId) {
                    // The key stands between '#' and '/', as in "asset-9>t-1#KEY/uid", so a test
                    // can cut it out and compare it between tries.
                    return proposes.take(assetId + u'>' + threadId + u'#' + key + u'/' + userId, {});
                },
            .addVersion =
                [this](QString proposalId, QString assetId, qint64 expected, QString userId) {
                    // Offering "asset-9" to "p-1" while expecting version 3 gives
                    // "p-1+asset-9@3/uid".
                    return versions.take(proposalId + u'+' + assetId + u'@' + QString::number(expected) + u'/' + userId,
                        {});
                },
            .didChange =
                [this](const AssetProposal &proposal, const std::optional<QString> &extra) {
                    // The extra asset is added just when there is one: "asset-3" alone, or
                    // "asset-9+asset-3".
                    changed.append(proposal.currentAssetId + (extra ? u'+' + *extra : QString()));
                },
            .deleted =
                [this](const std::optional<QString> &threadId, const std::optional<QString> &wyrleId,
                    const QString &assetId) {
                    // A missing thread or wyrle is written as "-", so the three places stay apart:
                    // "-/w-team/asset-3" has no thread.
                    deletedNotices.append(threadId.value_or(u"-"_qs) + u'/' + wyrleId.value_or(u"-"_qs) + u'/'
                        + assetId);
                },
        };
    }

    // Whatever still waits fails, so that no task outlives the test.
    void failWaiting()
    {
        // This isn't an APIError, so it can't be taken for a server refusal. A new DeferredCalls
        // member needs its own line below, or its waiting tasks would be left hanging.
        const std::exception_ptr gone = std::make_exception_ptr(std::runtime_error("test over"));
        fetches.failWaiting(gone);
        approvals.failWaiting(gone);
        withdrawals.failWaiting(gone);
        removals.failWaiting(gone);
        proposalThreads.failWaiting(gone);
        threads.failWaiting(gone);
        proposals.failWaiting(gone);
        proposes.failWaiting(gone);
        versions.failWaiting(gone);
    }

    DeferredCalls<AssetProposal> fetches;
    DeferredCalls<AssetProposal> approvals;
    DeferredCalls<AssetProposal> withdrawals;
    // Void, because a delete has no proposal to answer with; its replies are finished without a
    // value.
    DeferredCalls<void> removals;
    DeferredCalls<QList<AssetProposalThread>> proposalThreads;
    DeferredCalls<QList<Thread>> threads;
    DeferredCalls<QList<AssetProposal>> proposals;
    DeferredCalls<AssetProposal> proposes;
    DeferredCalls<AssetProposal> versions;
    QStringList changed;
    QStringList deletedNotices;
};

} // namespace quorell::test
