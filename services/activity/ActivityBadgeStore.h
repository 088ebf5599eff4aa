#pragma once

#include "base/async/Cancellation.h"
#include "base/async/SharedCompletion.h"
#include "base/async/TaskGroup.h"
#include "base/async/TaskHandle.h"
#include "base/notify/FieldNotifier.h"
#include "base/ref/OptionalRef.h"
#include "base/time/Clock.h"
#include "models/activity/ActivityResponse.h"
#include "services/account/AccountHandle.h"
#include "services/changefeed/RefreshOutcome.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

namespace quorell {

class AccountSession;
class PlaceStore;
class UserDefaults;

// Whether the Activity badge is lit. It loads the activity summary in
// passes (polled, forced by the change feed and pushes, or asked for),
// compares the summary's items with the signature the user last saw (kept in
// the place store, so it follows the user to their other devices), keeps the
// threads with an unread agent reply, and reloads a feature store when the
// summary's fingerprint of its pending items changes. Each account session
// makes its own, which polls from the start while the change feed is
// eligible; what outlives the account (the lifecycle, the change feed)
// reaches it through the root's slot. Main thread only.
class ActivityBadgeStore final : public QObject
{
    Q_OBJECT

public:
    // A store the summary's fingerprints keep in step: refresh answers
    // whether its reload was applied.
    struct FeatureStore
    {
        std::function<QCoro::Task<bool>()> refresh = [] { return refreshedNothing(); };
    };
    struct FeatureStores
    {
        FeatureStore memoryProposals{};
        FeatureStore slackDrafts{};
        FeatureStore sharedProposals{};
        // Driven by the person-request fingerprint.
        FeatureStore keyQuestions{};
    };

    struct Dependencies
    {
        // The signed-in user's summary; force asks the backend anew.
        std::function<QCoro::Task<ActivityResponse>(bool force, CancellationToken token)> loadActivity;
        // Where the seen signature lives: the signed-in account's place
        // store, read at each use; none while signed out.
        const OptionalRef<PlaceStore> &place;
        // The account's session, whose handle binds each pass.
        const AccountSession &session;
        // A foreground presence report for this device.
        std::function<QCoro::Task<void>(CancellationToken token)> reportPresence;
        // The change feed can be trusted to report activity changes.
        std::function<bool()> isFeedHealthy;
        // Dates, ages and the polling sleeps.
        Clock &clock;
        // Where older versions kept the seen signature, read once and removed.
        UserDefaults &defaults;
        FeatureStores featureStores{};
    };

    enum class Field {
        hasUnreadActivity,
        unreadReplies,
        feedRevision,
        changeFeedRevision,
        latestFeed,
        latestSignature
    };

    static constexpr std::chrono::seconds pollInterval{60};
    // While the change feed is healthy, polls reload only a summary this old.
    static constexpr std::chrono::seconds healthyFeedReloadAge{300};
    // Forced refreshes asked for within this wait share one pass.
    static constexpr std::chrono::milliseconds forcedRefreshDelay{100};

    // One key per item the user can see: "reply:", "alert:", "invite:", and
    // "proposals:" for the shared-proposal fingerprint.
    static QSet<QString> itemKeys(const ActivityResponse &feed);
    // The item keys sorted by code point, one per line; empty for none.
    static QString signature(const ActivityResponse &feed);
    // The older format of a seen signature, only ever compared.
    static QString legacySignature(const ActivityResponse &feed);
    // The user default that may hold accountId's older seen signature.
    static QString legacySignatureKey(const QString &accountId);

    explicit ActivityBadgeStore(Dependencies dependencies, QObject *parent = nullptr);
    // Ends the polling loop and the forced task; their waiters get deferred.
    ~ActivityBadgeStore() override;

