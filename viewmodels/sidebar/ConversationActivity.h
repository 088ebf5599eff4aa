#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <functional>
#include <optional>

namespace quorell {

class ChatStreamingManager;
class StreamingSession;
class ThreadAgentNames;
struct LatestTurn;
struct Thread;
struct Wyrle;

// The short state a list shows beside a conversation. No activity is an
// absent optional. Compared by value; the factories keep the payload of
// cases that carry none empty, so equal cases compare equal.
//
// The derivation below is pure: it reads what it is given and the time, and
// runs on every redraw, so it does no I/O. Main thread only (it reads
// sessions).
struct ConversationActivity
{
    enum class Kind { moving, quiet, waiting, pausedForMac, broken, paused, unsent, unread };

    Kind kind{Kind::paused};
    // moving, quiet, waiting, broken.
    QString text{};
    // pausedForMac: the turn waits for this computer, whose agents are off.
    bool agentsOffHere{false};

    static ConversationActivity moving(QString text) { return {.kind = Kind::moving, .text = std::move(text)}; }
    static ConversationActivity quiet(QString text) { return {.kind = Kind::quiet, .text = std::move(text)}; }
    static ConversationActivity waiting(QString text) { return {.kind = Kind::waiting, .text = std::move(text)}; }
    static ConversationActivity pausedForMac(bool agentsOffHere)
    {
        return {.kind = Kind::pausedForMac, .agentsOffHere = agentsOffHere};
    }
    static ConversationActivity broken(QString text) { return {.kind = Kind::broken, .text = std::move(text)}; }
    static ConversationActivity paused() { return {.kind = Kind::paused}; }
    static ConversationActivity unsent() { return {.kind = Kind::unsent}; }
    static ConversationActivity unread() { return {.kind = Kind::unread}; }

    QString label() const;

    // The time the derivation reads: the device's now and how many seconds
    // the device clock runs ahead of the server's (ServerClock::deviceAhead).
    struct Now
    {
        QDateTime now;
        double deviceAhead{0};

        friend bool operator==(const Now &, const Now &) = default;
    };

    // What a list knows of a thread beyond the thread and its session.
    struct ThreadContext
    {
        Now time;
        // Named for the agent when neither the summary nor the session does.
        QString fallbackAgentName;
        // Names each thread's agent in place of fallbackAgentName, asked only
        // for a row that needs the name: a list naming all of them would read
        // every thread of every wyrle. It must outlive the context's use.
        const ThreadAgentNames *agentNames{nullptr};
        // This Mac's local agent id while local agents are off here, else
        // none (switchedOffLocalAgentId).
        std::optional<QString> localAgentId;
        QSet<QString> unsentThreadIds;
        QSet<QString> unreadThreadIds;

        QString fallbackAgentNameOf(const Thread &thread) const;

        friend bool operator==(const ThreadContext &, const ThreadContext &) = default;
    };

    // The activity of one thread row: its reconciled summary when it decides,
    // else its live session in the manager, else unsent, else unread.
    static std::optional<ConversationActivity> forThread(const Thread &thread, const ChatStreamingManager &manager,
        const ThreadContext &context);
    // From the backend's summary of the thread's newest turn.
    static std::optional<ConversationActivity> fromLatestTurn(const LatestTurn &summary, const QString &agentName,
        const Now &time, const std::optional<QString> &localAgentId);
    // From a live session.
    static std::optional<ConversationActivity> fromSession(const StreamingSession &session, const QString &agentName,
        const Now &time, bool macAsleep, bool agentsOffHere);
    // One activity for several (a wyrle's threads): a "Needs your OK" wait,
    // else the first wait, else the moving and quiet texts, counted when
    // more than one.
    static std::optional<ConversationActivity> summary(const QList<ConversationActivity> &activities);
    // The label and "Unread", joined by ", "; empty when neither applies.
    static QString accessibilityValue(const std::optional<ConversationActivity> &activity, bool hasUnread);

    friend bool operator==(const ConversationActivity &, const ConversationActivity &) = default;
};

// Whether the summary, rather than the session, decides the activity: always
// without a session; for the session's own turn once its stream is over and
// it holds no end of its own; for another turn when the summary's turn
// started later (or its start cannot be read).
bool supersedes(const LatestTurn &summary, const StreamingSession *session);

// The session waits for the user: a fresh approval or a question, or
// "awaiting_user" before any approval was consumed.
bool isWaitingForUser(const StreamingSession &session);

// The id passed as ThreadContext::localAgentId: none while local agents are
// on for this user, else this computer's local agent id.
std::optional<QString> switchedOffLocalAgentId(bool isUserEnabled, bool isRelayWantedForCurrentUser,
    const QString &localAgentId);

// The agent name of the first copy of the thread in the wyrles' lists, in
// wyrle order; "the agent" when it has none or no list holds it.
QString agentNameForThread(const QString &threadId, const QList<Wyrle> &wyrles,
    const QMap<QString, QList<Thread>> &threadsByWyrleId);

// agentNameForThread of many threads, each a look-up: the wyrles' lists are
// read once, at the first look-up, so that none are read when no name is
// asked. The lists must outlive it.
class ThreadAgentNames
{
public:
    ThreadAgentNames(const QList<Wyrle> &wyrles, const QMap<QString, QList<Thread>> &threadsByWyrleId);

    QString of(const QString &threadId) const;

private:
    const QList<Wyrle> &m_wyrles;
    const QMap<QString, QList<Thread>> &m_threadsByWyrleId;
    mutable std::optional<QHash<QString, QString>> m_names;
};

// The activity of every live session that has one, by thread id; agentName
// names a thread's agent (agentNameForThread).
QHash<QString, ConversationActivity> currentConversationActivities(const ChatStreamingManager &manager,
    const std::function<QString(const QString &threadId)> &agentName, const ConversationActivity::Now &time);

} // namespace quorell
