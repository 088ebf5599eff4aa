/*
 * Shows notifications through the desktop's notification server over D-Bus and brings the user's
 * answers back to the delegate. A delivered notification becomes a record in m_delivered, known by
 * a local post id until the server's reply gives it a server id. Calls for posting and closing are
 * asynchronous, so each reply looks its record up again: it may have been withdrawn or replaced
 * meanwhile. The server's signals find records by server id, to pass on an answer or drop a closed
 * notification. The first posts wait until the server has said whether it reads bodies as markup.
 */
#include "platform/notifications/DesktopNotificationCenter.h"

#include "base/async/Guarded.h"
#include "platform/notifications/ApplicationBadge.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/logging/LoggingCategory.h"

#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusPendingCallWatcher>
#include <QtDBus/QDBusPendingReply>

#include <algorithm>
#include <utility>

namespace quorell {

namespace {

QUORELL_LOGGING_CATEGORY(lcDesktopNotifications, "notifications")

const QString notificationsService = QStringLiteral("org.freedesktop.Notifications");
const QString notificationsPath = QStringLiteral("/org/freedesktop/Notifications");
const QString notificationsInterface = QStringLiteral("org.freedesktop.Notifications");
const QString notificationsAppName = QStringLiteral("Quorell");
// Every call is bounded: a server that hangs costs a notification, never the app.
constexpr int notificationsCallTimeoutMs = 3000;
// Shorter than the other timeout because these calls block the calling thread.
constexpr int notificationsBusAskTimeoutMs = 1000;
// The server decides how long a notification stays.
constexpr int notificationsServerTimeout = -1;

QDBusMessage notificationsCall(const QString &method, const QVariantList &arguments)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(notificationsService, notificationsPath, notificationsInterface, method);
    call.setArguments(arguments);
    return call;
}

// Notify's action list: key and label pairs. A click on the notification
// itself invokes "default". Linux has no authentication, destructive or
// foreground form for a button, so only the titles are shown.
QStringList notificationsActionList(const QList<NotificationCategory> &categories, const QString &categoryIdentifier)
{
    QStringList actions{NotificationResponse::defaultActionIdentifier(), QStringLiteral("Open")};
    const auto category = std::find_if(categories.cbegin(), categories.cend(),
        [&](const NotificationCategory &candidate) { return candidate.identifier == categoryIdentifier; });
    // An unknown or empty category still gets the default pair. A category with one action "reply"
    // titled "Reply" gives default, Open, reply, Reply.
    if (category == categories.cend() || categoryIdentifier.isEmpty())
        return actions;
    for (const NotificationAction &action : category->actions)
        actions << action.identifier << action.title;
    return actions;
}

} // namespace

DesktopNotificationCenter::DesktopNotificationCenter(UserDefaults &defaults, ApplicationBadge &badge,
    QDBusConnection bus, QString desktopEntry, std::function<bool()> applicationIsActive)
    : m_defaults(defaults)
    , m_badge(badge)
    , m_bus(std::move(bus))
    , m_desktopEntry(std::move(desktopEntry))
    , m_applicationIsActive(std::move(applicationIsActive))
{
    // Naming the service makes the bus deliver only the signals of its
    // owner: another client cannot answer our notifications.
    m_bus.connect(notificationsService, notificationsPath, notificationsInterface, QStringLiteral("ActionInvoked"),
        this, SLOT(onActionInvoked(uint, QString)));
    // The slots are bound by name and signature as text. Renaming one or changing its parameters
    // without changing the string here still builds, but the signal no longer arrives.
    m_bus.connect(notificationsService, notificationsPath, notificationsInterface, QStringLiteral("NotificationClosed"),
        this, SLOT(onNotificationClosed(uint, uint)));
}

QString DesktopNotificationCenter::authorizationKey()
{
    return QStringLiteral("quorell_notification_authorization");
}

