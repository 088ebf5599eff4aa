/*
 * Runs the card's buttons and follows a chosen account move to its end. A tap on the use-account
 * action stores its time in m_useTappedAt, starts a time limit and opens the link; from then on
 * changes in the readiness store, or the limit, clear the tap again. State is derived anew on
 * every call rather than cached, and the tap time is what tells a move made after the tap from an
 * older one.
 */
#include "viewmodels/composer/ProviderSetupMoveWatch.h"

#include "base/time/Clock.h"
#include "services/providers/ProviderReadinessStore.h"

#include <QtCore/QPointer>

namespace quorell {

namespace {

QCoro::Task<void> moveWatchRefresh(QPointer<ProviderReadinessStore> store)
{
    if (store)
        co_await store->refresh(false);
}

} // namespace

ProviderSetupMoveWatch::ProviderSetupMoveWatch(ProviderReadinessStore &readiness, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_readiness(readiness)
    , m_clock(clock)
{
    // The tap is settled before the readiness notice goes out, so a listener that reads state()
    // then sees the outcome of the move.
    connect(&m_readiness, &ProviderReadinessStore::changed, this, [this](ProviderReadinessStore::Field field) {
        if (field == ProviderReadinessStore::Field::ombryMovedAt)
            ombryMoveDidChange();
        else if (field == ProviderReadinessStore::Field::ombrySwitchesInFlight)
            ombrySwitchesDidChange();
        m_notifier.notify(Field::readiness);
    });
}

void ProviderSetupMoveWatch::setInputs(ProviderSetupCardInputs inputs)
{
    m_notifier.assign(m_inputs, std::move(inputs), Field::inputs);
}

ProviderSetupCardState ProviderSetupMoveWatch::state() const
{
    return deriveProviderSetupCard(m_inputs, m_readiness, m_useTappedAt.has_value());
}

void ProviderSetupMoveWatch::performPrimaryAction()
{
    const ProviderSetupCardState current = state();
    // A disabled button does nothing here. Past this line the opener and the primary action are
    // known to be set.
    if (!current.primaryEnabled)
        return;
    if (current.hasUseAccountAction) {
        if (m_useTappedAt)
            return;
        const QDateTime tappedAt = m_clock.now();
        startTimeLimit(tappedAt);
        m_notifier.assign(m_useTappedAt, tappedAt, Field::useTappedAt);
    }
    // The link may be handled at once; read nothing of this object afterwards.
    const auto open = m_inputs.onOpenDeepLink;
    open(current.primaryAction->link);
}

void ProviderSetupMoveWatch::performSecondaryAction()
{
    const ProviderSetupCardState current = state();
    if (current.secondaryEnabled) {
        const auto open = m_inputs.onOpenDeepLink;
        open(current.secondaryAction->link);
    }
}

void ProviderSetupMoveWatch::tryAgain()
{
    if (state().tryAgainEnabled) {
        // Called through a copy, so the function stays alive while it runs even if it replaces the
        // inputs that held it.
        const auto retry = m_inputs.onRetry;
        retry();
    }
}

void ProviderSetupMoveWatch::refreshReadiness()
{
    m_refresh.cancel();
    // The task holds a QPointer to the store, not this object, and skips the refresh if the store
    // has gone before it starts.
    m_refresh = m_tasks.startLater([store = QPointer<ProviderReadinessStore>(&m_readiness)](CancellationToken) {
        return moveWatchRefresh(store);
    });
}

void ProviderSetupMoveWatch::cancelRefresh()
{
    m_refresh.cancel();
}

void ProviderSetupMoveWatch::ombryMoveDidChange()
{
    const std::optional<QDateTime> movedAt = m_readiness.ombryMovedAt();
    // Without a waiting tap, or with a move no later than the tap, there is nothing to answer: a
    // tap at 10:00:00 is not settled by a move dated 09:59:58.
    if (!m_useTappedAt || !movedAt || !(*movedAt > *m_useTappedAt))
        return;
    // Cleared before the retry, so a further move notice finds no tap and cannot send the request
    // a second time. The target read below does not depend on the tap.
    clearTap();
    // Only a move known to have gone to the account the action named sends
    // again: a move of unknown destination may have gone anywhere.
    const std::optional<QString> movedTo = m_readiness.ombryMovedToAccountId();
    const std::optional<QString> target = state().moveTargetAccountId;
    const bool sameAccount = movedTo && target && *movedTo == *target;
    if (sameAccount && m_inputs.onRetryAfterMove && m_inputs.isRetryEnabled && !m_readiness.agentSendsBlocked()) {
        const auto retry = m_inputs.onRetryAfterMove;
        retry(*movedAt);
    }
}

void ProviderSetupMoveWatch::ombrySwitchesDidChange()
{
    // A count going from 2 to 1 keeps waiting. At 0 the tap is dropped unless a newer move exists,
    // which is left for ombryMoveDidChange() to settle.
    if (m_readiness.ombrySwitchesInFlight() != 0 || !m_useTappedAt)
        return;
    const std::optional<QDateTime> movedAt = m_readiness.ombryMovedAt();
    if (!movedAt || !(*movedAt > *m_useTappedAt))
        clearTap();
}

void ProviderSetupMoveWatch::startTimeLimit(QDateTime tappedAt)
{
    m_timeLimit.cancel();
    m_timeLimit =
        m_tasks.startLater([this, tappedAt](CancellationToken token) { return expireTap(tappedAt, std::move(token)); });
}

QCoro::Task<void> ProviderSetupMoveWatch::expireTap(QDateTime tappedAt, CancellationToken token)
{
    const QPointer<ProviderSetupMoveWatch> self(this);
    co_await m_clock.sleep(moveTimeLimit, token);
    // Comparing the times keeps a limit started for an earlier tap from clearing a later one.
    if (self && m_useTappedAt == tappedAt)
        clearTap();
}

void ProviderSetupMoveWatch::clearTap()
{
    m_timeLimit.cancel();
    m_notifier.assign(m_useTappedAt, std::nullopt, Field::useTappedAt);
}

} // namespace quorell
