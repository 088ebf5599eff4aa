#pragma once

#include "base/json/RawValue.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <array>
#include <optional>

namespace quorell {

class Clock;
struct TurnStateSnapshot;

// What the client saw of one thread's turn, for a tester's report: what the
// user did, what each request returned, what the server said and what the
// screen showed, each at its device time. Development builds only; kept in
// memory for this launch, at most 100 entries. Main thread only; a streaming
// session and the streaming manager's retained logs share one instance.
class QAObservationLog
{
public:
    enum class Source { localAction, requestReturned, serverReported, clientRendered };

    struct Entry
    {
        QDateTime observedAt{}; // device clock
        Source source = Source::localAction;
        QString text{};
        // Server timestamps that came with a server report, each after its
        // field name ("updated_at 2025-...").
        QStringList serverTimes{};

        friend bool operator==(const Entry &, const Entry &) = default;
    };

    struct ServerStatus
    {
        QString status{};
        QDateTime firstReceivedAt{};
        QDateTime lastConfirmedAt{};
    };

    struct Rendered
    {
        std::optional<QString> turnId{};
        QString status{};
    };

    static constexpr qsizetype entryLimit = 100;

    QAObservationLog(const Clock &clock, std::optional<QString> agentId);
    QAObservationLog(const QAObservationLog &) = delete;
    QAObservationLog &operator=(const QAObservationLog &) = delete;

    // Appends an entry stamped now; the oldest go beyond the limit.
    void record(Source source, const QString &text, const QStringList &serverTimes = {});
    // A snapshot the streaming manager has just applied: an entry only when
    // the turn, its status or its cancel request changed; a repeat only
    // moves "last confirmed".
    void observeServerState(const TurnStateSnapshot &snapshot);
    // The end status of a turn the client has shown, unless it repeats the
    // last one for the same turn.
    void observeRendered(const QString &status);

    const std::optional<QString> &agentId() const { return m_agentId; }
    const QList<Entry> &entries() const { return m_entries; }
    const std::optional<QString> &turnId() const { return m_turnId; }
    // The turn the session has adopted.
    void setTurnId(const QString &turnId) { m_turnId = turnId; }
    const std::optional<QString> &agentRunId() const { return m_agentRunId; }
    const std::optional<ServerStatus> &lastServerStatus() const { return m_lastServerStatus; }

private:
    const Clock &m_clock;
    std::optional<QString> m_agentId;
    QList<Entry> m_entries;
    std::optional<QString> m_turnId;
    std::optional<QString> m_agentRunId;
    std::optional<ServerStatus> m_lastServerStatus;
    std::optional<QString> m_lastCancelRequestedAt;
    std::optional<Rendered> m_lastRendered;
};

constexpr auto rawValues(QAObservationLog::Source)
{
    using S = QAObservationLog::Source;
    return std::to_array<json::RawValue<S>>({
        {S::localAction, "local action"},
        {S::requestReturned, "request returned"},
        {S::serverReported, "server reported"},
        {S::clientRendered, "client rendered"},
    });
}

} // namespace quorell
