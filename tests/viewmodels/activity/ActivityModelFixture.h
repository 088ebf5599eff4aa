/*
 * Lets a test script what the model asks for through plain fields. The callbacks handed to the
 * model read those fields when they are called, so a test can change an answer between two loads
 * of the same model; the account id is an exception, worked out when the dependencies are built.
 * SetUp() makes the stores and helpers but no model: a test sets its fields, calls makeModel() and
 * then reload(), and compares the model with the lines in `calls`. TearDown() takes the model down
 * before the helpers it refers to.
 */
#pragma once

// An Activity page model over the real streaming manager (scripted
// operations), the real stores and waiting work (scripted loads), and
// scripted summary, turn, thread and message reads. Every scripted call
// writes a line into `calls`.

#include "services/activity/AlongsideApprovalAnswers.h"
#include "services/account/AccountSession.h"
#include "services/account/BackendUser.h"
#include "services/proposals/SharedProposalStore.h"
#include "services/workspace/WaitingWork.h"
#include "tests/services/proposals/FakeSharedProposalsTransport.h"
#include "tests/services/streaming/StreamingManagerFixture.h"
#include "tests/support/RecordingAnnouncer.h"
#include "tests/viewmodels/approvals/ApprovalSourceStores.h"
#include "viewmodels/activity/ActivityModel.h"

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>

namespace quorell::test {

inline const QString activityUser = QStringLiteral("user-1");

inline QString activityThread(int n)
{
    // Threads count from 0x100 and turns from 0x200, so activityThread(1) is made from 0x101 and
    // activityTurn(1) from 0x201. The two ranges stay apart only while n is below 0x100:
    // activityThread(0x101) would equal activityTurn(1).
    return sessionUuid(0x100 + n);
}

inline QString activityTurn(int n)
{
    return sessionUuid(0x200 + n);
}

inline TurnsAPI::ActiveTurnSummary runningTurn(const QString &turnId, const QString &threadId,
    const char *status = "running")
{
    TurnsAPI::ActiveTurnSummary turn;
    turn.turnId = turnId;
    turn.threadId = threadId;
    // The status is kept exactly as given, with its case, spaces and hyphens, since tests pass
    // spellings such as " Approval-Failed " to see how the model reads them.
    turn.status = QString::fromUtf8(status);
    return turn;
}

inline TurnsAPI::WaitingTurn listedWaitingTurn(const QString &turnId, const QString &threadId,
    TurnsAPI::WaitingTurn::Kind kind = TurnsAPI::WaitingTurn::Kind::approval)
{
    TurnsAPI::WaitingTurn turn;
    turn.turnId = turnId;
    turn.threadId = threadId;
    turn.pending = kind;
    turn.updatedAt = QStringLiteral("2024-05-01T12:00:00Z");
    return turn;
}

inline Thread activityThreadRecord(const QString &id, const char *title)
{
    Thread thread;
    thread.id = id;
    thread.title = QString::fromUtf8(title);
    return thread;
}

class ActivityModelFixture : public StreamingManagerFixture
{
protected:
    void SetUp() override
    {
        accountUserId = activityUser;
        makeManager();
        // Made before proposalsSession is filled below. The account callback dereferences that
        // optional whenever currentUser is set, so nothing may refresh the waiting work until the
        // emplace() further down has run. Clearing currentUser later makes it answer a default
        // handle instead, with the session still alive.
        waiting = std::make_unique<WaitingWork>(WaitingWork::Dependencies{
            .account = [this] { return currentUser ? proposalsSession->handle() : AccountHandle(); },
            .load = [this](QString, CancellationToken) -> QCoro::Task<QList<TurnsAPI::WaitingTurn>> {
                co_return QList<TurnsAPI::WaitingTurn>(listedWaiting);
            },
            .holdsTurn = [](const TurnsAPI::WaitingTurn &) { return true; },
            .hydrate = [](TurnsAPI::WaitingTurn, QString, CancellationToken) -> QCoro::Task<bool> { co_return true; },
            .pendingSessions = [] { return QList<WaitingWork::PendingSession>(); },
            .reconcile = [](QString, QString, CancellationToken) -> QCoro::Task<bool> { co_return true; },
        });
        proposalsSession.emplace(currentUser.value_or(QString()));
        sharedProposals = &proposalsSession->make<SharedProposalStore>(SharedProposalStore::Dependencies{
            .session = *proposalsSession,
            .transport = transport,
            .analytics = service(),
        });
        answers = std::make_unique<AlongsideApprovalAnswers>(AlongsideApprovalAnswers::Dependencies{
            .streaming = *manager,
            .memoryProposals = *stores.memory,
            .slackDrafts = *stores.slack,
            .keyQuestions = *stores.keys,
            .analytics = service(),
            .clock = clock,
            .announcer = announcer,
        });
    }

    void TearDown() override
    {
        // The model goes first because it was given references to the answers, the shared
        // proposals and the waiting work. Pumping events next lets work it left queued run while
        // those objects still exist; resetting them before the pump could leave that work with
        // dangling references.
        model.reset();
        pumpEvents();
        answers.reset();
        sharedProposals = nullptr;
        proposalsSession.reset();
        waiting.reset();
        StreamingManagerFixture::TearDown();
    }

