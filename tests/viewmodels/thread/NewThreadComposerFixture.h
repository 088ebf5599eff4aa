/*
 * Builds a new-thread composer whose thread creation and Claude saves run through a real
 * ThreadService against the fake backend, while its other effects land in plain lists and
 * counters. SetUp makes the service, the draft submission and the automatic answers for
 * connections; make() then puts a composer over them, and sendAndSettle() carries one message
 * through to its end. The callbacks read the fixture's flags when they are called, so a test can
 * change an answer after the composer exists. Composer and submission write to one draft log,
 * which shows the order of steps across both.
 */
#pragma once

#include "base/notify/NotificationBus.h"
#include "services/account/BackendUser.h"
#include "services/analytics/AnalyticsService.h"
#include "services/threads/ThreadService.h"
#include "tests/services/workspace/SignedInStoreFixture.h"
#include "tests/support/Async.h"
#include "tests/support/FakeInfoDictionary.h"
#include "tests/support/FakeUserDefaults.h"
#include "tests/support/RecordingAnalyticsClient.h"
#include "tests/support/RecordingCrashReportClient.h"
#include "tests/viewmodels/agents/AgentModelChoicesFixture.h"
#include "tools/fakebackend/Route.h"
#include "viewmodels/thread/DraftThreadSubmission.h"
#include "viewmodels/thread/NewThreadComposer.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <memory>
#include <optional>

namespace quorell::test {

// The default creator is the same id as the signed-in user's, so the role counts as the person's
// own. Pass another creator to get a role that a shared wyrle filters out.
inline Role composerRole(const QString &id, const QString &name, std::optional<bool> isDefault = std::nullopt,
    const QString &createdBy = QStringLiteral("uid-1"))
{
    Role role;
    role.id = id;
    role.name = name;
    role.isDefault = isDefault;
    role.createdBy = createdBy;
    return role;
}

inline WyrleMember composerMember(const QString &userId, const QString &name)
{
    return {.userId = userId,
        .role = QStringLiteral("member"),
        .joinedAt = QStringLiteral("2026-01-01T00:00:00Z"),
        .name = name};
}

inline Wyrle composerWyrle(WyrleType type, const QString &id = QStringLiteral("w1"))
{
    Wyrle wyrle;
    wyrle.id = id;
    wyrle.name = QStringLiteral("Studio");
    wyrle.wyrleType = type;
    return wyrle;
}

// A backend thread as the create and Claude-save routes answer it.
inline QJsonObject composerThreadJson(const QString &id, const QString &wyrleId = QStringLiteral("w1"))
{
    return QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("wyrle_id"), wyrleId},
        {QStringLiteral("user_id"), QStringLiteral("uid-1")},
        {QStringLiteral("created_at"), QStringLiteral("2026-01-01T00:00:00Z")}, {QStringLiteral("task_open_count"), 0},
        {QStringLiteral("task_in_progress_count"), 0}, {QStringLiteral("task_done_count"), 0},
        {QStringLiteral("decision_open_count"), 0}, {QStringLiteral("decision_revisiting_count"), 0},
        {QStringLiteral("decision_decided_count"), 0}};
}

// A composer over a real thread service on the fake backend (creation and
// Claude saves go over the wire), with the members, the first message, the
// draft sync and the host recorded by the test.
class NewThreadComposerFixture : public SignedInStoreFixture
{
protected:
    void SetUp() override
    {
        // client, store and account come from the base class and are dereferenced just below, so
        // the base setup has to run first.
        SignedInStoreFixture::SetUp();
        info.set(QStringLiteral("APP_ENV"), QStringLiteral("Staging"));
        threads = std::make_unique<ThreadService>(ThreadService::Dependencies{
            .api = *client,
            .store = *store,
            .notifications = bus,
            .clock = clock,
            .session = *account.session(),
        });
        // Has to exist before make(), which hands *submission to the composer.
        submission = std::make_unique<DraftThreadSubmission>(submissionDependencies());
        // The Mac account "pa1", on in the wyrle, for every connections load.
        choiceSource.accountLists.autoReply = [](const QString &) {
            return std::optional(QList<ProviderAccount>{choicesAccount("pa1", "claude_agent", "This computer")});
        };
        // Notes the wyrle before answering, so the length of claudeReloads is the number of
        // connection loads so far.
        choiceSource.wyrleAccounts.autoReply = [this](const QString &wyrleId) {
            claudeReloads << wyrleId;
            return std::optional(choicesOnHere({QStringLiteral("pa1")}));
        };
    }

