#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <optional>

namespace quorell {

class Clock;
class PushNotificationService;
class UserDefaults;
enum class AnalyticsEntryPoint;

// What one line offering notifications for the agent that just finished
// shows and does: it mirrors the push service's offer, tells the service
// each time the line comes on screen and leaves it, and hands the two
// answers on. "Not now" keeps its date in the user defaults. Main thread only.
class NotificationAskLineModel final : public QObject
{
    Q_OBJECT

public:
    struct Dependencies
    {
        PushNotificationService &push;
        // Keep "Not now"'s date, by the clock.
        UserDefaults &defaults;
        const Clock &clock;
        // Goes with "Turn on".
        AnalyticsEntryPoint entryPoint;
    };

    explicit NotificationAskLineModel(Dependencies dependencies, QObject *parent = nullptr);
    // A line gone while on screen leaves here.
    ~NotificationAskLineModel() override;

    // "Get a notification when <agent> finishes?"; none without an offer.
    std::optional<QString> offerText() const;

    // "Not now": nothing when the offer has gone already.
    void notNow();
    void turnOn();
    // The line came on screen or left it.
    void setOnScreen(bool onScreen);

Q_SIGNALS:
    void offerChanged();

private:
    QPointer<PushNotificationService> m_push;
    UserDefaults &m_defaults;
    const Clock &m_clock;
    AnalyticsEntryPoint m_entryPoint;
    bool m_onScreen = false;
};

} // namespace quorell
