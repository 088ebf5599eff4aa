#pragma once

#include "api/notifications/NotificationsAPI.h"
#include "base/async/TaskGroup.h"
#include "base/notify/FieldNotifier.h"
#include "models/notifications/InAppNotificationPayload.h"
#include "models/notifications/NotificationRequestAction.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QUuid>
#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

namespace quorell {

class AccountSession;
class AnalyticsService;
class APIClient;
class AppState;
class Clock;
struct Thread;

// The in-app banners of one account session: requests that wait for the
// user while the app is in front, and what their buttons do. A banner
// answers as the session's account, and only while the session lasts; a
// sign-out ends the banners with their session. The window's banner
// overlay, which outlives every account, follows each session's store.
// Main thread only.
class InAppNotificationStore final : public QObject
{
    Q_OBJECT

public:
    using ThreadLoader = std::function<QCoro::Task<Thread>(QString threadId, QString accountId)>;
    using RequestAnswerer = std::function<QCoro::Task<NotificationsAPI::NotificationActionResponse>(QString requestId,
        NotificationsAPI::NotificationActionRequest request, QString accountId)>;

    static constexpr qsizetype maximumCount = 3;
    static constexpr std::chrono::seconds lifetime{6};

    struct Dependencies
    {
        Clock &clock;
        AppState &appState;
        AnalyticsService &analytics;
        // The account's session, which binds every banner.
        const AccountSession &session;
        // The thread as the backend has it, loaded for that account.
        ThreadLoader fetchThread;
        RequestAnswerer performRequestAction;
        // This machine's id for answers (pushDeviceId).
        std::function<QString()> deviceId;
        // Removes the thread's delivered system notifications while that
        // account is the signed-in one.
        std::function<void(QString threadId, QString accountId)> clearDeliveredNotifications;
        // Brings the activity badge up to date.
        std::function<QCoro::Task<void>()> refreshActivityBadge;
    };

    // Answers through the notifications endpoint, refused once another
    // account is signed in.
    static RequestAnswerer apiRequestAnswerer(APIClient &client);

    explicit InAppNotificationStore(Dependencies dependencies, QObject *parent = nullptr);
    ~InAppNotificationStore() override;

    // Oldest first; at most maximumCount after each show.
    const QList<InAppNotificationPayload> &notifications() const { return m_notifications; }

    // Adds a banner at the end. It replaces the banner of the same thread
    // and pushes out the oldest beyond the limit; it leaves by itself after
    // `lifetime`.
    void show(const InAppNotificationPayload &payload);
    // Removes the banner with that id; an unknown id changes nothing.
    void dismiss(const QUuid &id);

    // A click on the banner: it goes, and its thread opens.
    void handleTap(const InAppNotificationPayload &payload);
    // Approve or Deny: the banner goes, and the answer is sent.
    void handleAction(const InAppNotificationPayload &payload, NotificationRequestAction action);

    // Loads the thread and makes it the pending deep link, unless another
    // navigation or a sign-out came first.
    QCoro::Task<void> openThread(QString threadId, std::optional<QString> accountId);
    // Sends the answer; a failed one opens the request's thread instead.
    QCoro::Task<void> sendAction(NotificationActionMetadata metadata, NotificationRequestAction action,
        std::optional<QString> accountId);

    enum class Field { notifications };

Q_SIGNALS:
    // After every change of notifications().
    void changed(InAppNotificationStore::Field field);

private:
    // The session's account, while the banner is on screen and the session lasts.
    std::optional<QString> answeringAccount(const QUuid &id) const;
    bool isShown(const QUuid &id) const;

    FieldNotifier<InAppNotificationStore, Field> m_notifier{*this, &InAppNotificationStore::changed};
    Dependencies m_deps;
    QList<InAppNotificationPayload> m_notifications;
    // Last: its children end before the members they use.
    TaskGroup m_tasks;
};

} // namespace quorell
