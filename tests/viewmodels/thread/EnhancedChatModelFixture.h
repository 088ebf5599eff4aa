/*
 * Builds thread screens for tests and answers their calls from plain fields. The lambdas in
 * screenDependencies() capture the fixture, so a change to `members`, `previousVisit` or
 * `missedChanges` after makeModel() is seen by the next call. `audioCapture` and `temporaryFolder`
 * are handed over in makeModel(), so a test sets them first. A test may delete a model early;
 * TearDown() deletes those that remain while the app state still exists.
 */
#pragma once

// A thread screen's model over the chat view model's fixture: the app state
// is real, the other collaborators are scripted and record one line each in
// `screenCalls` ("register <thread>", "members <wyrle> force", ...). The
// change feed keeps the reloads it is given, so a test can run them as the
// feed would. Scripts may await completions the test holds (held()), to
// force interleavings; those are finished once the model is gone.

#include "api/client/APIError.h"
#include "base/notify/NotificationBus.h"
#include "services/appstate/AppState.h"
#include "tests/support/Async.h"
#include "tests/viewmodels/agents/AgentModelChoicesFixture.h"
#include "tests/viewmodels/chat/ChatViewModelFixture.h"
#include "viewmodels/thread/EnhancedChatModel.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QStringList>

#include <memory>

namespace quorell::test {

class EnhancedChatModelFixture : public ChatViewModelFixture
{
protected:
    void SetUp() override
    {
        // Comes first, because the app state below is built from the base fixture's journeys and
        // defaults.
        ChatViewModelFixture::SetUp();
        // Uses the same bus as the screens, so one post reaches both the app state and the models.
        // There are no drafts, and observing them does nothing.
        appState = std::make_unique<AppState>(AppState::Dependencies{
            .journeys = viewModelJourneys,
            .notifications = bus,
            .drafts = {
                .serverDraftThreadIds = [] { return QSet<QString>(); },
                .returnedDraftThreadIds = [] { return QList<QString>(); },
                .observe = [](const QObject *, std::function<void()>) {},
            },
            .defaults = defaults,
        });
        scriptReloads();
        // These answer at once, so nothing waits here unless a test puts its own script in place.
        scripts.loadThreadSummary = [](QString) -> QCoro::Task<std::optional<QString>> {
            co_return QStringLiteral("Where it stands.");
        };
        scripts.markThreadAsRead = [](QString, QString) -> QCoro::Task<void> { co_return; };
        listActiveTurns = [](std::optional<QString>) { return TurnsAPI::ActiveTurnListResponse{}; };
    }

    void TearDown() override
    {
        // Choice loads that no test answered are failed before the models go, so none is left
        // waiting.
        choiceSource.failEverythingWaiting();
        // These are raw pointers and may point to models a test has already deleted; they are
        // dropped without being followed.
        models.clear();
        for (const QPointer<EnhancedChatModel> &model : std::as_const(owned))
            delete model.data();
        // Runs what the deletions left queued while the app state and the base fixture are still
        // there.
        test::pumpEvents();
        // Goes after the models, which were built over it.
        appState.reset();
        ChatViewModelFixture::TearDown();
    }

