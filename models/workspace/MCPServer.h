#pragma once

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

    static auto jsonFields(); // MCPServerFields.h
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

    static auto jsonFields(); // MCPServerFields.h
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

    static auto jsonFields(); // MCPServerFields.h
    static MCPTestResult fromJson(const json::Reader &r);
    QJsonObject toJson() const;
    friend bool operator==(const MCPTestResult &, const MCPTestResult &) = default;
};

} // namespace quorell
