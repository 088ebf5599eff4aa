#include "localagent/service/LocalAgentRegistration.h"

#include "api/client/APIError.h"
#include "base/error/Error.h"

namespace quorell {

QStringList localAgentCapabilities(bool localToolsEnabled)
{
    QStringList capabilities;
    if (localToolsEnabled)
        capabilities << QStringLiteral("shell.execute") << QStringLiteral("shell.readFile")
                     << QStringLiteral("shell.writeFile") << QStringLiteral("shell.listFiles")
                     << QStringLiteral("agent.learn_local_skill");
    capabilities << QStringLiteral("llm.inference.stream") << QStringLiteral("hermes.local_run")
                 << QStringLiteral("claude_agent.run") << QStringLiteral("openclaw.gateway.v4")
                 << QStringLiteral("openclaw.steering.v1");
    return capabilities;
}

LocalAgentRegisterBody localAgentRegisterBody(const QString &agentId, const QString &hostName, const QString &osVersion,
    bool localToolsEnabled)
{
    return {.agentId = agentId,
        .deviceName = hostName,
        .deviceType = QStringLiteral("macos"),
        .osVersion = osVersion,
        .capabilities = localAgentCapabilities(localToolsEnabled)};
}

bool isFatalRegistrationFailure(const std::exception_ptr &error)
{
    return readError(
        error,
        [](const Error &e) {
            const auto *api = dynamic_cast<const APIError *>(&e);
            if (!api)
                return false;
            if (api->caseAs<apierror::Unauthorized>())
                return true;
            const auto *http = api->caseAs<apierror::HTTPError>();
            return http && (http->statusCode == 401 || http->statusCode == 403);
        },
        false);
}

} // namespace quorell
