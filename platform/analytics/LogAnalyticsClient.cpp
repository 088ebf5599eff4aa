#include "platform/analytics/LogAnalyticsClient.h"

#include "platform/analytics/AnalyticsLogging.h"
#include "platform/logging/Redaction.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

namespace quorell {

namespace {

// Texts are redacted before escaping too: escaping can change the shape a
// secret is recognised by (a quote inside a value becomes \\").
QJsonValue jsonValue(const AnalyticsValue &value)
{
    if (const QString *text = value.text())
        return redactSecrets(*text);
    return std::visit([](const auto &v) { return QJsonValue(v); }, value.value());
}

} // namespace

QString LogAnalyticsClient::formatLine(const QString &name, const AnalyticsParameters &parameters)
{
    QJsonObject values;
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
        values.insert(it.key(), jsonValue(it.value()));
    const QJsonObject line{{QStringLiteral("event"), name}, {QStringLiteral("parameters"), values}};
    return redactSecrets(QStringLiteral("event ")
        + QString::fromUtf8(QJsonDocument(line).toJson(QJsonDocument::Compact)));
}

void LogAnalyticsClient::logEvent(const QString &name, const AnalyticsParameters &parameters)
{
    if (lcAnalytics().isDebugEnabled())
        qCDebug(lcAnalytics).noquote() << formatLine(name, parameters);
}

} // namespace quorell
