/*
 * Assembles the asset library page for the desktop tab and the narrow layout from one bundle of
 * services. Each layout's factory keeps its own copy of the bundle, works out which wyrle to show,
 * and then goes through makeAssetLibraryView, which turns the bundle into the view's dependencies.
 * The layouts differ in how an asset is opened: the desktop follows the shell's content model,
 * while the narrow page keeps the open asset's id in a small shared holder. The objects the bundle
 * refers to must outlive the views.
 */
#include "app/root/AssetLibraryPaneAssembly.h"

#include "api/assetproposals/AssetProposalsAPI.h"
#include "api/assets/AssetsAPI.h"
#include "app/root/AssetCreationSheetAssembly.h"
#include "base/async/Cancellation.h"
#include "base/async/Cancelled.h"
#include "models/assets/AssetSendDestinations.h"
#include "services/analytics/AnalyticsService.h"
#include "services/assets/AssetProposalChange.h"
#include "services/assets/WyrleSendApps.h"
#include "services/auth/SignedInAccount.h"
#include "services/threads/ThreadService.h"
#include "services/workspace/WorkspaceStore.h"
#include "ui/assets/AssetLibraryView.h"
#include "viewmodels/mobile/MobileChatsRootModel.h"
#include "viewmodels/shell/ShellContentModel.h"
#include "viewmodels/shell/ShellPaneChoice.h"

#include <memory>
#include <utility>

