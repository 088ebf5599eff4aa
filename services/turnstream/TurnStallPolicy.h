#pragma once

#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <chrono>
#include <optional>
#include <variant>

namespace quorell {

struct TurnStateInner;
struct TurnStateSnapshot;

// How long one turn run waits between stream connections, and whether the
// turn is moving. A plain value owned by one run and mutated only by it: the
// reconnect loop asks for delays between connections, the event handler
// reports progress, waiting and each snapshot it sees.
class TurnStallPolicy
{
public:
    struct Configuration
    {
        // The first step of every back-off.
        std::chrono::milliseconds reconnectInterval{500};
        // The cap of every back-off.
        std::chrono::milliseconds maxRetryDelay{5000};

        friend bool operator==(const Configuration &, const Configuration &) = default;
    };

    // What a snapshot says about the turn, reduced to what the policy compares.
    struct Running
    {
        qint64 version{0};
        bool hasObservableContent{false};
        friend bool operator==(const Running &, const Running &) = default;
    };
    // Paused, waiting for the user, or for an agent that cannot be reached.
    struct Suspending
    {
        QString status{};
        qint64 version{0};
        friend bool operator==(const Suspending &, const Suspending &) = default;
    };
    struct Terminal
    {
        QString status{};
        qint64 version{0};
        friend bool operator==(const Terminal &, const Terminal &) = default;
    };
    using Sample = std::variant<Running, Suspending, Terminal>;

    // With the run's constants: 0.5 s, up to 5 s.
    TurnStallPolicy();
    explicit TurnStallPolicy(Configuration configuration);

    // Statuses compare exactly: "Completed" or "complete" is running.
    static Sample sample(const TurnStateSnapshot &snapshot);
    // Any answer, planning, task or tool, finished or not; text is not trimmed.
    static bool hasObservableContent(const TurnStateInner &state);

    // A sample equal to the last one is no progress; any other resets the
    // counters. Either way the sample decides isSuspended.
    void observe(const Sample &sample);
    void recordProgress();
    // Also marks the turn as waiting on someone.
    void recordSuspension();
    void recordStreamOpened();

    // Each counts one more attempt and gives the back-off for it. A transport
    // failure backs off while the turn waits too: a reconnect every half
    // second for as long as the user takes to answer would only load the
    // server.
    std::chrono::milliseconds retryDelayAfterTransientError();
    // Also counts as an attempt that brought nothing.
    std::chrono::milliseconds retryDelayAfterNotFound();
    std::chrono::milliseconds retryDelayAfterNoProgress();

    // reconnectInterval doubled for each attempt after the first, capped at
    // maxRetryDelay; attempts below 1 count as 1.
    std::chrono::milliseconds backoffDelay(qint64 attempt) const;

    const Configuration &configuration() const { return m_configuration; }
    bool isSuspended() const { return m_isSuspended; }
    const std::optional<Sample> &lastObservedSample() const { return m_lastObservedSample; }
    qint64 consecutiveTransientErrors() const { return m_consecutiveTransientErrors; }
    qint64 consecutiveNotFound() const { return m_consecutiveNotFound; }
    qint64 consecutiveNoProgressRetries() const { return m_consecutiveNoProgressRetries; }

private:
    Configuration m_configuration;
    bool m_isSuspended{false};
    std::optional<Sample> m_lastObservedSample{};
    qint64 m_consecutiveTransientErrors{0};
    qint64 m_consecutiveNotFound{0};
    qint64 m_consecutiveNoProgressRetries{0};
};

} // namespace quorell
