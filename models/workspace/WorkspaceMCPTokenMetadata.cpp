/*
 * Reads, writes, hashes and interprets the records about workspace MCP keys. JSON goes both ways
 * through the field lists in WorkspaceMCPTokenMetadataFields.h, while the questions about a key,
 * such as which tools it reaches, are worked out from the stored strings on each call and not
 * cached.
 */
#include "models/workspace/WorkspaceMCPTokenMetadata.h"

#include "base/json/DescribedRecord.h"
#include "models/workspace/WorkspaceMCPTokenMetadataFields.h"
#include "models/common/EnumCases.h"
#include "models/common/ValueHash.h"

namespace quorell {

size_t qHash(WorkspaceMCPToolAccess access, size_t seed)
{
    // The leading :: is needed because the qHash overloads of this namespace hide the global ones,
    // and an int argument brings in no other namespace.
    return ::qHash(static_cast<int>(access), seed);
}

QString displayName(WorkspaceMCPToolAccess access)
{
    using A = WorkspaceMCPToolAccess;
    switch (access) {
    case A::githubRead:
        return QStringLiteral("Read GitHub");
    case A::githubWrite:
        return QStringLiteral("Change GitHub");
    case A::googleWorkspaceRead:
        return QStringLiteral("Read Google Workspace");
    case A::googleWorkspaceWrite:
        return QStringLiteral("Change Google Workspace");
    case A::linearRead:
        return QStringLiteral("Read Linear");
    case A::linearWrite:
        return QStringLiteral("Change Linear");
    case A::notionRead:
        return QStringLiteral("Read Notion");
    case A::notionWrite:
        return QStringLiteral("Change Notion");
    case A::figmaRead:
        return QStringLiteral("Read Figma");
    case A::figmaWrite:
        return QStringLiteral("Comment in Figma");
    case A::slackRead:
        return QStringLiteral("Read Slack");
    case A::slackWrite:
        return QStringLiteral("Post in Slack summary channels");
    case A::mcpServers:
        return QStringLiteral("Use MCP servers");
    }
    // Each enumerator returns above, so only a value without a case gets here and has an empty
    // name.
    return {};
}

WorkspaceMCPTokenMetadata WorkspaceMCPTokenMetadata::fromJson(const json::Reader &r)
{
    return json::readFields<WorkspaceMCPTokenMetadata>(r);
}

QJsonObject WorkspaceMCPTokenMetadata::toJson() const
{
    return json::writeFields(*this);
}

QList<WorkspaceMCPToolAccess> WorkspaceMCPTokenMetadata::toolAccess() const
{
    // Walking the enumerators instead of the scopes gives the fixed order and drops duplicates and
    // other grants. Scopes "tools:mcp", "write:tasks", "tools:github:read", "tools:mcp" give
    // githubRead, then mcpServers.
    QList<WorkspaceMCPToolAccess> access;
    for (const WorkspaceMCPToolAccess candidate : allCases<WorkspaceMCPToolAccess>()) {
        if (scopes.contains(json::rawValue(candidate)))
            access.append(candidate);
    }
    return access;
}

bool WorkspaceMCPTokenMetadata::isUserKey() const
{
    // The match is exact: "automation", "User" and a present but empty kind all give false.
    return tokenKind.value_or(QStringLiteral("user")) == QLatin1String("user");
}

bool WorkspaceMCPTokenMetadata::needsReplacement() const
{
    // Compares the optional's value: absent and false both give false. Testing the optional as a
    // condition would take an explicit false for a yes.
    return needsReplacementFlag == true;
}

size_t qHash(const WorkspaceMCPTokenMetadata &m, size_t seed)
{
    // Hash only fields that the defaulted operator== compares, or equal records could hash
    // differently. A new field left out here merely adds collisions.
    return hashing::hashFields(seed, m.id, m.wyrleId, m.threadId, m.label, m.scopes, m.expiresAt, m.revokedAt,
        m.createdAt, m.status, m.tokenKind, m.scheduledTaskId, m.agentId, m.needsReplacementFlag);
}

WorkspaceMCPToolCall WorkspaceMCPToolCall::fromJson(const json::Reader &r)
{
    return json::readFields<WorkspaceMCPToolCall>(r);
}

QJsonObject WorkspaceMCPToolCall::toJson() const
{
    return json::writeFields(*this);
}

size_t qHash(const WorkspaceMCPToolCall &c, size_t seed)
{
    // The same rule ties this list to the equality of WorkspaceMCPToolCall.
    return hashing::hashFields(seed, c.id, c.tokenId, c.tokenLabel, c.wyrleId, c.tool, c.status, c.arguments,
        c.argumentNames, c.createdAt);
}

MintWorkspaceMCPTokenResponse MintWorkspaceMCPTokenResponse::fromJson(const json::Reader &r)
{
    return json::readFields<MintWorkspaceMCPTokenResponse>(r);
}

QJsonObject MintWorkspaceMCPTokenResponse::toJson() const
{
    return json::writeFields(*this);
}

} // namespace quorell
