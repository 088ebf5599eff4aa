/*
 * Turns the activity summary into the badge, the list of unread replies and reloads of feature
 * stores. The polling loop and the forced task both go through performRefresh, which applies the
 * summary first and then, once the place store has been read, holds the summary's item keys
 * against the seen ones. A signature is those same keys written as lines, so recording one as seen
 * keeps its items from lighting the badge again. The account can change during an await, so a pass
 * checks that it is still current before it applies anything.
 */
#include "services/activity/ActivityBadgeStore.h"

#include "base/async/CancellationError.h"
#include "base/async/Cancelled.h"
#include "base/async/GuardedAwait.h"
#include "platform/defaults/UserDefaults.h"
#include "services/account/AccountSession.h"
#include "services/account/SignedInObject.h"
#include "services/place/PlaceStore.h"

#include <QtCore/QPointer>

#include <algorithm>

namespace quorell {

namespace {

// Unicode scalar order: UTF-16 order differs above the surrogates.
bool activityBadgeScalarLess(const QString &a, const QString &b)
{
    // For example U+FF5E sorts before U+1F600 here, while by UTF-16 units the emoji's leading
    // surrogate 0xD83D would put it first.
    const QList<uint> left = a.toUcs4();
    const QList<uint> right = b.toUcs4();
    return std::lexicographical_compare(left.cbegin(), left.cend(), right.cbegin(), right.cend());
}

QString activityBadgeSortedJoined(QStringList entries, const QString &separator)
{
    std::sort(entries.begin(), entries.end(), activityBadgeScalarLess);
    return entries.join(separator);
}

QString activityBadgeReplyEntry(const ActivityAgentReply &reply)
{
    // The time is part of the entry, so a new message in a seen thread makes a new, unseen entry.
    // Without a time the entry is the thread id and a bare bar, as in "t1|".
    return reply.threadId + u'|' + reply.lastMessageAt.value_or(QString());
}

QString activityBadgeAlertEntry(const ActivityBudgetAlert &alert)
{
    return alert.provider + u'|' + alert.alertSentAt + u'|' + QString::number(alert.thresholdPercentage);
}

QSet<QString> activityBadgeSeenSet(const PlaceState &place)
{
    if (!place.activitySeen)
        return {};
    // Undoes signature(): one key per line. Skipping empty parts makes an empty signature an empty
    // set and not a set holding one empty key.
    const QStringList lines = place.activitySeen->value.split(u'\n', Qt::SkipEmptyParts);
    return QSet<QString>(lines.cbegin(), lines.cend());
}

} // namespace

// The default reload of a FeatureStore. It answers false so that reloadChangedStores() never
// records a fingerprint for a store that loaded nothing.
QCoro::Task<bool> ActivityBadgeStore::refreshedNothing()
{
    co_return false;
}

QSet<QString> ActivityBadgeStore::itemKeys(const ActivityResponse &feed)
{
    // The seen set holds these strings as they were recorded, so a change to their format makes
    // items already seen count as unread. The prefixes keep kinds apart whose ids might coincide.
    QSet<QString> keys;
    for (const ActivityAgentReply &reply : feed.unreadAgentReplies)
        keys.insert(QStringLiteral("reply:") + activityBadgeReplyEntry(reply));
    for (const ActivityBudgetAlert &alert : feed.recentBudgetAlerts)
        keys.insert(QStringLiteral("alert:") + activityBadgeAlertEntry(alert));
    for (const ActivityWyrleInvite &invite : feed.pendingWyrleInvites)
        keys.insert(QStringLiteral("invite:") + invite.id);
    // Of the summary's fingerprints only this one can light the badge; the memory, Slack draft and
    // person-request ones just drive reloads.
    if (feed.pendingSharedProposalsFingerprint)
        keys.insert(QStringLiteral("proposals:") + *feed.pendingSharedProposalsFingerprint);
    return keys;
}

QString ActivityBadgeStore::signature(const ActivityResponse &feed)
{
    const QSet<QString> keys = itemKeys(feed);
    // A QSet has no fixed order, so without the sort the same items could give different
    // signatures.
    return activityBadgeSortedJoined(QStringList(keys.cbegin(), keys.cend()), QStringLiteral("\n"));
}

QString ActivityBadgeStore::legacySignature(const ActivityResponse &feed)
{
    // Has to match the stored text exactly, or the carry-over does not recognise it. Two invites
    // without a fingerprint, one reply "t1|5" and no alerts give "invites:2#t1|5#".
    const QString invites = feed.pendingWyrleInvitesFingerprint.value_or(QStringLiteral("invites:")
        + QString::number(feed.pendingWyrleInvites.size()));
    QStringList replies;
    for (const ActivityAgentReply &reply : feed.unreadAgentReplies)
        replies.append(activityBadgeReplyEntry(reply));
    QStringList alerts;
    for (const ActivityBudgetAlert &alert : feed.recentBudgetAlerts)
        alerts.append(activityBadgeAlertEntry(alert));
    const QString comma = QStringLiteral(",");
    return QStringList{invites, activityBadgeSortedJoined(replies, comma), activityBadgeSortedJoined(alerts, comma)}
        .join(u'#');
}

QString ActivityBadgeStore::legacySignatureKey(const QString &accountId)
{
    return QStringLiteral("activity.lastSeen.signature.v2.") + accountId;
}

ActivityBadgeStore::ActivityBadgeStore(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
}

// The tasks end with the group; each re-checks the store before it touches it.
ActivityBadgeStore::~ActivityBadgeStore() = default;

void ActivityBadgeStore::setHasUnreadActivity(bool lit)
{
    m_notifier.assign(m_hasUnreadActivity, lit, Field::hasUnreadActivity);
}

void ActivityBadgeStore::raiseChangeFeedRevision()
{
    // Raised before the notice, so a listener that reads the revision from its handler gets the
    // new number.
    ++m_changeFeedRevision;
    m_notifier.notify(Field::changeFeedRevision);
}

void ActivityBadgeStore::setLatestSignature(std::optional<QString> signature)
{
    m_notifier.assign(m_latestSignature, std::move(signature), Field::latestSignature);
}

void ActivityBadgeStore::setUnreadReplies(QList<ActivityAgentReply> replies)
{
    m_notifier.assign(m_unreadReplies, std::move(replies), Field::unreadReplies);
}

void ActivityBadgeStore::setLatestFeed(std::optional<ActivityResponse> feed)
{
    m_notifier.assign(m_latestFeed, std::move(feed), Field::latestFeed);
}

// Polling ---------------------------------------------------------------------

void ActivityBadgeStore::startPolling()
{
    // Noted even when the loop can't start yet: setEligible(true) looks at it later.
    m_wantsPolling = true;
    if (!m_isEligible || m_refreshTask)
        return;
    startPollingLoop();
}

void ActivityBadgeStore::stopPolling()
{
    m_wantsPolling = false;
    if (m_refreshTask)
        m_refreshTask->cancel();
    m_refreshTask.reset();
}

void ActivityBadgeStore::setEligible(bool eligible)
{
    if (eligible == m_isEligible)
        return;
    m_isEligible = eligible;
    // m_wantsPolling stays as it is, so polling resumes by itself once the store is eligible
    // again.
    if (!eligible) {
        if (m_refreshTask)
            m_refreshTask->cancel();
        m_refreshTask.reset();
    } else if (m_wantsPolling && !m_refreshTask) {
        startPollingLoop();
    }
}

void ActivityBadgeStore::startPollingLoop()
{
    m_refreshTask = m_tasks.startLater([this](CancellationToken token) { return pollingLoop(std::move(token)); });
}

TaskHandle ActivityBadgeStore::startPresenceStep(const CancellationToken &loopToken)
{
    // The empty handle stands for no report; pollingLoop awaits finished() on it just the same.
    if (!m_isEligible || loopToken.isCancelled())
        return {};
    // The task takes a copy of the callback and its own token, so it uses neither the store nor
    // the loop's token.
    return m_tasks.startNow([report = m_deps.reportPresence](CancellationToken token) { return report(token); });
}

QCoro::Task<void> ActivityBadgeStore::pollingLoop(CancellationToken token)
{
    // Started before the pass so that the two run side by side; the loop then waits for both
    // before it sleeps.
    TaskHandle presence = startPresenceStep(token);
    co_await guarded(this, performRefresh(false, token));
    co_await guarded(this, presence.finished());
    for (;;) {
        if (token.isCancelled())
            co_return;
        const bool feedHealthy = m_deps.isFeedHealthy() && m_lastFeedAppliedAt;
        std::chrono::milliseconds interval = pollInterval;
        if (feedHealthy) {
            // Sleeps no longer than until the summary reaches its reload age: applied 270 s ago,
            // 30 s are left, so it sleeps 30 s and not 60. Past that age, as after failed loads,
            // the full poll interval stands, which keeps the loop from spinning without a pause.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(healthyFeedReloadAge
                - (m_deps.clock.monotonicNow() - *m_lastFeedAppliedAt));
            if (left > std::chrono::milliseconds::zero())
                interval = std::min(left, interval);
        }
        try {
            co_await guarded(this, m_deps.clock.sleep(interval, token));
        } catch (const Cancelled &) {
            co_return;
        }
        // Asked anew after the sleep, since the feed's health may have changed and a forced pass
        // may have applied a summary meanwhile. When no load is due, the turn only reports
        // presence.
        const bool due = !m_deps.isFeedHealthy() || !m_lastFeedAppliedAt
            || m_deps.clock.monotonicNow() - *m_lastFeedAppliedAt >= healthyFeedReloadAge;
        presence = startPresenceStep(token);
        if (due)
            co_await guarded(this, performRefresh(false, token));
        co_await guarded(this, presence.finished());
    }
}

