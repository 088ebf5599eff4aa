#pragma once

#include "base/async/Cancellation.h"
#include "base/ref/OptionalRef.h"
#include "base/ref/Required.h"
#include "models/tasks/CreateTasksFromSource.h"
#include "models/workspace/Members.h"
#include "models/workspace/Role.h"
#include "models/workspace/Thread.h"
#include "models/workspace/Wyrle.h"
#include "services/changefeed/ChangeFeedClient.h"
#include "ui/shell/ShellPaneFactory.h"
#include "viewmodels/composer/ComposerUploads.h"
#include "viewmodels/chat/ChatViewModel.h"
#include "viewmodels/thread/EnhancedChatModel.h"

#include <QCoro/QCoroTask>

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <functional>
#include <memory>

namespace quorell {

class AgentModelChoices;
class AudioCapture;
class BackendUser;
class ChatViewModel;
class DraftSync;
class EnhancedChatView;
struct ChatMessage;
class HomeController;
struct MessageBubbleServices;
class SharedProposalStore;
class ThreadService;

// What a thread screen reaches beyond the session's controller; the root
// fills it.
struct ThreadScreenServices
{
    // The signed-in account's view model of the thread; none while signed out.
    std::function<ChatViewModel *(const Thread &, const Wyrle &, const QList<Role> &)> makeViewModel;
    std::function<ChangeFeedClient::OpenThreadRegistration(const QString &threadId, ChangeFeedClient::Reload)>
        registerOpenThread;
    std::function<void(const QUuid &token)> unregisterOpenThread;
    std::function<QCoro::Task<QList<WyrleMember>>(QString wyrleId, bool force, CancellationToken token)> loadMembers;
    // Fail while signed out.
    std::function<QCoro::Task<QList<ThreadParticipant>>(QString threadId, bool force, CancellationToken token)>
        listParticipants;
    std::function<void(const QString &threadId)> invalidateParticipants;
    // The threads closed as deleted in this run; the root keeps it.
    std::shared_ptr<QSet<QString>> handledDeletedThreadIds;
    std::shared_ptr<AudioCapture> audioCapture;
    QString temporaryFolder;
    // The signed-in account's threads (the bottom bar's people and hand-offs);
    // none while signed out.
    std::function<OptionalRef<ThreadService>()> accountThreads;
    // What the signed-in account's message bubbles reach; none while signed
    // out.
    std::function<OptionalRef<const MessageBubbleServices>()> accountBubbles;
    // The inline offer to turn notifications on, over the app's push service.
    Required<QWidget *(QWidget *parent)> notificationAskLine;
    // Sends a message's reviewed task drafts to its thread's create-tasks
    // action, for the account the screen shows.
    Required<QCoro::Task<CreateTasksFromSourceResponse>(QString threadId, CreateTasksFromSourceRequest,
        std::optional<QString> accountId)>
        createTasksFromSource;
    // The wyrle's connected apps, for the asset cards' destinations.
    Required<QCoro::Task<void>(QString wyrleId)> loadConnectedApps;
    // A screen's own model choices, as the agent form's: what its composer's
    // pickers offer.
    Required<std::shared_ptr<AgentModelChoices>()> makeChoices;
    // The provider readiness: agent sends wait for an AI connection.
    std::function<bool()> agentSendsBlocked = [] { return false; };
    // The composers' cross-device drafts.
    OptionalRef<DraftSync> draftSync{};
    // The signed-in account's uploads (the composer's attachments and voice
    // messages); none: nothing can be attached.
    ComposerUploads::UploadFile uploadFile{};
    // Which proposal a thread of a shared wyrle belongs to, for the host
    // around every thread.
    SharedProposalStore &proposals;
    // The person's backend id in the content's session, which keys the
    // host's proposal lookup; when it arrives, an open screen reads its
    // timeline again.
    const BackendUser &backendUser;
    // The card the host shows in place of a proposal's conversation, given
    // only the proposal's id.
    std::function<QWidget *(const QString &proposalId, QWidget *parent)> makeProposalCard;
};

// The thread pane: the thread's EnhancedChatView inside the shared-proposal
// host, which shows a proposal's card in its place. New values for the same
// thread reach the screen's model as inputs. Without a view model (nobody
// signed in) the host shows no conversation.
// A work trace opens through the openWorkTrace environment value of the
// pane's parent when it has one (the desktop's inspector column), else in
// the screen's own sheet.
ShellPaneFactory::Make makeThreadPane(HomeController &home, ThreadScreenServices services);

// A thread's screen over the signed-in account's view model of it, for
// either layout; null while nobody is signed in. The messages the view
// model stores go to onPersistedMessages.
EnhancedChatView *makeThreadScreenView(HomeController &home, const ThreadScreenServices &services,
    EnhancedChatModel::Inputs inputs, std::function<void(const QList<ChatMessage> &)> onPersistedMessages,
    QWidget *parent);

} // namespace quorell
