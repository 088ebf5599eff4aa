#include "localagent/discovery/OpenClawConfigCredentialSource.h"

#include "localagent/dispatch/ToolCallArguments.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonParseError>

namespace quorell {

QString OpenClawConfigCredentialSource::configDirectory() const
{
    return m_files.homePath("OPENCLAW_HOME", QStringLiteral("/.openclaw"));
}

std::optional<QString> OpenClawConfigCredentialSource::apiKey() const
{
    const std::optional<OpenClawGatewayConfig> config = readGatewayConfig();
    return config ? config->token : std::nullopt;
}

std::optional<qint64> OpenClawConfigCredentialSource::port() const
{
    const std::optional<OpenClawGatewayConfig> config = readGatewayConfig();
    return config ? config->port : std::nullopt;
}

std::optional<OpenClawGatewayConfig> OpenClawConfigCredentialSource::readGatewayConfig() const
{
    const std::optional<QByteArray> bytes =
        m_files.readGrantedFile(configDirectory() + QStringLiteral("/openclaw.json"));
    return bytes ? parseGatewayConfig(*bytes) : std::nullopt;
}

std::optional<OpenClawGatewayConfig> OpenClawConfigCredentialSource::parseGatewayConfig(QByteArrayView json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const std::optional<QJsonObject> gateway =
        ToolCallArguments::objectArgument(document.object(), QLatin1StringView("gateway"));
    if (!gateway)
        return std::nullopt;

    OpenClawGatewayConfig config;
    config.port = ToolCallArguments::integerValue(gateway->value(QLatin1StringView("port")));
    const QJsonObject auth = gateway->value(QLatin1StringView("auth")).toObject();
    const std::optional<QString> mode = ToolCallArguments::stringArgument(auth, QLatin1StringView("mode"));
    if (!mode || mode->toLower() == QLatin1String("token"))
        config.token = ToolCallArguments::stringArgument(auth, QLatin1StringView("token"));
    return config;
}

} // namespace quorell
