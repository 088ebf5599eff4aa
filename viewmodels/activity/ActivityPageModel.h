#pragma once

#include "base/async/TaskHandle.h"
#include "base/notify/FieldNotifier.h"
#include "base/ref/OptionalRef.h"
#include "models/activity/ActivityResponse.h"
#include "models/workspace/Thread.h"
#include "viewmodels/activity/ActivityCardContents.h"
#include "viewmodels/activity/ActivityPageState.h"
#include "viewmodels/activity/ActivityRowFaces.h"
#include "viewmodels/activity/ActivityThreadLookup.h"
#include "viewmodels/activity/WaitingRowStates.h"
#include "viewmodels/approvals/KeyQuestionAnswerSubmission.h"
#include "viewmodels/composer/ProviderSetupCardModel.h"

#include <QCoro/QCoroTask>

#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

namespace quorell {

class AccessibilityAnnouncer;
class ActivityAnswers;
class ActivityModel;
class AnalyticsService;
class BackendUser;
class Clock;
class KeyQuestionStore;
class MemoryProposalStore;
class ProviderReadinessStore;
class SlackDraftStore;
class WorkspaceTabType;
enum class AnalyticsEntryPoint;
struct ActivityTurn;
struct WyrleInvite;

// What the app gives the Activity page; the page holds it for its life.
struct ActivityPageServices
{
    // Makes the page's activity model, once, as a child of the given parent.
    std::function<ActivityModel *(QObject *parent)> makeModel;
    // The workspace store's lists the rows read.
    std::function<QList<Wyrle>()> wyrles;
    std::function<QList<Thread>()> recentThreads;
    std::function<QList<Thread>(const QString &wyrleId)> wyrleThreads;
    // Calls redraw after every change of those lists and every fetch (the
    // store has no change signal of its own), while receiver lives.
    std::function<void(QObject *receiver, std::function<void()> redraw)> observeWorkspace;
    AnalyticsService &analytics;
    AccessibilityAnnouncer &announcer;
    Clock &clock;
    // The user whose content shows the page, which goes with that content;
    // empty marks nothing seen and fetches nothing.
    QString accountId;
    // The person's backend id in the content's session (a resend names its
    // invoker), known once the user record is in.
    const BackendUser &backendUser;

    // The activity badge store's marking of a shown feed as seen.
    std::function<void(const ActivityResponse &shown)> markShownActivitySeen;

    // The signed-in account's thread fetch; fails while signed out.
    std::function<QCoro::Task<Thread>(QString threadId, std::optional<QString> userId)> fetchThread;
    // Marks a reply's thread read; fails while signed out.
    std::function<QCoro::Task<void>(QString threadId, QString userId)> markThreadRead;
    // The shared proposals' title of a thread.
    std::function<std::optional<QString>(const QString &threadId)> proposalTitle;
    // The app's deep-link handling (a problem row's recovery links).
    std::function<void(const QString &url, AnalyticsEntryPoint entryPoint)> handleDeepLink;

    // Seconds the device clock runs ahead of the server's.
    std::function<double()> deviceAhead = [] { return 0.0; };

    // The stores whose lists the waiting section shows; their load failures
    // have rows of their own.
    KeyQuestionStore &keyQuestions;
    MemoryProposalStore &memoryProposals;
    SlackDraftStore &slackDrafts;

    // What the waiting rows' invitation answers reach: the collaboration
    // service's acceptance, and the accept flow opening the joined wyrle in
    // the app state.
    std::function<QCoro::Task<WyrleInvite>(QString token)> acceptInvite;
    std::function<QCoro::Task<void>(WyrleInvite invite, std::function<void(const QString &)> onOpened)> openJoinedWyrle;
    // Observed by the problem rows' provider setup cards; none draws them
    // without it.
    OptionalRef<ProviderReadinessStore> providerReadiness{};
};

// The Activity page's logic, testable without painting: when its model
// reloads, when the feed counts as seen, which state it shows, its clock,
// its page state and the thread-opening and stop actions of its rows.
// Main thread only.
class ActivityPageModel final : public QObject
{
    Q_OBJECT

public:
    // Asks the host to show a place.
    using OpenTab = std::function<void(const WorkspaceTabType &, std::optional<AnalyticsEntryPoint>)>;
    // What the page shows.
    enum class Display { loading, failed, sections };
    static constexpr int clockTickSeconds = 30;

    ActivityPageModel(ActivityPageServices services, OpenTab onOpenTab, bool isExplicitlyVisible,
        QObject *parent = nullptr);
    ~ActivityPageModel() override;