bool DesktopNotificationCenter::hasNotificationServer() const
{
    if (!m_bus.isConnected())
        return false;
    // A call that fails or times out gives an invalid QVariant, which reads below as false or as
    // an empty list, hence as "no server".
    const auto askBus = [this](const QString &method, const QVariantList &arguments) -> QVariant {
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
            QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"), method);
        call.setArguments(arguments);
        const QDBusMessage reply = m_bus.call(call, QDBus::Block, notificationsBusAskTimeoutMs);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        return reply.arguments().constFirst();
    };
    // A running server settles it. Otherwise the bus may be able to start one on the first call,
    // which counts as having one. Both questions can block, for up to about two seconds together.
    if (askBus(QStringLiteral("NameHasOwner"), {notificationsService}).toBool())
        return true;
    return askBus(QStringLiteral("ListActivatableNames"), {}).toStringList().contains(notificationsService);
}

QCoro::Task<NotificationAuthorizationStatus> DesktopNotificationCenter::readAuthorizationStatus()
{
    // Any other stored value, or none, reads as not determined; a denied state is never reported.
    const std::optional<QString> answer = m_defaults.string(authorizationKey());
    if (answer == QStringLiteral("authorized"))
        co_return NotificationAuthorizationStatus::authorized;
    co_return NotificationAuthorizationStatus::notDetermined;
}

QCoro::Task<bool> DesktopNotificationCenter::requestAuthorization()
{
    // Comes before the answer is stored, so a desktop without a server leaves the authorization as
    // it was.
    if (!hasNotificationServer())
        throw NotificationPermissionError();
    m_defaults.setString(authorizationKey(), QStringLiteral("authorized"));
    co_return true;
}

void DesktopNotificationCenter::setCategories(const QList<NotificationCategory> &categories)
{
    // Read when a notification is sent, not when it is delivered: posts still waiting for the
    // capabilities get the new buttons, those already sent keep theirs.
    m_categories = categories;
}

void DesktopNotificationCenter::setDelegate(NotificationCenterDelegate *delegate)
{
    // Null is allowed: a notification that arrives in front is then dropped, and an answer is only
    // logged.
    m_delegate = delegate;
}

void DesktopNotificationCenter::deliver(const NotificationContent &content)
{
    if (m_defaults.string(authorizationKey()) != QStringLiteral("authorized"))
        return;
    // In front, the delegate decides: its badge raises the app's badge, and
    // only a banner is posted (a sound alone would be a notification the
    // user cannot see). Behind, the desktop shows it as any app's, and the
    // badge tells it too.
    if (m_applicationIsActive()) {
        // Without a delegate the options are empty, so neither the badge nor a banner follows.
        const NotificationPresentationOptions options =
            m_delegate ? m_delegate->willPresent(content) : NotificationPresentationOptions();
        if (options.testFlag(NotificationPresentationOption::badge))
            m_badge.show();
        if (!options.testFlag(NotificationPresentationOption::banner))
            return;
    } else {
        m_badge.show();
    }
    // Checked after the badge, which is raised even when there is no bus to post on.
    if (!m_bus.isConnected()) {
        qCWarning(lcDesktopNotifications) << "A notification was not shown: no session bus";
        return;
    }
    post(content);
}

