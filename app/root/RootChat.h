#pragma once

#include "app/lifecycle/AppLifecycleLiveActions.h"
#include "app/root/RootLifecycleCollaborators.h"
#include "app/root/RootStreamingCollaborators.h"
#include "models/navigation/DeepLinkTarget.h"
#include "services/appstate/AppState.h"
#include "services/appstate/KeychainStagedWyrleInviteTokenStore.h"
#include "services/diagnostics/QADiagnosticsCopy.h"

#include <memory>

namespace quorell {

struct RootObjects;
struct RootPlatform;
struct RootSession;

// The conversations: what the signed-in account's streaming manager
// reaches of the app, the lifecycle actions, the app state
// every screen reads, the in-app notifications and the QA diagnostics copy.
struct RootChat final
{
    explicit RootChat(RootObjects &objects);
    ~RootChat();
    RootChat(const RootChat &) = delete;
    RootChat &operator=(const RootChat &) = delete;

    // The whole root, whose later groups are reached only once every group
    // was made, and the groups made before this one.
    RootObjects &root;
    RootPlatform &platform;
    RootSession &session;
    // What each account's streaming manager reaches of the app.
    RootStreamingCollaborators streamingCollaborators;
    // What the lifecycle actions run on, and the actions themselves, whose tasks
    // end before the objects they reach.
    RootLifecycleCollaborators lifecycleCollaborators;
    AppLifecycleLiveActions lifecycleActions;
    // The session's: which schemes this build's links use.
    const DeepLinkEnvironment &deepLinkEnvironment;
    // An invitation link's token, kept until it is accepted or dismissed.
    std::shared_ptr<KeychainStagedWyrleInviteTokenStore> stagedInviteTokens;
    // What every screen reads: selections, the thread on screen, pending
    // links, drafts, the account key's state. The workspace store, the
    // session and the streaming collaborators above reach it only later.
    AppState appState;
    // What a tester copies from the Debug menu.
    QADiagnosticsCopy qaDiagnostics;
};

} // namespace quorell