    const ActivityPageServices &services() const { return m_services; }
    const OpenTab &onOpenTab() const { return m_onOpenTab; }
    ActivityModel &model() const { return *m_model; }
    const ActivityThreadLookup &lookup() const { return m_lookup; }
    const ActivityPageState &state() const { return m_state; }
    // Changes the page state; changed(state) follows only a real change.
    void updateState(const std::function<void(ActivityPageState &)> &change);

    Display display() const;
    bool isExplicitlyVisible() const { return m_explicitlyVisible; }
    bool isShown() const { return m_shown; }

    // The page came on screen / left it.
    void shown();
    void hidden();
    void setExplicitlyVisible(bool visible);
    // The badge store's unread flag and feed revision moved.
    void unreadActivityChanged(bool unread);
    void feedRevisionChanged();
    // Advances the page's clock; called every 30 seconds of the injected
    // clock while the page is on screen.
    void tick();
    // "Try again" of the failure row.
    void tryAgain();
    // The page's one reload path: loads, then marks the feed seen when the
    // load applied while the page was seen.
    QCoro::Task<void> reloadAndMarkSeen();

    // Opens a thread of a turn, a question or a proposal.
    void openTurnThread(const QString &threadId, const std::optional<QString> &wyrleId);
    // Opens a finished or problem reply's thread, fetching it when no list
    // here knows it.
    void openReplyThread(const ActivityAgentReply &reply);
    void stopMovingTurn(const ActivityTurn &turn);
    // "Couldn't open that thread. Try again." under the row of that thread.
    std::optional<QString> unopenedThreadNotice(const QString &threadId) const;

    // --- the rows' faces (ActivityPageRows.cpp)

    // The detail, ring and Stop button of a moving turn at the page's clock.
    MovingRowFace movingFace(const ActivityTurn &turn, bool compact) const;
    // The moving card: the thread's title and wyrle, the face's detail.
    ActivityCardContents movingCard(const ActivityTurn &turn, const MovingRowFace &face) const;
    // The reply's thread was opened from the page: its dot goes.
    bool isOpened(const QString &threadId) const;
    ActivityCardContents finishedCard(const ActivityAgentReply &reply) const;
    // The problem row's headline: the title (the reply's, else the lookup's)
    // and the wyrle's name.
    QString problemTitle(const ActivityAgentReply &reply) const;
    QString replyWyrleName(const ActivityAgentReply &reply) const;
    ActivityCardContents problemCard(const ActivityAgentReply &reply) const;
    // The provider setup card of a reply whose error asks for one.
    std::optional<ProviderSetupCardInputs> problemSetupCard(const ActivityAgentReply &reply);
    // The message of the thread's last failed resend.
    std::optional<QString> providerRetryError(const QString &threadId) const;

    // The waiting section's approval rows of the stores' items; a key
    // question's with its thread's title and wyrle from the workspace's lists.
    WaitingApprovalRow memoryProposalRow(const MemoryProposal &proposal) const;
    WaitingApprovalRow slackDraftRow(const SlackDraft &draft) const;
    WaitingApprovalRow keyQuestionRow(const KeyQuestion &question) const;
    QString sharedProposalTitle(const PendingSharedProposal &proposal) const;
    // The stores whose load failed, in the order their rows come.
    QList<ActivityStoreFailure> failedStores() const;

    // The key-question sheet's send and wait check for the approval being
    // answered in writing.
    QCoro::Task<bool> sendKeyQuestionAnswer(AlongsideApproval approval, QString text);
    // That send for the sheet: false once the page model has gone.
    KeyQuestionAnswerSubmission::Send keyQuestionSend(AlongsideApproval approval);
    bool isKeyQuestionStillWaiting(const AlongsideApproval &approval) const;
    void closeKeyQuestionSheet();

    // --- the waiting rows' actions (ActivityPageAnswers.cpp)

    // The answers of the waiting rows, made on first use as the page's child.
    ActivityAnswers &answers();
    // "Try again" of a store's failure row: its reload, after this call; the
    // row goes once the store clears its failure.
    void retryStore(ActivityStoreFailure failure);

    // What moved: the activity model, the page state (its clock among it),
    // the workspace lists or a waiting-section store.
    enum class Field { model, state, workspace, waitingStores };

Q_SIGNALS:
    void changed(ActivityPageModel::Field field);

private:
    void startReload();
    void bumpOpenRequest();

    FieldNotifier<ActivityPageModel, Field> m_notifier{*this, &ActivityPageModel::changed};
    ActivityPageServices m_services;
    OpenTab m_onOpenTab;
    ActivityModel *m_model;
    ActivityThreadLookup m_lookup;
    ActivityPageState m_state;
    TaskHandle m_clockTicks;
    bool m_explicitlyVisible = false;
    bool m_shown = false;
};

} // namespace quorell
