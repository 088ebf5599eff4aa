/*
 * Holds one pane's copy of the notification choices and turns a change into a save. saveChoices
 * runs save as a task, save hands a snapshot of the choices to the shared chains, and settleSave
 * hears how a request sent for this pane ended. A save replaced while it waits is not settled, so
 * it clears no touched flag and a later save carries the choice again.
 */
#include "viewmodels/settings/SettingsViewModel.h"

#include "base/error/Error.h"
#include "base/json/RawValue.h"
#include "viewmodels/settings/SettingsSaveChains.h"

#include <QtCore/QPointer>

namespace quorell {

SettingsViewModel::SettingsViewModel(SettingsSaveChains &saves, std::function<void(const User &)> adoptUser,
    QObject *parent)
    : QObject(parent)
    , m_saves(saves)
    , m_adoptUser(std::move(adoptUser))
{
}

void SettingsViewModel::saveChoices(bool animatedBackgrounds)
{
    // The task holds a QPointer because the model can be destroyed while the request is awaited;
    // nothing of it may be used afterwards without a check.
    m_choiceSaves.startNow([self = QPointer(this), animatedBackgrounds](CancellationToken) -> QCoro::Task<void> {
        if (!self)
            co_return;
        QCoro::Task<std::optional<User>> saving = self->save(animatedBackgrounds);
        const std::optional<User> saved = co_await std::move(saving);
        // With two quick changes, the second save only waits and gives nothing, while the first
        // gives the user of the chain's last request, so adoptUser runs once, with the newest
        // user.
        if (self && saved && self->m_adoptUser)
            self->m_adoptUser(*saved);
    });
}

void SettingsViewModel::setNotificationsEnabled(bool enabled)
{
    m_notifier.assign(m_notificationsEnabled, enabled, Field::notificationsEnabled);
}

void SettingsViewModel::setApprovalExpiry(ApprovalExpiry expiry)
{
    m_notifier.assign(m_approvalExpiry, expiry, Field::approvalExpiry);
}

void SettingsViewModel::loadFromUser(const std::optional<User> &user)
{
    // Raised before the first choice is assigned and dropped after the last, so an observer told
    // of a choice in between can see that the load is still going on.
    m_notifier.assign(m_loading, true, Field::loading);
    const std::optional<UserSettings> settings = user ? user->settings : std::nullopt;
    const auto stored = [&settings](const std::optional<QString> UserSettings::*field) {
        return settings ? (*settings).*field : std::nullopt;
    };
    m_notifier.assign(m_notificationsEnabled, settings ? settings->notifications.value_or(true) : true,
        Field::notificationsEnabled);
    m_notifier.assign(m_approvalExpiry,
        json::fromRawValue<ApprovalExpiry>(stored(&UserSettings::approvalExpiry).value_or(QString()))
            .value_or(ApprovalExpiry::wait),
        Field::approvalExpiry);
    m_notifier.assign(m_liveActivity,
        json::fromRawValue<LiveActivityChoice>(stored(&UserSettings::liveActivity).value_or(QString()))
            .value_or(LiveActivityChoice::all),
        Field::liveActivity);
    m_notifier.assign(m_lastErrorMessage, std::nullopt, Field::lastErrorMessage);
    m_notifier.assign(m_loading, false, Field::loading);
}

QCoro::Task<std::optional<User>> SettingsViewModel::save(bool animatedBackgrounds)
{
    // Read once, so that the running check and the save below concern the same account.
    const std::optional<QString> uid = m_saves.signedInUser();
    if (!uid)
        co_return std::nullopt;
    const SettingsSaveValues values{
        .notifications = m_notificationsEnabled,
        .animatedBackgrounds = animatedBackgrounds,
        .approvalExpiry = m_approvalExpiryTouched ? std::optional(m_approvalExpiry) : std::nullopt,
        .liveActivity = m_liveActivityTouched ? std::optional(m_liveActivity) : std::nullopt,
    };
    const QPointer<SettingsViewModel> self(this);
    // The chain can outlive the pane, hence the guarded pointer. The values are copied in so that
    // settleSave knows which choices this very request carried.
    SettingsSaveChains::Save save{.values = values, .settle = [self, values](const std::exception_ptr &failure) {
                                      if (self)
                                          self->settleSave(values, failure);
                                  }};
    // Must be asked before m_saves.save, which marks the user as running at once; asked later it
    // would be true for a save that starts the chain as well.
    const bool startsChain = !m_saves.isRunning(*uid);
    if (startsChain)
        m_notifier.assign(m_saving, true, Field::saving);
    // Awaited plainly: the chain ends its user's run even when this pane has
    // gone, so that later saves of the user are not left waiting.
    std::optional<User> user = co_await m_saves.save(*uid, std::move(save));
    // Only the save that raised the flag lowers it, and only if the model still exists after the
    // wait.
    if (startsChain && self)
        m_notifier.assign(m_saving, false, Field::saving);
    co_return user;
}

// The chain calls this after each answered request of this pane, before it sends the waiting one.
// It is not called once the account has changed.
void SettingsViewModel::settleSave(const SettingsSaveValues &sent, const std::exception_ptr &failure)
{
    if (failure) {
        // The touched flags stay set, so the next save sends the same choices again.
        m_notifier.assign(m_lastErrorMessage, errorMessage(failure), Field::lastErrorMessage);
        return;
    }
    m_notifier.assign(m_lastErrorMessage, std::nullopt, Field::lastErrorMessage);
    // An expiry picked while a request without one was on the wire stays touched, because that
    // request did not store it.
    if (sent.approvalExpiry)
        m_approvalExpiryTouched = false;
    if (sent.liveActivity)
        m_liveActivityTouched = false;
}

} // namespace quorell
