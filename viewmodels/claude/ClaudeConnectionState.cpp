/*
 * Builds the two states that carry a payload and gives each state its English line. The factories
 * are where a payload is set, so a state made straight from its case has none, and statusText
 * reads the subscription only for ready and the message only for failed.
 */
#include "viewmodels/claude/ClaudeConnectionState.h"

namespace quorell {

ClaudeConnectionState ClaudeConnectionState::ready(std::optional<QString> subscription)
{
    ClaudeConnectionState state{Case::ready};
    state.m_subscription = std::move(subscription);
    return state;
}

// statusText returns this message unchanged, so it has to be text ready to be shown and spoken.
ClaudeConnectionState ClaudeConnectionState::failed(QString message)
{
    ClaudeConnectionState state{Case::failed};
    state.m_message = std::move(message);
    return state;
}

QString ClaudeConnectionState::statusText() const
{
    switch (m_case) {
    case Case::ready:
        // With the subscription "Max" this reads "Ready on this computer · Max"; without one the
        // dot goes too.
        return m_subscription ? QStringLiteral("Ready on this computer \u00B7 ") + *m_subscription
                              : QStringLiteral("Ready on this computer");
    case Case::failed:
        return m_message;
    case Case::checking:
        return QStringLiteral("Checking Claude\u2026");
    case Case::alreadyConnected:
        return QStringLiteral("Connected");
    case Case::otherMac:
        return QStringLiteral("This connection runs on another computer. Sign in to Claude there.");
    case Case::helperNotInstalled:
        return QStringLiteral("Quorell Helper isn't installed on this computer.");
    case Case::helperNotRunning:
        return QStringLiteral("Quorell Helper isn't running on this computer.");
    case Case::startingHelper:
        return QStringLiteral("Starting Quorell Helper\u2026");
    case Case::couldntCheck:
        return QStringLiteral("Couldn't check Claude on this computer.");
    case Case::claudeNotInstalled:
        return QStringLiteral("Claude isn't installed on this computer.");
    case Case::signedOut:
        return QStringLiteral("Claude isn't signed in on this computer.");
    case Case::signingIn:
        return QStringLiteral("Finish signing in in your browser.");
    case Case::connecting:
        return QStringLiteral("Connecting\u2026");
    }
    // Reached only by a value outside the enumerators. The switch has no default, so compilers can
    // warn when a new case lacks its text.
    return {};
}

} // namespace quorell
