#pragma once

#include "api/authprofile/AuthProfileAPI.h"
#include "base/async/Cancellation.h"
#include "base/async/TaskGroup.h"
#include "base/async/TaskHandle.h"
#include "base/notify/FieldNotifier.h"
#include "models/workspace/User.h"
#include "services/analytics/FeatureAction.h"

#include <QtCore/QLocale>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QUuid>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

class BackendUser;

// The account pane: the session's person as the profile on show, its
// lifetime usage and wyrle count, the profile editor and its save, sign-out
// and the account's deletion. The pane is made for one account's session and
// goes with it; a load applies only while it is the current one and the
// person's id is still the one it was started for. Main thread only.
class AccountSettingsModel final : public QObject
{
    Q_OBJECT

public:
    enum class Field { userInfo, stats, wyrleCount, loading, isEditing, saving, isDeleting, deleteError };

    struct Dependencies
    {
        // The session's person, applied at each write of the record.
        const BackendUser &backendUser;
        // "GET" "/auth/stats".
        std::function<QCoro::Task<UserStats>(CancellationToken)> stats;
        // How many wyrles a refresh of the wyrle list gives.
        std::function<QCoro::Task<qsizetype>(CancellationToken)> wyrleCount;
        // "PUT" "/auth/me", replying the saved user.
        std::function<QCoro::Task<User>(AuthProfileAPI::UpdateProfileRequest)> updateProfile;
        // Writes the saved user into the session, which then tells it back
        // through backendUser.
        std::function<void(const User &)> publishUser;
        std::function<QCoro::Task<void>()> signOut;
        std::function<QCoro::Task<void>()> deleteAccount;
        // Logs the intent of a confirmed account action.
        std::function<void(FeatureAction)> startAttempt;
    };

    explicit AccountSettingsModel(Dependencies dependencies, QObject *parent = nullptr);
    ~AccountSettingsModel() override;

    const std::optional<User> &userInfo() const { return m_userInfo; }
    const std::optional<UserStats> &stats() const { return m_stats; }
    qsizetype wyrleCount() const { return m_wyrleCount; }
    bool isLoading() const { return m_loading; }
    bool isEditing() const { return m_isEditing; }
    bool isSaving() const { return m_saving; }
    bool isDeleting() const { return m_isDeleting; }
    const std::optional<QString> &deleteError() const { return m_deleteError; }
    const QString &editedName() const { return m_editedName; }
    const QString &editedOrganization() const { return m_editedOrganization; }
    const QString &editedRole() const { return m_editedRole; }

    // The pane came on screen: applies the session's person and loads.
    void shown();
    // The pane left the screen: its load stops.
    void hidden();

    void startEditing();
    void cancelEditing();
    void setEditedName(const QString &text) { m_editedName = text; }
    void setEditedOrganization(const QString &text) { m_editedOrganization = text; }
    void setEditedRole(const QString &text) { m_editedRole = text; }
    // Sends the editor's texts as typed; a second save waits for none.
    void saveProfile();
    // The confirmed account actions, each logged as an attempt first.
    void signOut();
    void deleteAccount();

Q_SIGNALS:
    void changed(quorell::AccountSettingsModel::Field field);

private:
    // Every record the session holds for its person. A change of the id
    // drops what was loaded and, on screen, loads again.
    void applyCurrentUser(const std::optional<User> &user);
    QCoro::Task<void> loadProfile(QUuid runId, CancellationToken token);
    void startLoad();
    void finishProfileLoad(const QUuid &runId);
    void fillEditor(const User &user);

    Dependencies m_deps;
    std::optional<User> m_userInfo;
    std::optional<UserStats> m_stats;
    qsizetype m_wyrleCount = 0;
    bool m_loading = true;
    std::optional<QUuid> m_profileLoadOperationId;
    bool m_isEditing = false;
    QString m_editedName;
    QString m_editedOrganization;
    QString m_editedRole;
    bool m_saving = false;
    bool m_isDeleting = false;
    std::optional<QString> m_deleteError;
    bool m_onScreen = false;
    TaskHandle m_load;
    TaskGroup m_actions;
    FieldNotifier<AccountSettingsModel, Field> m_notifier{*this, &AccountSettingsModel::changed};
};

// A profile value as its row shows it: "Not set" only when it is missing.
QString accountProfileValue(const std::optional<QString> &value);
// The cost with two decimals, never grouped, in any locale: 1234.567 -> "$1234.57".
QString accountSpentText(double totalCost);

} // namespace quorell
