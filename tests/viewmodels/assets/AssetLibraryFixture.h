/*
 * Gives each test a new view model whose outside calls end up in lists on the fixture. A held call
 * appends a reply and suspends, and the test then finishes or fails that reply and pumps the event
 * loop until the outcome is in. SetUp() builds the search index and the resolver before the model
 * that uses them. The callbacks read fields such as bootstrap and keyAtHand when they are called,
 * so a test can change them midway. TearDown() drops the model first and then ends whatever is
 * still held.
 */
#pragma once

// An asset library model over fakes whose replies the test holds and then
// completes or fails in any order: the listing, single-asset fetches, status
// actions, proposal deletions and the key question of the resolver; the real
// search index over file listings and bodies the test scripts.

#include "api/assets/AssetRequests.h"
#include "base/async/Cancelled.h"
#include "base/async/SharedCompletion.h"
#include "models/assets/AssetFile.h"
#include "services/account/BackendUser.h"
#include "services/assets/AssetAvailabilityResolver.h"
#include "services/assets/AssetLibraryService.h"
#include "services/assets/search/AssetSearchIndex.h"
#include "tests/support/Async.h"
#include "tests/support/RecordingAnnouncer.h"
#include "tests/support/TaskOutcome.h"
#include "tests/viewmodels/assets/HeldLibraryService.h"
#include "viewmodels/assets/AssetLibraryViewModel.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace quorell::test {

// An empty title becomes the id, so rows stay distinct without naming each one. The wyrle w1 is
// the one makeModel() opens, and the file count is a known 0, not an unknown one.
inline Asset libraryAsset(const QString &id, const QString &title = {}, AssetStatus status = AssetStatus::draft)
{
    Asset asset;
    asset.id = id;
    asset.wyrleId = QStringLiteral("w1");
    asset.title = title.isEmpty() ? id : title;
    asset.setStatus(status);
    asset.setCustody(AssetCustody::serverReadable);
    asset.fileCount = 0;
    return asset;
}

// Holds the scripted answers and the records of every call. The model is declared after the
// objects it works with, so it is destroyed before them.
class AssetLibraryTest : public ::testing::Test
{
protected:
    // Copies of a completion share one state, so finishing the copy in the list wakes the call
    // that waits on its own.
    struct HeldFetch
    {
        QString assetId;
        SharedCompletion<Asset> reply;
    };
    struct HeldListing
    {
        QString assetId;
        SharedCompletion<QList<AssetFile>> reply;
    };

    void SetUp() override
    {
        index = std::make_unique<AssetSearchIndex>(AssetFileLoading{
            .loadFiles = [this](QString assetId, CancellationToken token) { return loadFiles(assetId, token); },
            .downloadFile = [this](QString, QString fileId, QString, CancellationToken) -> QCoro::Task<QByteArray> {
                // A file without a scripted body fails to load. That differs from a body that is
                // scripted as empty.
                if (!bodies.contains(fileId))
                    throw SampleError();
                co_return bodies.value(fileId);
            },
        });
        resolver = std::make_unique<AssetAvailabilityResolver>([this]() -> QCoro::Task<bool> {
            // Counted before any waiting, so a test can see that the question was asked while its
            // answer is still held.
            ++keyQuestions;
            if (holdKeyAnswers) {
                const SharedCompletion<bool> answer;
                keyAnswers.append(answer);
                // Waits without a token, so only an answer from the test or TearDown() ends it.
                co_return co_await answer.wait();
            }
            co_return keyAtHand;
        });
        model = makeModel();
    }

    // The model goes first so that late replies find no model. The lists also hold replies a test
    // has already given, so failing everything relies on a second completion having no effect.
    void TearDown() override
    {
        model.reset();
        service.failAllHeld();
        for (HeldFetch &fetch : fetches)
            fetch.reply.fail(std::make_exception_ptr(Cancelled()));
        for (HeldListing &listing : heldFileListings)
            listing.reply.fail(std::make_exception_ptr(Cancelled()));
        for (SharedCompletion<bool> &answer : keyAnswers)
            answer.fail(std::make_exception_ptr(Cancelled()));
        for (SharedCompletion<void> &deletion : deletions)
            deletion.fail(std::make_exception_ptr(Cancelled()));
        // Lets the suspended calls wake up with Cancelled and end while the index and the lists
        // they use still exist.
        pumpEvents();
        index.reset();
    }

