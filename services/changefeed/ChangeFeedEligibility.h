#pragma once

#include <QtCore/QObject>

#include <functional>

namespace quorell {

class AppWindows;
class SessionEvents;
enum class SessionEvent;

// Decides whether the change feed should poll at all: only while one of the
// application's main windows is on screen and the displays are awake, the
// screen unlocked and the login session the active one. Reports the result of
// every evaluation, changed or not. Main thread only.
class ChangeFeedEligibility final : public QObject
{
    Q_OBJECT

public:
    using OnChange = std::function<void(bool eligible)>;

    // The platform sources; they outlive the monitor.
    struct Sources
    {
        AppWindows &windows;
        SessionEvents &session;
    };

    // Observes nothing until `start()`.
    ChangeFeedEligibility(Sources sources, OnChange onChange, QObject *parent = nullptr);

    // Follows the sources for the monitor's life and reports the current
    // state at once. Called once.
    void start();

    bool displaysAsleep() const { return m_displaysAsleep; }
    bool sessionLocked() const { return m_sessionLocked; }
    bool sessionInactive() const { return m_sessionInactive; }

private:
    void sessionEventOccurred(SessionEvent event);
    void evaluate();

    Sources m_sources;
    OnChange m_onChange;
    bool m_displaysAsleep = false;
    bool m_sessionLocked = false;
    bool m_sessionInactive = false;
};

} // namespace quorell
