#include "models/workspace/WorkspaceMCPTokenMetadata.h"

#include "base/json/Reader.h"
#include "base/json/Writer.h"
#include "models/common/EnumCases.h"
#include "models/common/ValueHash.h"

namespace quorell {

size_t qHash(WorkspaceMCPToolAccess access, size_t seed)
{
    return ::qHash(static_cast<int>(access), seed);
}

QString displayName(WorkspaceMCPToolAccess access)
{
    using A = WorkspaceMCPToolAccess;
    switch (access) {
    case A::githubRead: return QStringLiteral("Read GitHub");
    case A::githubWrite: return QStringLiteral("Change GitHub");
    case A::googleWorkspaceRead: return QStringLiteral("Read Google Workspace");
    case A::googleWorkspaceWrite: return QStringLiteral("Change Google Workspace");
    case A::linearRead: return QStringLiteral("Read Linear");
    case A::linearWrite: return QStringLiteral("Change Linear");
    case A::notionRead: return QStringLiteral("Read Notion");
    case A::notionWrite: return QStringLiteral("Change Notion");
    case A::figmaRead: return QStringLiteral("Read Figma");
    case A::figmaWrite: return QStringLiteral("Comment in Figma");
    case A::slackRead: return QStringLiteral("Read Slack");
    case A::slackWrite: return QStringLiteral("Post in Slack summary channels");
    case A::mcpServers: return QStringLiteral("Use MCP servers");
    }
    return {};
}

WorkspaceMCPTokenMetadata WorkspaceMCPTokenMetadata::fromJson(const json::Reader &r)
{
    return WorkspaceMCPTokenMetadata{
        .id = r.required<QString>("id"),
        .wyrleId = r.required<QString>("wyrle_id"),
        .threadId = r.optional<QString>("thread_id"),
        .label = r.optional<QString>("label"),
        .scopes = r.required<QStringList>("scopes"),
        .expiresAt = r.optional<QString>("expires_at"),
        .revokedAt = r.optional<QString>("revoked_at"),
        .createdAt = r.optional<QString>("created_at"),
        .status = r.required<QString>("status"),
        .tokenKind = r.optional<QString>("token_kind"),
        .scheduledTaskId = r.optional<QString>("scheduled_task_id"),
        .agentId = r.optional<QString>("agent_id"),
        .needsReplacementFlag = r.optional<bool>("needs_replacement"),
    };
}

QJsonObject WorkspaceMCPTokenMetadata::toJson() const
{
    json::Writer w;
    w.always("id", id);
    w.always("wyrle_id", wyrleId);
    w.whenPresent("thread_id", threadId);
    w.whenPresent("label", label);
    w.always("scopes", scopes);
    w.whenPresent("expires_at", expiresAt);
    w.whenPresent("revoked_at", revokedAt);
    w.whenPresent("created_at", createdAt);
    w.always("status", status);
    w.whenPresent("token_kind", tokenKind);
    w.whenPresent("scheduled_task_id", scheduledTaskId);
    w.whenPresent("agent_id", agentId);
    w.whenPresent("needs_replacement", needsReplacementFlag);
    return w.object();
}

QList<WorkspaceMCPToolAccess> WorkspaceMCPTokenMetadata::toolAccess() const
{
    QList<WorkspaceMCPToolAccess> access;
    for (const WorkspaceMCPToolAccess candidate : allCases<WorkspaceMCPToolAccess>()) {
        if (scopes.contains(json::rawValue(candidate)))
            access.append(candidate);
    }
    return access;
}

bool WorkspaceMCPTokenMetadata::isUserKey() const
{
    return tokenKind.value_or(QStringLiteral("user")) == QLatin1String("user");
}

bool WorkspaceMCPTokenMetadata::needsReplacement() const
{
    return needsReplacementFlag == true;
}

size_t qHash(const WorkspaceMCPTokenMetadata &m, size_t seed)
{
    return hashing::hashFields(seed, m.id, m.wyrleId, m.threadId, m.label, m.scopes, m.expiresAt,
                               m.revokedAt, m.createdAt, m.status, m.tokenKind, m.scheduledTaskId,
                               m.agentId, m.needsReplacementFlag);
}

WorkspaceMCPToolCall WorkspaceMCPToolCall::fromJson(const json::Reader &r)
{
    return WorkspaceMCPToolCall{
        .id = r.required<QString>("id"),
        .tokenId = r.required<QString>("token_id"),
        .tokenLabel = r.optional<QString>("token_label"),
        .wyrleId = r.required<QString>("wyrle_id"),
        .tool = r.required<QString>("tool"),
        .status = r.required<QString>("status"),
        .arguments = r.optional<QString>("arguments"),
        .argumentNames = r.required<QStringList>("argument_names"),
        .createdAt = r.required<QString>("created_at"),
    };
}

QJsonObject WorkspaceMCPToolCall::toJson() const
{
    json::Writer w;
    w.always("id", id);
    w.always("token_id", tokenId);
    w.whenPresent("token_label", tokenLabel);
    w.always("wyrle_id", wyrleId);
    w.always("tool", tool);
    w.always("status", status);
    w.whenPresent("arguments", arguments);
    w.always("argument_names", argumentNames);
    w.always("created_at", createdAt);
    return w.object();
}

size_t qHash(const WorkspaceMCPToolCall &c, size_t seed)
{
    return hashing::hashFields(seed, c.id, c.tokenId, c.tokenLabel, c.wyrleId, c.tool, c.status,
                               c.arguments, c.argumentNames, c.createdAt);
}

MintWorkspaceMCPTokenResponse MintWorkspaceMCPTokenResponse::fromJson(const json::Reader &r)
{
    return MintWorkspaceMCPTokenResponse{
        .token = r.required<QString>("token"),
        .serverUrl = r.required<QString>("server_url"),
        .expiresAt = r.optional<QString>("expires_at"),
        .metadata = r.required<WorkspaceMCPTokenMetadata>("metadata"),
    };
}

QJsonObject MintWorkspaceMCPTokenResponse::toJson() const
{
    json::Writer w;
    w.always("token", token);
    w.always("server_url", serverUrl);
    w.whenPresent("expires_at", expiresAt);
    w.always("metadata", metadata);
    return w.object();
}

} // namespace quorell