    void TearDown() override
    {
        // Taken down from the user to the used: the composer was given *submission and calls into
        // threads, and threads was given the base's client and store. Resetting in another order
        // would leave one of them pointing at something already destroyed.
        choiceSource.failEverythingWaiting();
        composer.reset();
        submission.reset();
        threads.reset();
        SignedInStoreFixture::TearDown();
    }

    DraftThreadSubmission::Dependencies submissionDependencies()
    {
        // The callbacks leave out the times they are given and log just the step, the thread id
        // where there is one, and the draft key. Drafts are kept by that key, for example "new:w1"
        // for a new thread in wyrle w1.
        return {
            .threadCreated =
                [this](const QString &threadId, const QString &key, const QDateTime &) {
                    draftEvents << QStringLiteral("created ") + threadId + QLatin1Char(' ') + key;
                },
            .draftSent = [this](const QString &key,
                             const QDateTime &) { draftEvents << QStringLiteral("sent ") + key; },
            .draftUnsent = [this](const QString &key,
                               const QDateTime &) { draftEvents << QStringLiteral("unsent ") + key; },
            .composerDraftGeneration = [this] { return draftGeneration; },
            .hasComposerDraft = [this](const QString &key) { return storedDrafts.contains(key); },
            .setComposerDraft = [this](const QString &text, const QList<FileAttachmentDetail> &,
                                    const QString &key) { storedDrafts.insert(key, text); },
        };
    }

    // The lambdas capture the fixture and not the current values, so setting membersFail,
    // agentRefuses or agentSendsBlocked takes effect on the next call, even on a composer already
    // made.
    NewThreadComposer::Dependencies dependencies()
    {
        return {
            .defaults = defaults,
            .analytics = analytics,
            .notifications = bus,
            .backendUser = backendUser,
            .agentSendsBlocked = [this] { return agentSendsBlocked; },
            .loadMembers = [this](QString) -> QCoro::Task<QList<WyrleMember>> {
                // Counted before the possible failure, so a test can wait for a load that is going
                // to fail.
                ++memberLoads;
                // Thrown inside a coroutine, so the caller meets the exception when it awaits the
                // task and not at the call itself.
                if (membersFail)
                    throw std::runtime_error("members unavailable");
                co_return QList<WyrleMember>(members);
            },
            .createThread =
                [this](QString wyrleId, QString title, QString agentId, QStringList participants) {
                    // The two sides order their arguments differently: the composer passes the
                    // wyrle first, the service takes the title first. Both are strings, so a swap
                    // would still compile.
                    return threads->createThread(std::move(title), std::move(wyrleId), std::move(agentId),
                        std::move(participants));
                },
            .updateThreadClaude =
                [this](QString threadId, ThreadClaude settings) {
                    return threads->updateThreadClaude(std::move(threadId), std::move(settings));
                },
            .postUserMessage = [this](QString threadId, QString text, QStringList) -> QCoro::Task<ChatMessage> {
                posted << threadId + QLatin1Char(' ') + text;
                co_return ChatMessage{.id = QStringLiteral("m1"),
                    .threadId = threadId,
                    .role = QStringLiteral("user"),
                    .content = text};
            },
            .sendAgentMessage = [this](const QString &threadId, const QString &text, const QString &agentId,
                                    const QList<Role> &, const QStringList &,
                                    const std::optional<QString> &attemptId) -> std::optional<ChatMessage> {
                // Recorded before the refusal is decided, so a refused send shows up here too,
                // with its attempt id at the same index in agentAttemptIds.
                agentSends << threadId + QLatin1Char(' ') + agentId + QLatin1Char(' ') + text;
                agentAttemptIds << attemptId;
                // An empty result is how the send reports that the turn was not accepted.
                if (agentRefuses)
                    return std::nullopt;
                return ChatMessage{.id = QStringLiteral("pending"),
                    .threadId = threadId,
                    .role = QStringLiteral("user"),
                    .content = text};
            },
            .markSubmitted =
                [this](const QString &key) {
                    // Goes into the same log as the submission's events, which lets a test check
                    // that marking comes before "created" and "sent".
                    draftEvents << QStringLiteral("marked ") + key;
                    return QDateTime::fromSecsSinceEpoch(1000);
                },
            .composerDraftGeneration = [this] { return draftGeneration; },
            .handleDeepLink = [this](const QString &url, AnalyticsEntryPoint) { links << url; },
            .makeChoices =
                [this] {
                    // Keeps a shared hold on the very object the composer gets, so tests can wait
                    // for its accounts to load.
                    choices = std::make_shared<AgentModelChoices>(choiceSource.dependencies());
                    return choices;
                },
            .clock = clock,
        };
    }