// Forced refreshes ------------------------------------------------------------

QCoro::Task<RefreshOutcome> ActivityBadgeStore::refresh(bool force, CancellationToken token)
{
    if (!force)
        co_return co_await performRefresh(false, std::move(token));
    // Set before joining, so that a request made while a forced pass is already running gets a
    // further pass. With requests at 0 and 50 ms one pass at 100 ms serves both; a third at 150
    // ms, during that pass, causes a second one, and all three get the second's outcome.
    m_forcedRefreshPending = true;
    if (m_forcedRefresh)
        co_return co_await m_forcedRefresh->wait(std::move(token));
    // Kept here: the task may end, and leave m_forcedRefresh, before it is awaited.
    const SharedCompletion<RefreshOutcome> outcome;
    m_forcedRefresh = outcome;
    m_tasks.startNow([this, outcome](CancellationToken taskToken) { return forcedRefreshTask(outcome, taskToken); });
    co_return co_await outcome.wait(std::move(token));
}

QCoro::Task<void> ActivityBadgeStore::forcedRefreshTask(SharedCompletion<RefreshOutcome> outcome,
    CancellationToken token)
{
    const QPointer<ActivityBadgeStore> self(this);
    try {
        try {
            co_await m_deps.clock.sleep(forcedRefreshDelay, token);
        } catch (const Cancelled &) {
            // A cancelled wait still runs what was asked for, unless the
            // store is going.
        }
        RefreshOutcome result = RefreshOutcome::deferred;
        // Only the store's end cancels the task: its waiters then get deferred.
        const auto isLive = [&] { return self && !token.isCancelled(); };
        while (isLive() && m_forcedRefreshPending) {
            // Cleared before the pass, not after it, or a request arriving during the pass would
            // be lost.
            m_forcedRefreshPending = false;
            result = co_await performRefresh(true, token);
        }
        // Emptied before the waiters are told, so one that asks for another forced refresh at once
        // starts a new task and does not join the finished one.
        if (isLive())
            m_forcedRefresh.reset();
        outcome.finish(result);
    } catch (...) {
        outcome.fail(std::current_exception());
    }
}

