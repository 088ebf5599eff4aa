/*
 * Builds the demo workspace: a store seeded in memory, then routes registered around shared
 * pointers to it, so that a change made through one area can show in another. Some registration
 * calls return something a later call needs, which fixes part of the order. Overlapping paths fix
 * another part, with the narrower routes first. The assets live in a second shared object beside
 * the store.
 */
#include "tools/fakebackend/DemoBackend.h"

#include "tools/fakebackend/LocalAgentRelayRoutes.h"
#include "tools/fakebackend/demo/AIConnectionRoutes.h"
#include "tools/fakebackend/demo/ModelCatalogRoutes.h"
#include "tools/fakebackend/demo/AccountRoutes.h"
#include "tools/fakebackend/demo/AccountStatsRoutes.h"
#include "tools/fakebackend/demo/ActivityRoutes.h"
#include "tools/fakebackend/demo/ApprovalSeed.h"
#include "tools/fakebackend/demo/ApprovalSourceRoutes.h"
#include "tools/fakebackend/demo/AssetAppSendRoutes.h"
#include "tools/fakebackend/demo/AssetBriefDemoSeed.h"
#include "tools/fakebackend/demo/AssetDeckDemoSeed.h"
#include "tools/fakebackend/demo/AssetCreationRoutes.h"
#include "tools/fakebackend/demo/AssetDemoSeed.h"
#include "tools/fakebackend/demo/AssetDetailDemoSeed.h"
#include "tools/fakebackend/demo/AssetFanoutRoutes.h"
#include "tools/fakebackend/demo/AssetHandoffRoutes.h"
#include "tools/fakebackend/demo/AssetLibraryDemoSeed.h"
#include "tools/fakebackend/demo/AssetProposalRoutes.h"
#include "tools/fakebackend/demo/AssetReconciliationRoutes.h"
#include "tools/fakebackend/demo/AssetRoutes.h"
#include "tools/fakebackend/demo/AssetTransferRoutes.h"
#include "tools/fakebackend/demo/AutomationDetailRoutes.h"
#include "tools/fakebackend/demo/ChatUploadRoutes.h"
#include "tools/fakebackend/demo/ConnectedAppRoutes.h"
#include "tools/fakebackend/demo/MCPServerRoutes.h"
#include "tools/fakebackend/demo/DemoStore.h"
#include "tools/fakebackend/demo/DraftRoutes.h"
#include "tools/fakebackend/demo/GeneratedThreads.h"
#include "tools/fakebackend/demo/IdentityRoutes.h"
#include "tools/fakebackend/demo/LinkPreviewPages.h"
#include "tools/fakebackend/demo/LocalModelServerRoutes.h"
#include "tools/fakebackend/demo/MemoryRoutes.h"
#include "tools/fakebackend/demo/MessageRoutes.h"
#include "tools/fakebackend/demo/NotionPickerRoutes.h"
#include "tools/fakebackend/demo/PlaceRoutes.h"
#include "tools/fakebackend/demo/ProviderAccountCreationRoutes.h"
#include "tools/fakebackend/demo/ProviderAccountEditRoutes.h"
#include "tools/fakebackend/demo/ProviderAccountRoutes.h"
#include "tools/fakebackend/demo/ProviderSignInRoutes.h"
#include "tools/fakebackend/demo/PullRequestRoutes.h"
#include "tools/fakebackend/demo/PushDeviceRoutes.h"
#include "tools/fakebackend/demo/PushPresenceRoutes.h"
#include "tools/fakebackend/demo/ResourcePickerRoutes.h"
#include "tools/fakebackend/demo/RoleRoutes.h"
#include "tools/fakebackend/demo/ScheduledTaskRoutes.h"
#include "tools/fakebackend/demo/SharedProposalRoutes.h"
#include "tools/fakebackend/demo/SkillRepositoryRoutes.h"
#include "tools/fakebackend/demo/SlackRoutes.h"
#include "tools/fakebackend/demo/SlackTaskMessageRoutes.h"
#include "tools/fakebackend/demo/TaskRoutes.h"
#include "tools/fakebackend/demo/ThreadParticipantRoutes.h"
#include "tools/fakebackend/demo/ThreadRoutes.h"
#include "tools/fakebackend/demo/TurnRoutes.h"
#include "tools/fakebackend/demo/BudgetRoutes.h"
#include "tools/fakebackend/demo/UsageRoutes.h"
#include "tools/fakebackend/demo/WorkspaceMCPRoutes.h"
#include "tools/fakebackend/demo/WyrleConnectedAppRoutes.h"
#include "tools/fakebackend/demo/WyrleConnectionRoutes.h"
#include "tools/fakebackend/demo/WyrleRoutes.h"
#include "tools/fakebackend/demo/WyrleSettingsRoutes.h"

