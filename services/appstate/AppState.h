#pragma once

#include "base/async/TaskGroup.h"
#include "base/async/TaskHandle.h"
#include "base/notify/FieldNotifier.h"
#include "models/assets/AssetHandoffNavigationResult.h"
#include "models/chat/ComposerDraft.h"
#include "models/navigation/DeepLinkTarget.h"
#include "models/workspace/Thread.h"
#include "models/workspace/WorkspaceTab.h"
#include "models/workspace/Wyrle.h"
#include "services/analytics/AnalyticsVocabulary.h"
#include "services/analytics/AttemptVocabulary.h"
#include "services/appstate/AccountKeyCheck.h"
#include "services/appstate/AppStateLinkDependencies.h"
#include "services/workspace/WorkspaceAppState.h"

#include <QtCore/QHash>
#include <QtCore/QLatin1StringView>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace quorell {

class FlowValues;
class Journeys;
class NotificationBus;
class UserDefaults;

// Posted after every change of the thread the user is looking at; the push
// presence reporter reads AppState::presenceThreadId() then.
struct PushPresenceThreadDidChange
{
    static constexpr QLatin1StringView name{"quorellPushPresenceThreadDidChange"};
};

// Which turn of which agent a just-finished asset hand-off started, for the
// thread screen that shows it.
struct AssetHandoffNavigationIntent
{
    QString firebaseUserID{};
    QString threadId{};
    QString turnId{};
    QString roleId{};
    bool operator==(const AssetHandoffNavigationIntent &) const = default;
};

// The app-wide state every screen reads: the selections, the thread on
// screen, the lists the shell shows, where a link asks the app to go,
// composer drafts, the account key's check (keyCheck()), the values flows
// leave for each other (flows()), onboarding and invitations. It
// keeps no network logic of its own: it records state, guards asynchronous
// results with generation counters and calls its collaborators at fixed
// points. The root makes one for the whole run. Main thread only.
class AppState final : public QObject, public WorkspaceAppState
{
    Q_OBJECT

public:
    using ComposerDraft = quorell::ComposerDraft;

    // A ticket taken when a navigation that completes later begins.
    struct NotificationNavigation
    {
        quint64 generation = 0;
        quint64 signInEpoch = 0;
        bool operator==(const NotificationNavigation &) const = default;
    };

    // A request to the shell to open a wyrle, and inside it a thread, its
    // settings or one of its tasks.
    struct WyrleNavigationRequest
    {
        struct Workspace
        {
            bool operator==(const Workspace &) const = default;
        };
        struct Settings
        {
            bool operator==(const Settings &) const = default;
        };
        struct Tasks
        {
            QString taskId{};
            bool operator==(const Tasks &) const = default;
        };
        using Destination = std::variant<Workspace, Settings, Tasks>;

        Wyrle wyrle{};
        std::optional<Thread> thread{};
        Destination destination = Workspace{};
        std::optional<AnalyticsEntryPoint> entryPoint{};
        bool operator==(const WyrleNavigationRequest &) const = default;
    };

    struct ConnectedAppSignIn
    {
        QString wyrleId{};
        QString provider{};
        bool operator==(const ConnectedAppSignIn &) const = default;
    };
    // An app sign-in running in the browser: the ids of the provider's
    // accounts that were usable before it, none while not yet known.
    struct ConnectedAppSignInAttempt
    {
        QString provider{};
        FeatureAttempt attempt{};
        std::optional<QSet<QString>> usableBefore{};
    };

    // The published fields; changed(field) follows every write of one.
    enum class Field {
        selectedThread,
        visibleThreadId,
        selectedWyrle,
        threads,
        wyrles,
        pendingDeepLink,
        connectedAppSignIn,
        pendingHandoffNavigation,
        pendingWyrleInviteError,
        isAcceptingWyrleInvite,
        hasCompletedOnboarding,
        keyVerificationStatus,
        requestedSettingsPane,
        settingsOpenedFrom,
        linkAwaitingConfirmation,
        // Not a stored field: the draft thread ids may have changed.
        draftThreadIds,
    };
    Q_ENUM(Field)

