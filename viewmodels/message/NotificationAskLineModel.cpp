/*
 * The offer itself stays in the push service: this model reads it afresh on each call and relays
 * the service's offer changes as its own signal. The service is held weakly, so once it has gone
 * the text is empty and every action does nothing.
 */
#include "viewmodels/message/NotificationAskLineModel.h"

#include "base/time/Clock.h"
#include "platform/defaults/UserDefaults.h"
#include "services/notifications/PushNotificationService.h"

namespace quorell {

NotificationAskLineModel::NotificationAskLineModel(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_push(&dependencies.push)
    , m_defaults(dependencies.defaults)
    , m_clock(dependencies.clock)
    , m_entryPoint(dependencies.entryPoint)
{
    connect(&dependencies.push, &PushNotificationService::changed, this, [this](PushNotificationService::Field field) {
        if (field == PushNotificationService::Field::offer)
            Q_EMIT offerChanged();
    });
}

NotificationAskLineModel::~NotificationAskLineModel()
{
    // Balances an appearance still open, so the service is not left counting a line that no longer
    // exists.
    if (m_onScreen && m_push)
        m_push->askLineDisappeared();
}

std::optional<QString> NotificationAskLineModel::offerText() const
{
    if (const auto offer = m_push ? m_push->offer() : std::nullopt)
        return PushNotificationService::offerText(offer->agentName);
    return std::nullopt;
}

void NotificationAskLineModel::notNow()
{
    // A second click finds the offer cleared by the first and so does not move the stored date.
    if (!m_push || !m_push->offer())
        return;
    m_defaults.setDate(PushNotificationService::askNotNowKey(), m_clock.now());
    m_push->setOffer(std::nullopt);
}

void NotificationAskLineModel::turnOn()
{
    if (m_push)
        m_push->turnOnNotifications(m_entryPoint);
}

void NotificationAskLineModel::setOnScreen(bool onScreen)
{
    // Show and hide events come in pairs per real change only; keep it so.
    if (onScreen == m_onScreen || !m_push)
        return;
    // Recorded before the service is told, so a nested call with the same value returns early and
    // the service hears of the change once.
    m_onScreen = onScreen;
    if (onScreen)
        m_push->askLineAppeared();
    else
        m_push->askLineDisappeared();
}

} // namespace quorell
