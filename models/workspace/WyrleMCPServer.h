#pragma once

#include "models/workspace/WyrleAppAccessMode.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace quorell {

namespace json {
class Reader;
}

// One of the user's MCP servers as a wyrle sees it. Identified by `id`.
struct WyrleMCPServer
{
    QString id{};
    QString name{};
    // "error" when it cannot be reached.
    QString status{};
    qint64 toolCount{0};
    // The wyrle's agents may use it.
    bool on{false};
    // With readOnly, agents use only the tools the server marks read-only.
    std::optional<WyrleAppAccessMode> accessMode{};

    static auto jsonFields(); // WyrleMCPServerFields.h
    static WyrleMCPServer fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    bool operator==(const WyrleMCPServer &) const = default;
};

// Every MCP server of the user, as one wyrle sees them.
struct WyrleMCPServers
{
    QList<WyrleMCPServer> servers{};
    // The servers that are on were carried over from what the wyrle already
    // used, not chosen here.
    bool keptFromBefore{false};

    static auto jsonFields(); // WyrleMCPServerFields.h
    static WyrleMCPServers fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    bool operator==(const WyrleMCPServers &) const = default;
};

// The body that sets a server's access in a wyrle.
struct WyrleMCPServerAccess
{
    WyrleAppAccessMode accessMode{WyrleAppAccessMode::readOnly};

    QJsonObject toJson() const;
};

} // namespace quorell
