/*
 * Handles notifications as they arrive, get tapped and are withdrawn. For an arriving one,
 * willPresent turns the payload into a plan, returns the system's presentation options at once and
 * leaves the follow-up work to a later task. didReceive routes a plain tap, or answers an approve
 * or deny button in a task, and sees that the centre's completion is called on either path.
 * Answering and withdrawing involve waits, so an account id taken before a wait is compared again
 * with the signed-in account before notifications are removed.
 */
#include "services/notifications/PushNotificationService.h"

#include "base/async/GuardedAwait.h"
#include "services/appstate/AppState.h"
#include "services/auth/SignedInAccount.h"
#include "services/notifications/NotificationPayload.h"
#include "services/notifications/PushNotificationLog.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>

namespace quorell {

namespace {

namespace planner = PushNotificationPresentationPlanner;

NotificationPresentationOptions presentationOptions(planner::Presentation presentation)
{
    using Option = NotificationPresentationOption;
    switch (presentation) {
    case planner::Presentation::none:
        return {};
    case planner::Presentation::badgeOnly:
        return Option::badge;
    case planner::Presentation::systemBannerSound:
        return NotificationPresentationOptions(Option::banner) | Option::sound | Option::badge;
    }
    // The switch has no default case, so a value outside the three enumerators ends up here and
    // gets no presentation at all.
    return {};
}

// Calls the centre's completion exactly once: when the handling has ended,
// or when the task carrying it ends early, as the service goes.
class NotificationResponseCompletion
{
public:
    explicit NotificationResponseCompletion(std::function<void()> completion)
        : m_completion(std::move(completion))
    {
    }
    // A copy would hold its own callback and call the centre a second time, so sharing goes
    // through a shared_ptr.
    NotificationResponseCompletion(const NotificationResponseCompletion &) = delete;
    NotificationResponseCompletion &operator=(const NotificationResponseCompletion &) = delete;
    ~NotificationResponseCompletion() { complete(); }

    void complete()
    {
        // The exchange empties the member before the call. A second complete(), usually the
        // destructor's after an explicit one, then finds an empty function and does nothing, even
        // if the callback itself leads back here.
        if (std::function<void()> completion = std::exchange(m_completion, {}))
            completion();
    }

private:
    std::function<void()> m_completion;
};

// Both arguments are taken by value, so the coroutine frame owns the answer and a share of the
// completion across the wait. If the answer throws, complete() is skipped here, and the destructor
// makes the call when the last share is released.
QCoro::Task<void> completeAfterAnswer(QCoro::Task<void> answer,
    std::shared_ptr<NotificationResponseCompletion> completion)
{
    co_await std::move(answer);
    completion->complete();
}

// An optional sign and base-10 digits, nothing else.
std::optional<qint64> decimalEvidenceVersion(const QString &text)
{
    const bool signedText = text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-'));
    // "-12" leaves the digits "12" and ends as -12, "+7" ends as 7, while "", "+" and "1 2" are
    // refused.
    const QStringView digits = QStringView(text).mid(signedText ? 1 : 0);
    // The empty test is needed because all_of is true of an empty range. The limit of 128 keeps
    // out digits of other scripts, which isDigit() accepts.
    if (digits.isEmpty()
        || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit() && c.unicode() < 128; }))
        return std::nullopt;
    bool ok = false;
    // Digits beyond qint64 clear ok: 9223372036854775808 gives nothing, with or without a minus,
    // as the sign is applied only afterwards.
    const qint64 number = digits.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return text.startsWith(QLatin1Char('-')) ? -number : number;
}

} // namespace

