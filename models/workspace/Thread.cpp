#include "models/workspace/Thread.h"

#include "base/json/Reader.h"
#include "base/json/Writer.h"
#include "models/common/ValueHash.h"

namespace quorell {

ThreadStructuredPreview ThreadStructuredPreview::fromJson(const json::Reader &r)
{
    return ThreadStructuredPreview{
        .taskOpenCount = r.required<qint64>("task_open_count"),
        .taskInProgressCount = r.required<qint64>("task_in_progress_count"),
        .taskDoneCount = r.required<qint64>("task_done_count"),
        .decisionOpenCount = r.required<qint64>("decision_open_count"),
        .decisionRevisitingCount = r.required<qint64>("decision_revisiting_count"),
        .decisionDecidedCount = r.required<qint64>("decision_decided_count"),
    };
}

QJsonObject ThreadStructuredPreview::toJson() const
{
    json::Writer w;
    w.always("task_open_count", taskOpenCount);
    w.always("task_in_progress_count", taskInProgressCount);
    w.always("task_done_count", taskDoneCount);
    w.always("decision_open_count", decisionOpenCount);
    w.always("decision_revisiting_count", decisionRevisitingCount);
    w.always("decision_decided_count", decisionDecidedCount);
    return w.object();
}

size_t qHash(const ThreadStructuredPreview &p, size_t seed)
{
    return hashing::hashFields(seed, p.taskOpenCount, p.taskInProgressCount, p.taskDoneCount,
                               p.decisionOpenCount, p.decisionRevisitingCount, p.decisionDecidedCount);
}

ClaudeFolder ClaudeFolder::fromJson(const json::Reader &r)
{
    return ClaudeFolder{.id = r.required<QString>("id"), .name = r.required<QString>("name")};
}

QJsonObject ClaudeFolder::toJson() const
{
    json::Writer w;
    w.always("id", id);
    w.always("name", name);
    return w.object();
}

size_t qHash(const ClaudeFolder &f, size_t seed)
{
    return hashing::hashFields(seed, f.id, f.name);
}

ThreadClaude ThreadClaude::fromJson(const json::Reader &r)
{
    return ThreadClaude{
        .providerAccountId = r.required<QString>("provider_account_id"),
        .model = r.optional<QString>("model"),
        .effort = r.optional<QString>("effort"),
        .permissions = r.valueOr<QString>("permissions", QStringLiteral("ask_first")),
        .folder = r.optional<ClaudeFolder>("folder"),
    };
}

QJsonObject ThreadClaude::toJson() const
{
    json::Writer w;
    w.always("provider_account_id", providerAccountId);
    w.whenPresent("model", model);
    w.whenPresent("effort", effort);
    w.always("permissions", permissions);
    w.whenPresent("folder", folder);
    return w.object();
}

size_t qHash(const ThreadClaude &c, size_t seed)
{
    return hashing::hashFields(seed, c.providerAccountId, c.model, c.effort, c.permissions, c.folder);
}

ClaudeContext ClaudeContext::fromJson(const json::Reader &r)
{
    return ClaudeContext{
        .usedTokens = r.required<qint64>("used_tokens"),
        .maxTokens = r.required<qint64>("max_tokens"),
    };
}

QJsonObject ClaudeContext::toJson() const
{
    json::Writer w;
    w.always("used_tokens", usedTokens);
    w.always("max_tokens", maxTokens);
    return w.object();
}

size_t qHash(const ClaudeContext &c, size_t seed)
{
    return hashing::hashFields(seed, c.usedTokens, c.maxTokens);
}

Thread Thread::fromJson(const json::Reader &r)
{
    // Keys are read in the backend's documented order, so the first failing key
    // is the one reported; the detail keys come last.
    Thread t{
        .id = r.required<QString>("id"),
        .userId = r.required<QString>("user_id"),
        .wyrleId = r.optional<QString>("wyrle_id"),
        .title = r.optional<QString>("title"),
        .agentId = r.optional<QString>("agent_id"),
        .agentName = r.optional<QString>("agent_name"),
        .agentModel = r.optional<QString>("agent_model"),
        .isPinned = r.valueOr<bool>("is_pinned", false),
        .isArchived = r.valueOr<bool>("is_archived", false),
        .messageCount = r.valueOr<qint64>("message_count", 0),
        .createdAt = r.required<QDateTime>("created_at"),
        .updatedAt = r.optional<QDateTime>("updated_at"),
        .lastMessageAt = r.optional<QDateTime>("last_message_at"),
        .surfaceType = r.valueOr<QString>("surface_type", QStringLiteral("discussion")),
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
    return hashing::hashFields(seed, t.id, t.userId, t.wyrleId, t.title, t.agentId, t.agentName,
                               t.agentModel, t.isPinned, t.isArchived, t.messageCount, t.createdAt,
                               t.updatedAt, t.lastMessageAt, t.surfaceType, t.structuredPreview,
                               t.initialAction, t.initialUserMessage, t.summary, t.latestTurn,
                               t.hasDraft, t.claude, t.claudeContext, t.agentHandoffs);
}

} // namespace quorell