namespace quorell {

namespace {

// Being a coroutine, it takes its arguments by value: they have to survive until the fetch is
// done, after the caller's own variables are gone.
QCoro::Task<Thread> assetPaneFetchThread(OptionalRef<ThreadService> threads, std::optional<QString> userId,
    QString threadId, CancellationToken token)
{
    // With nobody signed in there is no thread service, and the fetch ends as cancelled instead of
    // as a failure. The exception reaches whoever awaits the task.
    if (!threads)
        throw Cancelled();
    co_return co_await threads->fetchThread(std::move(threadId), std::move(userId), std::move(token));
}

// Wires the library's view model to the live services. The account id is read once, here, so the
// model stays with the account it was made for, while the bootstrap generation, connected apps and
// thread service are looked up at each call.
AssetLibraryViewModel::Dependencies assetPaneLibraryDependencies(const AssetLibraryPaneServices &s)
{
    return {
        .service = s.library,
        .availabilityResolver = s.availability,
        .searchIndex = s.searchIndex,
        .announcer = s.announcer,
        .bootstrapGeneration = [&workspace = s.workspace] { return workspace.bootstrapGeneration(); },
        .fetchAsset =
            [&api = s.api](QString assetId, CancellationToken token) {
                return AssetsAPI::fetchAsset(std::move(assetId), api, std::move(token));
            },
        .deleteProposal =
            [&api = s.api](QString proposalId, QString accountUserId, CancellationToken token) {
                return AssetProposalsAPI::deleteProposal(std::move(proposalId), std::move(accountUserId), api,
                    std::move(token));
            },
        .accountId = s.account.accountId(),
        .backendUser = s.backendUser,
        .connectedApps = [&apps = s.sendApps](const Asset &asset) { return apps.connectedAppsForAsset(asset); },
        .finishAttempt =
            [&analytics = s.analytics](const FeatureAttempt &attempt, FeatureAttemptOutcome outcome,
                std::optional<AnalyticsFailureCategory> category) {
                // The attempt is identified to analytics by its id and action alone; the category
                // is passed on as it is, empty when the caller gives none.
                analytics.finishFeatureAttempt(attempt.id, attempt.action, outcome, category);
            },
        .announceProposalChange =
            [accountThreads = s.accountThreads, &bus = s.bus](std::optional<QString> threadId,
                std::optional<QString> wyrleId,
                QString assetId) { postAssetProposalDeleted(accountThreads(), bus, threadId, wyrleId, assetId); },
    };
}

AssetLibraryView::Services assetPaneViewServices(const AssetLibraryPaneServices &s)
{
    return {
        .page = {
            .library = assetPaneLibraryDependencies(s),
            .analytics = s.analytics,
            .bus = s.bus,
            .announcer = s.announcer,
            .clock = s.clock,
            .appState = s.appState,
            .sendApps = s.sendApps,
            .clipboard = s.clipboard,
            .accountId = s.account.accountId(),
            .wyrles = [&workspace = s.workspace] { return workspace.wyrles(); },
            .fetchThread =
                [accountThreads = s.accountThreads, accountId = s.account.accountId()](QString threadId,
                    CancellationToken token) {
                    // The thread service is the one present at the time of the call, but the
                    // account id is the one captured when the library was made. A fetch started
                    // after a change of account thus still names the library's own account.
                    return assetPaneFetchThread(accountThreads(), accountId, std::move(threadId), std::move(token));
                },
            .presenter = {.service = s.library,
                .downloader = s.downloader,
                .announcer = s.announcer,
                .temporaryFolder = s.temporaryFolder},
            .sortChoice = s.sortChoice,
        },
        .makeCreationSheet = assetCreationSheetMaker(s),
        .views = s.views,
    };
}

// Has three answers: true for a shared wyrle, false for one of another type, and nothing when the
// wyrle isn't known. Callers must keep the last apart from false, as it means the sharing is still
// undecided.
std::optional<bool> assetPaneIsShared(const std::optional<Wyrle> &wyrle)
{
    if (!wyrle)
        return std::nullopt;
    return wyrle->wyrleType == WyrleType::shared;
}

} // namespace

// The common end of both layouts; the services are turned into dependencies afresh for each view,
// so views share the underlying objects but not the closures.
AssetLibraryView *makeAssetLibraryView(const AssetLibraryPaneServices &services, AssetLibraryPageModel::Inputs inputs,
    QWidget *parent)
{
    return new AssetLibraryView(assetPaneViewServices(services), std::move(inputs), parent);
}

// Takes the services by value because the returned factory outlives this call and may be run many
// times.
ShellPaneFactory::Make makeAssetLibraryPane(AssetLibraryPaneServices services)
{
    return [services = std::move(services)](const ShellPaneChoice &choice, ShellContentModel &content,
               QWidget *parent) -> QWidget * {
        // An explicit id wins over the wyrle object: with id "a" and a wyrle whose id is "b", the
        // pane shows "a". The object's id serves only when no id is given, and with neither there
        // is no pane.
        const std::optional<QString> wyrleId =
            choice.wyrleId ? choice.wyrleId : (choice.wyrle ? std::optional(choice.wyrle->id) : std::nullopt);
        if (!wyrleId)
            return nullptr;
        // May stay empty when the workspace doesn't list the id. The pane is made all the same, as
        // not default and with its sharing unknown, and the handler below fills in the sharing
        // once the wyrle is listed.
        std::optional<Wyrle> wyrle;
        for (const Wyrle &candidate : services.workspace.wyrles()) {
            if (candidate.id == *wyrleId)
                wyrle = candidate;
        }
        AssetLibraryView *view = makeAssetLibraryView(services,
            {
                .wyrleId = *wyrleId,
                .isDefaultWyrle = wyrle && wyrle->isDefault,
                .isSharedWyrle = assetPaneIsShared(wyrle),
                .initialAssetId = content.initialAssetId(),
                .initialAssetEntryPoint = content.initialAssetEntryPoint(),
                .onInitialAssetRevealed =
                    [content = QPointer<ShellContentModel>(&content)](const QString &assetId) {
                        // The view may outlast the content model, so the guarded pointer turns a
                        // late reveal into nothing.
                        if (content)
                            content->assetRevealed(assetId);
                    },
            },
            parent);
        // An asset asked for while the library shows is revealed in it, and
        // the wyrle's sharing followed.
        QObject::connect(&content, &ShellContentModel::changed, view,
            [view, &content, &workspace = services.workspace, wyrleId = *wyrleId](ShellContentModel::Field field) {
                // The view is the connection's context, so Qt drops the handler when either the
                // view or the content is destroyed, which is why the plain captures of both hold.
                // Other fields are ignored to avoid needless updates.
                if (field != ShellContentModel::Field::assetToReveal && field != ShellContentModel::Field::inputs)
                    return;
                view->model().setInitialAssetId(content.initialAssetId(), content.initialAssetEntryPoint());
                // A wyrle that has left the list matches nothing, so the library keeps the sharing
                // it last had.
                for (const Wyrle &candidate : workspace.wyrles()) {
                    if (candidate.id == wyrleId)
                        view->model().library().setIsSharedWyrle(assetPaneIsShared(candidate));
                }
            });
        return view;
    };
}

// The narrow counterpart of the desktop factory. It needs a full wyrle, not just an id, and so
// gives no page where the desktop would still make one with unknown sharing.
MobileChatsPageFactory::Make makeMobileAssetLibraryPage(AssetLibraryPaneServices services)
{
    return [services = std::move(services)](const MobileChatsStackPage &page, MobileChatsRootModel &model,
               QWidget *parent) -> QWidget * {
        std::optional<Wyrle> wyrle = model.viewModel().selectedWyrle();
        if (page.asset) {
            // The asset's own wyrle takes precedence over the selected one. If it can't be
            // resolved, the selection stands.
            const std::optional<QString> assetWyrle = resolvedWyrleId(*page.asset, services.workspace.wyrles());
            if (assetWyrle && (!wyrle || wyrle->id != *assetWyrle)) {
                // Cleared before the search so that a miss can't leave the old selection in place.
                // With "w1" selected and an asset of "w2", the page shows "w2" if it is listed and
                // is not made otherwise; the asset never opens in the library of "w1".
                wyrle.reset();
                for (const Wyrle &candidate : services.workspace.wyrles()) {
                    if (candidate.id == *assetWyrle)
                        wyrle = candidate;
                }
            }
        }
        if (!wyrle)
            return nullptr;
        // The narrow layout holds the open asset: the asset the page was
        // pushed for opens at once.
        auto held = std::make_shared<std::optional<QString>>();
        // Set before the view is made, so that its first read already finds the asset. A page
        // pushed without one starts with nothing open.
        if (page.asset)
            *held = page.asset->id;
        // The read and write closures share ownership of the holder, which keeps it alive as long
        // as either exists. Each page made gets its own, so two pages don't affect each other's
        // open asset.
        return makeAssetLibraryView(services,
            {
                .wyrleId = wyrle->id,
                .isDefaultWyrle = wyrle->isDefault,
                .isSharedWyrle = wyrle->wyrleType == WyrleType::shared,
                .heldOpenAsset = AssetLibraryHeldOpenAsset{
                    .read = [held] { return *held; },
                    .write = [held](const std::optional<QString> &assetId) { *held = assetId; },
                },
            },
            parent);
    };
}

} // namespace quorell
