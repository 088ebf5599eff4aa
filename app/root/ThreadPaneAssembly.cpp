/*
 * Builds a thread's chat screen and the pane around it. makeThreadPane puts the thread in a
 * proposal host and gives that host a builder for the conversation; the builder goes through
 * makeThreadScreen to makeThreadScreenView, which makes the view model's wiring, the screen's
 * model and the view in that order. Afterwards the screen follows the content model's changes for
 * its own thread. A null widget is the answer at each stage that lacks what it needs, such as a
 * thread, an account or a choice that still fits.
 */
#include "app/root/ThreadPaneAssembly.h"

#include "app/root/ProposalThreadHostAssembly.h"
#include "models/workspace/WorkspaceTab.h"
#include "services/analytics/AnalyticsVocabulary.h"
#include "services/account/BackendUser.h"
#include "services/place/LastVisits.h"
#include "services/threads/ThreadService.h"
#include "services/workspace/WorkspaceStore.h"
#include "ui/focus/EnvironmentValues.h"
#include "ui/proposals/SharedProposalThreadHost.h"
#include "ui/shell/OpenWorkTraceKey.h"
#include "ui/thread/EnhancedChatView.h"
#include "viewmodels/chat/ChatViewModel.h"
#include "viewmodels/shell/HomeController.h"
#include "viewmodels/shell/ShellContentModel.h"
#include "viewmodels/shell/ShellPaneChoice.h"
#include "viewmodels/thread/EnhancedChatModel.h"

#include <QtCore/QPointer>

#include <memory>
#include <stdexcept>
#include <utility>

