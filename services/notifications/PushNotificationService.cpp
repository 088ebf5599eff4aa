/*
 * Sets the service up and tears it down, records when the app was left and returned to, and keeps
 * the spoken side of the notification offer. Leaving, returning and an offer line coming or going
 * each restart the offer's expiry, which depends on both. An account change closes the offer,
 * forgets the away times and raises m_offerGeneration, by which work begun for the previous
 * account is recognised.
 */
#include "services/notifications/PushNotificationService.h"

#include "base/time/Clock.h"
#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/logging/LoggingCategory.h"
#include "platform/push/PushMessagingClient.h"
#include "services/notifications/PushNotificationLog.h"

#include <algorithm>
#include <utility>

QUORELL_LOGGING_CATEGORY(lcPushNotifications, "PushNotificationService")

namespace quorell {

QString PushNotificationService::offerText(const QString &agentName)
{
    return QStringLiteral("Get a notification when ") + agentName + QStringLiteral(" finishes?");
}

QString PushNotificationService::askNotNowKey()
{
    return QStringLiteral("quorell_notification_ask_not_now.replyFinishedElsewhere");
}

std::optional<QDateTime> PushNotificationService::askNotNowDate(const UserDefaults &defaults)
{
    return defaults.date(askNotNowKey());
}

// m_deps is declared before the coordinator and so is initialised first; the coordinator takes its
// clock from there, as the parameter has been moved from.
PushNotificationService::PushNotificationService(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
    , m_presenceCoordinator({.repeatInterval = presenceRepeatInterval,
          .clock = m_deps.clock,
          .send = [this](PresenceReportState state) { return sendPresence(std::move(state)); },
          .mayDispatch = [this](const PresenceReportState &state) { return mayDispatchPresence(state); }})
{
    observePresenceTriggers();
    connect(&m_deps.messaging, &PushMessagingClient::messagingTokenReceived, this,
        &PushNotificationService::receiveMessagingToken);
}

PushNotificationService::~PushNotificationService()
{
    // The centre must not call a delegate that went.
    if (m_isCenterDelegate)
        m_deps.notificationCenter.setDelegate(nullptr);
}

void PushNotificationService::noteAppLeftForeground()
{
    // An earlier leave keeps its time.
    if (!m_appIsAway)
        m_leftAt = m_deps.clock.now();
    m_appIsAway = true;
    restartOfferExpiry();
}

void PushNotificationService::noteAppReturned(const QDateTime &date)
{
    // A second return with no leave in between keeps the first date, so the time away is not
    // stretched.
    if (m_appIsAway)
        m_returnedAt = date;
    m_appIsAway = false;
    restartOfferExpiry();
    m_statusRefreshTask = m_tasks.startLater([this](CancellationToken) { return refreshAuthorizationStatus(); });
}

bool PushNotificationService::finishedWhileAway(const QDateTime &date) const
{
    if (!m_leftAt || date < *m_leftAt)
        return false;
    // Left at 10:00 and back at 10:30, 10:00 and 10:29 count, 9:59 and 10:30 do not. While the app
    // is still away there is no upper end, whatever an earlier return left in m_returnedAt.
    return m_appIsAway || (m_returnedAt && date < *m_returnedAt);
}

void PushNotificationService::resetAccountState()
{
    closeOfferForDecision();
    ++m_offerGeneration;
    m_tokenReplacedForAccount.reset();
    m_appIsAway = false;
    m_leftAt.reset();
    m_returnedAt.reset();
    withdrawAllDeliveredNotifications();
}

void PushNotificationService::closeOfferForDecision()
{
    if (!m_offer)
        return;
    // Read before the offer is cleared, since lines that vanish with it would lower the count.
    if (m_linesOnScreen > 0)
        m_deps.announcer.announce(QStringLiteral("Notification offer closed"));
    setOffer(std::nullopt);
}

void PushNotificationService::askLineAppeared()
{
    m_notifier.assign(m_linesOnScreen, m_linesOnScreen + 1, Field::linesOnScreen);
    restartOfferExpiry();
    // Offers compare by agent name, so a second line showing the announced offer stays silent.
    if (m_offer && m_offer != m_announcedOffer) {
        m_announcedOffer = m_offer;
        m_deps.announcer.announce(offerText(m_offer->agentName));
    }
}

void PushNotificationService::askLineDisappeared()
{
    // Held at zero, so a disappearance without a matching appearance cannot make later counts too
    // low.
    m_notifier.assign(m_linesOnScreen, std::max(m_linesOnScreen - 1, 0), Field::linesOnScreen);
    restartOfferExpiry();
}

} // namespace quorell