    // Replaces the previous composer, so a reference returned by an earlier call is dangling
    // afterwards. The submission, the defaults and the recordings carry over to the new one.
    NewThreadComposer &make(NewThreadComposer::Inputs inputs)
    {
        // The participants callback uses the composer member, which is assigned only after
        // construction has finished. The last argument is a getter that returns the handler for
        // the finished thread; that handler records the thread's id.
        composer = std::make_unique<NewThreadComposer>(
            dependencies(), *submission, std::move(inputs),
            [this](const QSet<QString> &ids) {
                // The host owns the set of included people. The composer just reports the wanted
                // set, and it takes effect by coming back through setInputs; without that step
                // chips and labels would keep showing the old people.
                participantChanges << ids;
                NewThreadComposer::Inputs changed = composer->inputs();
                changed.participantUserIds = ids;
                composer->setInputs(changed);
            },
            [this] { return [this](const Thread &thread) { handed << thread.id; }; });
        return *composer;
    }

    // Types the text, sends it and waits for the creation to end.
    bool sendAndSettle(const QString &text)
    {
        // The result says whether the send was accepted, not whether it succeeded: a creation that
        // the backend answers with 503 still gives true here. Check errorText() or handed for the
        // outcome.
        submission->setMessageText(text);
        const bool accepted = composer->send({});
        if (accepted) {
            EXPECT_TRUE(pumpUntil([this] { return !submission->isCreatingThread(); }));
        }
        return accepted;
    }

    fake::Route &creates() { return backend.on("POST", "/api/v1/wyrles/{id}/threads"); }
    fake::Route &claudeSaves() { return backend.on("PUT", "/api/v1/threads/{id}/claude"); }
    int createRequests() const
    {
        // Counts by the end of the target, so a PUT to "/threads/t1/claude" is not taken for a
        // creation. Each match adds one, as a bool converts to 1.
        int count = 0;
        for (const fake::Request &request : backend.requests())
            count += request.method == "POST" && request.target.endsWith("/threads");
        return count;
    }
    // "outcome failure_category" of every turn attempt's end, in order.
    QStringList turnEnds() const
    {
        // A refused turn, for example, reads "not_accepted not_ready".
        QStringList ends;
        for (const RecordingAnalyticsClient::Event &event : analyticsClient.named(QStringLiteral("turn_terminal")))
            ends << event[QStringLiteral("outcome")].toPlainText() + QLatin1Char(' ')
                    + event[QStringLiteral("failure_category")].toPlainText();
        return ends;
    }
    // The same two words for the action as a whole, such as "success none" for a people-only
    // message that went through.
    QStringList featureEnds() const
    {
        QStringList ends;
        for (const RecordingAnalyticsClient::Event &event : analyticsClient.named(QStringLiteral("action_result")))
            ends << event[QStringLiteral("outcome")].toPlainText() + QLatin1Char(' ')
                    + event[QStringLiteral("failure_category")].toPlainText();
        return ends;
    }

    NotificationBus bus;
    FakeUserDefaults defaults;
    FakeInfoDictionary info;
    RecordingAnalyticsClient analyticsClient;
    RecordingCrashReportClient crashReports;
    // Takes its client, crash reports and info from the members declared above, which must be
    // constructed by then; keep it below them.
    AnalyticsService analytics{{
        .client = analyticsClient,
        .crashReports = crashReports,
        .currentAccount = [] { return std::optional<QString>(QStringLiteral("uid-1")); },
        .info = info,
        .clock = clock,
        .detectBuildChannel = [] { return QStringLiteral("sandbox"); },
    }};
    std::unique_ptr<ThreadService> threads;
    std::unique_ptr<DraftThreadSubmission> submission;
    std::unique_ptr<NewThreadComposer> composer;

    // The person's backend id in the account's session.
    BackendUser backendUser{User{.id = QStringLiteral("uid-1")}};
    QList<WyrleMember> members;
    bool membersFail = false;
    int memberLoads = 0;
    bool agentSendsBlocked = false;
    bool agentRefuses = false;
    // Read by both the submission and the composer, so the two see the same generation.
    int draftGeneration = 1;
    QHash<QString, QString> storedDrafts;
    QStringList draftEvents;
    QStringList posted;
    QStringList agentSends;
    QList<std::optional<QString>> agentAttemptIds;
    QStringList links;
    // The wyrles whose connections were loaded, one a load.
    QStringList claudeReloads;
    // Declared before choices, so it is destroyed after the object built from its dependencies.
    AgentModelChoicesFixture choiceSource;
    // The composer's, made over choiceSource.
    std::shared_ptr<AgentModelChoices> choices;
    QStringList handed;
    // The sets as the composer reported them, one entry a change, noted before they are fed back.
    QList<QSet<QString>> participantChanges;
};

} // namespace quorell::test
