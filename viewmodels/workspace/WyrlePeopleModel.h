#pragma once

#include "base/async/Cancellation.h"
#include "base/async/TaskGroup.h"
#include "base/notify/FieldNotifier.h"
#include "models/workspace/Members.h"
#include "models/workspace/Wyrle.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace quorell {

class AnalyticsService;
class NotificationBus;

// The screen logic of a wyrle's people page: its members, its pending
// invitations with their revoke, and the form that invites an address as
// member or admin. It applies no role rule of its own: the backend refuses
// what the viewer may not do, and the refusal shows in the error line. The
// page lives inside one account's content, which goes with the account, and
// an answer that lands after the page went changes nothing. Main thread only.
class WyrlePeopleModel final : public QObject
{
    Q_OBJECT

public:
    enum class Field { members, invites, isLoading, errorMessage, inviteEmail, inviteRole, isSendingInvite };

    struct Dependencies
    {
        // The wyrle's lists, served from the service's short caches unless forced.
        std::function<QCoro::Task<QList<WyrleMember>>(QString wyrleId, bool force, CancellationToken token)> members;
        std::function<QCoro::Task<QList<WyrleInvite>>(QString wyrleId, bool force, CancellationToken token)> invites;
        // Trims and lower-cases the address; drops the cached invitation lists.
        std::function<QCoro::Task<WyrleInvite>(QString wyrleId, QString email, QString role, CancellationToken token)>
            sendInvite;
        std::function<QCoro::Task<void>(QString wyrleId, QString inviteId, CancellationToken token)> revokeInvite;
        // The invite and revoke attempts.
        AnalyticsService &analytics;
        // Membership and wyrle changes, observed while shown.
        NotificationBus &notifications;
        // The build's development slot, for the hint under the form.
        std::optional<int> devSlot{};
    };

    WyrlePeopleModel(Dependencies dependencies, Wyrle wyrle, QObject *parent = nullptr);
    ~WyrlePeopleModel() override;

    const Wyrle &wyrle() const { return m_wyrle; }
    const QList<WyrleMember> &members() const { return m_members; }
    const QList<WyrleInvite> &invites() const { return m_invites; }
    // Neither accepted nor revoked, expired or not, in the listed order.
    QList<WyrleInvite> pendingInvites() const;
    bool isLoading() const { return m_isLoading; }
    // Kept until a load that fetches both lists.
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    // The development slot's line under the form; empty without a slot.
    QString devSlotHint() const;

    const QString &inviteEmail() const { return m_inviteEmail; }
    void setInviteEmail(const QString &email);
    // "member" or "admin".
    const QString &inviteRole() const { return m_inviteRole; }
    void setInviteRole(const QString &role);
    bool isSendingInvite() const { return m_isSendingInvite; }
    bool canSendInvite() const;

    // "Owner", "Admin" or, for anything else, "Member".
    static QString roleLabel(const QString &role);
    // "Role: " and the role with each word capitalised.
    static QString inviteRoleLine(const QString &role);

    // On screen: loads and starts observing; off screen: stops both.
    void shown();
    void hidden();
    // The page's refresh and the application coming to the front.
    void refresh();
    void load(bool forceRefresh);
    void sendInvite();
    void revoke(const WyrleInvite &invite);

    // Loads, cancelled when the page goes off screen; sends and revokes,
    // which run on until the model goes.
    TaskGroup &loads() { return m_loads; }
    TaskGroup &actions() { return m_actions; }

Q_SIGNALS:
    void changed(WyrlePeopleModel::Field field);

private:
    QCoro::Task<void> runLoad(bool forceRefresh, CancellationToken token);
    QCoro::Task<void> runSend(QString email, QString role, CancellationToken token);
    QCoro::Task<void> runRevoke(QString inviteId, CancellationToken token);
    void showFailure(const std::exception_ptr &failure);

    Dependencies m_deps;
    Wyrle m_wyrle;
    QList<WyrleMember> m_members;
    QList<WyrleInvite> m_invites;
    bool m_isLoading = true;
    std::optional<QString> m_errorMessage;
    QString m_inviteEmail;
    QString m_inviteRole = QStringLiteral("member");
    bool m_isSendingInvite = false;
    // The invitations whose revoke is on its way.
    QSet<QString> m_revokingInviteIds;
    bool m_shown = false;
    // The context of the notifications observed while shown.
    std::unique_ptr<QObject> m_observing;
    TaskGroup m_loads;
    TaskGroup m_actions;
    FieldNotifier<WyrlePeopleModel, Field> m_notifier{*this, &WyrlePeopleModel::changed};
};

} // namespace quorell