// Narrows a payload value to a positive whole number, reading text, integers and doubles each in
// their own way. "42", 42 and 42.0 all give 42, while 42.5, 0, -3 and true give nullopt, as does a
// missing key.
std::optional<qint64> PushNotificationService::evidenceVersion(const QVariant &value)
{
    std::optional<qint64> version;
    switch (value.typeId()) {
    case QMetaType::QString:
        version = decimalEvidenceVersion(value.toString());
        break;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        // One beyond qint64 reads negative, and counts as absent below.
        version = value.toLongLong();
        break;
    case QMetaType::Double: {
        // A JSON number arrives as a double; only a whole one is an integer.
        const double number = value.toDouble();
        // double(max) rounds up to 2^63, which no longer fits qint64, so the comparison must stay
        // strict for the cast below to be in range. NaN fails the first test and infinity the
        // second.
        if (number == std::floor(number) && std::abs(number) < double(std::numeric_limits<qint64>::max()))
            version = qint64(number);
        break;
    }
    default:
        break;
    }
    if (version && *version > 0)
        return version;
    return std::nullopt;
}

// Reads a flag that may come as a bool, text or number. A missing key or another type counts as
// not marked. "TRUE", "Yes", 1 and true pass; "on", "1.0" and " 1" don't, because text is compared
// whole and not trimmed or parsed.
bool PushNotificationService::notificationActionSafe(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::QString: {
        const QString lower = value.toString().toLower();
        return lower == QLatin1StringView("1") || lower == QLatin1StringView("true")
            || lower == QLatin1StringView("yes");
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return value.toDouble() != 0.0;
    default:
        return false;
    }
}

void PushNotificationService::becomeNotificationCenterDelegate()
{
    m_deps.notificationCenter.setDelegate(this);
    m_isCenterDelegate = true;
}

// Plans from the payload and the thread now on screen, then returns just the presentation part.
// The rest of the plan waits for a task of its own, so no refresh runs inside the centre's call.
NotificationPresentationOptions PushNotificationService::willPresent(const NotificationContent &content)
{
    const QVariantMap &payload = content.userInfo;
    const planner::Plan plan = planner::plan({
        .type = notificationPayloadText(payload, QStringLiteral("type")),
        .threadId = notificationPayloadText(payload, QStringLiteral("thread_id")),
        .wyrleId = notificationPayloadText(payload, QStringLiteral("wyrle_id")),
        .requestId = notificationPayloadText(payload, QStringLiteral("request_id")),
        .actionTokenId = notificationPayloadText(payload, QStringLiteral("action_token_id")),
        .actionSafe = notificationActionSafe(payload.value(QStringLiteral("notification_action_safe"))),
        .title = content.title,
        .body = content.body,
        .categoryIdentifier = content.categoryIdentifier,
        .presenceThreadId = m_deps.appState.presenceThreadId(),
    });
    const bool threadUpdated =
        notificationPayloadText(payload, QStringLiteral("type")) == QLatin1StringView("thread_updated");
    const std::optional<QString> wyrleId = notificationPayloadText(payload, QStringLiteral("wyrle_id"));
    // The plan is captured by value, since content belongs to the caller and may be gone when the
    // task runs. The wyrle id is carried for thread_updated alone, so other types post no asset
    // refresh.
    m_tasks.startLater(
        [this, plan, assetsOfWyrle = threadUpdated ? wyrleId : std::nullopt](CancellationToken) -> QCoro::Task<void> {
            applyPresentationPlan(plan);
            if (assetsOfWyrle)
                m_deps.followUps.postAssetLibraryShouldRefresh(*assetsOfWyrle);
            co_return;
        });
    return presentationOptions(plan.presentation);
}

