/*
 * Puts a ChatViewModel, a send queue and a streaming manager together, with the loads and sends
 * around them ending in functions a test assigns. SetUp builds the manager and then the queue on
 * it; makeViewModel() fills in the thread and the wyrle and binds the view model to lambdas that
 * reach back into the fixture. Those lambdas read the scripts, the cache and the switches when
 * they are called, so a test may change them after the model exists, whereas the account id is
 * copied when the dependencies are built. TearDown takes the objects apart in reverse order before
 * it settles the completions still held.
 */
#pragma once

// A chat view model of one thread over scripted dependencies and the
// streaming manager's fixture. Every dependency writes one line into
// `depCalls` ("loadMessages <thread> <limit> <before or ->", ...) and runs
// the script of the same name; an operation the test did not script throws.
// A script that co_awaits a SharedCompletion the test keeps completes only
// when the test finishes it, so interleavings and stale generations can be
// forced; finish such completions after the view model is gone (release()).

#include "platform/runloop/RunLoopObservers.h"
#include "services/account/BackendUser.h"
#include "services/journeys/Journeys.h"
#include "tests/services/streaming/StreamingManagerFixture.h"
#include "tests/support/FakeUserDefaults.h"
#include "tests/support/RecordingAnnouncer.h"
#include "tests/support/RecordingSignposter.h"
#include "viewmodels/chat/ChatContext.h"
#include "viewmodels/chat/ChatViewModel.h"
#include "viewmodels/chat/VoiceSubmissionRegistry.h"

#include <QtCore/QStringList>

#include <memory>
#include <stdexcept>

namespace quorell::test {

// Two logs run side by side: the inherited `calls`, where tests look for "start " lines, and
// depCalls for what the view model asks of its own dependencies. The lambdas handed out capture
// this, so the fixture must outlive whatever still calls them.
class ChatViewModelFixture : public StreamingManagerFixture
{
protected:
    void SetUp() override
    {
        StreamingManagerFixture::SetUp();
        makeManager();
        // Dereferences the manager, so makeManager() has to come first.
        queue = std::make_unique<SendQueue>(SendQueue::Dependencies{
            .manager = *manager,
            .sendVoiceEvent = [this](QString threadId, QString audioFileId,
                                  QString firebaseUserID) -> QCoro::Task<WorkspaceEventsAPI::WorkspaceEventResponse> {
                // Goes straight to the script, past the wrapper in viewModelDependencies(), and so
                // leaves no line in depCalls. That is how a test tells a recording sent by the
                // queue from one the view model sent itself. Without a script this throws
                // std::bad_function_call, not the named error of script().
                co_return co_await scripts.sendVoiceEvent(threadId, audioFileId, firebaseUserID);
            },
        });
        // The queue needs the manager at its construction, so it can be handed over only
        // afterwards. The pointer does not own; `queue` does.
        collaborators.queue = queue.get();
    }

    void TearDown() override
    {
        // The view model was given the queue and the manager, and the queue the manager, so they
        // go in the reverse order of their making.
        vm.reset();
        queue.reset();
        StreamingManagerFixture::TearDown();
        // Held answers finish only now, when nothing can resume into the view model.
        for (const auto &release : releases)
            release();
        // Lets whatever the releases posted to the event loop run while the fixture's members,
        // which the lambdas reach through this, still exist.
        test::pumpEvents();
    }

    // The person's backend id as the session knows it, for the view model
    // and the turns it starts alike.
    void setCurrentUser(std::optional<QString> id)
    {
        // This id is apart from firebaseUserId: the voice tests use "user-1" here and "uid-1"
        // there, so a mix-up of the two shows in the recorded lines.
        backendUser.set(id ? std::optional(User{.id = *id}) : std::nullopt);
    }

