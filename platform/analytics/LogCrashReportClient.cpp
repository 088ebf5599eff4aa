/*
 * Turns each non-fatal error into one line of compact JSON, redacts it and logs it as a warning.
 * formatLine() builds the whole line and recordNonFatal() only sends it.
 */
#include "platform/analytics/LogCrashReportClient.h"

#include "platform/analytics/AnalyticsLogging.h"
#include "platform/logging/Redaction.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

namespace quorell {

QString LogCrashReportClient::formatLine(const NonFatalError &error)
{
    QJsonObject userInfo;
    for (auto it = error.userInfo.cbegin(); it != error.userInfo.cend(); ++it)
        userInfo.insert(it.key(), redactSecrets(it.value())); // before escaping: see LogAnalyticsClient
    const QJsonObject line{
        {QStringLiteral("domain"), error.domain},
        {QStringLiteral("code"), error.code},
        {QStringLiteral("user_info"), userInfo},
    };
    // The second pass runs over the finished line, so it also covers the domain and the user info
    // keys, which were not redacted on their own.
    return redactSecrets(QStringLiteral("non-fatal ")
        + QString::fromUtf8(QJsonDocument(line).toJson(QJsonDocument::Compact)));
}

void LogCrashReportClient::recordNonFatal(const NonFatalError &error)
{
    qCWarning(lcCrashReports).noquote() << formatLine(error);
}

} // namespace quorell
