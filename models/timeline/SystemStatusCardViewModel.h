#pragma once

#include "base/json/RawValue.h"

#include <QtCore/QHashFunctions>
#include <QtCore/QString>

#include <array>
#include <optional>

namespace quorell {

// What the client itself observed of a streaming turn. The last four are
// previews for fixtures, shown only when the caller allows them. The order is
// that of allCases<SystemStatusDisplayState>().
enum class SystemStatusDisplayState {
    localReconnecting,
    localResuming,
    localConnectionError,
    localDeliveryError,
    localStallTimeout,
    recoveredPreview,
    resumedPreview,
    failedToReconnectPreview,
    waitingForBackendPreview,
};

constexpr auto rawValues(SystemStatusDisplayState)
{
    using S = SystemStatusDisplayState;
    return std::to_array<json::RawValue<S>>({
        {S::localReconnecting, "localReconnecting"},
        {S::localResuming, "localResuming"},
        {S::localConnectionError, "localConnectionError"},
        {S::localDeliveryError, "localDeliveryError"},
        {S::localStallTimeout, "localStallTimeout"},
        {S::recoveredPreview, "recoveredPreview"},
        {S::resumedPreview, "resumedPreview"},
        {S::failedToReconnectPreview, "failedToReconnectPreview"},
        {S::waitingForBackendPreview, "waitingForBackendPreview"},
    });
}

enum class SystemStatusSemanticStatus { info, warning, error, preview };

constexpr auto rawValues(SystemStatusSemanticStatus)
{
    using S = SystemStatusSemanticStatus;
    return std::to_array<json::RawValue<S>>(
        {{S::info, "info"}, {S::warning, "warning"}, {S::error, "error"}, {S::preview, "preview"}});
}

// How urgently assistive technology announces the card.
enum class SystemStatusAccessibilityPriority { polite, assertive };

constexpr auto rawValues(SystemStatusAccessibilityPriority)
{
    using P = SystemStatusAccessibilityPriority;
    return std::to_array<json::RawValue<P>>({{P::polite, "polite"}, {P::assertive, "assertive"}});
}

inline size_t qHash(SystemStatusDisplayState state, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(state), seed);
}
inline size_t qHash(SystemStatusSemanticStatus status, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(status), seed);
}
inline size_t qHash(SystemStatusAccessibilityPriority priority, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(priority), seed);
}

// A timeline card for trouble the client noticed on its own; its texts say
// that it is local observation, not the run's authoritative state.
struct SystemStatusCardViewModel
{
    QString id{};
    QString statusKey{};
    SystemStatusDisplayState displayState{SystemStatusDisplayState::localReconnecting};
    QString title{};
    QString message{};
    QString detail{};
    SystemStatusSemanticStatus semanticStatus{SystemStatusSemanticStatus::info};
    SystemStatusAccessibilityPriority accessibilityPriority{SystemStatusAccessibilityPriority::polite};
    bool isBlocking{false};
    bool canDismiss{false};
    bool isFixtureOnlyPreview{false};
    std::optional<QString> nonDurableLabel{};
    QString accessibilityLabel{};
    std::optional<QString> accessibilityHint{};

    // An empty message takes the state's default; an absent title too. Preview
    // states become localReconnecting unless allowsPreviewStates.
    static SystemStatusCardViewModel make(const QString &statusKey, SystemStatusDisplayState state,
        const std::optional<QString> &title, const QString &message, bool allowsPreviewStates);

    bool operator==(const SystemStatusCardViewModel &) const = default;
};

} // namespace quorell
