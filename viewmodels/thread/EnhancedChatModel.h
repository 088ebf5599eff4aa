#pragma once

#include "base/async/TaskGroup.h"
#include "base/async/TaskHandle.h"
#include "base/notify/FieldNotifier.h"
#include "base/ref/Required.h"
#include "models/timeline/SystemStatusCardViewModel.h"
#include "models/timeline/WorkTraceTarget.h"
#include "models/workspace/Members.h"
#include "models/workspace/Role.h"
#include "models/workspace/Thread.h"
#include "models/workspace/Wyrle.h"
#include "models/workspace/WorkspaceTab.h"
#include "services/changefeed/ChangeFeedClient.h"
#include "viewmodels/composer/MessageComposerModel.h"
#include "viewmodels/thread/EnhancedChatModelBottom.h"
#include "viewmodels/thread/EnhancedChatTimeline.h"

#include <QCoro/QCoroTask>

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace quorell {

class AppState;
class AudioCapture;
class ChatViewModel;
class EnhancedChatHandoffs;
class EnhancedChatLifecycle;
class EnhancedChatRecipients;
class EnhancedChatReload;
class EnhancedChatScreenState;
class EnhancedChatVoice;
class NotificationBus;
class ThreadService;
class VoiceCaptureService;
class WorkTraceModel;
class ChatTimelineEntry;
// timeline
class EnhancedChatJumpToTurn;
class EnhancedChatScrolling;

// The state behind one thread screen, for as long as the screen's identity
// lives: the host's inputs, the screen's own state, the thread's
// ChatViewModel (made by the host, owned and deleted here), and the values
// derived from them. A facade over parts with one job each:
// EnhancedChatLifecycle (appearing, disappearing, the change-feed
// registration, the visit record, the open-thread load, members,
// participants and the notification reactions) and EnhancedChatReload (the
// reloads after a change, on activation and on request, and the deleted
// thread). The timeline's parts (EnhancedChatTimeline, EnhancedChatScrolling,
// EnhancedChatJumpToTurn) are made over the view model and go with it, and
// EnhancedChatBottom holds the bottom bar's recipients, hand-offs and voice
// parts. changed(field) follows every real change of a field; the view
// also re-renders on the view model's own changes. Tasks started here check
// the model (QPointer) after every wait, so a screen deleted while its tasks
// wait is safe. Main thread only.
class EnhancedChatModel final : public QObject
{
    Q_OBJECT

public:
    enum class Field {
        thread,
        roles,
        isSubmittingVoiceEvent,
        voiceCaptureError,
        threadParticipants,
        savingAgentHandoffs,
        agentHandoffsError,
        sheetTraceTarget,
        paneWidth,
        bottomBarHeight,
        changeFeedRegistration,
        isTimelineOnScreen,
        // The screen's model choices, which its pickers offer.
        agentChoices,
    };
    Q_ENUM(Field)

    // What the host passes in when it builds the screen, and again (under the
    // same identity) when they change.
    struct Inputs
    {
        Thread thread{};
        Wyrle wyrle{};
        // The wyrle's agents that the signed-in user may see.
        QList<Role> roles{};
        bool autoFocusComposer = false;
        // Opens a place in the host.
        std::function<void(const WorkspaceTab &)> onOpenTab{};
        // The host's asset to reveal: its getter and setter.
        std::function<std::optional<QString>()> assetToReveal{};
        std::function<void(const std::optional<QString> &)> setAssetToReveal{};
        // Opens a work trace in the host; absent: the screen's own sheet.
        std::function<void(const WorkTraceTarget &)> openWorkTrace{};
    };

    // What the screen reaches beyond its view model; all outlive it.
    struct Dependencies
    {
        AppState &appState;
        NotificationBus &notifications;
        // The previous visit of the thread, if any, as the visit is recorded.
        std::function<std::optional<QDateTime>(const QString &threadId, const QString &wyrleId, const QDateTime &at)>
            arriveAtThread;
        std::function<void(const QString &threadId, const QDateTime &at)> leaveThread;
        std::function<ChangeFeedClient::OpenThreadRegistration(const QString &threadId, ChangeFeedClient::Reload)>
            registerOpenThread;
        // Removing a token that is not registered does nothing.
        std::function<void(const QUuid &token)> unregisterOpenThread;
        std::function<QCoro::Task<QList<WyrleMember>>(QString wyrleId, bool force, CancellationToken token)>
            loadMembers;
        std::function<QCoro::Task<QList<ThreadParticipant>>(QString threadId, bool force, CancellationToken token)>
            listParticipants;
        std::function<void(const QString &threadId)> invalidateParticipants;
        std::function<void(const QString &threadId, const QString &wyrleId)> removeThreadFromStore;
        // The platform's open-settings action.
        std::function<void()> openSettingsWindow;
        // timeline
        // The identity-service user whose content the screen is made in,
        // empty signed out: the screen goes with that account's content.
        QString accountId{};
        // The wyrle's agents as the role service has them, without forcing a
        // refresh; throws when they cannot be had.
        std::function<QCoro::Task<QList<Role>>(QString wyrleId)> loadRoles = [](QString) -> QCoro::Task<QList<Role>> {
            co_return QList<Role>();
        };
        // The wyrle's connected apps, loaded for the asset cards.
        Required<QCoro::Task<void>(QString wyrleId)> loadConnectedApps;
        // Sends a message's reviewed task drafts to its thread.
        Required<QCoro::Task<CreateTasksFromSourceResponse>(QString threadId, CreateTasksFromSourceRequest,
            std::optional<QString> accountId)>
            createTasksFromSource;
        // Threads already closed as deleted in this run of the program; the
        // root keeps it, so that every screen shares it.
        QSet<QString> &handledDeletedThreadIds;
        // The microphone for the screen's voice capture service; none: no service.
        std::shared_ptr<AudioCapture> audioCapture{};
        QString temporaryFolder{};
        // bottom bar
        EnhancedChatBottomServices bottom;
    };

    EnhancedChatModel(Inputs inputs, ChatViewModel &viewModel, Dependencies dependencies, QObject *parent = nullptr);
    // Leaves the change feed and deletes the view model.
    ~EnhancedChatModel() override;

    // --- inputs

    const Inputs &inputs() const { return m_inputs; }
    const Thread &thread() const { return m_inputs.thread; }
    const Wyrle &wyrle() const { return m_inputs.wyrle; }
    const QList<Role> &roles() const { return m_inputs.roles; }
    bool isSharedWyrle() const;
    // The host's new inputs: a changed agent list, Claude settings or Claude
    // context reaches the view model; the view model is never replaced.
    void setInputs(Inputs inputs);

    // --- objects made once

    // None once the signed-in account that made it has gone.
    ChatViewModel *viewModel() const;
    // None without a microphone.
    VoiceCaptureService *voiceCaptureService() const { return m_voiceCapture; }
    const QDateTime &openedAt() const { return m_openedAt; }
    // The signed-in account's threads, for the bottom bar; none while signed out.
    OptionalRef<ThreadService> threadService() const;

    // --- screen state

    const QList<ThreadParticipant> &threadParticipants() const { return m_threadParticipants; }
    void setThreadParticipants(QList<ThreadParticipant> participants);
    const std::optional<QUuid> &changeFeedRegistration() const { return m_changeFeedRegistration; }
    void setChangeFeedRegistration(std::optional<QUuid> token);
    // The pane's width, the bottom bar's height, whether the timeline is on
    // screen and the work trace sheet's target, as the screen reports them;
    // their fields are told through changed(field).
    EnhancedChatScreenState &screenState() const { return *m_screenState; }

    // --- lifecycle (EnhancedChatLifecycle)

    // The screen came on screen / went off it.
    void appear();
    void disappear();
    // The application became active: the refresh after activation.
    void applicationBecameActive();
    // The signed-in person's record arrived (absent or another before): the
    // timeline is read again.
    void signedInPersonBecameKnown();
    // Never fail; a failure or cancellation leaves the list as it was.
    QCoro::Task<void> loadWyrleMembers(bool force, CancellationToken token = {});
    QCoro::Task<void> loadThreadParticipants(bool force, CancellationToken token = {});
    // False only when the notification names another wyrle (a non-empty id
    // that differs from the wyrle's).
    bool notificationConcernsWyrle(const std::optional<QString> &wyrleId) const;

    // What the screen calls of the parts that other screens' jobs fill in;
    // each does nothing until set.
    struct Hooks
    {
        // The agent choices' load.
        std::function<QCoro::Task<void>()> loadAgentChoices{};
        // Works out again whether other people are in the thread; announce
        // when the list before was not empty.
        std::function<void(bool announce)> refreshThreadHasOtherPeople{};
    };
    void setHooks(Hooks hooks);
    // Whether the timeline is hidden from the person now (the view's cover
    // probe); until set it counts as hidden, as a probe without a view does.
    void setTimelineCoverCheck(std::function<bool()> isCovered);
    const Hooks &hooks() const { return m_hooks; }
    QCoro::Task<void> loadAgentChoices();

    // --- reloads (EnhancedChatReload)

    QCoro::Task<RefreshOutcome> reloadAfterThreadChange(CancellationToken token = {});
    QCoro::Task<void> refreshAfterActivation();
    QCoro::Task<void> refreshOnRequest();
    void handleDeletedThread();

    // --- derived values (EnhancedChatDerivedValues.h holds their rules)

    std::optional<QString> errorBannerText() const;
    bool isTimelineVisible() const;
    bool turnCompletedWithoutReply() const;
    QList<SystemStatusCardViewModel> localStreamStatuses() const;
    bool showsSendingRow(const QList<ChatTimelineEntry> &entries) const;
    bool sendingRowIsVoice() const;
    bool isProcessingVoiceOrWorkspaceEvent() const;
    QList<WyrleMember> otherWyrleMembers() const;
    bool isTurnInFlight() const;
    // Exactly one error per call: the voice error, else the workspace-event
    // error, else the streaming session's.
    void dismissCurrentError();
    void openLocalCodeFilesSettings();

    // --- timeline (EnhancedChatModelTimeline.cpp)

    // The timeline's parts, which keep its state (the expanded asset cards,
    // the follow-the-bottom state); none once the view model has gone.
    EnhancedChatTimeline *timeline() const;
    EnhancedChatScrolling *scrolling() const;
    EnhancedChatJumpToTurn *jumpToTurn() const;
    // The thread's work trace of the target's turn, followed live, for the
    // screen's sheet; none once the view model has gone.
    std::unique_ptr<WorkTraceModel> workTrace(const WorkTraceTarget &target) const;
    // --- bottom bar (EnhancedChatModelBottom.cpp): the parts own this state

    // None once the view model has gone.
    EnhancedChatRecipients *recipients() const;
    EnhancedChatHandoffs *handoffs() const;
    // None also without a microphone.
    EnhancedChatVoice *voice() const;
    bool isSubmittingVoiceEvent() const;
    std::optional<QString> voiceCaptureError() const;
    void setVoiceCaptureError(std::optional<QString> text);
    bool savingAgentHandoffs() const;
    bool agentHandoffsError() const;
    // What the bar's message composer works with: the account's services
    // the view model uses; none once the view model has gone.
    std::optional<MessageComposerModel::Dependencies> composerDependencies() const;
    // The screen's one stop action: the composer's, the steering overlay's.
    void stopRunningTurn();

Q_SIGNALS:
    void changed(EnhancedChatModel::Field field);

private:
    // The parts reach the screen's dependencies and tasks; the view does not.
    friend class EnhancedChatBottom;
    friend class EnhancedChatLifecycle;
    friend class EnhancedChatReload;

    const Dependencies &dependencies() const { return m_deps; }
    TaskGroup &tasks() { return m_tasks; }

    // timeline
    void makeTimelineParts(ChatViewModel &viewModel);

    // AI connections (EnhancedChatModelConnections.cpp): a change of the
    // wyrle's connections reloads the agent choices.
    void observeConnectionUse();

    FieldNotifier<EnhancedChatModel, Field> m_notifier{*this, &EnhancedChatModel::changed};
    Inputs m_inputs;
    Dependencies m_deps;
    QPointer<ChatViewModel> m_viewModel;
    VoiceCaptureService *m_voiceCapture = nullptr;
    QDateTime m_openedAt;

    QList<ThreadParticipant> m_threadParticipants;
    std::unique_ptr<EnhancedChatScreenState> m_screenState;
    std::optional<QUuid> m_changeFeedRegistration;

    Hooks m_hooks;
    std::function<bool()> m_isTimelineCovered;
    TaskGroup m_tasks;
    std::unique_ptr<EnhancedChatLifecycle> m_lifecycle;
    std::unique_ptr<EnhancedChatReload> m_reload;
    // timeline: children of the view model
    QPointer<EnhancedChatTimeline> m_timeline;
    QPointer<EnhancedChatScrolling> m_scrolling;
    QPointer<EnhancedChatJumpToTurn> m_jumpToTurn;
    // bottom bar
    std::unique_ptr<EnhancedChatBottom> m_bottom;
};

} // namespace quorell