void DesktopNotificationCenter::post(const NotificationContent &content)
{
    // The identifier names one delivered notification: delivering it again
    // replaces the one shown.
    std::optional<uint> replacesId;
    const auto same = std::find_if(m_delivered.begin(), m_delivered.end(),
        [&](const Posted &posted) { return posted.content.identifier == content.identifier; });
    if (same != m_delivered.end()) {
        // Empty while the earlier post has no reply yet. If the server gave it 7, the new one
        // replaces 7; if not, the new one goes out as its own notification, and the earlier one is
        // closed when its reply finds no record.
        replacesId = same->serverId;
        m_delivered.erase(same);
    }
    // Replies are matched by this number: the server id isn't known yet, and the identifier may be
    // delivered again before the reply comes.
    const quint64 postId = ++m_lastPostId;
    m_delivered.append(
        {.postId = postId, .content = content, .serverId = std::nullopt, .replacesId = replacesId, .answered = false});

    // Tests whether the answer is known, not whether it is true; a server that takes plain text
    // passes here too.
    if (m_bodyIsMarkup) {
        sendNotify(postId);
        return;
    }
    // The body must stay plain text: ask once whether the server reads it
    // as markup before the first notification goes out.
    m_awaitingCapabilities.append(postId);
    // One question serves the whole queue; posts made while it is open just wait in it.
    if (m_capabilitiesAsked)
        return;
    m_capabilitiesAsked = true;
    // The timeout ends the call with an error, which also reaches capabilitiesAnswered(), so the
    // queue doesn't wait on a silent server.
    auto *watcher = new QDBusPendingCallWatcher(
        m_bus.asyncCall(notificationsCall(QStringLiteral("GetCapabilities"), {}), notificationsCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
        [this](QDBusPendingCallWatcher *finished) { capabilitiesAnswered(finished); });
}

void DesktopNotificationCenter::capabilitiesAnswered(QDBusPendingCallWatcher *watcher)
{
    // The watcher is still emitting its signal here, so it can't be deleted at once.
    watcher->deleteLater();
    const QDBusPendingReply<QStringList> reply = *watcher;
    if (reply.isError()) {
        qCWarning(lcDesktopNotifications) << "The notification server gave no capabilities:" << reply.error().name();
        // m_bodyIsMarkup stays empty as well: the waiting posts go out with escaped bodies, and
        // the next post asks again.
        m_capabilitiesAsked = false; // a server may come later
    } else {
        m_bodyIsMarkup = reply.value().contains(QStringLiteral("body-markup"));
    }
    // The queue is emptied first and sent in the order of posting. An id whose record is gone by
    // now is skipped in sendNotify().
    for (const quint64 postId : std::exchange(m_awaitingCapabilities, {}))
        sendNotify(postId);
}

void DesktopNotificationCenter::sendNotify(quint64 postId)
{
    const auto posted = std::find_if(m_delivered.cbegin(), m_delivered.cend(),
        [postId](const Posted &candidate) { return candidate.postId == postId; });
    if (posted == m_delivered.cend())
        return; // withdrawn before it went out
    const NotificationContent &content = posted->content;
    QVariantMap hints;
    if (!m_desktopEntry.isEmpty())
        hints.insert(QStringLiteral("desktop-entry"), m_desktopEntry);
    // Unknown capabilities read as markup: escaped text shows its entities
    // at worst, never a link or a tag of someone else's text.
    const bool bodyIsMarkup = m_bodyIsMarkup.value_or(true);
    // The order and types are those of Notify. An id of 0 asks for a new notification. Only the
    // body is escaped, as the title isn't markup: with markup, "a < b" goes out as "a &lt; b".
    const QVariantList arguments{notificationsAppName, posted->replacesId.value_or(0u), QString(), content.title,
        bodyIsMarkup ? content.body.toHtmlEscaped() : content.body,
        notificationsActionList(m_categories, content.categoryIdentifier), hints, notificationsServerTimeout};
    auto *watcher = new QDBusPendingCallWatcher(
        m_bus.asyncCall(notificationsCall(QStringLiteral("Notify"), arguments), notificationsCallTimeoutMs), this);
    // The callback keeps the post id and no reference to the record, because m_delivered can
    // change before the reply comes.
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
        [this, postId](QDBusPendingCallWatcher *finished) { notifyAnswered(postId, finished); });
}