// One pass --------------------------------------------------------------------

bool ActivityBadgeStore::isStillCurrent(const AccountHandle &account, const CancellationToken &token) const
{
    return !token.isCancelled() && account.isCurrent();
}

QCoro::Task<RefreshOutcome> ActivityBadgeStore::performRefresh(bool force, CancellationToken token)
{
    const AccountHandle account = m_deps.session.handle();
    if (!isStillCurrent(account, token) || !m_isEligible)
        co_return RefreshOutcome::deferred;

    // The seen signature is read beside the summary; the pass waits for both.
    const TaskHandle placeRefresh =
        // The pass waits for the read, not for its verdict; signed out there is none.
        m_tasks.startNow(
            [place = m_deps.place](CancellationToken) { return awaitIfSignedIn(place, &PlaceStore::refresh); });
    // Numbers follow the order in which loads begin, which lets the end of the pass tell whether
    // the summary shown came from a later load than its own.
    const qint64 loadNumber = ++m_fetchesBegun;

    // settled() hands a failure over as a value, so the pass can still wait for the place read
    // before it reports.
    const auto [feed, error] = co_await guarded(this, settled(m_deps.loadActivity(force, token)));

    if (!isStillCurrent(account, token)) {
        co_await placeRefresh.finished();
        co_return RefreshOutcome::deferred;
    }
    if (feed) {
        // Applied without waiting for the place read, so a slow read holds back only the badge.
        applyFeed(*feed);
        m_shownFeedFetch = loadNumber;
        m_lastFeedAppliedAt = m_deps.clock.monotonicNow();
        ++m_feedRevision;
        m_notifier.notify(Field::feedRevision);
        co_await guarded(this, placeRefresh.finished());
        // Checked again because the wait may have outlasted the account. Without a completed read
        // the seen set would look empty and every item would count as unread, so the badge is left
        // alone.
        if (isStillCurrent(account, token) && m_deps.place && m_deps.place->hasRead())
            updateUnreadState(*feed);
        co_return RefreshOutcome::applied;
    }
    co_await guarded(this, placeRefresh.finished());
    if (!isCancellationError(error))
        co_return RefreshOutcome::failed;
    // A newer load's summary already stands in for this cancelled one.
    co_return (m_shownFeedFetch && *m_shownFeedFetch > loadNumber) ? RefreshOutcome::applied : RefreshOutcome::deferred;
}