    // Can be called again within a test: a second model picks up the accountId set by then, over
    // the same service, index and resolver.
    std::unique_ptr<AssetLibraryViewModel> makeModel()
    {
        return std::make_unique<AssetLibraryViewModel>(
            AssetLibraryViewModel::Dependencies{
                .service = service,
                .availabilityResolver = *resolver,
                .searchIndex = *index,
                .announcer = announcer,
                .bootstrapGeneration = [this] { return bootstrap; },
                .fetchAsset = [this](QString assetId, CancellationToken token) { return fetch(assetId, token); },
                .deleteProposal = [this](QString proposalId, QString userId,
                                      CancellationToken token) -> QCoro::Task<void> {
                    // Noted as proposal@user, for instance p1@fb-1, before the wait begins, so a
                    // test can check the request while the deletion is pending.
                    deletionRequests.append(proposalId + QLatin1Char('@') + userId);
                    const SharedCompletion<void> done;
                    deletions.append(done);
                    co_await done.wait(token);
                },
                .accountId = accountId,
                .backendUser = backendUser,
                .connectedApps = [](const Asset &) { return std::optional<WyrleConnectedApps>(); },
                .finishAttempt =
                    [this](const FeatureAttempt &attempt, FeatureAttemptOutcome outcome,
                        std::optional<AnalyticsFailureCategory> category) {
                        finishedAttempts.append({attempt.id, outcome, category});
                    },
                .announceProposalChange =
                    [this](std::optional<QString> threadId, std::optional<QString> wyrleId, QString assetId) {
                        // A missing thread or wyrle is written as a dash, so an asset a without a
                        // thread in w1 reads "- w1 a".
                        proposalAnnouncements.append(
                            QStringLiteral("%1 %2 %3")
                                .arg(threadId.value_or(u"-"_qs), wyrleId.value_or(u"-"_qs), assetId));
                    },
            },
            QStringLiteral("w1"), std::optional<bool>(false));
    }

    QCoro::Task<Asset> fetch(QString assetId, CancellationToken token)
    {
        // Stored before the wait, so the test finds the reply to complete as soon as the fetch was
        // asked for.
        const SharedCompletion<Asset> reply;
        fetches.append({assetId, reply});
        co_return co_await reply.wait(token);
    }

    QCoro::Task<QList<AssetFile>> loadFiles(QString assetId, CancellationToken token)
    {
        // Every request is recorded, including those that are then held or fail.
        fileListings.append(assetId);
        if (holdFileListings) {
            const SharedCompletion<QList<AssetFile>> reply;
            heldFileListings.append({assetId, reply});
            co_return co_await reply.wait(token);
        }
        // An asset without an entry fails. For an asset that has no files, a test has to script an
        // empty list.
        if (!files.contains(assetId))
            throw SampleError();
        co_return files.value(assetId);
    }

    // Starts a load and answers its listing at once.
    bool loadWith(const QList<Asset> &assets)
    {
        TaskOutcome<bool> outcome;
        auto running = collect(model->load(), outcome);
        // Relies on load() having asked for its listing before it first suspends, since the event
        // loop has not run yet.
        service.answerLast(assets);
        EXPECT_TRUE(pumpUntil([&] { return outcome.done; }));
        // False when the load failed or never ended, so callers wrap it in ASSERT_TRUE before they
        // read any rows.
        return outcome.value.value_or(false);
    }

    // Waits for the search reading that is running to end.
    void finishReading()
    {
        // Returns at once when no reading was started.
        if (const std::optional<TaskHandle> &task = model->searchReadTask())
            runTask(task->finished());
    }

    // What the model keys the search index with.
    QString stamp() const { return assetLibraryAccountStamp(accountId, bootstrap); }

    // Keeps the order of the assets, so a comparison also checks the sorting.
    QStringList ids(const QList<Asset> &assets) const
    {
        QStringList list;
        for (const Asset &asset : assets)
            list.append(asset.id);
        return list;
    }

    struct FinishedAttempt
    {
        QString id;
        FeatureAttemptOutcome outcome;
        std::optional<AnalyticsFailureCategory> category;
        // Lets a whole list of attempts be compared in a single check.
        bool operator==(const FinishedAttempt &) const = default;
    };

    HeldLibraryService service;
    std::unique_ptr<AssetSearchIndex> index;
    std::unique_ptr<AssetAvailabilityResolver> resolver;
    RecordingAnnouncer announcer;
    // The person's backend id in the content's session.
    BackendUser backendUser{User{.id = QStringLiteral("u1")}};
    std::unique_ptr<AssetLibraryViewModel> model;

    // The content's identity user and the workspace's bootstrap; a model
    // made after accountId changed is another account's content.
    QString accountId = QStringLiteral("fb-1");
    // Raised by a test to make results that are still on their way belong to an earlier bootstrap.
    qint64 bootstrap = 1;
    bool keyAtHand = true;
    // When set, the resolver's question waits in keyAnswers and keyAtHand is not used.
    bool holdKeyAnswers = false;
    int keyQuestions = 0;
    QList<SharedCompletion<bool>> keyAnswers;
    QList<HeldFetch> fetches;
    QStringList deletionRequests;
    QList<SharedCompletion<void>> deletions;
    QList<FinishedAttempt> finishedAttempts;
    QStringList proposalAnnouncements;

    // Keyed by asset id, while the bodies below are keyed by file id.
    QHash<QString, QList<AssetFile>> files;
    QHash<QString, QByteArray> bodies;
    // Takes precedence over the scripted files: while set, each listing waits in heldFileListings
    // for the test.
    bool holdFileListings = false;
    QStringList fileListings;
    QList<HeldListing> heldFileListings;
};

} // namespace quorell::test
