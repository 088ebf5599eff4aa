#pragma once

#include "base/async/TaskHandle.h"
#include "base/notify/FieldNotifier.h"
#include "models/workspace/IconTint.h"
#include "models/workspace/Wyrle.h"
#include "viewmodels/wyrlesettings/WyrleSettingsDependencies.h"

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <memory>
#include <optional>
#include <variant>

namespace quorell {

// The face of a wyrle's icon: a symbol on a tinted disc, or the photo. The
// symbol and tint stay beside a photo: they are drawn while its bytes are
// missing and come back when the person picks a symbol again.
struct IconFace
{
    QString symbol = QStringLiteral("house");
    IconTint tint = IconTint::warm;
    bool isPhoto = false;

    friend bool operator==(const IconFace &, const IconFace &) = default;
};

// A picked photo on its way to the crop sheet; a fresh id per pick opens the
// sheet afresh.
struct PhotoToCrop
{
    QUuid id{};
    QByteArray data{};
};

// The screen logic of one wyrle's settings page: its name, notification
// privacy and icon with their saves, the photo on screen kept in step with
// the server, and the deletion. Saves, uploads and the deletion hold the
// model by shared pointer, so they finish after the page has gone; what they
// write, call back or post waits on the person the page was seeded for
// still being signed in. Main thread only.
class WyrleSettingsModel final : public QObject, public std::enable_shared_from_this<WyrleSettingsModel>
{
    Q_OBJECT

public:
    enum class Field {
        name,
        isSavingName,
        keepsDetailsOutOfNotifications,
        isSavingNotificationPrivacy,
        shownFace,
        isSavingFace,
        avatarImageData,
        isUploadingAvatar,
        photoToCrop,
        isDeleting,
        savedName,
        errorMessage,
    };

    static constexpr qsizetype nameLimit = 50;

    static std::shared_ptr<WyrleSettingsModel> make(WyrleSettingsDependencies dependencies, Wyrle wyrle);
    ~WyrleSettingsModel() override;

    const Wyrle &wyrle() const { return m_wyrle; }

    // The page came on screen: the state is seeded once, the photo loaded
    // and changes made elsewhere followed. It went: a typed name is still
    // committed, a running deletion stops counting as this page's, and the
    // photo's loads end.
    void appeared();
    void disappeared();

    const QString &name() const { return m_name; }
    // As typed; never more than nameLimit characters are kept.
    void setName(const QString &name);
    // Return, leaving the field, leaving the page.
    void commitName();
    // "46/50 characters." from 46 characters on; empty below.
    QString nameCounterText() const;
    bool isSavingName() const { return m_isSavingName; }
    const QString &savedName() const { return m_savedName; }

    bool keepsDetailsOutOfNotifications() const { return m_keepsDetailsOutOfNotifications; }
    // Refused (the switch keeps its place) unless the page's person is signed in.
    void setKeepsDetailsOutOfNotifications(bool keeps);
    bool isSavingNotificationPrivacy() const { return m_isSavingNotificationPrivacy; }

    const IconFace &shownFace() const { return m_shownFace; }
    bool isSavingFace() const { return m_isSavingFace; }
    const std::optional<QByteArray> &avatarImageData() const { return m_avatarImageData; }
    bool isUploadingAvatar() const { return m_isUploadingAvatar; }
    // A symbol or tint from the picker: shown at once and saved.
    void applyFace(const QString &symbol, IconTint tint);
    // A photo chosen in the prompt: read off the main thread, then cropped.
    void pickPhoto(const QString &path);
    const std::optional<PhotoToCrop> &photoToCrop() const { return m_photoToCrop; }
    // The crop sheet's two endings.
    void cropped(const QByteArray &jpeg);
    void cropCancelled();

    bool isDeleting() const { return m_isDeleting; }
    // No save or deletion running; a photo upload does not count.
    bool canDelete() const;
    // "Delete " + the saved name + "?"
    QString deleteConfirmationTitle() const;
    // The confirmed "Delete Wyrle".
    void performDelete();