// The thread and badge follow-ups each get a task, so a slow reconcile doesn't hold up the others;
// the in-app notification and the list refresh are requested directly. The lambdas copy followUps
// and the ids, so the plan may go once this returns.
void PushNotificationService::applyPresentationPlan(const PushNotificationPresentationPlanner::Plan &plan)
{
    const NotificationFollowUps &followUps = m_deps.followUps;
    const std::optional<QString> wyrleId = plan.refreshThreadListWyrleId;
    if (const std::optional<QString> threadId = plan.reconcileThreadId)
        m_tasks.startLater([followUps, threadId](CancellationToken) { return followUps.reconcileThread(*threadId); });
    if (const std::optional<QString> threadId = plan.reloadMessagesThreadId)
        m_tasks.startLater([followUps, wyrleId, threadId](CancellationToken) -> QCoro::Task<void> {
            followUps.requestThreadMessagesRefresh(wyrleId, *threadId);
            co_return;
        });
    if (const std::optional<QString> threadId = plan.refreshThreadMetadataId)
        m_tasks.startLater([followUps, wyrleId, threadId](CancellationToken) -> QCoro::Task<void> {
            followUps.requestThreadMetadataRefresh(wyrleId, *threadId);
            co_return;
        });
    if (plan.inAppNotification)
        followUps.showInAppNotification(*plan.inAppNotification);
    if (plan.refreshActivityBadge)
        m_tasks.startLater([followUps](CancellationToken) { return followUps.refreshActivityBadge(true); });
    // The metadata id comes first, then the messages id. A turn on screen sets both to the same
    // thread; a message off screen sets neither, and the list refresh then carries the wyrle id
    // without a thread.
    if (plan.shouldRefreshThreadList)
        followUps.requestThreadListRefresh(wyrleId,
            plan.refreshThreadMetadataId ? plan.refreshThreadMetadataId : plan.reloadMessagesThreadId);
}

void PushNotificationService::didReceive(const NotificationResponse &response, std::function<void()> completion)
{
    const QVariantMap &payload = response.content.userInfo;
    // Borrows the payload from the response, so it can't be used inside the tasks. The capture
    // lists below call it while they are built, before this method returns.
    const auto text = [&payload](const char *key) {
        return notificationPayloadText(payload, QString::fromLatin1(key));
    };
    qCInfo(lcPushNotifications).noquote().nospace()
        << "Notification tapped type=" << text("type").value_or(QString())
        << " threadId=" << text("thread_id").value_or(QStringLiteral("nil"))
        << " requestId=" << text("request_id").value_or(QStringLiteral("nil"));

    const QString &action = response.actionIdentifier;
    const bool requestButton =
        action == QLatin1StringView("QUORELL_REQUEST_APPROVE") || action == QLatin1StringView("QUORELL_REQUEST_DENY");
    const bool turnButton =
        action == QLatin1StringView("QUORELL_TURN_APPROVE") || action == QLatin1StringView("QUORELL_TURN_DENY");
    // A plain tap and any action that isn't one of the four buttons are handled within this call.
    if (!requestButton && !turnButton) {
        routeTap(response.content);
        completion();
        return;
    }

    // The completion is moved from here on and must be reached through done. Sharing it lets the
    // early returns and the task use the same one-time call.
    auto done = std::make_shared<NotificationResponseCompletion>(std::move(completion));
    // Only what the backend marked safe is answered without the app; a
    // button of anything else goes to its thread, like a tap, where the
    // person sees what they answer.
    const bool answerable = notificationActionSafe(payload.value(QStringLiteral("notification_action_safe")));
    if (requestButton) {
        const std::optional<QString> requestId = text("request_id");
        const std::optional<QString> actionTokenId = text("action_token_id");
        if (!requestId || !actionTokenId)
            return done->complete();
        if (!answerable) {
            routeTap(response.content);
            return done->complete();
        }
        const bool deny = action == QLatin1StringView("QUORELL_REQUEST_DENY");
        // Read at the press and not in the task, so the answer is handed the account that pressed
        // the button, even if another signs in before the task starts.
        const std::optional<QString> accountId = m_deps.signedIn.currentFirebaseUserID();
        m_tasks.startLater([this, done, requestId, deny, actionTokenId, threadId = text("thread_id"), accountId,
                               wyrleId = text("wyrle_id")](CancellationToken) {
            return completeAfterAnswer(
                answerRequestAction(*requestId, deny, *actionTokenId, threadId, accountId, wyrleId), done);
        });
        return;
    }

    const std::optional<QString> turnId = text("turn_id");
    if (!turnId)
        return done->complete();
    if (!answerable) {
        routeTap(response.content);
        return done->complete();
    }
    const bool approve = action == QLatin1StringView("QUORELL_TURN_APPROVE");
    const std::optional<QString> accountId = m_deps.signedIn.currentFirebaseUserID();
    // Only the turn id is required. The other ids may go along absent, and a missing or malformed
    // evidence_version travels as nullopt.
    m_tasks.startLater([this, done, turnId, approve,
                           version = evidenceVersion(payload.value(QStringLiteral("evidence_version"))),
                           approvalId = text("approval_id"), threadId = text("thread_id"), wyrleId = text("wyrle_id"),
                           accountId](CancellationToken) {
        return completeAfterAnswer(answerTurnApproval(*turnId, approve, version, approvalId, threadId, wyrleId,
                                       accountId, AnalyticsEntryPoint::notification),
            done);
    });
}

