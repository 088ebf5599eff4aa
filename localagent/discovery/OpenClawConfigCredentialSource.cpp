#include "localagent/discovery/OpenClawConfigCredentialSource.h"

#include "localagent/dispatch/ToolCallArguments.h"
#include "localagent/files/FileAccessManager.h"
#include "localagent/files/FileAccessPaths.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonParseError>

namespace quorell {

OpenClawConfigCredentialSource::Dependencies OpenClawConfigCredentialSource::Dependencies::live(
    const FileAccessManager &files)
{
    return {
        .folderContaining = [&files](const QString &path) -> std::optional<QString> {
            if (const std::optional<FileAccessManager::AllowedFolder> folder = files.folderContaining(path))
                return folder->path;
            return std::nullopt;
        },
        .environmentValue = [](const char *name) -> std::optional<QString> {
            if (!qEnvironmentVariableIsSet(name))
                return std::nullopt;
            return qEnvironmentVariable(name);
        },
        .realHome = fileaccess::realHomeDirectory(),
    };
}

QString OpenClawConfigCredentialSource::configDirectory() const
{
    if (const std::optional<QString> home = m_deps.environmentValue("OPENCLAW_HOME"))
        return *home;
    return m_deps.realHome + QStringLiteral("/.openclaw");
}

std::optional<OpenClawGatewayConfig> OpenClawConfigCredentialSource::readGatewayConfig() const
{
    const QString path = configDirectory() + QStringLiteral("/openclaw.json");
    if (!m_deps.folderContaining(path))
        return std::nullopt;
    // Only a regular file: reading a pipe or a device would hold the main thread.
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > maximumConfigBytes)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.read(maximumConfigBytes + 1);
    if (bytes.size() > maximumConfigBytes)
        return std::nullopt;
    return parseGatewayConfig(bytes);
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
