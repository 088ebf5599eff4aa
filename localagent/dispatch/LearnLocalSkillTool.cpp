#include "localagent/dispatch/LearnLocalSkillTool.h"

#include "base/error/Error.h"
#include "localagent/dispatch/ToolCallArguments.h"

#include <exception>

namespace quorell {

QCoro::Task<QJsonObject> runLearnLocalSkill(QJsonObject arguments, std::optional<QString> userId,
    RepositorySkillImport importRepositorySkills, CancellationToken token)
{
    using ToolCallArguments::errorResult;
    const std::optional<QString> url = ToolCallArguments::stringArgument(arguments, QLatin1StringView("url"));
    if (!url || url->isEmpty())
        co_return errorResult(QStringLiteral("agent.learn_local_skill requires url"));
    if (!userId)
        co_return errorResult(QStringLiteral("agent.learn_local_skill requires the requesting account"));
    const std::optional<QString> roleId = ToolCallArguments::stringArgument(arguments, QLatin1StringView("role_id"));

    qint64 saved = 0;
    std::exception_ptr failure;
    try {
        saved = co_await importRepositorySkills(*url, roleId, *userId, std::move(token));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        co_return errorResult(QStringLiteral("Failed to learn skill: ") + errorMessage(failure));
    if (saved < 1)
        co_return errorResult(QStringLiteral("No skills were saved from ") + *url + QStringLiteral("."));
    const QString scope =
        roleId ? QStringLiteral(" for role ") + *roleId + QStringLiteral(".") : QStringLiteral(" globally.");
    co_return QJsonObject{{QStringLiteral("status"), QStringLiteral("success")},
        {QStringLiteral("message"),
            QStringLiteral("Saved ") + QString::number(saved) + QStringLiteral(" skill(s) from ") + *url + scope}};
}

} // namespace quorell
