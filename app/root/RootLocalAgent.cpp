#include "app/root/RootLocalAgent.h"

#include "app/root/RootObjects.h"
#include "base/ref/OptionalRef.h"
#include "localagent/discovery/LocalGatewayFiles.h"
#include "localagent/discovery/LocalProviderDiscoveryLive.h"
#include "platform/info/InfoDictionary.h"
#include "services/streaming/ChatStreamingManager.h"

namespace quorell {

RootLocalAgent::RootLocalAgent(RootObjects &objects)
    : root(objects)
    , platform(objects.platform)
    , session(objects.session)
    , chats(objects.chats)
    , shellTool{{
          .access = [this] { return session.fileAccess.toolAccess(); },
          .temporaryFolder = platform.folders.temporary,
      }}
    , learningStore{{
          .defaults = *platform.userDefaults,
          .devSlot = chats.deepLinkEnvironment.devSlot,
          .storeFile = LearningPersistenceController::defaultStoreFile(platform.folders.appData),
      }}
    , learning{{.persistence = learningStore, .clock = platform.clock}}
    , skills{SkillSyncManager::live(learningStore, session.encryption, chats.appState, session.auth, platform.transport,
          SkillRepositorySource::github(platform.info->value(InfoKey::skillRepositoryApiUrl)), platform.clock)}
    , cloudSync{{.container = learningStore, .cloud = cloudDatabase, .defaults = *platform.userDefaults}}
    , claudeAgents{ClaudeAgentTools::Dependencies::live(session.localAgent, session.auth, *platform.userDefaults,
          session.fileAccess, session.api, session.claudeHelperFile, platform.clock)}
    , claudeRelay{session.localAgent}
    , hermesLocalRunRecords{platform.keyring}
    , hermesLocalRuns{HermesLocalRuns::live(session.api, platform.transport, platform.clock, hermesLocalRunRecords,
          session.localAgent,
          [this](QString turnId, QString text, qint64 toolStarts) {
              // Nobody's turn while signed out.
              if (const OptionalRef<ChatStreamingManager> streaming = session.accountStreaming)
                  streaming->recordLocalAnswer(text, turnId, toolStarts);
          })}
    , localAgentRoutes{{
          .transport = platform.transport,
          .clock = platform.clock,
          .journeys = platform.journeys,
          .sendToolResult =
              [this](QString requestId, QJsonObject payload, CancellationToken token) {
                  return session.localAgent.sendToolResult(std::move(requestId), std::move(payload), std::move(token));
              },
          .sendToolResultChunk =
              [this](QString requestId, QJsonObject chunk, CancellationToken token) {
                  return session.localAgent.sendToolResultChunk(std::move(requestId), std::move(chunk),
                      std::move(token));
              },
          .claude = claudeAgents,
          .hermesLocalRuns = hermesLocalRuns,
      }}
    , openClawIdentities{platform.keyring}
    , localAgentTools{LocalAgentToolServing::live(platform.transport, platform.clock, localAgentRoutes,
          session.encryption, session.signedIn, session.localAgent, session.fileAccess, shellTool, learning, skills,
          OpenClawGatewayRPCClient::Dependencies::live(platform.keyring, openClawIdentities, *platform.info))}
    , localProviderProbes{platform.transport}
    , localProviderDetection{liveLocalProviderProbe(localProviderProbes, session.fileAccess, *platform.info),
          platform.clock}
    , localProviderDiscovery{localProviderProbes,
          LocalProviderDiscoveryService::defaultEndpoints(LocalGatewayFiles::live(session.fileAccess),
              platform.info->value(InfoKey::localProviderPorts).value_or(QString()))}
{
}

} // namespace quorell
