#include "localagent/runtimes/HermesDurableRunResults.h"

#include "base/error/Error.h"

namespace quorell::HermesDurableRunResults {

namespace {

QJsonObject errorWithRun(const QString &message, const QString &runId)
{
    return {{QStringLiteral("status"), QStringLiteral("error")}, {QStringLiteral("error"), message},
        {QStringLiteral("run_id"), runId}};
}

} // namespace

QJsonObject completedResult(const QString &runId)
{
    return {{QStringLiteral("status"), QStringLiteral("success")}, {QStringLiteral("run_id"), runId}};
}

QJsonObject suspendedResult(const QString &runId, const QString &reason)
{
    QJsonObject result = completedResult(runId);
    result.insert(QStringLiteral("suspended"), true);
    result.insert(QStringLiteral("suspend_reason"), reason);
    return result;
}

QJsonObject failedResult(const QString &message, const QString &runId)
{
    return errorWithRun(message, runId);
}

QJsonObject refusedResult(const QString &message, const QString &acceptance)
{
    return {{QStringLiteral("status"), QStringLiteral("error")}, {QStringLiteral("error"), message},
        {QStringLiteral("acceptance"), acceptance}};
}

QJsonObject hermesDurableRunFailurePayload(const std::exception_ptr &error, const std::optional<QString> &runId)
{
    const QString domain = readError(
        error, [](const Error &e) { return e.typeName(); }, QString());
    const bool runState = domain == QLatin1StringView("HermesRunState");
    const QString message = runState ? QStringLiteral("Hermes run state unavailable")
                                     : QStringLiteral("Hermes durable run transport error");
    QJsonObject result = refusedResult(message, runId ? QStringLiteral("accepted") : QStringLiteral("possible"));
    if (runId)
        result.insert(QStringLiteral("run_id"), *runId);
    if (runState)
        result.insert(QStringLiteral("http_status"),
            readError(
                error, [](const Error &e) { return e.errorCode(); }, qint64(0)));
    if (runId && domain == QLatin1StringView("HermesSessionRecovery"))
        result.insert(QStringLiteral("relay_detached"), true);
    return result;
}

} // namespace quorell::HermesDurableRunResults
