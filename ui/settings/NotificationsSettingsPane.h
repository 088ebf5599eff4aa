#pragma once

#include "models/workspace/User.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace quorell {

class NotificationPermissionModel;
class PushNotificationService;
class SettingsFormSection;
class SettingsSaveChains;
class SettingsViewModel;
class SmallSpinner;
class UserDefaults;

// The Notifications pane: whether this computer shows Quorell's
// notifications (with "Turn on notifications", or why no notification
// service shows them), the account's push notifications and how long an
// unanswered approval waits, loaded from the session's person and saved on
// each change the person makes. The permission is read again each time the
// pane shows and the app comes back to the front.
class NotificationsSettingsPane final : public QWidget
{
    Q_OBJECT

public:
    struct Services
    {
        SettingsSaveChains &saves;
        UserDefaults &defaults;
        // The session's person as the pane is made, whose settings it loads.
        std::optional<User> user;
        // Takes the user a save gave back as the signed-in one.
        std::function<void(const User &)> adoptUser;
        PushNotificationService &push;
        // Whether a notification service answers on the session bus now.
        std::function<bool()> notificationServiceAnswers;
    };

    static inline const QString animatedBackgroundsKey = QStringLiteral("quorell_animated_backgrounds");

    explicit NotificationsSettingsPane(Services services, QWidget *parent = nullptr);

    SettingsViewModel &model() const { return *m_model; }
    NotificationPermissionModel &permission() const { return *m_permission; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void follow();
    void followPermission();
    void save();

    Services m_services;
    SettingsViewModel *m_model;
    NotificationPermissionModel *m_permission;
    SettingsFormSection *m_permissionSection;
    QPushButton *m_turnOn;
    QCheckBox *m_push;
    QWidget *m_loading;
    QLabel *m_saveError;
    SettingsFormSection *m_approvals;
    QComboBox *m_expiry;
};

} // namespace quorell
