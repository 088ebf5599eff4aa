/*
 * Folds window and session state into one yes-or-no answer and hands it to the callback. A window
 * change leads straight to the evaluation, while a session event first sets or clears one flag.
 * The flags start out false, so displays count as awake and the session as unlocked and active
 * until an event says otherwise.
 */
#include "services/changefeed/ChangeFeedEligibility.h"

#include "platform/session/AppWindows.h"
#include "platform/session/SessionEvents.h"

#include <algorithm>
#include <utility>

namespace quorell {

ChangeFeedEligibility::ChangeFeedEligibility(Sources sources, OnChange onChange, QObject *parent)
    : QObject(parent)
    , m_sources(sources)
    , m_onChange(std::move(onChange))
{
}

void ChangeFeedEligibility::start()
{
    // The monitor is the connections' context: once it is gone its handlers
    // no longer run.
    connect(&m_sources.windows, &AppWindows::changed, this, &ChangeFeedEligibility::evaluate);
    // Both connections are made before the sources start, so a signal emitted while starting is
    // not missed.
    connect(&m_sources.session, &SessionEvents::occurred, this, &ChangeFeedEligibility::sessionEventOccurred);
    m_sources.windows.start();
    m_sources.session.start();
    evaluate();
}

void ChangeFeedEligibility::sessionEventOccurred(SessionEvent event)
{
    switch (event) {
    case SessionEvent::displaysDidSleep:
        m_displaysAsleep = true;
        break;
    case SessionEvent::displaysDidWake:
        m_displaysAsleep = false;
        break;
    case SessionEvent::sessionDidResignActive:
        m_sessionInactive = true;
        break;
    case SessionEvent::sessionDidBecomeActive:
        m_sessionInactive = false;
        break;
    case SessionEvent::screenDidLock:
        m_sessionLocked = true;
        break;
    case SessionEvent::screenDidUnlock:
        m_sessionLocked = false;
        break;
    }
    evaluate();
}

void ChangeFeedEligibility::evaluate()
{
    const auto windows = m_sources.windows.windows();
    // One window has to meet all three conditions itself: a visible panel that cannot become main
    // beside a minimized main window gives false.
    const bool windowOnScreen = std::any_of(windows.cbegin(), windows.cend(),
        [](const AppWindowState &window) { return window.canBecomeMain && window.visible && !window.minimized; });
    const bool eligible = windowOnScreen && !m_displaysAsleep && !m_sessionLocked && !m_sessionInactive;
    if (m_onChange)
        m_onChange(eligible);
}

} // namespace quorell
