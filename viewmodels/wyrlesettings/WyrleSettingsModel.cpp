/*
 * Holds the page's life cycle and the edits of name, notification privacy and icon. The first
 * appearance seeds the shown, committed and saved values from the wyrle; edits are refused before
 * that or once the account is no longer current. An accepted edit changes the shown value at once,
 * clears the old error and hands over to startSave. While the page is on screen, an observer
 * compares the stored photo id with the shown one and starts a reload when they differ.
 */
#include "viewmodels/wyrlesettings/WyrleSettingsModel.h"

#include "base/notify/NotificationBus.h"
#include "base/text/Graphemes.h"
#include "base/text/Whitespace.h"
#include "services/threads/ThreadNotifications.h"

#include <utility>

namespace quorell {

std::shared_ptr<WyrleSettingsModel> WyrleSettingsModel::make(WyrleSettingsDependencies dependencies, Wyrle wyrle)
{
    // The constructor is private, which rules out std::make_shared. The model must be owned by a
    // shared pointer, as its tasks use shared_from_this and weak_from_this.
    return std::shared_ptr<WyrleSettingsModel>(new WyrleSettingsModel(std::move(dependencies), std::move(wyrle)));
}

WyrleSettingsModel::WyrleSettingsModel(WyrleSettingsDependencies dependencies, Wyrle wyrle)
    : m_deps(std::move(dependencies))
    , m_wyrle(std::move(wyrle))
{
}

WyrleSettingsModel::~WyrleSettingsModel()
{
    m_firstLoad.cancel();
    m_reload.cancel();
}

void WyrleSettingsModel::appeared()
{
    if (m_isOnScreen)
        return;
    m_isOnScreen = true;
    // Seeding comes before the observer, which can start a reload that writes to the shown and
    // saved faces.
    seed();
    loadFirstAvatar();
    m_updateWatch = m_deps.notifications.observe<DidUpdateWyrle>(this, [this](const DidUpdateWyrle &) {
        // The page's own upload is no change from elsewhere.
        if (!m_isUploadingAvatar && currentAvatarFileId() != m_shownAvatarFileId)
            photoChangedElsewhere();
    });
}

void WyrleSettingsModel::disappeared()
{
    if (!m_isOnScreen)
        return;
    m_isOnScreen = false;
    // Still commits what was typed, and the save it starts owns the model, so it can finish after
    // the page is gone.
    commitName();
    m_deleteOperationId.reset();
    QObject::disconnect(m_updateWatch);
    m_firstLoad.cancel();
    m_reload.cancel();
}

void WyrleSettingsModel::seed()
{
    // Coming back on screen must not put the wyrle's original values over later edits.
    if (m_seeded)
        return;
    m_seeded = true;
    m_notifier.assign(m_name, m_wyrle.name, Field::name);
    m_committedName = m_wyrle.name;
    m_notifier.assign(m_savedName, m_wyrle.name, Field::savedName);
    // A wyrle without a symbol gets "house", and a tint that can't be read becomes warm.
    const IconFace face{.symbol = m_wyrle.iconSymbol.value_or(QStringLiteral("house")),
        .tint = iconTint::fromRawValue(m_wyrle.iconTint).value_or(IconTint::warm),
        .isPhoto = currentAvatarFileId().has_value()};
    m_notifier.assign(m_shownFace, face, Field::shownFace);
    m_savedFace = face;
    // Missing settings or a missing value count as off.
    const bool keeps = m_wyrle.settings && m_wyrle.settings->notificationPrivacy.value_or(false);
    m_notifier.assign(m_keepsDetailsOutOfNotifications, keeps, Field::keepsDetailsOutOfNotifications);
    m_savedNotificationPrivacy = keeps;
}

bool WyrleSettingsModel::isScreenUser() const
{
    return m_seeded && accountUserId().has_value();
}

std::optional<QString> WyrleSettingsModel::accountUserId() const
{
    return m_deps.account.isCurrent() ? m_deps.account.userId() : std::nullopt;
}

std::optional<QString> WyrleSettingsModel::currentAvatarFileId() const
{
    // A stored wyrle decides even when it has no avatar: the result is then empty, not the older
    // id in m_wyrle, so a photo removed elsewhere is noticed.
    if (const std::optional<Wyrle> stored = m_deps.storedWyrle(m_wyrle.id))
        return stored->avatar;
    return m_wyrle.avatar;
}

void WyrleSettingsModel::setError(std::optional<QString> message)
{
    m_notifier.assign(m_errorMessage, std::move(message), Field::errorMessage);
}

void WyrleSettingsModel::setName(const QString &name)
{
    m_notifier.assign(m_name, text::truncatedToGraphemes(name, nameLimit), Field::name);
}

QString WyrleSettingsModel::nameCounterText() const
{
    const qsizetype count = text::graphemeCount(m_name);
    if (count < nameLimit - 4)
        return {};
    return QStringLiteral("%1/%2 characters.").arg(count).arg(nameLimit);
}

void WyrleSettingsModel::commitName()
{
    if (m_wasDeleted || !isScreenUser())
        return;
    const QString trimmed = text::trimWhitespaceAndNewlines(m_name);
    // A name of nothing but whitespace is not saved; the field goes back to the last committed
    // name.
    if (trimmed.isEmpty()) {
        m_notifier.assign(m_name, m_committedName, Field::name);
        return;
    }
    m_notifier.assign(m_name, trimmed, Field::name);
    if (trimmed == m_committedName)
        return;
    // Moved on before the save is confirmed, so pressing Return and then leaving the field starts
    // one save, not two.
    m_committedName = trimmed;
    setError(std::nullopt);
    startSave(SaveKind::name);
}

void WyrleSettingsModel::setKeepsDetailsOutOfNotifications(bool keeps)
{
    if (!isScreenUser()) {
        // The switch moved on screen already: put it back.
        m_notifier.notify(Field::keepsDetailsOutOfNotifications);
        return;
    }
    m_notifier.assign(m_keepsDetailsOutOfNotifications, keeps, Field::keepsDetailsOutOfNotifications);
    setError(std::nullopt);
    startSave(SaveKind::notificationPrivacy);
}

void WyrleSettingsModel::applyFace(const QString &symbol, IconTint tint)
{
    if (!isScreenUser()) {
        // Nothing changed, but the notice lets the view draw the kept face again.
        m_notifier.notify(Field::shownFace);
        return;
    }
    m_notifier.assign(m_shownFace, IconFace{.symbol = symbol, .tint = tint, .isPhoto = false}, Field::shownFace);
    // Raising the count stops a reload under way, and clearing the pick drops a photo still being
    // read; either could otherwise take over from the symbol just chosen.
    ++m_localPhotoEdits;
    m_selectedPhoto.reset();
    setError(std::nullopt);
    startSave(SaveKind::face);
}

bool WyrleSettingsModel::canDelete() const
{
    return !m_isDeleting && !m_isSavingName && !m_isSavingNotificationPrivacy && !m_isSavingFace;
}

QString WyrleSettingsModel::deleteConfirmationTitle() const
{
    // Uses the saved name, so text still being typed doesn't show up in the question.
    return QStringLiteral("Delete ") + m_savedName + QStringLiteral("?");
}

} // namespace quorell
