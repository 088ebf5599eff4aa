#include "services/notifications/PushNotificationService.h"

#include "base/async/GuardedAwait.h"
#include "base/time/Clock.h"
#include "platform/defaults/UserDefaults.h"

namespace quorell {

void PushNotificationService::offerNotifications(const QString &agentName)
{
    if (m_offer || m_isDeregistering || m_turnedOn)
        return;
    const qint64 generation = m_offerGeneration;
    m_offerTask = m_tasks.startLater([this, agentName, generation](CancellationToken token) {
        return considerOffer(agentName, generation, std::move(token));
    });
}

QCoro::Task<void> PushNotificationService::considerOffer(QString agentName, qint64 generation, CancellationToken token)
{
    const NotificationAuthorizationStatus status =
        co_await guarded(this, m_deps.notificationCenter.readAuthorizationStatus());
    if (token.isCancelled())
        co_return;
    // A newer account, an offer made meanwhile or "Turn on" end this one.
    if (m_offer || m_turnedOn || m_offerGeneration != generation)
        co_return;
    const std::optional<QDateTime> notNow = askNotNowDate(m_deps.defaults);
    const QDateTime now = m_deps.clock.now();
    if (status != NotificationAuthorizationStatus::notDetermined)
        co_return;
    // A not-now date in the future gives a negative age: no offer.
    const auto quietMs = std::chrono::duration_cast<std::chrono::milliseconds>(notNowQuietPeriod).count();
    if (notNow && notNow->msecsTo(now) < quietMs)
        co_return;
    std::optional<Offer> offer{Offer{}};
    offer->agentName = agentName;
    setOffer(offer);
}

void PushNotificationService::setOffer(const std::optional<Offer> &offer)
{
    m_notifier.assign(m_offer, offer, Field::offer);
    if (!m_offer)
        m_announcedOffer.reset();
    restartOfferExpiry();
}

void PushNotificationService::restartOfferExpiry()
{
    m_offerExpiryTask.cancel();
    m_offerExpiryTask = {};
    if (!m_offer || m_linesOnScreen != 0 || m_appIsAway)
        return;
    // Started now: the wait begins at this moment, and nothing else runs first.
    const QString agentName = m_offer->agentName;
    m_offerExpiryTask = m_tasks.startNow(
        [this, agentName](CancellationToken token) { return expireOffer(agentName, std::move(token)); });
}

QCoro::Task<void> PushNotificationService::expireOffer(QString agentName, CancellationToken token)
{
    // Cancelled: the sleep throws, and the task ends silently.
    co_await guarded(this, m_deps.clock.sleep(offerLifetime, token));
    if (token.isCancelled())
        co_return;
    if (m_offer && m_offer->agentName == agentName)
        setOffer(std::nullopt);
}

} // namespace quorell
