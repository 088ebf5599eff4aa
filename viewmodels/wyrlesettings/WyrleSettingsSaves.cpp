/*
 * Saves three wyrle settings (name, notification privacy and icon face) independently, each
 * through its own loop with its own saving flag. A caller changes the shown value and then calls
 * startSave, which starts runSave unless that kind is already running. The loop sends a snapshot,
 * then compares it with what is shown once the reply arrives: success moves the saved copy
 * forward, failure puts the shown value back to that copy, and a value changed meanwhile goes
 * round again.
 */
#include "viewmodels/wyrlesettings/WyrleSettingsModel.h"

#include "base/async/GuardedAwait.h"
#include "base/notify/NotificationBus.h"
#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "services/threads/ThreadNotifications.h"

#include <utility>

namespace quorell {

namespace {

const QString kWyrleSettingsSaveFailed = QStringLiteral("Couldn't save the wyrle's settings. Try again.");

WyrlesAPI::UpdateWyrleRequest wyrleSettingsBody(const std::variant<QString, bool, IconFace> &value)
{
    // Fills only the fields of the kind being saved; the others keep their defaults, so one kind's
    // request carries no values from another.
    WyrlesAPI::UpdateWyrleRequest body;
    if (const auto *name = std::get_if<QString>(&value)) {
        body.name = *name;
    } else if (const auto *keeps = std::get_if<bool>(&value)) {
        WyrleSettings settings;
        settings.notificationPrivacy = *keeps;
        body.settings = settings;
    } else {
        const IconFace &face = std::get<IconFace>(value);
        body.iconSymbol = face.symbol;
        body.iconTint = iconTint::rawValue(face.tint);
    }
    return body;
}

} // namespace

void WyrleSettingsModel::startSave(SaveKind kind)
{
    const bool running = kind == SaveKind::name ? m_isSavingName
        : kind == SaveKind::notificationPrivacy ? m_isSavingNotificationPrivacy
                                                : m_isSavingFace;
    // A running loop sends the newest value once its request is answered.
    if (running)
        return;
    // Set before the task is scheduled, so a second call arriving before the loop begins already
    // sees it running and returns.
    setSaving(kind, true);
    startTaskLater([self = shared_from_this(), kind](CancellationToken) { return runSave(self, kind); });
}

// Takes the shared pointer by value so the model outlives each suspension, even if its other
// owners let go during a request.
QCoro::Task<void> WyrleSettingsModel::runSave(std::shared_ptr<WyrleSettingsModel> self, SaveKind kind)
{
    while (self->isScreenUser()) {
        // A copy, since the shown value may change during the await and the reply must be matched
        // to what was sent.
        const SaveValue sent = self->shownValue(kind);
        QCoro::Task<void> request = self->m_deps.updateWyrle(self->m_wyrle.id, wyrleSettingsBody(sent));
        const Settled<void> outcome = co_await settled(std::move(request));
        const bool unchanged = self->shownValue(kind) == sent;
        if (!outcome.failure) {
            // Done even when the value has changed since. If A is saved, B succeeds and a later C
            // fails, the revert goes to B, not A.
            self->adoptSaved(kind, sent);
            if (self->isScreenUser())
                self->noteConfirmedWrite();
            if (unchanged) {
                // A symbol face is on the server now: the photo's bytes go.
                if (kind == SaveKind::face)
                    self->m_notifier.assign(self->m_avatarImageData, std::nullopt, Field::avatarImageData);
                break;
            }
        } else if (unchanged) {
            self->revert(kind, sent);
            self->setError(kWyrleSettingsSaveFailed);
            self->m_deps.announcer.announce(kWyrleSettingsSaveFailed);
            break;
        }
        // A photo picked meanwhile owns the icon from here on.
        if (kind == SaveKind::face && self->m_shownFace.isPhoto)
            break;
    }
    // Every exit from the loop reaches this line, including the screen user check failing, so a
    // later startSave can run.
    self->setSaving(kind, false);
}

WyrleSettingsModel::SaveValue WyrleSettingsModel::shownValue(SaveKind kind) const
{
    switch (kind) {
    case SaveKind::name:
        return m_committedName;
    case SaveKind::notificationPrivacy:
        return m_keepsDetailsOutOfNotifications;
    case SaveKind::face:
        return m_shownFace;
    }
    return m_committedName;
}

void WyrleSettingsModel::adoptSaved(SaveKind kind, const SaveValue &value)
{
    switch (kind) {
    case SaveKind::name:
        m_notifier.assign(m_savedName, std::get<QString>(value), Field::savedName);
        break;
    case SaveKind::notificationPrivacy:
        m_savedNotificationPrivacy = std::get<bool>(value);
        break;
    case SaveKind::face:
        m_savedFace = std::get<IconFace>(value);
        break;
    }
}

void WyrleSettingsModel::revert(SaveKind kind, const SaveValue &value)
{
    switch (kind) {
    case SaveKind::name:
        // With "Oak" saved and "Elm" refused, the committed name returns to "Oak"; the field
        // follows only if it still reads "Elm".
        m_committedName = m_savedName;
        // Text typed since the commit stays in the field.
        if (m_name == std::get<QString>(value))
            m_notifier.assign(m_name, m_savedName, Field::name);
        break;
    case SaveKind::notificationPrivacy:
        m_notifier.assign(m_keepsDetailsOutOfNotifications, m_savedNotificationPrivacy,
            Field::keepsDetailsOutOfNotifications);
        break;
    case SaveKind::face:
        m_notifier.assign(m_shownFace, m_savedFace, Field::shownFace);
        break;
    }
}

void WyrleSettingsModel::setSaving(SaveKind kind, bool saving)
{
    switch (kind) {
    case SaveKind::name:
        m_notifier.assign(m_isSavingName, saving, Field::isSavingName);
        break;
    case SaveKind::notificationPrivacy:
        m_notifier.assign(m_isSavingNotificationPrivacy, saving, Field::isSavingNotificationPrivacy);
        break;
    case SaveKind::face:
        m_notifier.assign(m_isSavingFace, saving, Field::isSavingFace);
        break;
    }
}

void WyrleSettingsModel::noteConfirmedWrite()
{
    m_deps.noteWyrleSaved();
    Q_EMIT saved();
    m_deps.notifications.post(DidUpdateWyrle{});
}

} // namespace quorell