    // The drafts kept elsewhere: the draft sync's server drafts and the
    // streaming manager's returned ones.
    struct DraftSources
    {
        std::function<QSet<QString>()> serverDraftThreadIds;
        std::function<QList<QString>()> returnedDraftThreadIds;
        // Calls onChange after every change of either, until context goes.
        std::function<void(const QObject *context, std::function<void()> onChange)> observe;
    };

    struct Dependencies
    {
        Journeys &journeys;
        NotificationBus &notifications;
        DraftSources drafts;
        // The onboarding flag, per user.
        UserDefaults &defaults;

        // The account key's operations.
        KeyVerificationOperation keyVerificationOperation{};
        KeyVerificationSessionReset keyVerificationSessionReset{};

        // What links, hand-offs and invitations load, create and keep.
        AppStateLinkDependencies links{};

        // The per-account state kept outside the app state that a sign-out clears.
        // Each callable does nothing until the root wires it.
        struct SignOut
        {
            std::function<void()> resetLastVisits = [] {};
            // Inline generated images, attachment thumbnails and link previews.
            std::function<void()> clearContentCaches = [] {};
            // The asset thumbnails kept on this computer; the account's store
            // of them goes with its session.
            std::function<void()> removeAssetThumbnails = [] {};
            // Holds "QuorellAssetFiles" and "QuorellAssetPreviews"; none when empty.
            QString temporaryFolder{};
        };
        SignOut signOut{};
    };

    explicit AppState(Dependencies dependencies, QObject *parent = nullptr);
    ~AppState() override;

    // --- Selection and presence ---------------------------------------------

    const std::optional<Thread> &selectedThread() const { return m_selectedThread; }
    // Runs the selection observer with the previous value.
    void setSelectedThread(std::optional<Thread> thread);
    void selectThread(const Thread &thread);
    void deselectThread(const QString &threadId);

    const std::optional<QString> &visibleThreadId() const { return m_visibleThreadId; }
    void setVisibleThreadId(std::optional<QString> threadId);
    void clearVisibleThreadId(const QString &threadId);

    // The thread on screen, else the selected one; posts
    // PushPresenceThreadDidChange.
    void publishPresenceThread();
    const std::optional<QString> &presenceThreadId() const { return m_presenceThreadId; }

    const std::optional<Wyrle> &selectedWyrle() const { return m_selectedWyrle; }
    void setSelectedWyrle(std::optional<Wyrle> wyrle);

    // --- Lists the shell shows ------------------------------------------------

    const QList<Thread> &threads() const { return m_threads; }
    void setThreads(QList<Thread> threads);
    const QList<Wyrle> &wyrles() const { return m_wyrles; }

    // --- Composer drafts ------------------------------------------------------

    const QHash<QString, ComposerDraft> &composerDrafts() const { return m_composerDrafts; }
    std::optional<ComposerDraft> composerDraft(const QString &key) const;
    // Stores a draft with text or attachments, removes the key otherwise;
    // neither notifies nor changes the generation.
    void setComposerDraft(const QString &text, const QList<FileAttachmentDetail> &attachments, const QString &key);
    int composerDraftGeneration() const { return m_composerDraftGeneration; }
    // A session that ended without the person signing out (the identity
    // service refused it) leaves their unsent text for them: the drafts are
    // held aside under userId, past the sign-out's reset, and given back
    // when the app binds to that person's session again; a session of
    // anyone else drops them.
    void setAsideComposerDrafts(const QString &userId);
    // Threads with a local, server or returned draft.
    QSet<QString> draftThreadIds() const;

    // --- Generations, epochs and pending navigation ---------------------------

    // Both only grow, wrapping at their limit.
    quint64 signInEpoch() const { return m_signInEpoch; }
    quint64 navigationGeneration() const { return m_navigationGeneration; }
    NotificationNavigation beginNotificationNavigation();
    bool isCurrentNavigation(const NotificationNavigation &ticket) const;

    const std::optional<DeepLinkTarget> &pendingDeepLink() const { return m_pendingDeepLink; }
    // A direct write; a link written so is attributed to `unknown`.
    void setPendingDeepLink(std::optional<DeepLinkTarget> target);
    void openPendingDeepLink(const DeepLinkTarget &target, AnalyticsEntryPoint entryPoint);
    AnalyticsEntryPoint pendingDeepLinkEntryPoint() const { return m_pendingDeepLinkEntryPoint; }

