/*
 * Builds an asset library page whose requests go through the real client to a fake backend, so
 * tests can check both the page's state and the requests it makes. SetUp creates the services and
 * a default listing, services() wires them into a page, and makePage() or showPage() creates it.
 * Work runs only when events are pumped or a task is run, and the refresh debounce moves only with
 * the fake clock, so a test decides when each step happens. The sort choice, recorders and
 * services belong to the fixture and outlive a page, which lets a test replace the page and
 * compare.
 */
#pragma once

// The asset library page over the real asset service, search index,
// downloader and client against the fake backend, with a fake clock for the
// refresh debounce and a recording analytics service.

#include "api/assetproposals/AssetProposalsAPI.h"
#include "api/assets/AssetsAPI.h"
#include "base/async/Cancelled.h"
#include "base/notify/NotificationBus.h"
#include "platform/runloop/RunLoopObservers.h"
#include "services/account/BackendUser.h"
#include "services/appstate/AppState.h"
#include "services/assets/AssetAvailabilityResolver.h"
#include "services/assets/AssetFileLoading.h"
#include "services/assets/AssetLibraryNotifications.h"
#include "services/assets/AssetLibraryService.h"
#include "services/assets/WyrleSendApps.h"
#include "services/journeys/Journeys.h"
#include "tests/api/client/APIClientFixture.h"
#include "tools/fakebackend/Gate.h"
#include "tests/services/appstate/QuietAppState.h"
#include "tests/support/RecordingAnnouncer.h"
#include "tests/support/RecordingClipboard.h"
#include "tests/support/RecordingSignposter.h"
#include "tests/viewmodels/RecordedSurfaceViews.h"
#include "viewmodels/assets/AssetLibraryPageModel.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>

#include <memory>

namespace quorell::test {

// The JSON of one listing row. The defaults put it in w1, the wyrle a page gets by default; pass
// another wyrleId for an asset that belongs elsewhere.
inline QJsonObject assetPageAsset(const QString &id, const QString &title, const QString &status = u"draft"_qs,
    const QString &wyrleId = u"w1"_qs)
{
    return QJsonObject{{u"id"_qs, id}, {u"wyrle_id"_qs, wyrleId}, {u"type"_qs, u"report"_qs}, {u"title"_qs, title},
        {u"status"_qs, status}, {u"custody"_qs, u"server_readable"_qs}, {u"file_count"_qs, 0}};
}

// The same row with status proposed and the three proposal fields added, can_delete_proposal being
// true.
inline QJsonObject assetPageProposed(const QString &id, const QString &title, const QString &proposalId)
{
    QJsonObject asset = assetPageAsset(id, title, u"proposed"_qs);
    asset.insert(u"proposal_id"_qs, proposalId);
    asset.insert(u"can_delete_proposal"_qs, true);
    asset.insert(u"in_open_proposal"_qs, true);
    return asset;
}

// Services are handed to the page by reference and its callbacks capture the fixture, so the page
// must never outlive these members.
class AssetLibraryPageTest : public APIClientFixture
{
protected:
    // The order matters: the base gives the client, the folder must exist before the downloader
    // writes into it, and the service takes both client and downloader. A fatal failure here
    // leaves the later pointers null.
    void SetUp() override
    {
        APIClientFixture::SetUp();
        ASSERT_TRUE(temporary.isValid());
        downloader = downloaderInto(temporary.path());
        service = std::make_unique<AssetLibraryService>(*client, *downloader);
        index = std::make_unique<AssetSearchIndex>(AssetFileLoading::live(*client));
        appState = makeQuietAppState(journeys, bus, defaults, [this] { return signedIn; });
        // Kept as a pointer so that tests can change the reply and count loads. The path has a
        // placeholder, so loads for w1 and w2 count on the same route.
        listing = &backend.on("GET", "/api/v1/wyrles/{id}/assets");
        listing->always(fake::Reply::json(QJsonArray{assetPageAsset(u"a1"_qs, u"Plan"_qs)}));
    }

    void TearDown() override
    {
        // The page goes first, then events are pumped, so whatever it left queued runs while the
        // services are still there.
        page.reset();
        pumpEvents();
    }