void ActivityBadgeStore::applyFeed(const ActivityResponse &feed)
{
    setLatestFeed(feed);
    setLatestSignature(signature(feed));
    setUnreadReplies(feed.unreadAgentReplies);
    reloadChangedStores(feed);
    // With no items the badge can go out without knowing what was seen. Lighting it is left to
    // updateUnreadState().
    if (itemKeys(feed).isEmpty())
        setHasUnreadActivity(false);
}

void ActivityBadgeStore::reloadChangedStores(const ActivityResponse &feed)
{
    struct Pair
    {
        const std::optional<QString> &fingerprint;
        std::optional<QString> ActivityBadgeStore::*stored;
        const FeatureStore &store;
    };
    const Pair pairs[] = {
        {feed.pendingMemoryProposalsFingerprint, &ActivityBadgeStore::m_memoryProposalsFingerprint,
            m_deps.featureStores.memoryProposals},
        {feed.pendingSlackDraftsFingerprint, &ActivityBadgeStore::m_slackDraftsFingerprint,
            m_deps.featureStores.slackDrafts},
        {feed.pendingSharedProposalsFingerprint, &ActivityBadgeStore::m_sharedProposalsFingerprint,
            m_deps.featureStores.sharedProposals},
        {feed.pendingPersonRequestsFingerprint, &ActivityBadgeStore::m_keyQuestionsFingerprint,
            m_deps.featureStores.keyQuestions},
    };
    for (const Pair &pair : pairs) {
        // Two absent fingerprints are equal, so a first summary without one reloads nothing. One
        // that disappears differs from the stored value and does cause a reload.
        if (pair.fingerprint == this->*pair.stored)
            continue;
        // A failed reload keeps the old fingerprint, so the next summary tries again.
        m_tasks.startLater([this, fingerprint = pair.fingerprint, stored = pair.stored,
                               reload = pair.store.refresh](CancellationToken) -> QCoro::Task<void> {
            if (co_await guarded(this, reload()))
                this->*stored = fingerprint;
        });
    }
}

