#pragma once

#include "base/json/Fields.h"
#include "models/common/AnyCodable.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

// MCP servers the user registered with the service. Times stay the text
// received; transport, auth type and status are open words.
namespace quorell {

namespace json {
class Reader;
}

// One tool a server offers. Identified by `name`.
struct MCPTool
{
    QString name{};
    QString description{};
    // Read and written under "inputSchema", as the servers spell it.
    std::optional<QMap<QString, AnyCodable>> inputSchema{};

    static auto jsonFields()
    {
        return json::fields(json::required("name", &MCPTool::name),
            json::required("description", &MCPTool::description), json::optional("inputSchema", &MCPTool::inputSchema));
    }
    static MCPTool fromJson(const json::Reader &r);
    QJsonObject toJson() const;
    friend bool operator==(const MCPTool &, const MCPTool &) = default;
};

// One registered server. Identified by `id`.
struct MCPServer
{
    QString id{};
    QString name{};
    QString serverUrl{};
    // "streamable_http", "sse", ...
    QString transport{};
    // "none", "bearer", "api_key", ...
    QString authType{};
    // "connected", "pending", "error", ...
    QString status{};
    // Absent when never checked; an empty list when the check found none.
    std::optional<QList<MCPTool>> cachedTools{};
    std::optional<QString> toolsCachedAt{};
    std::optional<QMap<QString, AnyCodable>> metadata{};
    std::optional<QString> createdAt{};
    // Ids of the wyrles that have the server on.
    std::optional<QStringList> usedIn{};

    static auto jsonFields()
    {
        return json::fields(json::required("id", &MCPServer::id), json::required("name", &MCPServer::name),
            json::required("server_url", &MCPServer::serverUrl), json::required("transport", &MCPServer::transport),
            json::required("auth_type", &MCPServer::authType), json::required("status", &MCPServer::status),
            json::optional("cached_tools", &MCPServer::cachedTools),
            json::optional("tools_cached_at", &MCPServer::toolsCachedAt),
            json::optional("metadata", &MCPServer::metadata), json::optional("created_at", &MCPServer::createdAt),
            json::optional("used_in", &MCPServer::usedIn));
    }
    static MCPServer fromJson(const json::Reader &r);
    QJsonObject toJson() const;
    friend bool operator==(const MCPServer &, const MCPServer &) = default;
};

// The outcome of a server's connection test.
struct MCPTestResult
{
    QString status{};
    std::optional<qint64> toolCount{};
    std::optional<QStringList> tools{};
    std::optional<QString> error{};

    static auto jsonFields()
    {
        return json::fields(json::required("status", &MCPTestResult::status),
            json::optional("tool_count", &MCPTestResult::toolCount), json::optional("tools", &MCPTestResult::tools),
            json::optional("error", &MCPTestResult::error));
    }
    static MCPTestResult fromJson(const json::Reader &r);
    QJsonObject toJson() const;
    friend bool operator==(const MCPTestResult &, const MCPTestResult &) = default;
};

} // namespace quorell
