#include "localagent/claude/ClaudeHelperFile.h"

#include "localagent/dispatch/ToolCallArguments.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonParseError>

#include <utility>

namespace quorell::ClaudeHelperFile {

namespace {

// The file holds three small values; anything far larger is not the helper's.
constexpr qint64 maximumFileBytes = 64 * 1024;

} // namespace

std::optional<QJsonObject> read(const Location &location)
{
    if (location.devSlot || location.containerFolder.isEmpty())
        return std::nullopt;
    QFile file(QDir(location.containerFolder).filePath(QStringLiteral("helper.json")));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.read(maximumFileBytes + 1);
    if (bytes.size() > maximumFileBytes)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

std::optional<ClaudeHelperClient::Endpoint> parseEndpoint(const QJsonObject &file)
{
    const std::optional<qint64> port = ToolCallArguments::integerValue(file.value(QLatin1StringView("port")));
    const std::optional<QString> secret = ToolCallArguments::stringArgument(file, QLatin1StringView("secret"));
    if (!port || *port < 1 || *port > 65535 || !secret || secret->isEmpty())
        return std::nullopt;
    return ClaudeHelperClient::Endpoint{.port = int(*port), .secret = *secret};
}

ClaudeHelperClient::EndpointProvider helperFileEndpoint(Location location)
{
    return [location = std::move(location)]() -> std::optional<ClaudeHelperClient::Endpoint> {
        const std::optional<QJsonObject> file = read(location);
        return file ? parseEndpoint(*file) : std::nullopt;
    };
}

} // namespace quorell::ClaudeHelperFile
