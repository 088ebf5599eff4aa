#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QLatin1StringView>
#include <QtCore/QString>

#include <optional>

namespace quorell {

// Evidence about the person's AI connections that thread messages give.
// Each names the identity-service user it belongs to (none: whoever is
// signed in); the readiness store ignores notices about anyone else.

// The newest agent reply of a thread answered normally.
struct ProviderTurnSucceeded
{
    static constexpr QLatin1StringView name{"providerTurnSucceeded"};
    std::optional<QString> identityUserId{};
};

// The newest agent reply failed for a provider reason the user must fix.
struct ProviderSetupRequired
{
    static constexpr QLatin1StringView name{"providerSetupRequired"};
    std::optional<QString> identityUserId{};
};

// A reply said sends to agents are blocked until provider setup is done.
struct ProviderAgentSendBlocked
{
    static constexpr QLatin1StringView name{"providerAgentSendBlocked"};
    std::optional<QString> identityUserId{};
    // When that was observed; none: now.
    std::optional<QDateTime> evidenceDate{};
};

} // namespace quorell
