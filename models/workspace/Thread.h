#pragma once

#include "base/json/RawValue.h"
#include "models/common/SharedOptional.h"
#include "models/chat/ChatMessage.h"
#include "models/workspace/LatestTurn.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <array>
#include <optional>

namespace quorell {

namespace json {
class Reader;
}

// The surface types this app knows; a thread's surface type is kept as the
// text received, and parses to a kind only when it is exactly one of these.
enum class ThreadSurfaceKind { discussion, tasks, kanban, decisions };
constexpr auto rawValues(ThreadSurfaceKind)
{
    return std::to_array<json::RawValue<ThreadSurfaceKind>>({
        {ThreadSurfaceKind::discussion, "discussion"},
        {ThreadSurfaceKind::tasks, "tasks"},
        {ThreadSurfaceKind::kanban, "kanban"},
        {ThreadSurfaceKind::decisions, "decisions"},
    });
}

// Counts of a structured thread's tasks and decisions.
struct ThreadStructuredPreview
{
    qint64 taskOpenCount{0};
    qint64 taskInProgressCount{0};
    qint64 taskDoneCount{0};
    qint64 decisionOpenCount{0};
    qint64 decisionRevisitingCount{0};
    qint64 decisionDecidedCount{0};

    static auto jsonFields(); // ThreadFields.h
    static ThreadStructuredPreview fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    bool operator==(const ThreadStructuredPreview &) const = default;
};

size_t qHash(const ThreadStructuredPreview &preview, size_t seed = 0);

// The folder a thread's Claude agent works in. Identified by `id`.
struct ClaudeFolder
{
    QString id{};
    QString name{};

    static auto jsonFields(); // ThreadFields.h
    static ClaudeFolder fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    bool operator==(const ClaudeFolder &) const = default;
};

size_t qHash(const ClaudeFolder &folder, size_t seed = 0);

// The settings of a thread's Claude agent.
struct ThreadClaude
{
    QString providerAccountId{};
    std::optional<QString> model{};
    std::optional<QString> effort{};
    // The permission mode; "ask_first" when the backend sends none.
    QString permissions{};
    std::optional<ClaudeFolder> folder{};

    static auto jsonFields(); // ThreadFields.h
    static ThreadClaude fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    bool operator==(const ThreadClaude &) const = default;
};

size_t qHash(const ThreadClaude &claude, size_t seed = 0);

// How much of the Claude context window the thread uses.
struct ClaudeContext
{
    qint64 usedTokens{0};
    qint64 maxTokens{0};

    static auto jsonFields(); // ThreadFields.h
    static ClaudeContext fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    bool operator==(const ClaudeContext &) const = default;
};

size_t qHash(const ClaudeContext &context, size_t seed = 0);

// One conversation thread of a wyrle. Identified by `id`; equality and hash
// cover every field, the local and detail fields included.
struct Thread
{
    QString id{};
    QString userId{};
    std::optional<QString> wyrleId{};
    std::optional<QString> title{};
    std::optional<QString> agentId{};
    std::optional<QString> agentName{};
    std::optional<QString> agentModel{};
    bool isPinned{false};
    bool isArchived{false};
    qint64 messageCount{0};
    QDateTime createdAt{};
    std::optional<QDateTime> updatedAt{};
    std::optional<QDateTime> lastMessageAt{};
    // Any text the backend sends, an empty one included; "discussion" only when
    // the key is absent or null.
    std::optional<QString> surfaceType{};
    std::optional<ThreadStructuredPreview> structuredPreview{};
    // Local only, never in JSON: the action a new assistant thread was started
    // with, and the message it was started from.
    std::optional<QString> initialAction{};
    // Shared by the thread's copies, as the turn below: each is some hundreds
    // of bytes, and a wyrle's lists hold thousands of threads.
    SharedOptional<ChatMessage> initialUserMessage{};
    // Detail keys: read from thread details, never written.
    std::optional<QString> summary{};
    SharedOptional<LatestTurn> latestTurn{};
    bool hasDraft{false};
    std::optional<ThreadClaude> claude{};
    std::optional<ClaudeContext> claudeContext{};
    // The thread has agent hand-offs.
    bool agentHandoffs{false};

    static Thread fromJson(const json::Reader &r);
    // Leaves out the local and detail fields.
    QJsonObject toJson() const;

    // The kind the surface type names exactly; absent for any other text.
    std::optional<ThreadSurfaceKind> surfaceKind() const;
    // A tasks, kanban or decisions surface; anything else is a discussion.
    bool hasStructuredSurface() const;

    // A copy with wyrleId and title replaced (an absent argument clears the
    // field) and every other field kept.
    Thread withWyrleIdAndTitle(const std::optional<QString> &newWyrleId, const std::optional<QString> &newTitle) const;

    bool operator==(const Thread &) const = default;
};

size_t qHash(const Thread &thread, size_t seed = 0);

} // namespace quorell
