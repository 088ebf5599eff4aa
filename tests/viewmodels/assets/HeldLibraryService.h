/*
 * Records each list, status or revoke call together with a new SharedCompletion and leaves the
 * caller waiting on it. A test looks up the record, checks its arguments and finishes or fails the
 * reply, which resumes the waiting call. This works because the copy in the list and the copy in
 * the coroutine share one state. Calls are kept in the order they came, in one list per kind, so
 * an index names the same call for the whole test. At the end failAllHeld closes whatever was left
 * unanswered.
 */
#pragma once

#include "api/assets/AssetRequests.h"
#include "api/assets/ExternalShareRecords.h"
#include "base/async/Cancelled.h"
#include "base/async/SharedCompletion.h"
#include "models/assets/Asset.h"
#include "models/assets/AssetAction.h"
#include "models/assets/AssetAppExport.h"
#include "models/assets/AssetExternalShare.h"
#include "models/assets/AssetFile.h"
#include "models/assets/AssetRelation.h"
#include "models/assets/AssetUploadCapabilities.h"
#include "services/assets/AssetLibraryService.h"
#include "tests/support/Async.h"
#include "tests/support/TaskOutcome.h"

#include <QtCore/QList>
#include <QtCore/QString>

namespace quorell::test {

// The asset service with every request held until the test answers it, in
// any order; the downloads and upload capabilities are not used here.
class HeldLibraryService final : public AssetLibraryLoading
{
public:
    template <typename T>
    struct Call
    {
        // The asset id, or for a revocation the share id, "@" and the account.
        QString key;
        SharedCompletion<T> reply;
    };
    struct Listing
    {
        QString wyrleId;
        AssetListFilter filter;
        SharedCompletion<QList<Asset>> reply;
    };
    struct StatusAction
    {
        QString assetId;
        AssetAction action;
        SharedCompletion<Asset> reply;
    };

    QList<Listing> listings;
    QList<StatusAction> actions;
    QList<Call<QList<AssetFile>>> fileListings;
    QList<Call<QList<AssetRelation>>> relationListings;
    QList<Call<QList<AssetExternalShare>>> shareListings;
    QList<Call<QList<AssetAppExport>>> exportListings;
    QList<Call<AssetsAPI::ExternalShareRevocation>> revocations;

    QCoro::Task<QList<Asset>> listAssets(QString wyrleId, AssetListFilter filter, CancellationToken token) override
    {
        // The completion can be const here because this side only waits; the test finishes it
        // through the copy in the list.
        const SharedCompletion<QList<Asset>> reply;
        listings.append({wyrleId, filter, reply});
        // The wait goes through the local copy and not through the list's element, which may move
        // in memory when a later call is appended.
        co_return co_await reply.wait(token);
    }
    QCoro::Task<Asset> performStatusAction(QString assetId, AssetAction action, CancellationToken token) override
    {
        const SharedCompletion<Asset> reply;
        actions.append({assetId, action, reply});
        co_return co_await reply.wait(token);
    }
    QCoro::Task<QList<AssetFile>> listFiles(QString assetId, CancellationToken token) override
    {
        // No coroutine of its own: it hands on the task of hold, which has its own copies of the
        // key and the token and so does not depend on this call's arguments.
        return hold(fileListings, assetId, token);
    }
    QCoro::Task<QList<AssetRelation>> listRelations(QString assetId, CancellationToken token) override
    {
        return hold(relationListings, assetId, token);
    }
    QCoro::Task<QList<AssetExternalShare>> listExternalShares(QString assetId, CancellationToken token) override
    {
        return hold(shareListings, assetId, token);
    }
    QCoro::Task<QList<AssetAppExport>> listAppExports(QString assetId, CancellationToken token) override
    {
        return hold(exportListings, assetId, token);
    }
    QCoro::Task<AssetsAPI::ExternalShareRevocation> revokeExternalShare(QString shareId, QString accountUserId,
        CancellationToken token) override
    {
        // Share and account are joined into one key, "s1@u1" for instance, so a test can check
        // both with a single comparison.
        return hold(revocations, shareId + QLatin1Char('@') + accountUserId, token);
    }
    // Having no co_await or co_return, this is a plain function, so the error is thrown by the
    // call itself and not stored in a task.
    QCoro::Task<AssetUploadCapabilities> uploadCapabilities(CancellationToken) override { throw SampleError(); }
    QCoro::Task<QByteArray> downloadData(QString, std::optional<QString>, CancellationToken) override
    {
        throw SampleError();
    }
    QCoro::Task<void> downloadFile(QString, QString, std::optional<QString>, CancellationToken) override
    {
        throw SampleError();
    }
    QCoro::Task<QString> downloadToPrivateFolder(QString, std::optional<QString>, CancellationToken) override
    {
        throw SampleError();
    }

    // Answers the listing at index and lets the load run on.
    void answer(qsizetype index, const QList<Asset> &assets)
    {
        listings[index].reply.finish(assets);
        // The waiting coroutine and what it triggers run here, so the test can check the results
        // as soon as this returns.
        pumpEvents();
    }
    // Needs at least one listing, as the index is the size less one.
    void answerLast(const QList<Asset> &assets) { answer(listings.size() - 1, assets); }

    // Ends every request still held, so that no coroutine outlives the test;
    // also those that ending one starts (a reload after a failed revoke).
    void failAllHeld()
    {
        const auto cancel = [](auto &calls) {
            bool ended = false;
            // By index: failing a call may add another to the list.
            for (qsizetype i = 0; i < calls.size(); ++i) {
                // Skipping finished replies is also what ends the outer loop: a round that finds
                // only finished ones reports nothing ended.
                if (calls[i].reply.isFinished())
                    continue;
                // A copy, because failing the reply may append to this very list and move its
                // elements, leaving a reference into it dangling.
                auto reply = calls[i].reply;
                reply.fail(std::make_exception_ptr(Cancelled()));
                ended = true;
            }
            return ended;
        };
        // Rounds go on until one ends nothing. A single pass would miss calls added to a list
        // already walked: a failed revocation, handled last, may start a share listing, which only
        // the next round reaches.
        bool ended = true;
        while (ended) {
            ended = cancel(listings);
            // The call stands before the "||" so that it always runs; the other way round, a true
            // value would skip the remaining lists.
            ended = cancel(actions) || ended;
            ended = cancel(fileListings) || ended;
            ended = cancel(relationListings) || ended;
            ended = cancel(shareListings) || ended;
            ended = cancel(exportListings) || ended;
            ended = cancel(revocations) || ended;
        }
    }

private:
    template <typename T>
    static QCoro::Task<T> hold(QList<Call<T>> &calls, QString key, CancellationToken token)
    {
        // The record is made before the first suspension. The reference to the list is not used
        // after it, only the local reply and the token.
        const SharedCompletion<T> reply;
        calls.append({key, reply});
        co_return co_await reply.wait(token);
    }
};

} // namespace quorell::test