void DesktopNotificationCenter::notifyAnswered(quint64 postId, QDBusPendingCallWatcher *watcher)
{
    watcher->deleteLater();
    const QDBusPendingReply<uint> reply = *watcher;
    const auto posted = std::find_if(m_delivered.begin(), m_delivered.end(),
        [postId](const Posted &candidate) { return candidate.postId == postId; });
    if (reply.isError()) {
        qCWarning(lcDesktopNotifications) << "A notification was not shown:" << reply.error().name();
        // Dropping the record keeps deliveredNotifications() from listing something that was never
        // shown. It may be gone already, hence the test.
        if (posted != m_delivered.end())
            m_delivered.erase(posted);
        return;
    }
    if (posted == m_delivered.end()) {
        closeOnServer(reply.value()); // withdrawn while it was on its way
        return;
    }
    // From here on the server's signals can find this record, and withdrawing it can close it at
    // once.
    posted->serverId = reply.value();
}

QCoro::Task<QList<NotificationContent>> DesktopNotificationCenter::deliveredNotifications()
{
    QList<NotificationContent> contents;
    // Posts still on their way to the server are listed too.
    contents.reserve(m_delivered.size());
    for (const Posted &posted : std::as_const(m_delivered))
        contents.append(posted.content);
    co_return contents;
}

void DesktopNotificationCenter::removeDeliveredNotifications(const QStringList &identifiers)
{
    m_delivered.removeIf([&](const Posted &posted) {
        if (!identifiers.contains(posted.content.identifier))
            return false;
        // Only starts a call, so m_delivered isn't changed by anyone else during the pass. The
        // server's closed signal comes later and finds no record.
        withdraw(posted);
        return true;
    });
}

void DesktopNotificationCenter::removeAllDeliveredNotifications()
{
    // The list is empty before the first call goes out.
    for (const Posted &posted : std::exchange(m_delivered, {}))
        withdraw(posted);
}

void DesktopNotificationCenter::withdraw(const Posted &posted)
{
    // One still on its way is closed when its id arrives.
    if (posted.serverId)
        closeOnServer(*posted.serverId);
}

void DesktopNotificationCenter::closeOnServer(uint serverId)
{
    auto *watcher = new QDBusPendingCallWatcher(
        m_bus.asyncCall(notificationsCall(QStringLiteral("CloseNotification"), {serverId}), notificationsCallTimeoutMs),
        this);
    // A failure is only logged: the record is already gone or going, so there is nothing to
    // restore.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [](QDBusPendingCallWatcher *finished) {
        finished->deleteLater();
        if (finished->isError())
            qCWarning(lcDesktopNotifications) << "A notification was not withdrawn:" << finished->error().name();
    });
}

QList<DesktopNotificationCenter::Posted>::iterator DesktopNotificationCenter::findByServerId(uint serverId)
{
    // An empty server id equals no number, not even 0, so a post without its reply is never
    // matched.
    return std::find_if(m_delivered.begin(), m_delivered.end(),
        [serverId](const Posted &posted) { return posted.serverId == serverId; });
}

void DesktopNotificationCenter::onActionInvoked(uint serverId, const QString &actionKey)
{
    const auto posted = findByServerId(serverId);
    // Another app's notification, or one answered already: a notification
    // is answered once, however often the server repeats it.
    if (posted == m_delivered.end() || posted->answered)
        return;
    // Set before the delegate runs, so a repeat that arrives while it works is ignored. It is set
    // without a delegate too: one set later doesn't get this answer.
    posted->answered = true;
    if (!m_delegate) {
        qCInfo(lcDesktopNotifications) << "A notification was answered while nobody handles answers";
        return;
    }
    // Takes a copy of the content: the delegate may remove or deliver notifications, which would
    // leave posted dangling.
    const NotificationResponse response{.actionIdentifier = actionKey, .content = posted->content};
    guarded([this, &response] { m_delegate->didReceive(response, [] {}); })();
}

void DesktopNotificationCenter::onNotificationClosed(uint serverId, uint /*reason*/)
{
    const auto posted = findByServerId(serverId);
    // The reason makes no difference: expired, dismissed or closed by us, the record goes. An
    // action signal that comes after this for the same id is ignored.
    if (posted != m_delivered.end())
        m_delivered.erase(posted);
}

} // namespace quorell
