/*
 * Works out what the provider setup card shows: message, symbol, up to two link buttons and "Try
 * Again". deriveProviderSetupCard() has cardLinks() boil the suggested actions down to one link
 * per purpose, decides whether the failure counts as fixed, picks the buttons and then sets
 * whether they can be pressed. The later flags read fields filled in earlier, so the steps must
 * keep their order. Nothing is kept between calls: the result rests on the inputs, the readiness
 * store as it stands at that moment and the useTapped flag.
 */
#include "viewmodels/composer/ProviderSetupCardModel.h"

#include "models/navigation/DeepLinkTarget.h"
#include "services/providers/ProviderReadinessStore.h"

#include <variant>

namespace quorell {

namespace {

using Kind = ProviderRecoveryAction::Kind;
using Reason = ProviderSetupPrompt::Reason;

// The target of a link of our own scheme, as the app's deep-link parser reads
// it; none for anything else, so the card never hands on a foreign link.
std::optional<DeepLinkTarget> cardLinkTarget(const QUrl &link)
{
    const QString text = link.toString(QUrl::FullyEncoded);
    // The colon is part of the test, so a longer scheme that merely begins with the same letters
    // is refused. An empty QUrl gives an empty string and is refused too.
    if (!text.startsWith(QLatin1String("quorell:")))
        return std::nullopt;
    return DeepLinkTarget::fromUrl(text);
}

// Yields the link's target when it is of the wanted Case, and none when the link is foreign,
// unreadable or of another case. The value is returned by copy because get_if points into the
// local target.
template <typename Case>
std::optional<Case> cardLinkCase(const QUrl &link)
{
    const std::optional<DeepLinkTarget> target = cardLinkTarget(link);
    if (!target)
        return std::nullopt;
    if (const auto *value = std::get_if<Case>(&target->value))
        return *value;
    return std::nullopt;
}

// The result points into the given list, so it holds as long as that list lives and is not
// changed; null when no action has this kind.
const ProviderRecoveryAction *cardFirstOfKind(const QList<ProviderRecoveryAction> &actions, Kind kind)
{
    for (const ProviderRecoveryAction &action : actions) {
        if (action.kind == kind)
            return &action;
    }
    return nullptr;
}

// What cardLinks() found. useAccountAction points into the inputs' recoveryActions, so a CardLinks
// must not outlive the inputs it was made from.
struct CardLinks
{
    std::optional<QString> failedAccountId;
    const ProviderRecoveryAction *useAccountAction = nullptr;
    std::optional<QString> moveTargetAccountId;
    std::optional<QUrl> editAgentLink;
    std::optional<QUrl> addProviderLink;
    std::optional<QUrl> connectionSettingsLink;
    QString connectionSettingsLabel;
};

CardLinks cardLinks(const ProviderSetupCardInputs &inputs, const ProviderReadinessStore &readiness)
{
    CardLinks links;
    // None means the accounts have not been read; an empty set means they were read and there are
    // none, and then no edit link qualifies for connection settings.
    const std::optional<QSet<QString>> knownIds = readiness.accountIds();
    for (const ProviderRecoveryAction &action : inputs.recoveryActions) {
        if (action.kind == Kind::editProvider) {
            const auto edit = cardLinkCase<DeepLinkTarget::EditProviderKey>(action.deepLink);
            if (!edit)
                continue;
            // The failed account comes from the first readable edit link, even if the store no
            // longer knows that account, while the settings link needs a known one. With edit
            // links for A (gone) and B (known), failedAccountId is A and connectionSettingsLink is
            // B's.
            if (!links.failedAccountId)
                links.failedAccountId = edit->accountId;
            // While the accounts are not read yet the first link qualifies.
            if (!links.connectionSettingsLink && (!knownIds || knownIds->contains(edit->accountId.toLower())))
                links.connectionSettingsLink = action.deepLink;
        } else if (action.kind == Kind::editAgent && !links.editAgentLink
            && cardLinkCase<DeepLinkTarget::EditAgent>(action.deepLink)) {
            // The first editAgent link that parses is kept; one that does not parse is passed
            // over, so a later good one can still be taken.
            links.editAgentLink = action.deepLink;
        }
    }
    // Moving to another account is offered for a rejected key alone. For other reasons the pointer
    // stays null, and with it the secondary button, the moving state and the move's part in
    // isFixed drop out.
    if (inputs.prompt.reason == Reason::keyRejected)
        links.useAccountAction = cardFirstOfKind(inputs.recoveryActions, Kind::useAccount);
    if (links.useAccountAction) {
        if (const auto use = cardLinkCase<DeepLinkTarget::UseAccountForOmbry>(links.useAccountAction->deepLink))
            links.moveTargetAccountId = use->accountId;
    }
    // Without a suggested add action the app's own add-provider link stands in, so the "Connect…"
    // row does not depend on the server having sent one.
    if (const ProviderRecoveryAction *add = cardFirstOfKind(inputs.recoveryActions, Kind::addProvider))
        links.addProviderLink = add->deepLink;
    else
        links.addProviderLink = DeepLinkTarget::addProviderKeyURL(std::nullopt);

    // The label follows the failed account, not the account behind connectionSettingsLink. It says
    // "Check Connection…" for the slug tested here or an account in the store's Azure sign-in set,
    // and "Replace Key…" otherwise, also when no failed account is known.
    const bool checksConnection = inputs.prompt.failedProviderSlug == QStringLiteral("codex")
        || (links.failedAccountId && readiness.azureSignInAccountIds().contains(links.failedAccountId->toLower()));
    links.connectionSettingsLabel =
        checksConnection ? QStringLiteral("Check Connection\u2026") : QStringLiteral("Replace Key\u2026");
    return links;
}

// The rows of the reason's fixes, tried in order: the first with a link wins.
std::optional<CardAction> cardPrimaryForReason(Reason reason, const CardLinks &links)
{
    // A row without a link is none, which is what lets the cases below fall through to their
    // second choice.
    const auto row = [](const QString &title, const std::optional<QUrl> &link,
                         const QString &hint) -> std::optional<CardAction> {
        if (!link)
            return std::nullopt;
        return CardAction{.title = title, .link = *link, .hint = hint};
    };
    const QString connect = QStringLiteral("Connect\u2026");
    const QString listOfAIs = QStringLiteral("Opens the list of AIs to connect");
    const QString refresh = QStringLiteral("Refresh Connection\u2026");
    const QString runtimeSettings = QStringLiteral("Opens this runtime's connection settings");
    const QString agentSettings = QStringLiteral("Opens this agent's settings");
    switch (reason) {
    case Reason::noProvider:
        return row(connect, links.addProviderLink, listOfAIs);
    case Reason::keyRejected:
        if (auto settings = row(links.connectionSettingsLabel, links.connectionSettingsLink,
                QStringLiteral("Opens this AI connection's settings")))
            return settings;
        return row(connect, links.addProviderLink, listOfAIs);
    // This case and the next have no second choice: without a settings link the card shows no
    // primary button.
    case Reason::keyNeedsEntry:
        return row(QStringLiteral("Enter Key\u2026"), links.connectionSettingsLink,
            QStringLiteral("Opens this AI connection's key settings"));
    case Reason::localServerUnreachable:
        return row(QStringLiteral("Check Connection\u2026"), links.connectionSettingsLink,
            QStringLiteral("Opens the server's connection settings"));
    // For example, with no editAgent link but a known account's edit link, the button becomes
    // "Refresh Connection…"; with neither there is none.
    case Reason::modelIncompatible:
        if (auto review = row(QStringLiteral("Review Agent\u2026"), links.editAgentLink, agentSettings))
            return review;
        return row(refresh, links.connectionSettingsLink, runtimeSettings);
    case Reason::modelCatalogUnavailable:
        if (auto refreshed = row(refresh, links.connectionSettingsLink, runtimeSettings))
            return refreshed;
        return row(QStringLiteral("Add a Provider\u2026"), links.addProviderLink, listOfAIs);
    case Reason::accountNotInWyrle:
        return row(QStringLiteral("Choose an Account\u2026"), links.editAgentLink, agentSettings);
    case Reason::accountNotInGrant:
    case Reason::providerUnavailable:
        break;
    }
    return std::nullopt;
}

// There is no default case, so a Reason without its own entry ends at the warning triangle below,
// as providerUnavailable does.
QString cardSymbol(Reason reason)
{
    switch (reason) {
    case Reason::noProvider:
    case Reason::keyNeedsEntry:
        return QStringLiteral("key.horizontal");
    case Reason::keyRejected:
        return QStringLiteral("key.slash");
    case Reason::localServerUnreachable:
        return QStringLiteral("antenna.radiowaves.left.and.right.slash");
    case Reason::modelIncompatible:
        return QStringLiteral("arrow.triangle.branch");
    case Reason::modelCatalogUnavailable:
        return QStringLiteral("arrow.clockwise");
    case Reason::accountNotInWyrle:
        return QStringLiteral("switch.2");
    case Reason::accountNotInGrant:
        return QStringLiteral("lock.shield");
    case Reason::providerUnavailable:
        break;
    }
    return QStringLiteral("exclamationmark.triangle");
}

} // namespace

// Pure derivation: it changes neither the inputs nor the store, so it can be called as often as
// the state is wanted.
ProviderSetupCardState deriveProviderSetupCard(const ProviderSetupCardInputs &inputs,
    const ProviderReadinessStore &readiness, bool useTapped)
{
    const CardLinks links = cardLinks(inputs, readiness);
    const std::optional<QDateTime> movedAt = readiness.ombryMovedAt();

    ProviderSetupCardState state;
    state.hasUseAccountAction = links.useAccountAction != nullptr;
    state.moveTargetAccountId = links.moveTargetAccountId;
    // A later move counts as a fix only if the card offers one and the time of failure is known.
    // The comparison is strict: after a failure at 10:00:00, a move at 10:00:05 fixes it, and one
    // at 10:00:00 does not.
    state.isFixed = readiness.isFixedSince(inputs.prompt.reason, links.failedAccountId, inputs.failedAt)
        || (state.hasUseAccountAction && inputs.failedAt && movedAt && *movedAt > *inputs.failedAt);

    if (!state.isFixed) {
        // The offered move goes before the reason's own rows. Its title is the action's label as
        // given, and the hint promises a resend only when the host supplied onRetryAfterMove.
        if (links.useAccountAction) {
            state.primaryAction = CardAction{.title = links.useAccountAction->label,
                .link = links.useAccountAction->deepLink,
                .hint = inputs.onRetryAfterMove
                    ? QStringLiteral("Moves Ombry to this AI connection, then sends the request again if nothing "
                                     "was sent since")
                    : QStringLiteral("Moves Ombry to this AI connection")};
        } else {
            state.primaryAction = cardPrimaryForReason(inputs.prompt.reason, links);
        }
    }
    // Set whether or not the card is fixed; showsActionRow() decides if the row appears at all.
    if (state.hasUseAccountAction && links.connectionSettingsLink) {
        state.secondaryAction = CardAction{.title = links.connectionSettingsLabel,
            .link = *links.connectionSettingsLink,
            .hint = QStringLiteral("Opens this AI connection's settings")};
    }
    // Either sign is enough: a tap counts while the store still reports 0 switches, and a switch
    // in flight counts without a tap on this card.
    state.isMovingOmbry = state.hasUseAccountAction && (readiness.ombrySwitchesInFlight() > 0 || useTapped);

    const bool firstThree = inputs.prompt.reason == Reason::noProvider || inputs.prompt.reason == Reason::keyRejected
        || inputs.prompt.reason == Reason::keyNeedsEntry;
    state.showsFixedSuffix = state.isFixed && firstThree;
    // A fixed failure outside these three reasons keeps its own symbol and gets no suffix, though
    // its primary button is gone.
    state.symbol = state.showsFixedSuffix ? QStringLiteral("checkmark.circle") : cardSymbol(inputs.prompt.reason);
    state.message = inputs.prompt.message();

    // A link the card cannot hand on (no opener, or not ours) leaves its button disabled.
    const bool canOpen = static_cast<bool>(inputs.onOpenDeepLink);
    // True implies that the opener is set and primaryAction has a value; performPrimaryAction()
    // relies on both without testing them again.
    state.primaryEnabled =
        canOpen && !state.isMovingOmbry && state.primaryAction && cardLinkTarget(state.primaryAction->link);
    state.secondaryEnabled = canOpen && state.secondaryAction && cardLinkTarget(state.secondaryAction->link);
    state.showsTryAgain = static_cast<bool>(inputs.onRetry);
    // Includes showsTryAgain, so tryAgain() may call onRetry whenever this is true.
    state.tryAgainEnabled = state.showsTryAgain && inputs.isRetryEnabled && !readiness.agentSendsBlocked();
    return state;
}

} // namespace quorell