    // --- Values other flows own -----------------------------------------------

    // The connected-app sign-in, the hand-off navigation, the invitation's
    // acceptance and the settings request (FlowValues).
    FlowValues &flows() { return *m_flows; }
    const FlowValues &flows() const { return *m_flows; }

    // --- Account key ------------------------------------------------------------

    // Its status is told as changed(keyVerificationStatus).
    AccountKeyCheck &keyCheck() { return m_keyCheck; }
    const AccountKeyCheck &keyCheck() const { return m_keyCheck; }

    // --- Deep links, thread opening and hand-offs -----------------------------

    // Acts on a link of the app's scheme; anything else is ignored. Links
    // from outside the app (`deepLink`) that would join a wyrle, create a
    // thread or change the assistant's AI connection wait for the person's
    // confirmation first.
    void handleDeepLink(const QString &url, AnalyticsEntryPoint entryPoint);
    // Loads the thread and makes it the pending link; false when it could not
    // be loaded or a later navigation or a sign-out came first.
    QCoro::Task<bool> openThreadById(QString threadId, std::optional<QString> wyrleId, AnalyticsEntryPoint entryPoint);
    // The same with a ticket the caller took when its navigation began.
    QCoro::Task<bool> openThreadWithTicket(NotificationNavigation ticket, QString threadId,
        std::optional<QString> wyrleId, AnalyticsEntryPoint entryPoint);
    using CurrentUserReader = std::function<std::optional<QString>()>;
    // The identity client's user id now; none while signed out.
    std::optional<QString> signedInUserId() const { return currentFirebaseUserID({}); }
    // Opens the thread of a turn a finished hand-off started, when the
    // hand-off's ticket is still current and every id checks out. An empty
    // reader reads the identity client.
    bool navigateToHandoffResult(const AssetHandoffNavigationResult &result, const QString &firebaseUserID,
        quint64 generation, quint64 signInEpoch, const CurrentUserReader &currentFirebaseUserID = {});
    // The hand-off intent for this thread and turn, once.
    std::optional<AssetHandoffNavigationIntent> consumePendingHandoffNavigation(const QString &threadId,
        const QString &turnId, const CurrentUserReader &currentFirebaseUserID = {});
    // A new assistant thread in the default wyrle, with its initial action;
    // absent when it failed or the account changed meanwhile.
    QCoro::Task<std::optional<std::pair<Thread, Wyrle>>> openNewOmbryThread(std::optional<QString> action,
        AnalyticsEntryPoint entryPoint);

    // The outside link that waits for the person's yes or no: an invitation
    // to join, a new assistant thread or an assistant AI connection.
    const std::optional<DeepLinkTarget> &linkAwaitingConfirmation() const { return m_linkAwaitingConfirmation; }
    // Yes: an invitation may be accepted now; another link becomes the
    // pending link, unless the account changed since it came in.
    void confirmLinkAwaitingConfirmation();
    // No: an invitation is forgotten, another link dropped.
    void declineLinkAwaitingConfirmation();

    // --- Staged wyrle invitations ---------------------------------------------

    // Keeps the token across launches and makes it the pending link. It is
    // not accepted before confirmLinkAwaitingConfirmation() unless it came
    // from inside the app.
    void stageWyrleInviteToken(const QString &token);
    // Forgets the staged token, the error and a pending invitation link.
    void clearStagedWyrleInvite();
    // The staged token; restoresPendingLink re-arms its link from storage
    // when no other link is pending.
    QCoro::Task<std::optional<QString>> stagedWyrleInviteToken(bool restoresPendingLink);
    using InviteAcceptor = std::function<QCoro::Task<WyrleInvite>(QString token)>;
    using InviteOpener = std::function<QCoro::Task<void>(WyrleInvite invite)>;
    // Accepts the staged, confirmed invitation once the app is ready; true
    // when the server accepted it. Empty callables use the dependencies.
    QCoro::Task<bool> acceptStagedWyrleInvite(bool isAuthenticated, InviteAcceptor accept = {}, InviteOpener open = {});

    // --- Account key runs -----------------------------------------------------

    // Follows the identity session: another identity resets the key state,
    // drops the drafts and, once the key service forgot the old session,
    // checks the key once. A blank id is no session.
    void handleFirebaseSessionChange(const std::optional<QString> &sessionId);