    ActivityModel::StreamingOperations streamingOperations()
    {
        ActivityModel::StreamingOperations ops;
        ops.fetchActiveTurns = [this]() -> QCoro::Task<std::optional<QList<TurnsAPI::ActiveTurnSummary>>> {
            calls << QStringLiteral("list running");
            if (holdRunning) {
                // The completion is copied into this call before waiting, so a test can clear or
                // replace holdRunning while the call hangs and so hold one load but not the next.
                // `running` is read after the wait: a held call answers with the list as it stands
                // on release.
                const SharedCompletion<void> held = *holdRunning;
                co_await held.wait();
            }
            co_return std::optional<QList<TurnsAPI::ActiveTurnSummary>>(running);
        };
        ops.rehydrateActiveTurns = [this](QList<TurnsAPI::ActiveTurnSummary> turns) -> QCoro::Task<void> {
            // Only the number of turns is noted and no session is made, so turns stay without one
            // unless a test stores it with sessionOn(), for instance from onRehydrate.
            calls << QStringLiteral("rehydrate running %1").arg(turns.size());
            co_return;
        };
        ops.rehydrateTurnFromState = [this](QString threadId, QString turnId, QString userId,
                                         std::optional<ActivityModel::AgentContext>) -> QCoro::Task<void> {
            calls << QStringLiteral("rehydrate %1 %2 as %3").arg(threadId, turnId, userId);
            if (onRehydrate)
                onRehydrate(threadId, turnId);
            co_return;
        };
        ops.roleContext = [](const TurnsAPI::ActiveTurnSummary &, const std::optional<QString> &) {
            return std::optional<ActivityModel::AgentContext>();
        };
        ops.sendMessage = [this](const QString &threadId, const QString &content, const QString &roleId,
                              const QStringList &attachments, const std::optional<QString> &parent,
                              const QString &attemptId) -> ActivityModel::SessionPtr {
            // A message without a parent ends in "-": content "hi" with files a and b, for thread
            // T and role R, gives "send T hi R [a,b] -". The attempt id is kept in sentAttemptId,
            // so the line can be compared without knowing it.
            calls << QStringLiteral("send %1 %2 %3 [%4] %5")
                         .arg(threadId, content, roleId, attachments.join(u','), parent.value_or(QStringLiteral("-")));
            sentAttemptId = attemptId;
            return sendReply ? sendReply(threadId) : nullptr;
        };
        return ops;
    }

    ActivityModel::Dependencies modelDependencies()
    {
        // Needs SetUp() to have run, since it dereferences the manager, the stores and the helpers
        // made there. Each call gives a fresh set, so a test can replace one operation in it and
        // make a second model beside `model`.
        return ActivityModel::Dependencies{
            .streaming = *manager,
            .streamingOperations = streamingOperations(),
            .waiting = *waiting,
            .memoryProposals = *stores.memory,
            .slackDrafts = *stores.slack,
            .sharedProposals = *sharedProposals,
            .keyQuestions = *stores.keys,
            .answers = *answers,
            .announcer = announcer,
            .clock = clock,
            .fetchActivity = [this]() -> QCoro::Task<ActivityResponse> {
                calls << QStringLiteral("summary");
                if (summaryScript)
                    co_return co_await summaryScript();
                if (!summary)
                    throw std::runtime_error("no summary");
                co_return ActivityResponse(*summary);
            },
            .accountId = currentUser.value_or(QString()),
            .backendUser = sessionUser,
            .accountContext = [this] { return context; },
            .knownThreads = [this] { return knownThreads; },
            .fetchThread = [this](QString threadId, QString userId) -> QCoro::Task<Thread> {
                calls << QStringLiteral("fetch thread %1 as %2").arg(threadId, userId);
                const auto found = fetchableThreads.find(threadId);
                if (found == fetchableThreads.end())
                    throw std::runtime_error("no thread");
                co_return Thread(found->second);
            },
            .loadThreadEvents = [this](QString threadId,
                                    qint64 after) -> QCoro::Task<ThreadsAPI::ThreadEventListResponse> {
                calls << QStringLiteral("events %1 after %2").arg(threadId).arg(after);
                // Called before the page is looked up, so a test can add, replace or remove the
                // page for this very request.
                if (onEventPage)
                    onEventPage(after);
                const auto found = eventPages.find(after);
                if (found == eventPages.end())
                    throw std::runtime_error("no page");
                co_return ThreadsAPI::ThreadEventListResponse(found->second);
            },
            .loadMessage = [this](QString messageId) -> QCoro::Task<ChatMessage> {
                calls << QStringLiteral("message ") + messageId;
                const auto found = messages.find(messageId);
                if (found == messages.end())
                    throw std::runtime_error("no message");
                co_return ChatMessage(found->second);
            },
            .loadMessages = [this](QString threadId, int limit,
                                std::optional<QString>) -> QCoro::Task<QList<ChatMessage>> {
                calls << QStringLiteral("newest %1 %2").arg(threadId).arg(limit);
                // An empty list and no list differ: the default empty list is a successful read
                // with no messages, while clearing the optional makes the read fail.
                if (!newestMessages)
                    throw std::runtime_error("newest failed");
                co_return QList<ChatMessage>(*newestMessages);
            },
            .switchedOffLocalAgentId = [this] { return localAgentHint; },
            .observeLocalAgent =
                [this](QObject *receiver, std::function<void()> handler) {
                    // objectNameChanged serves as a ready-made signal. Qt drops the name argument
                    // that the handler does not take, and the connection ends with the receiver,
                    // so a destroyed receiver is not called back.
                    return QObject::connect(&localAgentSignal, &QObject::objectNameChanged, receiver,
                        std::move(handler));
                },
            .isOmbryMoveSettled = [this](const QDateTime &) { return moveSettled; },
            .isThreadOpen = [this](const QString &threadId) { return openThreads.contains(threadId); },
        };
    }