// Seen state ------------------------------------------------------------------

void ActivityBadgeStore::updateUnreadState(const ActivityResponse &feed)
{
    // Comes first, so that a signature it records can count in the seen set read next.
    carryOverLegacySignature(feed);
    const QSet<QString> seen = m_deps.place ? activityBadgeSeenSet(m_deps.place->currentState()) : QSet<QString>();
    const QSet<QString> keys = itemKeys(feed);
    // Only keys missing from the seen set matter: seen items that have left the summary do not
    // light the badge.
    setHasUnreadActivity(
        std::any_of(keys.cbegin(), keys.cend(), [&seen](const QString &key) { return !seen.contains(key); }));
}

void ActivityBadgeStore::carryOverLegacySignature(const ActivityResponse &feed)
{
    const OptionalRef<PlaceStore> place = m_deps.place;
    if (!place || !place->hasRead())
        return;
    const QString key = legacySignatureKey(m_deps.session.userId());
    const std::optional<QString> legacy = m_deps.defaults.string(key);
    if (!legacy)
        return;
    // The old text can't be split into today's keys, so it counts only if this very summary would
    // have produced it; then the summary's new signature is recorded instead. Seen state already
    // in the place store takes precedence.
    if (!place->currentState().activitySeen && *legacy == legacySignature(feed))
        place->recordActivitySeen(signature(feed), m_deps.clock.now());
    // Removed once the place store has the seen state; a session that ends
    // first drops this, and the next update carries the default over again.
    place->runAfterAcknowledgement(key, [&defaults = m_deps.defaults, key] { defaults.remove(key); });
}

void ActivityBadgeStore::markActivitySeen(const QString &signature)
{
    const OptionalRef<PlaceStore> place = m_deps.place;
    if (!place)
        return;
    const std::optional<PlaceState::Stamped<QString>> seen = place->currentState().activitySeen;
    // Spares the place store a write, and a new time stamp, when the same signature is marked
    // again.
    if (seen && seen->value == signature)
        return;
    place->recordActivitySeen(signature, m_deps.clock.now());
}

void ActivityBadgeStore::markLatestActivitySeen()
{
    setHasUnreadActivity(false);
    // Before any summary was applied there is no signature, and nothing is recorded as seen.
    if (m_latestSignature)
        markActivitySeen(*m_latestSignature);
}

void ActivityBadgeStore::markShownActivitySeen(const ActivityResponse &feed)
{
    // Taken from the page's own summary, since a newer one may have been applied meanwhile. An
    // item the page did not show stays out of the recorded signature and lights the badge at the
    // next update.
    const QString shown = signature(feed);
    setLatestSignature(shown);
    setHasUnreadActivity(false);
    markActivitySeen(shown);
}

void ActivityBadgeStore::forgetThreadReplies(const QString &threadId)
{
    // Otherwise a cancelled load could answer applied on the strength of a summary from before the
    // thread was read.
    m_shownFeedFetch.reset();
    QList<ActivityAgentReply> remaining = m_unreadReplies;
    remaining.removeIf([&threadId](const ActivityAgentReply &reply) { return reply.threadId == threadId; });
    setUnreadReplies(std::move(remaining));
}

} // namespace quorell
