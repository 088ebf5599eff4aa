#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class QLabel;

namespace quorell {

class Clock;
class PushNotificationService;
class UserDefaults;
enum class AnalyticsEntryPoint;

// The offer to turn notifications on for the agent that just finished:
// "Get a notification when <agent> finishes?" with "Not now" and "Turn on".
// It mirrors the push service's offer (no offer: it takes no space), tells
// the service each time the offer comes on screen and leaves it, and hands
// the two answers on. "Not now" keeps its date in the user defaults.
class NotificationAskLine final : public QWidget
{
    Q_OBJECT

public:
    // entryPoint goes with "Turn on"; clock dates "Not now".
    NotificationAskLine(AnalyticsEntryPoint entryPoint, PushNotificationService &push, UserDefaults &defaults,
        const Clock &clock, QWidget *parent = nullptr);
    // A line deleted while on screen gets no hide event: it leaves here.
    ~NotificationAskLine() override;

    // "Not now": nothing when the offer has gone already.
    void notNow();
    void turnOn();

protected:
    void changeEvent(QEvent *event) override;

private:
    void showOffer();
    void applyColours();
    // The card came on screen or left it.
    void cardShown(bool shown);

    AnalyticsEntryPoint m_entryPoint;
    QPointer<PushNotificationService> m_push;
    UserDefaults &m_defaults;
    const Clock &m_clock;
    QWidget *m_card;
    QLabel *m_bell;
    QLabel *m_text;
    bool m_counted = false;
};

} // namespace quorell