namespace quorell {

namespace {

// The host's inputs for the choice's thread; the callbacks hold the content
// model weakly, as the screen may outlive it by a little while it is torn down.
EnhancedChatModel::Inputs threadPaneInputs(const ShellPaneChoice &choice, ShellContentModel &content,
    const std::function<void(const WorkTraceTarget &)> &openWorkTrace)
{
    // Both the thread and the wyrle are dereferenced below without a test, so callers must check
    // them first. Once the content model is destroyed this pointer reads null: the callbacks then
    // do nothing, and assetToReveal answers nullopt.
    const QPointer<ShellContentModel> model(&content);
    return {
        .thread = *choice.thread,
        .wyrle = *choice.wyrle,
        .roles = content.threadRoles(),
        .autoFocusComposer = true,
        .onOpenTab =
            [model](const WorkspaceTab &tab) {
                if (model)
                    model->openPlace(tab, AnalyticsEntryPoint::inlineContent);
            },
        .assetToReveal = [model] { return model ? model->assetToReveal() : std::nullopt; },
        .setAssetToReveal =
            [model](const std::optional<QString> &assetId) {
                if (model)
                    model->revealAsset(assetId);
            },
        .openWorkTrace = openWorkTrace,
    };
}

// The bottom bar's reach: the screen's model choices fill the pickers, the
// account's threads save and publish the hand-off switch, its uploads take
// attachments and voice messages.
EnhancedChatBottomServices threadPaneBottomServices(const ThreadScreenServices &services, WorkspaceStore &store)
{
    // Copied so that the lambda below owns its function; services is only a reference parameter.
    const std::function<OptionalRef<ThreadService>()> threads = services.accountThreads;
    return {
        .makeChoices = services.makeChoices,
        .threads = threads,
        .saveAgentHandoffs = [threads](QString threadId, bool enabled) -> QCoro::Task<Thread> {
            // The account is looked up at each save, so signing out after the screen was made is
            // noticed. An unset function and one that finds no account end in the same failure.
            // This lambda is not a coroutine, so the exception leaves the call itself, before
            // there is a task to await.
            const OptionalRef<ThreadService> service = threads ? threads() : OptionalRef<ThreadService>();
            if (!service)
                throw std::runtime_error("Not signed in.");
            return service->saveAgentHandoffs(std::move(threadId), enabled);
        },
        .bootstrapGeneration = [&store] { return store.bootstrapGeneration(); },
        .uploadFile = services.uploadFile,
        .agentSendsBlocked = services.agentSendsBlocked,
        .draftSync = services.draftSync,
    };
}

// A start again opens the last thread before the workspace reply brings the
// person's record, and the lines of the thread's history that are that
// person's need it.
void rereadTimelineWhenPersonArrives(EnhancedChatModel &model, const BackendUser &person)
{
    // Only an id that is present counts; a change that clears it is ignored. The captured
    // references hold for as long as the connection does, since person is its sender and the model
    // its context.
    QObject::connect(&person, &BackendUser::changed, &model, [&model, &person](BackendUser::Field field) {
        if (field == BackendUser::Field::id && person.id())
            model.signedInPersonBecameKnown();
    });
}

// Expects a choice with both a thread and a wyrle. Adds to the plain screen what ties it to the
// content model: stored messages are reported there, and later values of the thread come back as
// inputs.
QWidget *makeThreadScreen(HomeController &home, const ThreadScreenServices &services, const ShellPaneChoice &choice,
    ShellContentModel &content, QWidget *parent)
{
    const QPointer<ShellContentModel> contentModel(&content);
    // Copied because choice belongs to the caller, while the callbacks below run later.
    const QString threadId = choice.thread->id;
    const QString wyrleId = choice.wyrle->id;
    // The model reads it once, when made: the pane's parent is already placed.
    const std::function<void(const WorkTraceTarget &)> openWorkTrace =
        environmentValue<OpenWorkTraceKey>(parent).value_or(OpenWorkTraceKey::Value());
    EnhancedChatView *view = makeThreadScreenView(
        home, services, threadPaneInputs(choice, content, openWorkTrace),
        [contentModel, threadId, wyrleId](const QList<ChatMessage> &messages) {
            // The messages are filed under the ids the screen was made for, even if the content
            // model has moved on to another thread by then.
            if (contentModel)
                contentModel->notePersistedMessages(messages, threadId, wyrleId);
        },
        parent);
    // With nobody signed in there is no view to connect, and null goes back to the host's builder.
    if (!view)
        return nullptr;
    // The same screen follows its thread's new values.
    QObject::connect(&content, &ShellContentModel::changed, view,
        [view, &content, threadId, openWorkTrace](ShellContentModel::Field field) {
            // Changes to sheet fields leave the thread's values alone, so the inputs are not built
            // again for them.
            if (ShellContentModel::sheetFields.contains(field))
                return;
            const ShellPaneChoice now = content.choice();
            // The content model can turn to another thread while this view still exists. For a
            // view made for thread a, a choice of thread b is ignored, while a new value of a is
            // passed on. The tests for thread and wyrle also meet what threadPaneInputs requires.
            if (now.kind == ShellPaneChoice::Kind::thread && now.thread && now.wyrle && now.thread->id == threadId)
                view->model().setInputs(threadPaneInputs(now, content, openWorkTrace));
        });
    return view;
}

} // namespace

// The order of the steps matters. The bubbles are checked first, so a signed-out call makes
// nothing, and the view model is made from inputs before inputs is moved into the screen's model.
EnhancedChatView *makeThreadScreenView(HomeController &home, const ThreadScreenServices &services,
    EnhancedChatModel::Inputs inputs, std::function<void(const QList<ChatMessage> &)> onPersistedMessages,
    QWidget *parent)
{
    // An unset function is treated as signed out, since calling an empty std::function would
    // throw.
    const OptionalRef<const MessageBubbleServices> bubbles =
        services.accountBubbles ? services.accountBubbles() : OptionalRef<const MessageBubbleServices>();
    if (!bubbles)
        return nullptr;
    ChatViewModel *const vm = services.makeViewModel(inputs.thread, inputs.wyrle, inputs.roles);
    if (!vm)
        return nullptr;
    // Set before the screen's model receives the view model, so the callback is in place for
    // whatever that model sets off.
    vm->setOnPersistedMessages(std::move(onPersistedMessages));
    const HomeController::Dependencies &deps = home.dependencies();
    LastVisits &visits = deps.visits;
    WorkspaceStore &store = deps.workspace;
    // handledDeletedThreadIds is dereferenced here, so it must not be null. The role loader is
    // copied out of deps and given a fresh token on each call, which means that nothing here can
    // cancel such a load.
    auto *model = new EnhancedChatModel(std::move(inputs), *vm,
        {
            .appState = deps.appState,
            .notifications = deps.notifications,
            .arriveAtThread = [&visits](const QString &thread, const QString &wyrle,
                                  const QDateTime &at) { return visits.arriveAtThread(thread, wyrle, at); },
            .leaveThread = [&visits](const QString &thread, const QDateTime &at) { visits.leaveThread(thread, at); },
            .registerOpenThread = services.registerOpenThread,
            .unregisterOpenThread = services.unregisterOpenThread,
            .loadMembers = services.loadMembers,
            .listParticipants = services.listParticipants,
            .invalidateParticipants = services.invalidateParticipants,
            .removeThreadFromStore = [&store](const QString &thread,
                                         const QString &wyrle) { store.removeThread(thread, wyrle); },
            .openSettingsWindow = deps.openSettingsWindow,
            .accountId = deps.accountId,
            .loadRoles = [loadRoles = deps.loadRoles](
                             QString wyrleId) { return loadRoles(std::move(wyrleId), CancellationToken()); },
            .loadConnectedApps = services.loadConnectedApps,
            .createTasksFromSource = services.createTasksFromSource,
            .handledDeletedThreadIds = *services.handledDeletedThreadIds,
            .audioCapture = services.audioCapture,
            .temporaryFolder = services.temporaryFolder,
            .bottom = threadPaneBottomServices(services, store),
        });
    rereadTimelineWhenPersonArrives(*model, services.backendUser);
    auto *view = new EnhancedChatView(*model, *bubbles, deps.clock, deps.announcer, parent);
    // The ask line is made with the view as its argument, so it has to wait until the view exists.
    view->setNotificationAskLine(services.notificationAskLine(view));
    return view;
}

// The choice is checked twice: once when the pane is made, and again when the host asks for the
// conversation, which may be later. home is held by reference throughout and must outlive the
// panes.
ShellPaneFactory::Make makeThreadPane(HomeController &home, ThreadScreenServices services)
{
    // Shared with every host's conversation builder, which may outlive the factory by a little.
    const auto shared = std::make_shared<const ThreadScreenServices>(std::move(services));
    return [&home, shared](const ShellPaneChoice &choice, ShellContentModel &content, QWidget *parent) -> QWidget * {
        // The host below takes both values by dereferencing them, so a choice that lacks either
        // gets no pane.
        if (!choice.thread || !choice.wyrle)
            return nullptr;
        const QPointer<ShellContentModel> contentModel(&content);
        // The builder keeps just the id and a weak pointer, not the choice, whose values could be
        // out of date by the time it runs.
        const QString threadId = choice.thread->id;
        return makeProposalThreadHost(
            home, *shared, *choice.thread, *choice.wyrle,
            [&home, shared, contentModel, threadId](QWidget *host) -> QWidget * {
                // The thread's values as the content model holds them when the conversation is to show.
                if (!contentModel)
                    return nullptr;
                // If the pane was made for thread a and the content model now shows b, or
                // something other than a thread, no conversation is built. If it still shows a,
                // the screen starts from the values a has now.
                const ShellPaneChoice now = contentModel->choice();
                if (now.kind != ShellPaneChoice::Kind::thread || !now.thread || !now.wyrle
                    || now.thread->id != threadId)
                    return nullptr;
                // The test above guarantees the thread and the wyrle that makeThreadScreen
                // dereferences. The host becomes the screen's parent, so the environment lookup
                // for work traces starts from it.
                return makeThreadScreen(home, *shared, now, *contentModel, host);
            },
            parent);
    };
}

} // namespace quorell
