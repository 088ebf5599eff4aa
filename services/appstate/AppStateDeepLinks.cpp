/*
 * Turns links and finished hand-offs into pending deep links. handleDeepLink parses a link, then
 * opens it at once, fetches its thread first, or parks it in m_linkAwaitingConfirmation until
 * confirmLinkAwaitingConfirmation or declineLinkAwaitingConfirmation answers. Invitations take
 * their own path: they are staged, and a yes only records m_confirmedInviteToken, which
 * acceptStagedWyrleInvite later compares. Work that spans an await or a delay is checked against a
 * navigation ticket, a generation or m_signInEpoch before it takes effect, so results for an
 * earlier account or navigation are dropped.
 */
#include "services/appstate/AppState.h"

#include "base/async/CancellationError.h"
#include "base/async/GuardedAwait.h"
#include "base/error/Error.h"
#include "base/text/NormalizedUUIDString.h"
#include "base/text/Whitespace.h"
#include "models/navigation/InviteToken.h"
#include "platform/logging/LoggingCategory.h"
#include "services/analytics/FailureCategory.h"
#include "services/appstate/FlowValues.h"

#include <QtCore/QPointer>

#include <variant>

namespace quorell {

namespace {

QUORELL_LOGGING_CATEGORY(lcDeepLinks, "appstate")

// Links from outside the app that would act for the person rather than
// only show something.
bool actsForThePerson(const DeepLinkTarget &target)
{
    return std::holds_alternative<DeepLinkTarget::OmbryNewThread>(target.value)
        || std::holds_alternative<DeepLinkTarget::UseAccountForOmbry>(target.value);
}

std::optional<Wyrle> firstDefaultWyrle(const QList<Wyrle> &wyrles)
{
    for (const Wyrle &wyrle : wyrles) {
        if (wyrle.isDefault)
            return wyrle;
    }
    return std::nullopt;
}

std::optional<QString> firstDefaultRoleId(const QList<Role> &roles)
{
    for (const Role &role : roles) {
        if (role.isDefault == true)
            return role.id;
    }
    return std::nullopt;
}

// A UUID already written in its canonical lower-case form.
bool isCanonicalUUID(const QString &text)
{
    // Text that is no UUID normalizes to an empty optional, which never equals a string, so it
    // fails too.
    return text::normalizedUUIDString(text) == text;
}

} // namespace

void AppState::handleDeepLink(const QString &url, AnalyticsEntryPoint entryPoint)
{
    const std::optional<DeepLinkTarget> target = DeepLinkTarget::fromUrl(url, m_dependencies.links.deepLinkEnvironment);
    if (!target)
        return;
    const bool fromOutside = entryPoint == AnalyticsEntryPoint::deepLink;

    if (const auto *invite = std::get_if<DeepLinkTarget::AcceptWyrleInvite>(&target->value)) {
        // Staging comes first: it resets m_confirmedInviteToken and withdraws an older invitation
        // question, so run later it would undo what the branch below sets.
        stageWyrleInviteToken(invite->token);
        m_flows->setInviteLinkEntryPoint(entryPoint);
        // Staging applied the same check, so a token it refused leads to no question and no
        // confirmation here.
        if (const std::optional<QString> staged = acceptableInviteToken(invite->token)) {
            if (fromOutside)
                setLinkAwaitingConfirmation(DeepLinkTarget{DeepLinkTarget::AcceptWyrleInvite{*staged}});
            else
                m_confirmedInviteToken = staged;
        }
        return;
    }
    if (const auto *link = std::get_if<DeepLinkTarget::ThreadById>(&target->value)) {
        m_linkTasks.startLater(
            [this, self = QPointer<AppState>(this), link = *link, entryPoint](CancellationToken) -> QCoro::Task<void> {
                // The task may start after this object is gone, hence the check before the member
                // call.
                if (self)
                    co_await openThreadById(link.threadId, link.wyrleId, entryPoint);
            });
        return;
    }
    if (fromOutside && actsForThePerson(*target)) {
        setLinkAwaitingConfirmation(*target);
        return;
    }
    openPendingDeepLink(*target, entryPoint);
}

void AppState::setLinkAwaitingConfirmation(std::optional<DeepLinkTarget> target)
{
    m_linkAwaitingConfirmation = std::move(target);
    m_linkAwaitingConfirmationEpoch = m_signInEpoch;
    m_notifier.notify(Field::linkAwaitingConfirmation);
}

void AppState::confirmLinkAwaitingConfirmation()
{
    if (!m_linkAwaitingConfirmation)
        return;
    const DeepLinkTarget target = *m_linkAwaitingConfirmation;
    // Must be read before the reset below, which stamps the current epoch: parked at epoch 3 and
    // answered at 4, the link is dropped, but after the reset 4 would equal 4.
    const bool sameAccount = m_linkAwaitingConfirmationEpoch == m_signInEpoch;
    setLinkAwaitingConfirmation(std::nullopt);
    // No epoch check: this only records the token, and acceptance still needs it to match the
    // staged one.
    if (const auto *invite = std::get_if<DeepLinkTarget::AcceptWyrleInvite>(&target.value))
        m_confirmedInviteToken = invite->token;
    else if (sameAccount)
        openPendingDeepLink(target, AnalyticsEntryPoint::deepLink);
}

void AppState::declineLinkAwaitingConfirmation()
{
    if (!m_linkAwaitingConfirmation)
        return;
    const bool invitation =
        std::holds_alternative<DeepLinkTarget::AcceptWyrleInvite>(m_linkAwaitingConfirmation->value);
    setLinkAwaitingConfirmation(std::nullopt);
    if (invitation)
        clearStagedWyrleInvite();
}

QCoro::Task<bool> AppState::openThreadById(QString threadId, std::optional<QString> wyrleId,
    AnalyticsEntryPoint entryPoint)
{
    return openThreadWithTicket(beginNotificationNavigation(), std::move(threadId), std::move(wyrleId), entryPoint);
}

// Gives true only when the thread was handed to openPendingDeepLink; a cancelled or failed fetch
// and an outdated ticket give false.
QCoro::Task<bool> AppState::openThreadWithTicket(NotificationNavigation ticket, QString threadId,
    std::optional<QString> wyrleId, AnalyticsEntryPoint entryPoint)
{
    Settled<Thread> fetched = co_await guarded(this, settled(m_dependencies.links.fetchThread(threadId)));
    if (const std::exception_ptr error = fetched.failure) {
        if (isCancelled(error))
            co_return false;
        qCInfo(lcDeepLinks).noquote() << QStringLiteral("❌ Failed to load notification thread ") + threadId
                + QStringLiteral(": ") + errorMessage(error);
        co_return false;
    }
    Thread thread = std::move(*fetched.value);
    // The link's wyrle only fills a gap: a fetched thread that names its own keeps it.
    if (!thread.wyrleId && wyrleId)
        thread = thread.withWyrleIdAndTitle(wyrleId, thread.title);
    // Asked after the await, since another navigation may have begun during the fetch.
    if (!isCurrentNavigation(ticket))
        co_return false;
    openPendingDeepLink(DeepLinkTarget{DeepLinkTarget::Thread{thread}}, entryPoint);
    co_return true;
}

// A reader passed in wins over the wired one; with neither, the answer is the same as nobody
// signed in.
std::optional<QString> AppState::currentFirebaseUserID(const CurrentUserReader &reader) const
{
    if (reader)
        return reader();
    const CurrentUserReader &fallback = m_dependencies.links.currentFirebaseUserID;
    return fallback ? fallback() : std::nullopt;
}

bool AppState::navigateToHandoffResult(const AssetHandoffNavigationResult &result, const QString &firebaseUserID,
    quint64 generation, quint64 signInEpoch, const CurrentUserReader &currentFirebaseUserIDReader)
{
    if (m_navigationGeneration != generation || m_signInEpoch != signInEpoch)
        return false;
    const QString userId = text::trimWhitespaceAndNewlines(firebaseUserID);
    // Thread and turn ids must already be canonical, because consumePendingHandoffNavigation
    // compares normalized ids with the stored ones; the role id is normalized here instead.
    if (!isCanonicalUUID(result.threadId) || result.thread.id != result.threadId || !isCanonicalUUID(result.turnId))
        return false;
    const std::optional<QString> roleId = text::normalizedUUIDString(result.roleId);
    if (!roleId)
        return false;
    if (userId.isEmpty() || currentFirebaseUserID(currentFirebaseUserIDReader) != userId)
        return false;
    // Stored before the link opens, so whatever reacts to the link already finds the intent.
    m_flows->setPendingHandoffNavigation(AssetHandoffNavigationIntent{.firebaseUserID = userId,
        .threadId = result.threadId,
        .turnId = result.turnId,
        .roleId = *roleId});
    openPendingDeepLink(DeepLinkTarget{DeepLinkTarget::Thread{result.thread}}, AnalyticsEntryPoint::inlineContent);
    return true;
}

// One-shot: a full match clears the intent, while a wrong user, thread or turn leaves it for a
// later call.
std::optional<AssetHandoffNavigationIntent> AppState::consumePendingHandoffNavigation(const QString &threadId,
    const QString &turnId, const CurrentUserReader &currentFirebaseUserIDReader)
{
    if (!m_flows->pendingHandoffNavigation())
        return std::nullopt;
    // A copy, since the setter below empties the value the getter refers to.
    const AssetHandoffNavigationIntent intent = *m_flows->pendingHandoffNavigation();
    if (currentFirebaseUserID(currentFirebaseUserIDReader) != intent.firebaseUserID)
        return std::nullopt;
    if (text::normalizedUUIDString(threadId) != intent.threadId || text::normalizedUUIDString(turnId) != intent.turnId)
        return std::nullopt;
    m_flows->setPendingHandoffNavigation(std::nullopt);
    return intent;
}

void AppState::finishLinkAttempt(const std::optional<FeatureAttempt> &attempt, FeatureAttemptOutcome outcome,
    std::optional<AnalyticsFailureCategory> category) const
{
    // Attempts are optional: without one, or without the wired function, this does nothing.
    if (attempt && m_dependencies.links.finishFeatureAttempt)
        m_dependencies.links.finishFeatureAttempt(*attempt, outcome, category);
}

// Gives the new thread with its wyrle, or nothing on failure or a changed epoch; navigation is
// left to the caller.
QCoro::Task<std::optional<std::pair<Thread, Wyrle>>> AppState::openNewOmbryThread(std::optional<QString> action,
    AnalyticsEntryPoint entryPoint)
{
    const QPointer<AppState> self(this);
    const quint64 epoch = m_signInEpoch;
    const AppStateLinkDependencies &links = m_dependencies.links;
    std::optional<FeatureAttempt> attempt;
    if (links.startFeatureAttempt)
        attempt = links.startFeatureAttempt(FeatureAction::threadCreate, entryPoint);

    // The workspace is restored only when the loaded wyrles hold no default.
    std::optional<Wyrle> wyrle = firstDefaultWyrle(m_wyrles);
    Thread thread;
    try {
        if (!wyrle) {
            const QList<Wyrle> wyrles = co_await guarded(self, links.restoreWorkspace());
            wyrle = firstDefaultWyrle(wyrles);
            if (!wyrle) {
                finishLinkAttempt(attempt, FeatureAttemptOutcome::failure, AnalyticsFailureCategory::notReady);
                co_return std::nullopt;
            }
        }
        const QList<Role> roles = co_await guarded(self, links.loadRoles(wyrle->id));
        // Committed once the roles are in, so an attempt that fails earlier is finished without a
        // commit.
        if (attempt && links.commitFeatureAttempt)
            links.commitFeatureAttempt(*attempt);
        // Without a default role the thread is created with no agent.
        thread = co_await guarded(self, links.createThread(wyrle->id, firstDefaultRoleId(roles)));
    } catch (...) {
        // The guarded awaits end here too when this went.
        if (!self)
            co_return std::nullopt;
        finishLinkAttempt(attempt, FeatureAttemptOutcome::failure, analyticsFailureCategory(std::current_exception()));
        qCInfo(lcDeepLinks).noquote() << QStringLiteral("❌ Failed to create Ombry thread");
        co_return std::nullopt;
    }
    // Counted as success even when the epoch check below drops the thread, since it was created.
    finishLinkAttempt(attempt, FeatureAttemptOutcome::success, std::nullopt);
    // The account changed meanwhile: the thread stays on the server only.
    if (epoch != m_signInEpoch)
        co_return std::nullopt;
    // The action travels only on this local copy; createThread was not given it.
    thread.initialAction = action;
    co_return std::pair(thread, *wyrle);
}

} // namespace quorell
