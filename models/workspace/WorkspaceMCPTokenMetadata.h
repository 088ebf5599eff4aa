#pragma once

#include "base/json/RawValue.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <array>
#include <optional>

// Workspace MCP keys: credentials that let another application reach one wyrle
// through the service's MCP endpoint. Times stay the text received.
namespace quorell {

namespace json {
class Reader;
}

// A tool scope a key can carry; the raw value is the scope string.
enum class WorkspaceMCPToolAccess {
    githubRead,
    githubWrite,
    googleWorkspaceRead,
    googleWorkspaceWrite,
    linearRead,
    linearWrite,
    notionRead,
    notionWrite,
    figmaRead,
    figmaWrite,
    slackRead,
    slackWrite,
    mcpServers,
};
constexpr auto rawValues(WorkspaceMCPToolAccess)
{
    using A = WorkspaceMCPToolAccess;
    return std::to_array<json::RawValue<A>>({
        {A::githubRead, "tools:github:read"},
        {A::githubWrite, "tools:github:write"},
        {A::googleWorkspaceRead, "tools:google_workspace:read"},
        {A::googleWorkspaceWrite, "tools:google_workspace:write"},
        {A::linearRead, "tools:linear:read"},
        {A::linearWrite, "tools:linear:write"},
        {A::notionRead, "tools:notion:read"},
        {A::notionWrite, "tools:notion:write"},
        {A::figmaRead, "tools:figma:read"},
        {A::figmaWrite, "tools:figma:write"},
        {A::slackRead, "tools:slack:read"},
        {A::slackWrite, "tools:slack:write"},
        {A::mcpServers, "tools:mcp"},
    });
}
// All cases in declaration order: allCases<WorkspaceMCPToolAccess>()
// (models/common/EnumCases.h). From a scope string, exactly (no trimming, no
// case folding): json::fromRawValue<WorkspaceMCPToolAccess>(scope).

size_t qHash(WorkspaceMCPToolAccess access, size_t seed = 0);

// "Read GitHub", "Change GitHub", ..., "Use MCP servers".
QString displayName(WorkspaceMCPToolAccess access);

// What the app knows of a key after creation; never its secret. Identified by
// `id`; equality and hash cover every field.
struct WorkspaceMCPTokenMetadata
{
    QString id{};
    QString wyrleId{};
    std::optional<QString> threadId{};
    std::optional<QString> label{};
    // Tool scopes and the grants "write:assets", "write:tasks",
    // "write:messages"; other strings are kept as sent.
    QStringList scopes{};
    std::optional<QString> expiresAt{};
    std::optional<QString> revokedAt{};
    std::optional<QString> createdAt{};
    // "active", "expired", "revoked".
    QString status{};
    // "user" or "automation"; see isUserKey().
    std::optional<QString> tokenKind{};
    std::optional<QString> scheduledTaskId{};
    std::optional<QString> agentId{};
    // See needsReplacement().
    std::optional<bool> needsReplacementFlag{};

    static auto jsonFields(); // WorkspaceMCPTokenMetadataFields.h
    static WorkspaceMCPTokenMetadata fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    // The tool scopes among `scopes`, once each, in declaration order.
    QList<WorkspaceMCPToolAccess> toolAccess() const;
    // A key made by the user; an absent kind counts as "user".
    bool isUserKey() const;
    // Only an explicit true asks for the key to be replaced.
    bool needsReplacement() const;

    bool operator==(const WorkspaceMCPTokenMetadata &) const = default;
};

size_t qHash(const WorkspaceMCPTokenMetadata &metadata, size_t seed = 0);

// One tool call made with a key. Identified by `id`; equality and hash cover
// every field.
struct WorkspaceMCPToolCall
{
    QString id{};
    QString tokenId{};
    std::optional<QString> tokenLabel{};
    QString wyrleId{};
    QString tool{};
    // "approval_pending", "approved", "rejected", "denied", "expired",
    // "executing", "succeeded", "failed", "indeterminate".
    QString status{};
    std::optional<QString> arguments{};
    QStringList argumentNames{};
    QString createdAt{};

    static auto jsonFields(); // WorkspaceMCPTokenMetadataFields.h
    static WorkspaceMCPToolCall fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    bool operator==(const WorkspaceMCPToolCall &) const = default;
};

size_t qHash(const WorkspaceMCPToolCall &call, size_t seed = 0);

// The reply to creating a key: the only record that carries the key's secret.
// Identified by its metadata's id. No equality.
//
// SECRET: `token` is the key itself. Never log it, show it beyond the one-time
// reveal, put it in a debug string or error text, or store it in clear;
// deliberately there is no QDebug operator for this record.
struct MintWorkspaceMCPTokenResponse
{
    QString token{}; // secret
    QString serverUrl{};
    std::optional<QString> expiresAt{};
    WorkspaceMCPTokenMetadata metadata{};

    static auto jsonFields(); // WorkspaceMCPTokenMetadataFields.h
    static MintWorkspaceMCPTokenResponse fromJson(const json::Reader &r);
    // Holds the secret token: for the wire only.
    QJsonObject toJson() const;
    friend bool operator==(const MintWorkspaceMCPTokenResponse &, const MintWorkspaceMCPTokenResponse &) = default;

    const QString &id() const { return metadata.id; }
};

} // namespace quorell