    EnhancedChatModel::Dependencies screenDependencies()
    {
        return {
            .appState = *appState,
            .notifications = bus,
            .arriveAtThread =
                [this](const QString &threadId, const QString &wyrleId, const QDateTime &at) {
                    screenCalls << QStringLiteral("arrive %1 %2").arg(threadId, wyrleId);
                    arrivedAt = at;
                    // The same field answers each arrival until a test changes it; nullopt stands
                    // for a first visit.
                    return previousVisit;
                },
            .leaveThread = [this](const QString &threadId,
                               const QDateTime &) { screenCalls << QStringLiteral("leave ") + threadId; },
            .registerOpenThread =
                [this](const QString &threadId, ChangeFeedClient::Reload reload) {
                    screenCalls << QStringLiteral("register ") + threadId;
                    // A new token for each registration, so a thread registered twice has two
                    // entries and taking one back leaves the other.
                    const QUuid token = QUuid::createUuid();
                    openThreads.insert(token, std::move(reload));
                    // remove() tells whether the id was there and takes it out, so a missed change
                    // is reported to one registration and the next gets false.
                    const bool missed = missedChanges.remove(threadId);
                    return ChangeFeedClient::OpenThreadRegistration{.token = token, .missedChanges = missed};
                },
            .unregisterOpenThread =
                [this](const QUuid &token) {
                    // No thread is named in this line, since the caller passes only the token.
                    screenCalls << QStringLiteral("unregister");
                    openThreads.remove(token);
                },
            .loadMembers = [this](QString wyrleId, bool force, CancellationToken) -> QCoro::Task<QList<WyrleMember>> {
                screenCalls << QStringLiteral("members %1 %2")
                                   .arg(wyrleId, force ? QStringLiteral("force") : QStringLiteral("cached"));
                // A script takes the place of `members` and may wait or throw. The call is
                // recorded before it runs, so a load that fails still leaves its line.
                if (membersScript)
                    co_return co_await membersScript();
                // A copy: co_return of a member would move it out.
                co_return QList<WyrleMember>(members);
            },
            .listParticipants = [this](QString threadId, bool force,
                                    CancellationToken) -> QCoro::Task<QList<ThreadParticipant>> {
                screenCalls << QStringLiteral("participants %1 %2")
                                   .arg(threadId, force ? QStringLiteral("force") : QStringLiteral("cached"));
                if (participantsScript)
                    co_return co_await participantsScript();
                co_return QList<ThreadParticipant>(participants);
            },
            .invalidateParticipants =
                [this](const QString &threadId) {
                    screenCalls << QStringLiteral("invalidateParticipants ") + threadId;
                },
            .removeThreadFromStore =
                [this](const QString &threadId, const QString &wyrleId) {
                    screenCalls << QStringLiteral("removeThread %1 %2").arg(threadId, wyrleId);
                },
            .openSettingsWindow = [this] { screenCalls << QStringLiteral("openSettingsWindow"); },
            // timeline
            .accountId = firebaseUserId.value_or(QString()),
            .loadRoles = [this](QString wyrleId) -> QCoro::Task<QList<Role>> {
                screenCalls << QStringLiteral("roles ") + wyrleId;
                // Separate from `roles`, which the screen is opened with, so a test can let the
                // two differ.
                co_return wyrleRoles;
            },
            .loadConnectedApps = [this](QString wyrleId) -> QCoro::Task<void> {
                screenCalls << QStringLiteral("connectedApps ") + wyrleId;
                co_return;
            },
            .createTasksFromSource = [this](QString threadId, CreateTasksFromSourceRequest,
                                         std::optional<QString>) -> QCoro::Task<CreateTasksFromSourceResponse> {
                screenCalls << QStringLiteral("createTasks ") + threadId;
                co_return CreateTasksFromSourceResponse();
            },
            .handledDeletedThreadIds = handledDeletedThreadIds,
            .audioCapture = audioCapture,
            .temporaryFolder = temporaryFolder,
            .bottom = bottomServices,
        };
    }

    // A screen of the session thread in a wyrle of that type; it owns its
    // own view model, as the screen does.
    EnhancedChatModel &makeModel(WyrleType type = WyrleType::personal)
    {
        // Written to the shared fields and not to locals, so that a test can copy `thread` or use
        // `wyrle.id` when it posts an update.
        wyrle.id = QStringLiteral("wyrle-1");
        wyrle.wyrleType = type;
        thread.id = sessionThread;
        thread.wyrleId = wyrle.id;
        auto *viewModel = new ChatViewModel(thread, wyrle, roles, viewModelDependencies(), viewModelServices());
        auto *model =
            new EnhancedChatModel({.thread = thread, .wyrle = wyrle, .roles = roles}, *viewModel, screenDependencies());
        owned.append(model);
        models.append(model);
        return *model;
    }

    // Runs one registered reload as the change feed would.
    RefreshOutcome runFeedReload()
    {
        // An EXPECT lets the function go on, so the empty case has to return before begin() is
        // read. The hash has no fixed order, hence the demand for exactly one entry.
        EXPECT_EQ(openThreads.size(), 1);
        if (openThreads.isEmpty())
            return RefreshOutcome::failed;
        // Copied out, so the function stays alive if running it removes its own entry from
        // `openThreads`.
        ChangeFeedClient::Reload reload = openThreads.begin().value();
        return test::runTask(reload(CancellationToken()));
    }

    static std::exception_ptr httpError(int status)
    {
        // Carries the status alone, with no message. It is packed as an exception_ptr, so making
        // it throws nothing.
        return std::make_exception_ptr(APIError(apierror::HTTPError{.statusCode = status, .message = std::nullopt}));
    }

    // Declared before `appState`, which uses it, so it is destroyed after it.
    NotificationBus bus;
    std::unique_ptr<AppState> appState;
    QStringList screenCalls;
    std::optional<QDateTime> previousVisit;
    QDateTime arrivedAt;
    QHash<QUuid, ChangeFeedClient::Reload> openThreads;
    QSet<QString> missedChanges;
    QList<WyrleMember> members;
    QList<ThreadParticipant> participants;
    // What the role service gives for the wyrle.
    QList<Role> wyrleRoles;
    // Unset at first, in which case the lists above answer at once.
    std::function<QCoro::Task<QList<WyrleMember>>()> membersScript;
    std::function<QCoro::Task<QList<ThreadParticipant>>()> participantsScript;
    QSet<QString> handledDeletedThreadIds;
    std::shared_ptr<AudioCapture> audioCapture;
    QString temporaryFolder;
    // The screens' model choices: their loads wait until a test answers them.
    AgentModelChoicesFixture choiceSource;
    // The bottom bar's reach; no thread service: no bar.
    EnhancedChatBottomServices bottomServices{
        .makeChoices = [this] { return std::make_shared<AgentModelChoices>(choiceSource.dependencies()); }};
    // Guarded pointers, which turn null when a test deletes its model.
    QList<QPointer<EnhancedChatModel>> owned;
    QList<EnhancedChatModel *> models;
};

} // namespace quorell::test
