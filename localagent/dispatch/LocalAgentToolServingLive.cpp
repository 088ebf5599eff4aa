#include "localagent/dispatch/LocalAgentToolServing.h"

#include "localagent/files/FileAccessManager.h"
#include "localagent/service/LocalAgentService.h"
#include "localagent/shell/LocalAgentShellTool.h"
#include "localagent/tools/LocalAgentFileTools.h"
#include "services/auth/SignedInAccount.h"
#include "services/learning/CloudAwareLearningLayer.h"
#include "services/skills/SkillSyncManager.h"

#include <QtCore/QPointer>

namespace quorell {

namespace {

QCoro::Task<void> resultNotSent()
{
    co_return;
}
QCoro::Task<bool> chunkNotSent()
{
    co_return false;
}

QCoro::Task<qint64> importedSkillCount(QPointer<SkillSyncManager> skills, QString url, std::optional<QString> roleId,
    QString ownerUserId, CancellationToken token)
{
    if (!skills)
        co_return 0;
    const int saved = co_await skills->importRepositorySkills(std::move(url), std::move(roleId),
        std::optional<QString>(std::move(ownerUserId)), std::move(token));
    co_return saved;
}

LocalToolDispatcher::LocalTool fileTool(const FileAccessManager &files, LocalAgentFileTools::FileTool tool)
{
    // The grants of the moment, read here on the main thread.
    return [&files, tool](QJsonObject arguments, CancellationToken) {
        return LocalAgentFileTools::runOffMainThread(tool, std::move(arguments), files.toolAccess());
    };
}

} // namespace

LocalAgentToolServing::Dependencies LocalAgentToolServing::live(net::HTTPTransport &transport, Clock &clock,
    LocalAgentRuntimeRoutes &runtimes, EncryptionService &encryption, const SignedInAccount &signedIn,
    LocalAgentService &service, const FileAccessManager &files, LocalAgentShellTool &shell,
    CloudAwareLearningLayer &learning, SkillSyncManager &skills, OpenClawGatewayRPCClient::Dependencies openClawClient)
{
    const QPointer<LocalAgentService> relay(&service);
    return {
        .transport = transport,
        .clock = clock,
        .runtimes = runtimes,
        .accountKey = OpenClawRelayEnvelopes::AccountKey::live(encryption),
        .localAgentId = [relay] { return relay ? relay->localAgentId() : QString(); },
        .currentUserID = [&signedIn] { return signedIn.currentFirebaseUserID(); },
        .isUserEnabled = [relay] { return relay && relay->isUserEnabled(); },
        .shellExecute =
            [&shell](QJsonObject arguments, CancellationToken token) {
                return shell.runShellExecute(std::move(arguments), std::move(token));
            },
        .readFile = fileTool(files, &LocalAgentFileTools::runReadFile),
        .writeFile = fileTool(files, &LocalAgentFileTools::runWriteFile),
        .listFiles = fileTool(files, &LocalAgentFileTools::runListFiles),
        .importSkills =
            [skills = QPointer<SkillSyncManager>(&skills)](QString url, std::optional<QString> roleId, QString owner,
                CancellationToken token) {
                return importedSkillCount(skills, std::move(url), std::move(roleId), std::move(owner),
                    std::move(token));
            },
        .recordDelegation =
            [&learning](LocalToolDelegation entry) {
                return learning.recordDelegation(entry.fromAgent, entry.toProvider, entry.taskType, entry.success,
                    entry.latencySeconds, entry.devicePlatform);
            },
        .openClawConfig = OpenClawConfigCredentialSource::Dependencies::live(files),
        .openClawClient = std::move(openClawClient),
        .sendToolResult =
            [relay](QString requestId, QJsonObject payload, CancellationToken token) {
                return relay ? relay->sendToolResult(std::move(requestId), std::move(payload), std::move(token))
                             : resultNotSent();
            },
        .sendToolResultChunk =
            [relay](QString requestId, QJsonObject chunk, CancellationToken token) {
                return relay ? relay->sendToolResultChunk(std::move(requestId), std::move(chunk), std::move(token))
                             : chunkNotSent();
            },
    };
}

} // namespace quorell