    // --- Sign-out ---------------------------------------------------------------

    // Drops everything the signed-out account left in memory, in its user
    // defaults and temporary folders, and outdates every result still on
    // its way. Synchronous; only the key service's reset runs afterwards.
    void resetForSignOut();

    // --- WorkspaceAppState ----------------------------------------------------

    void setWyrles(const QList<Wyrle> &wyrles) override;
    std::optional<QString> selectedWyrleId() const override;
    void clearSelectedWyrle() override;
    std::optional<QString> selectedThreadWyrleId() const override;
    void clearSelectedThread() override;
    void loadOnboardingCompletion(const QString &userId) override;
    bool hasCompletedOnboarding() const override { return m_hasCompletedOnboarding; }
    void setHasCompletedOnboarding(bool completed) override;
    // Stores false for the bound user; the sign-out reset calls it.
    void clearOnboardingCompletion();

Q_SIGNALS:
    void changed(AppState::Field field);
    // Each request to open a wyrle, for the shell.
    void openWyrleRequested(const AppState::WyrleNavigationRequest &request);
    // Each write of the pending link, after changed(pendingDeepLink), with
    // the link and its origin as written: an observer told after another
    // one already took the link still acts on the link it was told of.
    void pendingDeepLinkSet(const std::optional<quorell::DeepLinkTarget> &target,
        quorell::AnalyticsEntryPoint entryPoint);

private:
    FieldNotifier<AppState, Field> m_notifier{*this, &AppState::changed};
    Dependencies m_dependencies;

    // Selection and presence.
    std::optional<Thread> m_selectedThread;
    std::optional<QString> m_visibleThreadId;
    std::optional<QString> m_presenceThreadId;
    std::optional<Wyrle> m_selectedWyrle;
    QList<Thread> m_threads;
    QList<Wyrle> m_wyrles;

    // Drafts.
    QHash<QString, ComposerDraft> m_composerDrafts;
    int m_composerDraftGeneration = 0;
    struct SetAsideDrafts
    {
        QString userId;
        QHash<QString, ComposerDraft> drafts;
    };
    std::optional<SetAsideDrafts> m_setAsideDrafts;

    // Generations and navigation.
    quint64 m_signInEpoch = 0;
    quint64 m_navigationGeneration = 0;
    std::optional<DeepLinkTarget> m_pendingDeepLink;
    AnalyticsEntryPoint m_pendingDeepLinkEntryPoint = AnalyticsEntryPoint::unknown;
    bool m_settingPendingOrigin = false;

    std::unique_ptr<FlowValues> m_flows;

    // Onboarding.
    bool m_hasCompletedOnboarding = false;
    std::optional<QString> m_onboardingPersistenceUserId;

    // Empties the local drafts and the draft sync's, outdating draft restores.
    void dropComposerDrafts();
    // The drafts set aside for sessionId back; those of another person dropped.
    void takeBackComposerDrafts(const std::optional<QString> &sessionId);

    AccountKeyCheck m_keyCheck;

    // Deep links, hand-offs and invitations.
    void setLinkAwaitingConfirmation(std::optional<DeepLinkTarget> target);
    std::optional<QString> currentFirebaseUserID(const CurrentUserReader &reader) const;
    void finishLinkAttempt(const std::optional<FeatureAttempt> &attempt, FeatureAttemptOutcome outcome,
        std::optional<AnalyticsFailureCategory> category) const;
    QCoro::Task<bool> acceptConfirmedInvite(QString token, InviteAcceptor accept, InviteOpener open);

    std::optional<DeepLinkTarget> m_linkAwaitingConfirmation;
    quint64 m_linkAwaitingConfirmationEpoch = 0;
    // The staged token the person confirmed, or that came from inside the app.
    std::optional<QString> m_confirmedInviteToken;
    // Grows at every stage and clear, so a slow read of the store is not
    // mistaken for the token staged now.
    int m_stagedInviteGeneration = 0;
    // Grows as each acceptance is answered, so an attempt that read the store
    // meanwhile does not send the same invitation again.
    quint64 m_inviteAnswers = 0;
    // Ends with the state: thread loads and token writes.
    TaskGroup m_linkTasks;
};

} // namespace quorell