    // Builds a new bundle for each page over the same fixture members, which is how state such as
    // the sort carries from one page to the next.
    AssetLibraryPageModel::Services services()
    {
        return {
            .library =
                {
                    .service = *service,
                    .availabilityResolver = resolver,
                    .searchIndex = *index,
                    .announcer = announcer,
                    .bootstrapGeneration = [] { return qint64(1); },
                    .fetchAsset =
                        [this](QString assetId, CancellationToken token) {
                            return AssetsAPI::fetchAsset(std::move(assetId), *client, std::move(token));
                        },
                    .deleteProposal =
                        [this](QString proposalId, QString userId, CancellationToken token) {
                            return AssetProposalsAPI::deleteProposal(std::move(proposalId), std::move(userId), *client,
                                std::move(token));
                        },
                    .accountId = u"uid-1"_qs,
                    .backendUser = backendUser,
                    .connectedApps = [](const Asset &) { return std::optional<WyrleConnectedApps>(); },
                    .finishAttempt =
                        [this](const FeatureAttempt &attempt, FeatureAttemptOutcome outcome,
                            std::optional<AnalyticsFailureCategory> category) {
                            // Ends attempts in the same recording service the page starts them in,
                            // so intent and result lines appear together in attemptLines().
                            analytics.service().finishFeatureAttempt(attempt.id, attempt.action, outcome, category);
                        },
                    .announceProposalChange = [](std::optional<QString>, std::optional<QString>, QString) {},
                },
            .analytics = analytics.service(),
            .bus = bus,
            .announcer = announcer,
            .clock = clock,
            .appState = *appState,
            .sendApps = sendApps,
            .clipboard = clipboard,
            .accountId = u"uid-1"_qs,
            .wyrles = [] { return QList<Wyrle>(); },
            .fetchThread = [](QString threadId, CancellationToken token) -> QCoro::Task<Thread> {
                return fetchThreadNever(std::move(threadId), std::move(token));
            },
            .presenter = {.service = *service,
                .downloader = *downloader,
                .announcer = announcer,
                .temporaryFolder = temporary.path()},
            .sortChoice = sortChoice,
        };
    }

    // Ends as cancelled at once, without a request. The unreachable co_return is needed: it makes
    // this a coroutine, so the exception is kept in the task and thrown where it is awaited, not
    // at the call.
    static QCoro::Task<Thread> fetchThreadNever(QString, CancellationToken)
    {
        throw Cancelled();
        co_return Thread();
    }

    // Creates the page without showing it, so nothing has loaded. The new page is built before the
    // old one is destroyed, and references to the old one are invalid afterwards.
    AssetLibraryPageModel &makePage(AssetLibraryPageModel::Inputs inputs = {.wyrleId = u"w1"_qs})
    {
        page = std::make_unique<AssetLibraryPageModel>(services(), std::move(inputs));
        return *page;
    }

    // The page shown and its first load (or reveal) done.
    AssetLibraryPageModel &showPage(AssetLibraryPageModel::Inputs inputs = {.wyrleId = u"w1"_qs})
    {
        AssetLibraryPageModel &shown = makePage(std::move(inputs));
        shown.shown();
        settle();
        return shown;
    }

    // Runs the page's loads and reveals to their ends.
    void settle()
    {
        // Lets queued work start its task before the tasks are looked at.
        pumpEvents();
        // Holds addresses, not copies, so each slot is read when its turn comes: a reveal that
        // starts while the load runs is still waited for. Don't call this while a gate holds a
        // reply, because the task would not finish.
        for (const auto *task : {&page->loadTask(), &page->revealTask(), &page->changeRefreshTask()}) {
            if (*task)
                runTask((*task)->finished());
        }
        pumpEvents();
    }

    // The debounce passes.
    void afterDebounce()
    {
        // 300 ms is enough for one debounce to pass. The pump lets the refresh start, and settle()
        // then runs it to its end.
        clock.advance(std::chrono::milliseconds(300));
        pumpEvents();
        settle();
    }

    // Ids in the order the page shows them, after its sorting and filtering.
    QStringList ids() const
    {
        QStringList shown;
        for (const Asset &asset : page->library().visibleList())
            shown.append(asset.id);
        return shown;
    }

    // Members are destroyed in reverse order, so the downloader outlives the service built on it,
    // and the page, declared last, goes before everything it refers to.
    QTemporaryDir temporary;
    std::unique_ptr<APIDownloader> downloader;
    std::unique_ptr<AssetLibraryService> service;
    std::unique_ptr<AssetSearchIndex> index;
    AssetAvailabilityResolver resolver{[]() -> QCoro::Task<bool> { co_return true; }};
    RecordingAnnouncer announcer;
    RecordedSurfaceViews analytics;
    NotificationBus bus;
    RecordingClipboard clipboard;
    RecordingSignposter signposts;
    RunLoopObservers runLoop;
    // Constructed from signposts and runLoop, so it has to be declared after them.
    Journeys journeys{signposts, runLoop};
    std::unique_ptr<AppState> appState;
    // What the wyrle's connected apps load as.
    WyrleConnectedApps loadedSendApps;
    // Load reads loadedSendApps when it runs, so a test can set that value at any time before the
    // load.
    WyrleSendApps sendApps{{
        .load = [this](QString) -> QCoro::Task<WyrleConnectedApps> { co_return loadedSendApps; },
        .wyrles = [] { return QList<Wyrle>(); },
        .bus = bus,
    }};
    // The backend owns the route; this is null until SetUp has run.
    fake::Route *listing = nullptr;
    BackendUser backendUser{User{.id = u"user-1"_qs}};
    // The account's sort, which outlives each page.
    AssetLibrarySortChoice sortChoice;
    std::unique_ptr<AssetLibraryPageModel> page;
};

} // namespace quorell::test
