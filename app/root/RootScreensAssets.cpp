// A wyrle's asset library and what every account's asset cards reach.
#include "app/root/RootScreens.h"

#include "api/assets/AssetsAPI.h"
#include "app/root/AssetProposalOperationsLive.h"
#include "app/root/RootObjects.h"
#include "services/account/BackendUser.h"
#include "services/assets/WyrleSendApps.h"
#include "services/workspace/WorkspaceStore.h"

namespace quorell {

AssetLibraryPaneServices RootScreens::assetLibraryPaneServices()
{
    return {.library = assetLibrary,
        .creationUploads = assetCreationUploads,
        .downloader = assetDownloader,
        .availability = assetAvailability,
        .searchIndex = *session.accountAssetSearchIndex,
        .sendApps = *session.accountSendApps,
        .api = session.api,
        .backendUser = *session.accountBackendUser,
        .workspace = *session.accountWorkspace,
        .accountThreads = [this] { return session.accountThreads; },
        .appState = chats.appState,
        .account = session.currentAccount.handle(),
        .analytics = platform.analytics,
        .bus = platform.notifications,
        .announcer = platform.announcer,
        .clipboard = platform.clipboard,
        .clock = platform.clock,
        .temporaryFolder = platform.folders.temporary,
        .views = assetCardViews,
        .sortChoice = *session.accountAssetLibrarySort};
}

AssetCardServices RootScreens::assetCardServices(APIClient &api, WyrleSendApps &sendApps,
    const BackendUser &backendUser, AccountHandle account)
{
    return {
        .fetchAsset = [&api](QString assetId,
                          CancellationToken token) { return AssetsAPI::fetchAsset(std::move(assetId), api, token); },
        .availability = assetAvailability,
        .library = assetLibrary,
        .sendApps = sendApps,
        .analytics = platform.analytics,
        .clipboard = platform.clipboard,
        .bus = platform.notifications,
        .announcer = platform.announcer,
        .currentUserId = [&backendUser] { return backendUser.id(); },
        .account = std::move(account),
        .wyrles = [this] { return session.accountWyrles(); },
        .views = assetCardViews,
        .proposals =
            liveAssetProposalOperations(api, platform.notifications, [this] { return session.accountThreads; }),
    };
}

} // namespace quorell