    // The scripts of the dependencies, named as they are.
    struct Scripts
    {
        // A script may be replaced between calls, since the wrappers look it up each time. The
        // captures of a coroutine lambda live in the stored function and not in the coroutine's
        // frame, so leave a script in place while a suspended call may still read them.
        std::function<QCoro::Task<QList<ChatMessage>>(QString, int, std::optional<QString>)> loadMessages;
        std::function<QCoro::Task<ChatMessage>(QString)> loadMessage;
        std::function<QCoro::Task<ChatMessage>(QString, QString, std::optional<QString>, QStringList)> postUserMessage;
        std::function<QCoro::Task<QList<Role>>(QString)> loadRoles;
        // Serves two callers, the view model's dependency and the send queue, so one assignment
        // decides what both get.
        std::function<QCoro::Task<WorkspaceEventsAPI::WorkspaceEventResponse>(QString, QString, QString)>
            sendVoiceEvent;
        std::function<QCoro::Task<QList<TurnsAPI::ActiveTurnSummary>>(QString)> loadActiveTurns;
        // The number is the sequence to read after; 0 asks from the beginning.
        std::function<QCoro::Task<ThreadsAPI::ThreadEventListResponse>(QString, qint64)> loadThreadEvents;
        std::function<QCoro::Task<TurnsAPI::ThreadActivityListResponse>(QString, qint64)> loadThreadActivity;
        std::function<QCoro::Task<TurnStateSnapshot>(QString)> loadTurnState;
        std::function<QCoro::Task<FinishedTurn>(QString)> loadFinishedTurn;
        std::function<QCoro::Task<void>(QString, QString)> markThreadAsRead;
        std::function<QCoro::Task<std::optional<QString>>(QString)> loadThreadSummary;
        std::function<QCoro::Task<TurnsAPI::SteeringResponse>(QString, QString, QString)> steerRun;
        std::function<QCoro::Task<TurnsAPI::LateMessageResponse>(QString, QString)> loadLateMessage;
        std::function<QCoro::Task<void>(QString, QString, std::optional<QString>, QString)> startLateMessage;
        std::function<QCoro::Task<ClaudeSaveResult>(QString, ThreadClaude)> saveThreadClaude;
        std::function<QCoro::Task<Thread>(QString)> loadThreadAfterClaudeSaves;
    };

    // A completion the test finishes later; TearDown fails it once the view
    // model is gone if the test did not.
    template <typename T>
    SharedCompletion<T> held()
    {
        // The copies of a completion share one state: finishing the one returned here also resumes
        // a script that captured another, and the copy kept in `releases` sees that it is done.
        SharedCompletion<T> completion;
        releases.append([completion]() mutable {
            // A completion is settled once, so one the test has already finished is left alone.
            if (!completion.isFinished())
                completion.fail(std::make_exception_ptr(std::runtime_error("released at tear-down")));
        });
        return completion;
    }

    // The reloads a finished turn or a settled session runs answer at once:
    // the newest page, no active turns, the events on one page, no activity
    // and no late message.
    void scriptReloads(QList<ChatMessage> page = {}, QList<ThreadsAPI::ThreadEvent> events = {})
    {
        // Gives the same page whatever the limit and the cursor, so a test that pages back to
        // older messages needs a script of its own.
        scripts.loadMessages = [page](QString, int, std::optional<QString>) -> QCoro::Task<QList<ChatMessage>> {
            co_return page;
        };
        scripts.loadActiveTurns = [](QString) -> QCoro::Task<QList<TurnsAPI::ActiveTurnSummary>> { co_return {}; };
        // The events come only for after == 0, and the next sequence is 1 each time. A reader that
        // starts at 0 gets them all, asks again after 1 and gets an empty page, so it can tell
        // that it has reached the end.
        scripts.loadThreadEvents = [events](QString, qint64 after) -> QCoro::Task<ThreadsAPI::ThreadEventListResponse> {
            co_return ThreadsAPI::ThreadEventListResponse{.events =
                                                              after == 0 ? events : QList<ThreadsAPI::ThreadEvent>{},
                .nextAfterSequence = 1};
        };
        scripts.loadThreadActivity = [](QString, qint64) -> QCoro::Task<TurnsAPI::ThreadActivityListResponse> {
            co_return {};
        };
        // Marking the thread as read is not scripted here; a test whose path gets that far assigns
        // markThreadAsRead as well.
        scripts.loadLateMessage = [](QString, QString) -> QCoro::Task<TurnsAPI::LateMessageResponse> { co_return {}; };
    }

