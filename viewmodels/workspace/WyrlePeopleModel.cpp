/*
 * Keeps a people page's two lists, its error line and its invite form, and reports changes field
 * by field through the notifier. While shown, membership and wyrle notifications lead to forced
 * loads; runLoad asks for both lists and applies what came back. Sends and revokes run in their
 * own task group, so going off screen cancels loads but leaves them running. Each of the two sets
 * its busy mark before its task starts, and reloads the lists when it succeeds.
 */
#include "viewmodels/workspace/WyrlePeopleModel.h"

#include "base/async/CancellationError.h"
#include "base/async/GuardedAwait.h"
#include "base/error/Error.h"
#include "base/notify/NotificationBus.h"
#include "base/text/Whitespace.h"
#include "models/navigation/DevSlot.h"
#include "services/analytics/AnalyticsService.h"
#include "services/threads/ThreadNotifications.h"
#include "viewmodels/workspace/FinishedAttempt.h"

#include <QtCore/QPointer>
#include <QtCore/QStringList>

namespace quorell {

WyrlePeopleModel::WyrlePeopleModel(Dependencies dependencies, Wyrle wyrle, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
    , m_wyrle(std::move(wyrle))
{
}

WyrlePeopleModel::~WyrlePeopleModel() = default;

QList<WyrleInvite> WyrlePeopleModel::pendingInvites() const
{
    QList<WyrleInvite> pending;
    for (const WyrleInvite &invite : m_invites) {
        if (!invite.acceptedAt && !invite.revokedAt)
            pending.append(invite);
    }
    return pending;
}

QString WyrlePeopleModel::devSlotHint() const
{
    return m_deps.devSlot ? devSlotInviteHint(*m_deps.devSlot) : QString();
}

void WyrlePeopleModel::setInviteEmail(const QString &email)
{
    m_notifier.assign(m_inviteEmail, email, Field::inviteEmail);
}

void WyrlePeopleModel::setInviteRole(const QString &role)
{
    m_notifier.assign(m_inviteRole, role, Field::inviteRole);
}

bool WyrlePeopleModel::canSendInvite() const
{
    // An address of spaces alone counts as empty. The busy flag stays set through the reload that
    // follows a sent invitation, so the next one waits for that too.
    return !m_isSendingInvite && !text::trimWhitespaceAndNewlines(m_inviteEmail).isEmpty();
}

QString WyrlePeopleModel::roleLabel(const QString &role)
{
    // Case is ignored, so "OWNER" gives "Owner", while an unknown or empty role falls through to
    // "Member".
    const QString lowered = role.toLower();
    if (lowered == QStringLiteral("owner"))
        return QStringLiteral("Owner");
    if (lowered == QStringLiteral("admin"))
        return QStringLiteral("Admin");
    return QStringLiteral("Member");
}

QString WyrlePeopleModel::inviteRoleLine(const QString &role)
{
    // "team ADMIN" becomes "Role: Team Admin". Two spaces in a row yield an empty word between
    // them, which has no first letter to raise; joining puts both spaces back.
    QStringList words = role.split(u' ');
    for (QString &word : words) {
        word = word.toLower();
        if (!word.isEmpty())
            word[0] = word[0].toUpper();
    }
    return QStringLiteral("Role: ") + words.join(u' ');
}

void WyrlePeopleModel::shown()
{
    if (m_shown)
        return;
    m_shown = true;
    // The observations hang on this object rather than on the model, so that hidden() can end them
    // by destroying it while the model lives on.
    m_observing = std::make_unique<QObject>();
    m_deps.notifications.observe<WyrleMembershipDidChange>(m_observing.get(),
        [this](const WyrleMembershipDidChange &change) {
            // A change that names no wyrle may be this one's.
            if (change.wyrleId.isEmpty() || change.wyrleId == m_wyrle.id)
                load(true);
        });
    m_deps.notifications.observe<DidUpdateWyrle>(m_observing.get(), [this](const DidUpdateWyrle &) { load(true); });
    // Observing starts before this first load, so a change announced while it runs is heard.
    // Unforced, it may be answered from the caches; the notifications above force theirs.
    load(false);
}

void WyrlePeopleModel::hidden()
{
    // Cleared so that the next shown() observes and loads afresh, and so that refresh() does
    // nothing in between.
    m_shown = false;
    m_observing.reset();
    m_loads.cancelAll();
}

void WyrlePeopleModel::refresh()
{
    if (m_shown)
        load(true);
}

void WyrlePeopleModel::load(bool forceRefresh)
{
    m_loads.startNow([this, forceRefresh](CancellationToken token) { return runLoad(forceRefresh, token); });
}

void WyrlePeopleModel::showFailure(const std::exception_ptr &failure)
{
    // Callers sort out cancellations first, since a cancelled request is nothing to tell the
    // person about.
    m_notifier.assign(m_errorMessage, quorell::errorMessage(failure), Field::errorMessage);
}

QCoro::Task<void> WyrlePeopleModel::runLoad(bool forceRefresh, CancellationToken token)
{
    const QPointer<WyrlePeopleModel> self(this);
    m_notifier.assign(m_isLoading, true, Field::isLoading);
    // Both lists are asked for together; a failure of one cancels the other.
    CancellationSource both(token);
    // Both requests are made before either is awaited, so they overlap instead of running one
    // after the other. They share one source, which also follows the caller's token.
    auto members = settled(m_deps.members(m_wyrle.id, forceRefresh, both.token()));
    auto invites = settled(m_deps.invites(m_wyrle.id, forceRefresh, both.token()));
    const Settled<QList<WyrleMember>> gotMembers = co_await guarded(self, std::move(members));
    // Without the members the load has failed already, so the invitations are no longer worth
    // waiting for in full. They are still awaited below, which lets that request settle before the
    // coroutine goes on.
    if (gotMembers.failure)
        both.cancel();
    const Settled<QList<WyrleInvite>> gotInvites = co_await guarded(self, std::move(invites));
    // The members are applied even when the invitations failed. The page then has new members, the
    // earlier invitations and an error line.
    if (gotMembers.value)
        m_notifier.assign(m_members, *gotMembers.value, Field::members);
    // The members' failure comes first because the invitations may then have failed only through
    // the cancel above. Taking theirs would hide the real reason behind a cancellation, which is
    // not shown.
    const std::exception_ptr failure = gotMembers.failure ? gotMembers.failure : gotInvites.failure;
    if (!failure) {
        m_notifier.assign(m_invites, *gotInvites.value, Field::invites);
        m_notifier.assign(m_errorMessage, std::nullopt, Field::errorMessage);
    } else if (!isCancellationError(failure)) {
        showFailure(failure);
    }
    // Reached after success, failure and cancellation alike, so none of these outcomes leaves the
    // loading state on.
    m_notifier.assign(m_isLoading, false, Field::isLoading);
}

void WyrlePeopleModel::sendInvite()
{
    if (!canSendInvite())
        return;
    // Set before the task starts, so a second press already finds canSendInvite() false.
    m_notifier.assign(m_isSendingInvite, true, Field::isSendingInvite);
    // The address and role are copied here, so edits to the form during the send don't alter what
    // is sent.
    m_actions.startNow([this, email = m_inviteEmail, role = m_inviteRole](CancellationToken token) {
        return runSend(email, role, token);
    });
}

QCoro::Task<void> WyrlePeopleModel::runSend(QString email, QString role, CancellationToken token)
{
    const QPointer<WyrlePeopleModel> self(this);
    const FeatureAttempt attempt = m_deps.analytics.startFeatureAttempt(FeatureAction::peopleInvite,
        AnalyticsEntryPoint::inlineContent, std::nullopt);
    // Captures by reference what lives in this coroutine's frame, which outlasts the awaited call.
    auto send = [&] { return m_deps.sendInvite(m_wyrle.id, email, role, token); };
    const Settled<WyrleInvite> sent = co_await guarded(self, settled(send));
    // Finished before the reload, so the attempt reports on the invitation alone and not on
    // whether the lists came back.
    finishAttempt(m_deps.analytics, attempt, sent.failure);
    if (sent.value) {
        // Emptied only on success: after a failure the address stays for correction and another
        // try. The chosen role stays either way.
        m_notifier.assign(m_inviteEmail, QString(), Field::inviteEmail);
        // Needs no force, as sending drops the cached invitation lists. It runs under the action's
        // token, so hidden() doesn't cancel this reload.
        co_await guarded(self, runLoad(false, token));
    } else if (!isCancellationError(sent.failure)) {
        showFailure(sent.failure);
    }
    m_notifier.assign(m_isSendingInvite, false, Field::isSendingInvite);
}

void WyrlePeopleModel::revoke(const WyrleInvite &invite)
{
    // Sent once: a second on its way would come back refused after the
    // first worked, and show a failure for a revoke that happened.
    if (m_revokingInviteIds.contains(invite.id))
        return;
    // Inserted before the task starts, so a second call for the same id is turned away at once.
    // Other invitations can be revoked meanwhile.
    m_revokingInviteIds.insert(invite.id);
    m_actions.startNow([this, inviteId = invite.id](CancellationToken token) { return runRevoke(inviteId, token); });
}

QCoro::Task<void> WyrlePeopleModel::runRevoke(QString inviteId, CancellationToken token)
{
    const QPointer<WyrlePeopleModel> self(this);
    const FeatureAttempt attempt = m_deps.analytics.startFeatureAttempt(FeatureAction::peopleRevokeInvite,
        AnalyticsEntryPoint::inlineContent, std::nullopt);
    auto revokeIt = [&] { return m_deps.revokeInvite(m_wyrle.id, inviteId, token); };
    const Settled<void> revoked = co_await guarded(self, settled(revokeIt));
    // Taken out whatever the outcome, before the failure is looked at, so that a refused or
    // cancelled revoke can be tried again.
    m_revokingInviteIds.remove(inviteId);
    finishAttempt(m_deps.analytics, attempt, revoked.failure);
    if (!revoked.failure)
        co_await guarded(self, runLoad(false, token));
    else if (!isCancellationError(revoked.failure))
        showFailure(revoked.failure);
}

} // namespace quorell