    const std::optional<QString> &errorMessage() const { return m_errorMessage; }

Q_SIGNALS:
    void changed(WyrleSettingsModel::Field field);
    // A save or an upload was confirmed for the page's person.
    void saved();
    // This page's deletion succeeded while its account is still signed in.
    void deleted(const QString &wyrleId);

private:
    enum class SaveKind { name, notificationPrivacy, face };
    using SaveValue = std::variant<QString, bool, IconFace>;

    WyrleSettingsModel(WyrleSettingsDependencies dependencies, Wyrle wyrle);

    // The page's account is still signed in.
    bool isScreenUser() const;
    // The page's user while its account lasts.
    std::optional<QString> accountUserId() const;
    std::optional<QString> currentAvatarFileId() const;
    void seed();
    void setError(std::optional<QString> message);

    // The three save loops (WyrleSettingsSaves.cpp).
    void startSave(SaveKind kind);
    static QCoro::Task<void> runSave(std::shared_ptr<WyrleSettingsModel> self, SaveKind kind);
    SaveValue shownValue(SaveKind kind) const;
    void adoptSaved(SaveKind kind, const SaveValue &value);
    void revert(SaveKind kind, const SaveValue &value);
    void setSaving(SaveKind kind, bool saving);
    void noteConfirmedWrite();

    // The photo on screen (WyrleSettingsAvatar.cpp).
    void loadFirstAvatar();
    static QCoro::Task<void> loadAvatar(std::weak_ptr<WyrleSettingsModel> self, QString fileId,
        CancellationToken token);
    void photoChangedElsewhere();
    static QCoro::Task<void> reloadAvatar(std::weak_ptr<WyrleSettingsModel> self, CancellationToken token);
    void setPhotoState(std::optional<QByteArray> data, std::optional<QString> fileId, bool isPhoto);
    static QCoro::Task<void> readPickedPhoto(std::weak_ptr<WyrleSettingsModel> self, QUuid pick, QString path);
    void receivePickedPhoto(const QUuid &pick, std::optional<QByteArray> data);
    static QCoro::Task<void> uploadAvatarPhoto(std::shared_ptr<WyrleSettingsModel> self, QByteArray jpeg);
    void markPhotoSaved(const QString &uploadedAs);
    void restoreFaceAfterFailedUpload();

    // The deletion (WyrleSettingsDeletion.cpp).
    static QCoro::Task<void> runDelete(std::shared_ptr<WyrleSettingsModel> self,
        WorkspaceAccountMutationContext context, QUuid operation);

    WyrleSettingsDependencies m_deps;
    const Wyrle m_wyrle;

    QString m_name;
    QString m_committedName;
    QString m_savedName;
    bool m_isSavingName = false;
    bool m_keepsDetailsOutOfNotifications = false;
    bool m_savedNotificationPrivacy = false;
    bool m_isSavingNotificationPrivacy = false;
    IconFace m_shownFace;
    IconFace m_savedFace;
    bool m_isSavingFace = false;
    bool m_seeded = false;
    bool m_isOnScreen = false;

    std::optional<QUuid> m_selectedPhoto;
    std::optional<QByteArray> m_avatarImageData;
    bool m_isUploadingAvatar = false;
    std::optional<PhotoToCrop> m_photoToCrop;
    int m_photoChangedElsewhere = 0;
    int m_localPhotoEdits = 0;
    std::optional<QString> m_shownAvatarFileId;
    TaskHandle m_firstLoad;
    TaskHandle m_reload;
    QMetaObject::Connection m_updateWatch;

    bool m_isDeleting = false;
    // Deleted on the server: nothing more is saved for it.
    bool m_wasDeleted = false;
    std::optional<QUuid> m_deleteOperationId;
    std::optional<QString> m_errorMessage;

    FieldNotifier<WyrleSettingsModel, Field> m_notifier{*this, &WyrleSettingsModel::changed};
};

} // namespace quorell
