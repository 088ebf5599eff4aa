// A wyrle's asset library and what every account's asset cards reach.
#include "app/root/RootScreens.h"

#include "api/assets/AssetsAPI.h"
#include "app/root/AssetCardViewsAssembly.h"
#include "app/root/AssetProposalOperationsLive.h"
#include "app/root/RootObjects.h"
#include "services/account/BackendUser.h"
#include "services/assets/AssetLibraryService.h"
#include "services/assets/WyrleSendApps.h"
#include "services/workspace/WorkspaceStore.h"

namespace quorell {

// Builds the services behind the asset library pane and the asset cards. The pane's set comes from
// the session's account members, while the card services and the card views also take objects that
// the caller passes in. The views are an argument of the card services, so they have to be made
// first. Each of the three reaches the account's threads through a callback that reads the session
// when called, so it follows a change of that member.
AssetLibraryPaneServices RootScreens::assetLibraryPaneServices()
{
    // Each dereferenced account member must be set by now. The accountThreads callback is the
    // exception: it is read when the pane asks, and may be empty or different by then.
    return {.library = *session.accountAssetLibrary,
        .creationUploads = *session.accountAssetCreationUploads,
        .downloader = *session.accountAssetDownloads,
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
        .views = *session.accountAssetCardViews,
        .sortChoice = *session.accountAssetLibrarySort};
}

// The callbacks hold references to api and backendUser, not copies, so both must outlive the
// returned services. The user's id is read at each call and not stored, so a card compares against
// the id as it stands then.
AssetCardServices RootScreens::assetCardServices(APIClient &api, AssetLibraryLoading &library, WyrleSendApps &sendApps,
    const BackendUser &backendUser, const AssetCardViews &views, AccountHandle account)
{
    // The list of wyrles is asked of the session at each call, unlike the library and the send
    // apps, which are fixed by the arguments.
    return {
        .fetchAsset = [&api](QString assetId,
                          CancellationToken token) { return AssetsAPI::fetchAsset(std::move(assetId), api, token); },
        .availability = assetAvailability,
        .library = library,
        .sendApps = sendApps,
        .analytics = platform.analytics,
        .clipboard = platform.clipboard,
        .bus = platform.notifications,
        .announcer = platform.announcer,
        .currentUserId = [&backendUser] { return backendUser.id(); },
        .account = std::move(account),
        .wyrles = [this] { return session.accountWyrles(); },
        .views = views,
        .proposals =
            liveAssetProposalOperations(api, platform.notifications, [this] { return session.accountThreads; }),
    };
}

AssetCardViews RootScreens::assetCardViews(APIClient &api, AssetThumbnailStore &thumbnails)
{
    // Roles, workspace and readiness are passed on without being dereferenced, unlike in the
    // library pane's services, so this function does not itself need them to be set. The user
    // defaults are dereferenced and have to exist.
    return makeAssetCardViews(AssetSheetServices{
        .api = api,
        .roles = session.accountRoles,
        .signedIn = session.signedIn,
        .currentAccount = session.currentAccount,
        .appState = chats.appState,
        .analytics = platform.analytics,
        .bus = platform.notifications,
        .announcer = platform.announcer,
        .clipboard = platform.clipboard,
        .clock = platform.clock,
        .settings = *platform.userDefaults,
        .workspace = session.accountWorkspace,
        .thumbnails = thumbnails,
        .accountThreads = [this] { return session.accountThreads; },
        .readiness = session.accountReadiness,
        .encryption = session.encryption,
    });
}

} // namespace quorell
