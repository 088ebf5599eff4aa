#pragma once

#include <QtCore/QString>

#include <optional>

namespace quorell {

// Where Claude stands on this computer for the person's account, as the
// Claude row of the AI connection settings shows it. Two states are equal
// when their cases and payloads are.
class ClaudeConnectionState
{
public:
    enum class Case {
        ready,
        failed,
        checking,
        alreadyConnected,
        otherMac,
        helperNotInstalled,
        helperNotRunning,
        startingHelper,
        couldntCheck,
        claudeNotInstalled,
        signedOut,
        signingIn,
        connecting,
    };

    // Implicit, so that a state reads and compares as its case.
    constexpr ClaudeConnectionState(Case value = Case::checking)
        : m_case(value)
    {
    }

    // The plan name the helper reports, when it does.
    static ClaudeConnectionState ready(std::optional<QString> subscription);
    static ClaudeConnectionState failed(QString message);

    Case value() const { return m_case; }
    // Set only for ready.
    const std::optional<QString> &subscription() const { return m_subscription; }

    // The line the row shows and the announcements speak.
    QString statusText() const;

    friend bool operator==(const ClaudeConnectionState &, const ClaudeConnectionState &) = default;

private:
    Case m_case;
    std::optional<QString> m_subscription{};
    // Set only for failed.
    QString m_message{};
};

} // namespace quorell