    // The coroutine wrappers take their arguments by value, which keeps them in the frame once the
    // caller's are gone. They touch their captures only before the await and afterwards just pass
    // the result on, so one that is still suspended when the view model goes reads nothing of the
    // closure on resuming.
    ChatViewModelDependencies viewModelDependencies()
    {
        // Writes a missing value as "-", so it can be told from an empty string, which leaves
        // nothing between the spaces.
        const auto opt = [](const std::optional<QString> &value) { return value.value_or(QStringLiteral("-")); };
        ChatViewModelDependencies d;
        d.loadMessages = [this, opt](QString threadId, int limit,
                             std::optional<QString> before) -> QCoro::Task<QList<ChatMessage>> {
            depCalls << QStringLiteral("loadMessages %1 %2 %3").arg(threadId).arg(limit).arg(opt(before));
            // The line is logged before the script is looked up, so an unscripted call still shows
            // in depCalls. The lookup throws inside the coroutine, so the error reaches whoever
            // awaits the task.
            co_return co_await script(scripts.loadMessages, "loadMessages")(threadId, limit, before);
        };
        d.loadMessage = [this](QString messageId) -> QCoro::Task<ChatMessage> {
            depCalls << QStringLiteral("loadMessage ") + messageId;
            co_return co_await script(scripts.loadMessage, "loadMessage")(messageId);
        };
        d.postUserMessage = [this, opt](QString threadId, QString content, std::optional<QString> parentId,
                                QStringList attachmentIds) -> QCoro::Task<ChatMessage> {
            // One arg() call with several strings substitutes them in a single pass; with chained
            // calls a "%1" inside the message content would be replaced as well.
            depCalls << QStringLiteral("postUserMessage %1 %2 %3 [%4]")
                            .arg(threadId, content, opt(parentId), attachmentIds.join(QLatin1Char(',')));
            co_return co_await script(scripts.postUserMessage, "postUserMessage")(threadId, content, parentId,
                attachmentIds);
        };
        d.loadRoles = [this](QString wyrleId) -> QCoro::Task<QList<Role>> {
            depCalls << QStringLiteral("loadRoles ") + wyrleId;
            co_return co_await script(scripts.loadRoles, "loadRoles")(wyrleId);
        };
        d.sendVoiceEvent = [this](QString threadId, QString audioFileId,
                               QString uid) -> QCoro::Task<WorkspaceEventsAPI::WorkspaceEventResponse> {
            depCalls << QStringLiteral("sendVoiceEvent %1 %2 %3").arg(threadId, audioFileId, uid);
            co_return co_await script(scripts.sendVoiceEvent, "sendVoiceEvent")(threadId, audioFileId, uid);
        };
        d.loadActiveTurns = [this](QString threadId) -> QCoro::Task<QList<TurnsAPI::ActiveTurnSummary>> {
            depCalls << QStringLiteral("loadActiveTurns ") + threadId;
            co_return co_await script(scripts.loadActiveTurns, "loadActiveTurns")(threadId);
        };
        d.loadThreadEvents = [this](QString threadId,
                                 qint64 after) -> QCoro::Task<ThreadsAPI::ThreadEventListResponse> {
            depCalls << QStringLiteral("loadThreadEvents %1 %2").arg(threadId).arg(after);
            co_return co_await script(scripts.loadThreadEvents, "loadThreadEvents")(threadId, after);
        };
        d.loadThreadActivity = [this](QString threadId,
                                   qint64 after) -> QCoro::Task<TurnsAPI::ThreadActivityListResponse> {
            depCalls << QStringLiteral("loadThreadActivity %1 %2").arg(threadId).arg(after);
            co_return co_await script(scripts.loadThreadActivity, "loadThreadActivity")(threadId, after);
        };
        d.loadTurnState = [this](QString turnId) -> QCoro::Task<TurnStateSnapshot> {
            depCalls << QStringLiteral("loadTurnState ") + turnId;
            co_return co_await script(scripts.loadTurnState, "loadTurnState")(turnId);
        };
        d.loadFinishedTurn = [this](QString turnId) -> QCoro::Task<FinishedTurn> {
            depCalls << QStringLiteral("loadFinishedTurn ") + turnId;
            co_return co_await script(scripts.loadFinishedTurn, "loadFinishedTurn")(turnId);
        };
        d.markThreadAsRead = [this](QString threadId, QString uid) -> QCoro::Task<void> {
            depCalls << QStringLiteral("markThreadAsRead %1 %2").arg(threadId, uid);
            co_await script(scripts.markThreadAsRead, "markThreadAsRead")(threadId, uid);
        };
        // Synchronous and without a script, so a test need not prepare for it and finds it only in
        // depCalls.
        d.clearThreadNotifications = [this](const QString &threadId, const QString &uid) {
            depCalls << QStringLiteral("clearThreadNotifications %1 %2").arg(threadId, uid);
        };
        d.cachedMessages = [this](const QString &threadId) -> std::optional<QList<ChatMessage>> {
            depCalls << QStringLiteral("cachedMessages ") + threadId;
            // A thread stored with an empty list counts as cached and gives that empty list;
            // nullopt means that the thread has no entry.
            return cache.contains(threadId) ? std::optional<QList<ChatMessage>>(cache.value(threadId)) : std::nullopt;
        };
        // Leaves no line in depCalls. It returns what cacheContext holds at the time of the call,
        // nullopt after a reset().
        d.messageCacheContext = [this] { return cacheContext; };
        d.storeMessages = [this](const QString &threadId, const QList<ChatMessage> &messages,
                              const WorkspaceAccountMutationContext &context) {
            // The line holds the number of messages and the account they are stored under; the
            // messages themselves go to `stored`, where the last store of a thread wins. `cache`
            // stays as it was, so a later cachedMessages does not see them.
            depCalls << QStringLiteral("storeMessages %1 %2 as %3 %4")
                            .arg(threadId)
                            .arg(messages.size())
                            .arg(context.firebaseUserID)
                            .arg(context.sessionGeneration);
            stored[threadId] = messages;
        };
        d.invalidateThreadLoads = [this](QString threadId) -> QCoro::Task<void> {
            depCalls << QStringLiteral("invalidateThreadLoads ") + threadId;
            // Makes the lambda a coroutine, which finishes at once.
            co_return;
        };
        d.refreshThreadList = [this](const QString &wyrleId, const QString &threadId) {
            depCalls << QStringLiteral("refreshThreadList %1 %2").arg(wyrleId, threadId);
        };
        d.loadThreadSummary = [this](QString threadId) -> QCoro::Task<std::optional<QString>> {
            depCalls << QStringLiteral("loadThreadSummary ") + threadId;
            co_return co_await script(scripts.loadThreadSummary, "loadThreadSummary")(threadId);
        };
        // Copied here, so a test has to change firebaseUserId before it makes the view model.
        // Nobody signed in becomes an empty string.
        d.accountId = firebaseUserId.value_or(QString());
        d.steerRun = [this](QString runId, QString message,
                         QString clientMessageId) -> QCoro::Task<TurnsAPI::SteeringResponse> {
            // The client message id is left out of the line but still reaches the script, which
            // can check it there.
            depCalls << QStringLiteral("steerRun %1 %2").arg(runId, message);
            co_return co_await script(scripts.steerRun, "steerRun")(runId, message, clientMessageId);
        };
        d.loadLateMessage = [this](QString threadId, QString uid) -> QCoro::Task<TurnsAPI::LateMessageResponse> {
            depCalls << QStringLiteral("loadLateMessage %1 %2").arg(threadId, uid);
            co_return co_await script(scripts.loadLateMessage, "loadLateMessage")(threadId, uid);
        };
        d.startLateMessage = [this, opt](QString threadId, QString messageId, std::optional<QString> roleId,
                                 QString uid) -> QCoro::Task<void> {
            depCalls << QStringLiteral("startLateMessage %1 %2 %3 %4").arg(threadId, messageId, opt(roleId), uid);
            co_await script(scripts.startLateMessage, "startLateMessage")(threadId, messageId, roleId, uid);
        };
        d.saveThreadClaude = [this](QString threadId, ThreadClaude settings) -> QCoro::Task<ClaudeSaveResult> {
            // Of the settings only the provider account is logged; the script receives the whole
            // value.
            depCalls << QStringLiteral("saveThreadClaude %1 %2").arg(threadId, settings.providerAccountId);
            co_return co_await script(scripts.saveThreadClaude, "saveThreadClaude")(threadId, settings);
        };
        d.loadThreadAfterClaudeSaves = [this](QString threadId) -> QCoro::Task<Thread> {
            depCalls << QStringLiteral("loadThreadAfterClaudeSaves ") + threadId;
            co_return co_await script(scripts.loadThreadAfterClaudeSaves, "loadThreadAfterClaudeSaves")(threadId);
        };
        return d;
    }