// The badge count is refreshed whoever is signed in, but notifications are withdrawn and the label
// cleared only while the account that acted is still the current one. The withdrawal isn't
// awaited, so the refresh may overlap it.
QCoro::Task<void> PushNotificationService::finishNotificationAction(std::optional<QString> threadId,
    std::optional<QString> accountId)
{
    if (accountId && isSignedIn(accountId)) {
        if (threadId)
            withdrawDeliveredNotifications(*threadId, accountId);
        m_deps.followUps.clearBadgeLabel();
    }
    co_await guarded(this, m_deps.followUps.refreshActivityBadge(false));
}

// The ids are taken by value because this coroutine can outlive the caller's arguments.
QCoro::Task<void> PushNotificationService::openNotificationThread(QString threadId, std::optional<QString> wyrleId,
    AnalyticsEntryPoint entryPoint)
{
    const AppState::NotificationNavigation ticket = m_deps.appState.beginNotificationNavigation();
    co_await guarded(this,
        m_deps.appState.openThreadWithTicket(ticket, std::move(threadId), std::move(wyrleId), entryPoint));
}

// A late call for an account that has since been left does nothing, so the badge of the current
// one stays.
void PushNotificationService::clearDeliveredNotifications(const QString &threadId, const QString &accountId)
{
    if (!isSignedIn(accountId))
        return;
    withdrawDeliveredNotifications(threadId, accountId);
    m_deps.followUps.clearBadgeLabel();
}

// The centre removes by identifier while the caller knows a thread, so the delivered list is read
// and matched on thread_id first. An absent accountId means no account check.
void PushNotificationService::withdrawDeliveredNotifications(const QString &threadId,
    const std::optional<QString> &accountId)
{
    // Started now: the centre is asked before this returns.
    m_tasks.startNow([this, threadId, accountId](CancellationToken) -> QCoro::Task<void> {
        const QList<NotificationContent> delivered =
            co_await guarded(this, m_deps.notificationCenter.deliveredNotifications());
        QStringList identifiers;
        for (const NotificationContent &content : delivered) {
            if (notificationPayloadText(content.userInfo, QStringLiteral("thread_id")) == threadId)
                identifiers.append(content.identifier);
        }
        // The account may have changed while the centre was listing, so it is compared again
        // before anything is removed.
        if (identifiers.isEmpty() || (accountId && !isSignedIn(accountId)))
            co_return;
        m_deps.notificationCenter.removeDeliveredNotifications(identifiers);
    });
}

void PushNotificationService::withdrawAllDeliveredNotifications()
{
    m_deps.notificationCenter.removeAllDeliveredNotifications();
}

// An absent account never matches. Without the signedIn test, two empty optionals would compare
// equal and signed out would pass as a match.
bool PushNotificationService::isSignedIn(const std::optional<QString> &accountId) const
{
    const std::optional<QString> signedIn = m_deps.signedIn.currentFirebaseUserID();
    return signedIn && signedIn == accountId;
}

} // namespace quorell
