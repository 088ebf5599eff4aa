#pragma once

#include "localagent/discovery/HTTPLocalProviderProbeTransport.h"
#include "localagent/discovery/LocalProviderDetectionCache.h"
#include "localagent/discovery/LocalProviderDiscoveryService.h"
#include "localagent/dispatch/LocalAgentToolServing.h"
#include "localagent/hermes/HermesLocalRunRecords.h"
#include "localagent/openclaw/OpenClawGatewayDeviceIdentityStore.h"
#include "localagent/runtimes/ClaudeAgentTools.h"
#include "localagent/runtimes/HermesLocalRuns.h"
#include "localagent/runtimes/LocalRuntimeRoutes.h"
#include "localagent/shell/LocalAgentShellTool.h"
#include "platform/cloud/UnavailableCloudDatabase.h"
#include "services/learning/CloudAwareLearningLayer.h"
#include "services/learning/CloudSyncManager.h"
#include "services/learning/LearningPersistenceController.h"
#include "services/skills/SkillSyncManager.h"
#include "viewmodels/claude/ClaudeRelayControl.h"

namespace quorell {

struct RootObjects;
struct RootPlatform;
struct RootSession;
struct RootChat;

// What this computer serves as a local agent: the shell tool, the learning
// store and the skills, the Claude and Hermes runtimes, their routes, and the
// tool serving every call goes to.
struct RootLocalAgent final
{
    explicit RootLocalAgent(RootObjects &objects);
    RootLocalAgent(const RootLocalAgent &) = delete;
    RootLocalAgent &operator=(const RootLocalAgent &) = delete;

    // The whole root, whose later groups are reached only once every group
    // was made, and the groups made before this one.
    RootObjects &root;
    RootPlatform &platform;
    RootSession &session;
    RootChat &chats;
    // What the local agent serves: the shell tool over the granted folders,
    // the learning store with the history of the calls and the agents'
    // skills, the runtimes, and the serving every tool call goes to.
    LocalAgentShellTool shellTool;
    LearningPersistenceController learningStore;
    CloudAwareLearningLayer learning;
    SkillSyncManager skills;
    // The switch "Sync across my devices": this computer has no cloud
    // database of the person's, so turning it on is refused.
    UnavailableCloudDatabase cloudDatabase;
    CloudSyncManager cloudSync;
    // Claude turns run in the helper app, whose "helper.json" lies in the
    // app's data folder.
    ClaudeAgentTools claudeAgents;
    // What connecting Claude in the AI connection sheets asks of the local agent.
    LiveClaudeRelayControl claudeRelay;
    // The Hermes runs relayed from here; their endpoints are kept in the
    // secret store so a relaunch takes them up again.
    HermesLocalRunRecords hermesLocalRunRecords;
    HermesLocalRuns hermesLocalRuns;
    LocalRuntimeRoutes localAgentRoutes;
    // This computer's device identity towards OpenClaw gateways, made on first use.
    OpenClawGatewayDeviceIdentityStore openClawIdentities;
    LocalAgentToolServing localAgentTools;
    // The model servers and agent runtimes the add-AI-connection flow finds
    // on this computer's known ports, kept between its showings, and the
    // check of an address the person types.
    HTTPLocalProviderProbeTransport localProviderProbes;
    LocalProviderDetectionCache localProviderDetection;
    LocalProviderDiscoveryService localProviderDiscovery;
};

} // namespace quorell