    ChatViewModel::Services viewModelServices()
    {
        // Needs the manager and the queue from SetUp. Designated initialisers have to follow the
        // order in which Services declares its members, so a new service goes in at its declared
        // place. The lambdas read the fixture at each call: sendsBlocked or settledMoves may
        // change while the view model lives.
        return ChatViewModel::Services{
            .streamingManager = *manager,
            .sendQueue = *queue,
            .analytics = service(),
            .journeys = viewModelJourneys,
            .defaults = defaults,
            .announcer = announcer,
            .runLoop = runLoop,
            .clock = clock,
            .voiceSubmissions = voiceSubmissions,
            .backendUser = backendUser,
            .isAgentSendBlocked = [this] { return collaborators.sendsBlocked; },
            .isOmbryMoveSettled = [this](const QDateTime &movedAt) { return settledMoves.contains(movedAt); },
            .recordEvidenceFromMessages =
                [this](const QList<ChatMessage> &messages, const std::optional<QString> &uid) {
                    depCalls << QStringLiteral("recordEvidence %1 %2")
                                    .arg(messages.size())
                                    .arg(uid.value_or(QStringLiteral("-")));
                },
            .addParticipants = [this](QString threadId, QStringList userIds) -> QCoro::Task<void> {
                depCalls << QStringLiteral("addParticipants %1 [%2]").arg(threadId, userIds.join(QLatin1Char(',')));
                co_return;
            },
            .requestMessagesRefresh =
                [this](const QString &wyrleId, const QString &threadId) {
                    depCalls << QStringLiteral("requestMessagesRefresh %1 %2").arg(wyrleId, threadId);
                },
            .switchedOffLocalAgentId = [this] { return switchedOffLocalAgent; },
        };
    }

