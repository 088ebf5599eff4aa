/*
 * Records the app's selections, lists, drafts and pending link. Setters of published fields store
 * first and notify afterwards, so an observer reads the new value. The presence thread is derived
 * from the visible and selected threads and announced on the notification bus instead. Navigations
 * that finish later hold a ticket, which goes stale when another one begins, a link is set or the
 * sign-in epoch moves.
 */
#include "services/appstate/AppState.h"

#include "base/notify/NotificationBus.h"
#include "services/appstate/FlowValues.h"
#include "services/journeys/Journeys.h"

namespace quorell {

namespace {

const QString threadDraftPrefix = QStringLiteral("thread:");

} // namespace

// Members are built in declaration order, so m_notifier and m_dependencies must stay declared
// ahead of m_flows and m_keyCheck, which take from them here.
AppState::AppState(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_dependencies(dependencies)
    , m_flows(std::make_unique<FlowValues>(m_notifier))
    , m_keyCheck({.operation = m_dependencies.keyVerificationOperation,
          .sessionReset = m_dependencies.keyVerificationSessionReset,
          .statusChanged = [this] { m_notifier.notify(Field::keyVerificationStatus); },
          .owner = *this})
{
    // Only later changes count: the value at subscription is what a first read sees.
    m_dependencies.drafts.observe(this, [this] { m_notifier.notify(Field::draftThreadIds); });
}

// Defined here, where FlowValues is a complete type, as the unique_ptr needs to destroy it.
AppState::~AppState() = default;

void AppState::setSelectedThread(std::optional<Thread> thread)
{
    // Copied before the write replaces it. Going from none to thread a begins a visit, a to a does
    // not, and a to none to a begins another.
    const std::optional<QString> previousId = m_selectedThread ? std::optional(m_selectedThread->id) : std::nullopt;
    m_selectedThread = std::move(thread);

    publishPresenceThread();
    // Re-selecting the thread already selected is not a new visit.
    if (m_selectedThread && previousId != m_selectedThread->id)
        m_dependencies.journeys.beginOpenConversation(m_selectedThread->id);
    // After the observer, so observers of the field read a settled state.
    m_notifier.notify(Field::selectedThread);
}

void AppState::selectThread(const Thread &thread)
{
    setSelectedThread(thread);
}

// When the thread is both selected and visible, presence is posted twice: first still naming it,
// because it is visible, then with none.
void AppState::deselectThread(const QString &threadId)
{
    if (m_selectedThread && m_selectedThread->id == threadId)
        setSelectedThread(std::nullopt);
    clearVisibleThreadId(threadId);
}

void AppState::setVisibleThreadId(std::optional<QString> threadId)
{
    m_visibleThreadId = std::move(threadId);
    m_notifier.notify(Field::visibleThreadId);
}

void AppState::clearVisibleThreadId(const QString &threadId)
{
    // A clear that comes late, after another thread became visible, must not wipe that thread's
    // id.
    if (m_visibleThreadId != threadId)
        return;
    setVisibleThreadId(std::nullopt);
    publishPresenceThread();
}

void AppState::publishPresenceThread()
{
    // With b visible and a selected, presence is b; once b is cleared it falls back to a. It is
    // stored before the post because it is read then.
    m_presenceThreadId = m_visibleThreadId;
    if (!m_presenceThreadId && m_selectedThread)
        m_presenceThreadId = m_selectedThread->id;
    m_dependencies.notifications.post(PushPresenceThreadDidChange{});
}

void AppState::setSelectedWyrle(std::optional<Wyrle> wyrle)
{
    m_selectedWyrle = std::move(wyrle);
    m_notifier.notify(Field::selectedWyrle);
}

void AppState::setThreads(QList<Thread> threads)
{
    m_threads = std::move(threads);
    m_notifier.notify(Field::threads);
}

std::optional<ComposerDraft> AppState::composerDraft(const QString &key) const
{
    const auto found = m_composerDrafts.constFind(key);
    return found == m_composerDrafts.cend() ? std::nullopt : std::optional(*found);
}

void AppState::setComposerDraft(const QString &text, const QList<FileAttachmentDetail> &attachments, const QString &key)
{
    // Text of spaces alone is not empty, so such a draft is kept.
    if (text.isEmpty() && attachments.isEmpty())
        m_composerDrafts.remove(key);
    else
        m_composerDrafts.insert(key, ComposerDraft{.text = text, .attachments = attachments});
}

QSet<QString> AppState::draftThreadIds() const
{
    QSet<QString> ids;
    // The key thread:42 gives 42; keys without the prefix are skipped. The set counts a thread
    // once even when several sources hold a draft for it.
    for (auto it = m_composerDrafts.cbegin(); it != m_composerDrafts.cend(); ++it) {
        if (it.key().startsWith(threadDraftPrefix))
            ids.insert(it.key().mid(threadDraftPrefix.size()));
    }
    ids.unite(m_dependencies.drafts.serverDraftThreadIds());
    for (const QString &threadId : m_dependencies.drafts.returnedDraftThreadIds())
        ids.insert(threadId);
    return ids;
}

AppState::NotificationNavigation AppState::beginNotificationNavigation()
{
    // Advancing first makes earlier tickets stale: after tickets 8 and 9 are handed out, only 9
    // still matches.
    ++m_navigationGeneration;
    return NotificationNavigation{.generation = m_navigationGeneration, .signInEpoch = m_signInEpoch};
}

bool AppState::isCurrentNavigation(const NotificationNavigation &ticket) const
{
    return m_navigationGeneration == ticket.generation && m_signInEpoch == ticket.signInEpoch;
}

void AppState::setPendingDeepLink(std::optional<DeepLinkTarget> target)
{
    // Writing none leaves the generation and the origin alone, so clearing a link does not outdate
    // a navigation under way.
    m_pendingDeepLink = std::move(target);
    // Every link to go to outdates the navigations begun before it.
    if (m_pendingDeepLink) {
        ++m_navigationGeneration;
        if (!m_settingPendingOrigin)
            m_pendingDeepLinkEntryPoint = AnalyticsEntryPoint::unknown;
    }
    // Kept: an observer of the change may write another link before the
    // value is told.
    const std::optional<DeepLinkTarget> written = m_pendingDeepLink;
    const AnalyticsEntryPoint origin = m_pendingDeepLinkEntryPoint;
    // The shell reads the link's origin when it hears of the link.
    m_notifier.notify(Field::pendingDeepLink);
    Q_EMIT pendingDeepLinkSet(written, origin);
}

void AppState::openPendingDeepLink(const DeepLinkTarget &target, AnalyticsEntryPoint entryPoint)
{
    // Origin and flag are set before the write: without the flag it would put the origin back to
    // unknown, and observers read the origin during the write.
    m_pendingDeepLinkEntryPoint = entryPoint;
    m_settingPendingOrigin = true;
    setPendingDeepLink(target);
    m_settingPendingOrigin = false;
}

void AppState::setWyrles(const QList<Wyrle> &wyrles)
{
    m_wyrles = wyrles;
    m_notifier.notify(Field::wyrles);
}

std::optional<QString> AppState::selectedWyrleId() const
{
    return m_selectedWyrle ? std::optional(m_selectedWyrle->id) : std::nullopt;
}

void AppState::clearSelectedWyrle()
{
    setSelectedWyrle(std::nullopt);
}

std::optional<QString> AppState::selectedThreadWyrleId() const
{
    // None in two cases: no thread is selected, or the selected one has no wyrle.
    return m_selectedThread ? m_selectedThread->wyrleId : std::nullopt;
}

void AppState::clearSelectedThread()
{
    setSelectedThread(std::nullopt);
}

} // namespace quorell
