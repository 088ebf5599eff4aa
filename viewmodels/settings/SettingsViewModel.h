#pragma once

#include "base/async/TaskGroup.h"
#include "base/notify/FieldNotifier.h"
#include "models/workspace/User.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <optional>

namespace quorell {

class SettingsSaveChains;
struct SettingsSaveValues;

// The signed-in user's notification settings behind the notifications pane:
// filled from the user, saved after each change through the run's save
// chains, which keep one request per user on the wire. The pane assigns the
// choices, marks a picked expiry as touched and publishes the user a save
// returns. Main thread only.
class SettingsViewModel final : public QObject
{
    Q_OBJECT

public:
    enum class Field { notificationsEnabled, approvalExpiry, liveActivity, loading, saving, lastErrorMessage };
    Q_ENUM(Field)

    // adoptUser takes the user a save of saveChoices gave back as the signed-in one.
    explicit SettingsViewModel(SettingsSaveChains &saves, std::function<void(const User &)> adoptUser = {},
        QObject *parent = nullptr);

    bool notificationsEnabled() const { return m_notificationsEnabled; }
    ApprovalExpiry approvalExpiry() const { return m_approvalExpiry; }
    LiveActivityChoice liveActivity() const { return m_liveActivity; }
    // The user changed the choice since it was last saved; only a touched
    // choice is sent. No screen offers the live-activity choice, so it
    // stays untouched and the backend keeps its stored value.
    bool approvalExpiryTouched() const { return m_approvalExpiryTouched; }
    bool liveActivityTouched() const { return m_liveActivityTouched; }
    // True until the first loadFromUser.
    bool loading() const { return m_loading; }
    // A chain this pane started is running; never for a save that only waited.
    bool saving() const { return m_saving; }
    // The failure of this pane's last failed save, until one of its saves
    // succeeds or the pane loads again.
    const std::optional<QString> &lastErrorMessage() const { return m_lastErrorMessage; }

    void setNotificationsEnabled(bool enabled);
    void setApprovalExpiry(ApprovalExpiry expiry);
    void setApprovalExpiryTouched(bool touched) { m_approvalExpiryTouched = touched; }

    // Unknown or absent stored choices read as their defaults; the touched
    // flags stay as they are.
    void loadFromUser(const std::optional<User> &user);
    // The updated user, or absent: nobody signed in, the save only waited
    // behind a running one, the chain's last request failed, or the account
    // changed meanwhile.
    QCoro::Task<std::optional<User>> save(bool animatedBackgrounds);
    // A save after a change of the pane's choices; it ends with the model.
    void saveChoices(bool animatedBackgrounds);

Q_SIGNALS:
    void changed(SettingsViewModel::Field field);

private:
    void settleSave(const SettingsSaveValues &sent, const std::exception_ptr &failure);

    SettingsSaveChains &m_saves;
    std::function<void(const User &)> m_adoptUser;

    FieldNotifier<SettingsViewModel, Field> m_notifier{*this, &SettingsViewModel::changed};
    bool m_notificationsEnabled = true;
    ApprovalExpiry m_approvalExpiry = ApprovalExpiry::wait;
    LiveActivityChoice m_liveActivity = LiveActivityChoice::all;
    bool m_approvalExpiryTouched = false;
    bool m_liveActivityTouched = false;
    bool m_loading = true;
    bool m_saving = false;
    std::optional<QString> m_lastErrorMessage;
    TaskGroup m_choiceSaves;
};

} // namespace quorell