    // The view model of the session thread in a wyrle of that type.
    ChatViewModel &makeViewModel(WyrleType type = WyrleType::personal)
    {
        // Overwrites just the ids and the wyrle's type. Whatever else a test put into thread,
        // wyrle or roles beforehand, such as thread.agentId, reaches the view model.
        wyrle.id = QStringLiteral("wyrle-1");
        wyrle.wyrleType = type;
        thread.id = sessionThread;
        thread.wyrleId = wyrle.id;
        // On a second call the new view model is built while the old one still exists, and the old
        // one is destroyed by the assignment. References from the earlier call dangle from then
        // on, so a loop has to take a new one each round.
        vm = std::make_unique<ChatViewModel>(thread, wyrle, roles, viewModelDependencies(), viewModelServices());
        return *vm;
    }

    // The same, seen through the context its parts share.
    ChatContext &makeContext(WyrleType type = WyrleType::personal) { return ChatContext::get(makeViewModel(type)); }
    // Needs a live view model: not before makeViewModel() and not after vm.reset().
    ChatContext &context() { return ChatContext::get(*vm); }
    const ChatContext &context() const { return ChatContext::get(*vm); }

    Scripts scripts;
    QStringList depCalls;
    QHash<QString, QList<ChatMessage>> cache;
    QHash<QString, QList<ChatMessage>> stored;
    // The account and generation that storeMessages lines show by default; its uid is the same as
    // firebaseUserId below.
    std::optional<WorkspaceAccountMutationContext> cacheContext{
        WorkspaceAccountMutationContext{.firebaseUserID = QStringLiteral("uid-1"), .sessionGeneration = 1}};
    std::optional<QString> firebaseUserId{QStringLiteral("uid-1")};
    // The move times that isOmbryMoveSettled answers true for; empty means that no move has
    // settled.
    QSet<QDateTime> settledMoves;
    // This Mac's local agent while local agents are switched off here.
    std::optional<QString> switchedOffLocalAgent;
    Thread thread;
    Wyrle wyrle;
    QList<Role> roles;
    FakeUserDefaults defaults;
    RecordingAnnouncer announcer;
    // Stands before viewModelJourneys, as runLoop does, because members are initialised in the
    // order of their declaration and the journeys are built from both.
    RecordingSignposter viewModelSignposter;
    RunLoopObservers runLoop;
    Journeys viewModelJourneys{viewModelSignposter, runLoop};
    VoiceSubmissionRegistry voiceSubmissions;
    // Declared before vm, so that the view model is destroyed first even without TearDown's
    // resets.
    std::unique_ptr<SendQueue> queue;
    std::unique_ptr<ChatViewModel> vm;
    // One entry for each held(), run in the order they were made.
    QList<std::function<void()>> releases;

private:
    template <typename F>
    static const F &script(const F &f, const char *name)
    {
        // An empty std::function means that the test did not expect the call; the name in the
        // error says which script is missing.
        if (!f)
            throw std::runtime_error(std::string("unscripted ") + name);
        return f;
    }
};

} // namespace quorell::test
