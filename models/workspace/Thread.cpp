#include "models/workspace/Thread.h"

#include "base/json/DescribedRecord.h"
#include "models/workspace/ThreadFields.h"
#include "base/json/Reader.h"
#include "base/json/Writer.h"
#include "models/common/ValueHash.h"

namespace quorell {

ThreadStructuredPreview ThreadStructuredPreview::fromJson(const json::Reader &r)
{
    return json::readFields<ThreadStructuredPreview>(r);
}

QJsonObject ThreadStructuredPreview::toJson() const
{
    return json::writeFields(*this);
}

size_t qHash(const ThreadStructuredPreview &p, size_t seed)
{
    return hashing::hashFields(seed, p.taskOpenCount, p.taskInProgressCount, p.taskDoneCount, p.decisionOpenCount,
        p.decisionRevisitingCount, p.decisionDecidedCount);
}

ClaudeFolder ClaudeFolder::fromJson(const json::Reader &r)
{
    return json::readFields<ClaudeFolder>(r);
}
QJsonObject ClaudeFolder::toJson() const
{
    return json::writeFields(*this);
}

size_t qHash(const ClaudeFolder &f, size_t seed)
{
    return hashing::hashFields(seed, f.id, f.name);
}

ThreadClaude ThreadClaude::fromJson(const json::Reader &r)
{
    return json::readFields<ThreadClaude>(r);
}
QJsonObject ThreadClaude::toJson() const
{
    return json::writeFields(*this);
}

size_t qHash(const ThreadClaude &c, size_t seed)
{
    return hashing::hashFields(seed, c.providerAccountId, c.model, c.effort, c.permissions, c.folder);
}

ClaudeContext ClaudeContext::fromJson(const json::Reader &r)
{
    return json::readFields<ClaudeContext>(r);
}
QJsonObject ClaudeContext::toJson() const
{
    return json::writeFields(*this);
}

size_t qHash(const ClaudeContext &c, size_t seed)
{
    return hashing::hashFields(seed, c.usedTokens, c.maxTokens);
}

// Written by hand: the detail keys are read but never written, and an absent surface type reads as "discussion".
Thread Thread::fromJson(const json::Reader &r)
{
    // Keys are read in the backend's documented order, so the first failing key
    // is the one reported; the detail keys come last. The owner, the wyrle and
    // the agent are mostly those of the thread before.
    Thread t{
        .id = r.required<QString>("id"),
        .userId = r.required<QString, json::RepeatedText>("user_id"),
        .wyrleId = r.optional<QString, json::RepeatedText>("wyrle_id"),
        .title = r.optional<QString>("title"),
        .agentId = r.optional<QString, json::RepeatedText>("agent_id"),
        .agentName = r.optional<QString, json::RepeatedText>("agent_name"),
        .agentModel = r.optional<QString, json::RepeatedText>("agent_model"),
        .isPinned = r.valueOr<bool>("is_pinned", false),
        .isArchived = r.valueOr<bool>("is_archived", false),
        .messageCount = r.valueOr<qint64>("message_count", 0),
        .createdAt = r.required<QDateTime>("created_at"),
        .updatedAt = r.optional<QDateTime>("updated_at"),
        .lastMessageAt = r.optional<QDateTime>("last_message_at"),
        .surfaceType = r.valueOr<QString, json::RepeatedText>("surface_type", QStringLiteral("discussion")),
        .structuredPreview = r.optional<ThreadStructuredPreview>("structured_preview"),
    };
    t.claude = r.optional<ThreadClaude>("claude");
    t.claudeContext = r.optional<ClaudeContext>("claude_context");
    t.agentHandoffs = r.valueOr<bool>("agent_handoffs", false);
    t.summary = r.optional<QString>("summary");
    t.latestTurn = r.optional<LatestTurn>("latest_turn");
    t.hasDraft = r.valueOr<bool>("has_draft", false);
    return t;
}

QJsonObject Thread::toJson() const
{
    json::Writer w;
    w.always("id", id);
    w.whenPresent("title", title);
    w.always("user_id", userId);
    w.whenPresent("wyrle_id", wyrleId);
    w.whenPresent("agent_id", agentId);
    w.whenPresent("agent_name", agentName);
    w.whenPresent("agent_model", agentModel);
    w.always("is_pinned", isPinned);
    w.always("is_archived", isArchived);
    w.always("message_count", messageCount);
    w.always("created_at", createdAt);
    w.whenPresent("updated_at", updatedAt);
    w.whenPresent("last_message_at", lastMessageAt);
    w.whenPresent("surface_type", surfaceType);
    w.whenPresent("structured_preview", structuredPreview);
    w.whenPresent("claude", claude);
    w.whenPresent("claude_context", claudeContext);
    w.always("agent_handoffs", agentHandoffs);
    return w.object();
}

std::optional<ThreadSurfaceKind> Thread::surfaceKind() const
{
    if (!surfaceType)
        return std::nullopt;
    return json::fromRawValue<ThreadSurfaceKind>(*surfaceType);
}

bool Thread::hasStructuredSurface() const
{
    const auto kind = surfaceKind();
    return kind && *kind != ThreadSurfaceKind::discussion;
}

Thread Thread::withWyrleIdAndTitle(const std::optional<QString> &newWyrleId,
    const std::optional<QString> &newTitle) const
{
    Thread copy = *this;
    copy.wyrleId = newWyrleId;
    copy.title = newTitle;
    return copy;
}

size_t qHash(const Thread &t, size_t seed)
{
    return hashing::hashFields(seed, t.id, t.userId, t.wyrleId, t.title, t.agentId, t.agentName, t.agentModel,
        t.isPinned, t.isArchived, t.messageCount, t.createdAt, t.updatedAt, t.lastMessageAt, t.surfaceType,
        t.structuredPreview, t.initialAction, t.initialUserMessage, t.summary, t.latestTurn, t.hasDraft, t.claude,
        t.claudeContext, t.agentHandoffs);
}

} // namespace quorell