    ActivityModel &makeModel()
    {
        // The new model is built before the old one is destroyed, so for a moment both are alive.
        // References to the earlier model and connections made by recordChanges() end here and
        // must be taken again.
        model = std::make_unique<ActivityModel>(modelDependencies());
        return *model;
    }

    // A session of threadId stored in the manager, following turnId.
    std::shared_ptr<StreamingSession> sessionOn(const QString &threadId, const std::optional<QString> &turnId)
    {
        ChatMessage message;
        message.id = QStringLiteral("pending-") + threadId;
        message.threadId = threadId;
        message.role = QStringLiteral("user");
        auto session = std::make_shared<StreamingSession>(dependencies(), threadId, QStringLiteral("role-1"),
            QList<Role>(), message, QStringLiteral("key-") + threadId, QUuid::createUuid(), service(), std::nullopt);
        // The turn is adopted before the session is stored, so whoever hears of the new session
        // from the registry finds its turn already set.
        if (turnId)
            session->adoptTurnId(*turnId);
        manager->registry().storeSession(session);
        return session;
    }

    // Changes the local agent; the model follows on the next pass.
    void localAgentChanged() { localAgentSignal.setObjectName(localAgentSignal.objectName() + u'x'); }

    // Loads the waiting list into the waiting work.
    void listWaiting(QList<TurnsAPI::WaitingTurn> turns)
    {
        listedWaiting = std::move(turns);
        EXPECT_TRUE(runTask(waiting->refresh()));
    }

    // Waits for the whole load. With holdRunning set, start model->reload() directly instead, or
    // this waits for a release that the test cannot give.
    void reload() { runTask(model->reload()); }

    // The fields the model announces from now on, in order.
    std::shared_ptr<QList<ActivityModel::Field>> recordChanges()
    {
        auto fields = std::make_shared<QList<ActivityModel::Field>>();
        QObject::connect(model.get(), &ActivityModel::changed,
            [fields](ActivityModel::Field field) { fields->append(field); });
        return fields;
    }

    // Declared before the stores so that their held replies go after them.
    FakeSharedProposalsTransport transport;
    ApprovalSourceStores stores;
    std::optional<AccountSession> proposalsSession;
    SharedProposalStore *sharedProposals = nullptr;
    std::unique_ptr<WaitingWork> waiting;
    std::unique_ptr<AlongsideApprovalAnswers> answers;
    RecordingAnnouncer announcer;
    // Its name grows by one letter with each change, because Qt emits objectNameChanged only when
    // the new name differs from the old one.
    QObject localAgentSignal;

    std::optional<QString> currentUser = activityUser;
    // The person's backend id in the content's session.
    BackendUser sessionUser{User{.id = activityUser}};
    std::optional<WorkspaceAccountMutationContext> context =
        WorkspaceAccountMutationContext{.firebaseUserID = activityUser, .sessionGeneration = 1};
    std::optional<ActivityResponse> summary = ActivityResponse();
    std::function<QCoro::Task<ActivityResponse>()> summaryScript;
    QList<TurnsAPI::ActiveTurnSummary> running;
    std::optional<SharedCompletion<void>> holdRunning;
    QList<TurnsAPI::WaitingTurn> listedWaiting;
    QList<Thread> knownThreads;
    std::map<QString, Thread> fetchableThreads;
    std::map<qint64, ThreadsAPI::ThreadEventListResponse> eventPages;
    std::function<void(qint64 after)> onEventPage;
    std::map<QString, ChatMessage> messages;
    std::optional<QList<ChatMessage>> newestMessages = QList<ChatMessage>();
    std::function<ActivityModel::SessionPtr(const QString &threadId)> sendReply;
    std::function<void(const QString &threadId, const QString &turnId)> onRehydrate;
    QString sentAttemptId;
    std::optional<QString> localAgentHint;
    bool moveSettled = true;
    QSet<QString> openThreads;
    // Declared last, so it is also destroyed first if TearDown() has not already reset it.
    std::unique_ptr<ActivityModel> model;
};

} // namespace quorell::test
