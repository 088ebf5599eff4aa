#pragma once

#include "base/async/TaskGroup.h"
#include "models/workspace/User.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;

namespace quorell {

class SettingsFormSection;
class SettingsSaveChains;
class SettingsViewModel;
class SmallSpinner;
class UserDefaults;

// The Notifications pane: the account's push notifications and how long an
// unanswered approval waits, loaded from the signed-in user and saved on
// each change the person makes. Desktop notifications need no permission
// here, so the permission section never shows.
class NotificationsSettingsPane final : public QWidget
{
    Q_OBJECT

public:
    struct Services
    {
        SettingsSaveChains &saves;
        UserDefaults &defaults;
        std::function<std::optional<User>()> currentUser;
        // Takes the user a save gave back as the signed-in one.
        std::function<void(const User &)> adoptUser;
    };

    static inline const QString animatedBackgroundsKey = QStringLiteral("quorell_animated_backgrounds");

    explicit NotificationsSettingsPane(Services services, QWidget *parent = nullptr);

    SettingsViewModel &model() const { return *m_model; }

private:
    void follow();
    void save();

    Services m_services;
    SettingsViewModel *m_model;
    QCheckBox *m_push;
    QWidget *m_loading;
    QLabel *m_saveError;
    SettingsFormSection *m_approvals;
    QComboBox *m_expiry;
    // Each change's save, ended with the pane.
    TaskGroup m_saves;
};

} // namespace quorell
