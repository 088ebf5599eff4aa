#pragma once

#include "models/chat/ProviderRecoveryAction.h"
#include "models/providers/ProviderSetupPrompt.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <functional>
#include <optional>

namespace quorell {

class ProviderReadinessStore;

// What the host of a provider setup card gives it.
struct ProviderSetupCardInputs
{
    ProviderSetupPrompt prompt{};
    // The fixes the server suggested, scanned in order.
    QList<ProviderRecoveryAction> recoveryActions{};
    // Opens an app link; none disables every link button.
    std::function<void(const QUrl &link)> onOpenDeepLink{};
    // Sends the failed request again; none: no "Try Again".
    std::function<void()> onRetry{};
    // Sends it again once the assistant's move landed; receives the move date.
    std::function<void(const QDateTime &movedAt)> onRetryAfterMove{};
    bool isRetryEnabled = false;
    // When the failure happened; none: the card never looks fixed.
    std::optional<QDateTime> failedAt{};
};

// One link button: its title and hint are shown verbatim.
struct CardAction
{
    QString title;
    QUrl link;
    QString hint;
    bool operator==(const CardAction &) const = default;
};

// Everything the card shows, derived afresh from its inputs, the readiness
// store and whether the person chose to move the assistant.
struct ProviderSetupCardState
{
    bool isFixed = false;
    std::optional<CardAction> primaryAction;
    std::optional<CardAction> secondaryAction;
    bool hasUseAccountAction = false;
    // The account the use-account action moves the assistant to.
    std::optional<QString> moveTargetAccountId;
    bool isMovingOmbry = false;
    // The symbol's name in the app's symbol set.
    QString symbol;
    // The message and, when fixed for one of the first three reasons, the
    // "You've fixed it since." suffix.
    QString message;
    bool showsFixedSuffix = false;
    bool primaryEnabled = false;
    bool secondaryEnabled = false;
    bool showsTryAgain = false;
    bool tryAgainEnabled = false;
    bool showsActionRow() const { return (!isFixed && primaryAction) || showsTryAgain; }
};

ProviderSetupCardState deriveProviderSetupCard(const ProviderSetupCardInputs &inputs,
    const ProviderReadinessStore &readiness, bool useTapped);

} // namespace quorell