#include <QtCore/QDateTime>

#include <memory>

namespace quorell::fake {

// The pause, the piece gate and the answer length go to the turn routes alone, the generated
// threads to their seed alone. With the defaults, the turn routes get 150 ms, a null gate and 0
// bytes.
void serveDemo(FakeBackend &backend, std::chrono::milliseconds agentPause,
    const std::shared_ptr<const demo::PieceGate> &pieces, demo::GeneratedThreads generated, qsizetype longAnswerBytes)
{
    // This local pointer ends with the function; copies held by the routes keep the store alive
    // after it. The identity routes get an aliasing pointer: it points at the identity part but
    // shares ownership of the whole store, so that part cannot lose its owner.
    const auto store = std::make_shared<demo::DemoStore>(demo::DemoStore::seeded());
    // Needs the seeded store, since the generated threads go into its first wyrle.
    demo::seedGeneratedThreads(*store, generated);
    // The identity service lives inside the store: its tokens open the others.
    demo::serveIdentityRoutes(backend, std::shared_ptr<demo::IdentityStore>(store, &store->identity()));
    demo::serveAccountRoutes(backend, store);
    demo::serveAccountStatsRoutes(backend, store);
    demo::serveWyrleRoutes(backend, store);
    demo::serveWyrleSettingsRoutes(backend, store);
    demo::serveRoleRoutes(backend, store);
    demo::serveMemoryRoutes(backend, store);
    demo::serveAIConnectionRoutes(backend, store);
    demo::serveModelCatalogRoutes(backend, store);
    demo::serveWyrleConnectionRoutes(backend, store);
    demo::serveSharedProposalRoutes(backend, store);
    // Kept for the Slack routes further down, which are handed this function, so the task routes
    // have to be registered before them.
    const demo::AddDemoTask addTask = demo::serveTaskRoutes(backend, store);
    demo::serveProviderAccountRoutes(backend, store);
    demo::serveProviderAccountCreationRoutes(backend, store);
    demo::serveProviderSignInRoutes(backend, store);
    demo::serveProviderAccountEditRoutes(backend, store);
    // The usage routes are registered first, being an argument of this call, and the budget routes
    // get their result.
    demo::serveBudgetRoutes(backend, store, demo::serveUsageRoutes(backend, store));
    demo::serveWorkspaceMCPRoutes(backend, store);
    demo::serveScheduledTaskRoutes(backend, store);
    demo::serveAutomationDetailRoutes(backend, store);
    // Seeding after the registration works because seed and routes share one store. Requests are
    // read from the event loop, so none is answered between two of these calls as long as none of
    // them runs the loop.
    demo::seedDemoAutomationDetails(*store);
    demo::serveThreadRoutes(backend, store);
    demo::serveThreadSearchRoute(backend, store);
    demo::serveThreadParticipantRoutes(backend, store);
    demo::servePlaceRoutes(backend, store);
    demo::serveActivityRoutes(backend, store);
    demo::serveDraftRoutes(backend, store);
    demo::serveMessageRoutes(backend, store);
    demo::serveChatUploadRoutes(backend, store);
    // The asset handoff needs the returned function, so this call has to stay above it.
    const demo::StartAgentTurn startAgentTurn =
        demo::serveTurnRoutes(backend, store, agentPause, pieces, longAnswerBytes);
    // The approvals are seeded into what the source routes return, not into the store directly, so
    // the registration has to come first.
    demo::seedDemoApprovals(*demo::serveApprovalSourceRoutes(backend, store));
    // The task message routes are registered while this argument is built, so they precede the
    // Slack routes, which receive their result as keepMessage.
    demo::serveSlackRoutes(backend, store,
        {.addTask = addTask, .keepMessage = demo::serveSlackTaskMessageRoutes(backend, store)});
    // The nested call runs first here as well, and its result is passed on as the last argument.
    demo::serveWyrleConnectedAppRoutes(backend, store, demo::serveConnectedAppRoutes(backend, store));
    demo::serveResourcePickerRoutes(backend, store);
    // The computers the demo user lets agents work on register and keep
    // their relay open as the signed-in user.
    LocalAgentRelayRoutes(backend, [store](QByteArrayView token) { return store->identity().uidForIdToken(token); });
    demo::serveConnectedAppRoutes(backend, store);
    demo::serveNotionPickerRoutes(backend, store);
    demo::servePushPresenceRoutes(backend, store);
    demo::servePushDeviceRoutes(backend, store);
    // This call and the next get the backend without the store, so they are not tied to the demo's
    // shared state.
    demo::serveLinkPreviewPages(backend);
    demo::serveSkillRepositoryRoutes(backend);
    // After the connected apps, whose empty MCP server list this replaces.
    demo::serveMCPServerRoutes(backend, store);
    demo::serveLocalModelServerRoutes(backend);
    // The answers are an ordered list: running first, passed second.
    demo::servePullRequestChecks(backend,
        {demo::PullRequestChecksAnswer::running, demo::PullRequestChecksAnswer::passed});
    demo::seedDemoFanoutAgent(*store);
    // Shared among the asset routes below in the same way as the store. The reconciliation routes
    // are the exception: they get the store alone.
    const auto assets = std::make_shared<demo::DemoAssets>();
    // This seed gets both store and assets, the next two the assets alone. Each call reads the
    // clock for itself, so the times they get may differ slightly.
    demo::seedDemoAsset(*store, *assets, QDateTime::currentDateTimeUtc());
    demo::seedDemoLibraryAssets(*assets, QDateTime::currentDateTimeUtc());
    demo::seedDemoBriefAsset(*assets, QDateTime::currentDateTimeUtc());
    // Before the asset routes: their "actions/{verb}" would take these actions.
    demo::serveAssetProposalRoutes(backend, store, assets);
    demo::serveAssetHandoffRoutes(backend, store, assets, startAgentTurn);
    demo::serveAssetTransferRoutes(backend, store, assets);
    demo::serveAssetFanoutRoutes(backend, store, assets);
    demo::serveAssetAppSendRoutes(backend, store, assets);
    // The time passed here and in the next call is that of the registration, not of a later
    // request.
    demo::serveDemoAssetDetail(backend, store, assets, QDateTime::currentDateTimeUtc());
    demo::serveDemoDeckAndShares(backend, store, assets, QDateTime::currentDateTimeUtc());
    // Its general action pattern would also take the actions registered above, so a route for a
    // further action of its own belongs above this line.
    demo::serveAssetRoutes(backend, store, assets);
    demo::serveAssetReconciliationRoutes(backend, store);
    // A new seed that writes threads has to stay above the end of this function, where the thread
    // texts are prepared.
    demo::serveAssetCreationRoutes(backend, store, assets);
    // Once every seed has written its threads.
    store->prepareThreadTexts();
}

} // namespace quorell::fake