    bool hasUnreadActivity() const { return m_hasUnreadActivity; }
    // The views that mark the activity seen put the badge out first.
    void setHasUnreadActivity(bool lit);
    // Threads whose latest agent reply is unread, as last applied.
    const QList<ActivityAgentReply> &unreadReplies() const { return m_unreadReplies; }
    // Plus one for every applied summary.
    qint64 feedRevision() const { return m_feedRevision; }
    // Plus one for every applied change-feed-forced refresh; only the
    // change feed raises it.
    qint64 changeFeedRevision() const { return m_changeFeedRevision; }
    void raiseChangeFeedRevision();
    // Of the last applied summary, or of the one the Activity page shows.
    const std::optional<QString> &latestSignature() const { return m_latestSignature; }
    void setLatestSignature(std::optional<QString> signature);
    const std::optional<ActivityResponse> &latestFeed() const { return m_latestFeed; }
    // The fingerprints whose store reload succeeded last.
    const std::optional<QString> &memoryProposalsFingerprint() const { return m_memoryProposalsFingerprint; }
    const std::optional<QString> &slackDraftsFingerprint() const { return m_slackDraftsFingerprint; }
    const std::optional<QString> &sharedProposalsFingerprint() const { return m_sharedProposalsFingerprint; }
    const std::optional<QString> &keyQuestionsFingerprint() const { return m_keyQuestionsFingerprint; }
    bool wantsPolling() const { return m_wantsPolling; }
    bool isEligible() const { return m_isEligible; }
    // The polling loop is running.
    bool isPolling() const { return m_refreshTask.has_value(); }
    qint64 fetchesBegun() const { return m_fetchesBegun; }
    std::optional<qint64> shownFeedFetch() const { return m_shownFeedFetch; }

    // Asks for polling; the loop runs while eligible too, a pass at once.
    void startPolling();
    void stopPolling();
    // The change feed's eligibility: starts or cancels the loop.
    void setEligible(bool eligible);
    // Forced: joins the one forced pass (after a short wait that merges
    // bursts); unforced: one pass now. token ends only this wait (Cancelled).
    QCoro::Task<RefreshOutcome> refresh(bool force, CancellationToken token = {});
    // One pass: load, apply, update the badge. token cancels the pass.
    QCoro::Task<RefreshOutcome> performRefresh(bool force, CancellationToken token = {});
    // Lights the badge when the feed has an item the seen set lacks.
    void updateUnreadState(const ActivityResponse &feed);
    // Records signature as seen in the place store, unless it already is.
    void markActivitySeen(const QString &signature);
    // The shell's Activity tab: the badge out, then the last applied
    // signature seen.
    void markLatestActivitySeen();
    // The Activity page's mark: feed is the summary it shows.
    void markShownActivitySeen(const ActivityResponse &feed);
    // A thread was marked read: its unread replies go, and no applied
    // summary counts as shown any more.
    void forgetThreadReplies(const QString &threadId);

Q_SIGNALS:
    void changed(ActivityBadgeStore::Field field);

private:
    static QCoro::Task<bool> refreshedNothing();

    void startPollingLoop();
    QCoro::Task<void> pollingLoop(CancellationToken token);
    // Starts a presence report beside a pass; loopToken is the loop's.
    TaskHandle startPresenceStep(const CancellationToken &loopToken);
    QCoro::Task<void> forcedRefreshTask(SharedCompletion<RefreshOutcome> outcome, CancellationToken token);
    bool isStillCurrent(const AccountHandle &account, const CancellationToken &token) const;
    void applyFeed(const ActivityResponse &feed);
    void reloadChangedStores(const ActivityResponse &feed);
    void carryOverLegacySignature(const ActivityResponse &feed);
    void setUnreadReplies(QList<ActivityAgentReply> replies);
    void setLatestFeed(std::optional<ActivityResponse> feed);

    FieldNotifier<ActivityBadgeStore, Field> m_notifier{*this, &ActivityBadgeStore::changed};
    Dependencies m_deps;

    bool m_hasUnreadActivity = false;
    QList<ActivityAgentReply> m_unreadReplies;
    qint64 m_feedRevision = 0;
    qint64 m_changeFeedRevision = 0;
    std::optional<QString> m_latestSignature;
    std::optional<ActivityResponse> m_latestFeed;
    std::optional<QString> m_memoryProposalsFingerprint;
    std::optional<QString> m_slackDraftsFingerprint;
    std::optional<QString> m_sharedProposalsFingerprint;
    std::optional<QString> m_keyQuestionsFingerprint;
    bool m_wantsPolling = false;
    bool m_isEligible = false;
    std::optional<TaskHandle> m_refreshTask;
    // The outcome the waiters of the one forced task share.
    std::optional<SharedCompletion<RefreshOutcome>> m_forcedRefresh;
    bool m_forcedRefreshPending = false;
    qint64 m_fetchesBegun = 0;
    std::optional<qint64> m_shownFeedFetch;
    std::optional<Clock::Instant> m_lastFeedAppliedAt;

    TaskGroup m_tasks;
};

} // namespace quorell
