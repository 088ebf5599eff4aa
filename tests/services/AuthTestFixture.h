/*
 * Sets up the session service with real API, analytics and account objects over scripted and
 * recording fakes, and a fake backend for the requests. A test prepares the fakes and calls
 * service(), which builds the service on first use. It then runs a task, or calls report() to play
 * a change of user through the identity client. The collaborators write their steps into one list,
 * and a held step stops midway, so a test can check the order and act between two steps.
 */
#pragma once

#include "api/client/APIClient.h"
#include "api/client/APIError.h"
#include "api/client/InstallationId.h"
#include "api/client/ServerClock.h"
#include "platform/identity/IdentityError.h"
#include "platform/net/HTTPTransport.h"
#include "services/account/AccountSession.h"
#include "services/account/CurrentAccount.h"
#include "services/analytics/AnalyticsService.h"
#include "services/auth/AppAuthError.h"
#include "services/auth/AuthService.h"
#include "services/auth/SessionCollaborators.h"
#include "services/auth/SignedInAccount.h"
#include "services/liveactivity/LiveActivityService.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/support/Async.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeIdentityClient.h"
#include "tests/support/FakeInfoDictionary.h"
#include "tests/support/FakeUserDefaults.h"
#include "tests/support/RecordingAnalyticsClient.h"
#include "tests/support/RecordingCrashReportClient.h"
#include "tests/support/TaskOutcome.h"
#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/Gate.h"

#include <QtCore/QJsonObject>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace quorell::test {

// Writes down every step the session service asks of the app's services, in
// order. A step can be held: it then waits until the test releases it (or,
// where it takes a token, until the token fires).
class RecordingSessionCollaborators final : public SessionCollaborators
{
public:
    void appStateResetForSignOut() override { steps.append(QStringLiteral("appStateResetForSignOut")); }
    void appStateSetAsideWorkOf(const QString &userId) override
    {
        // The argument follows the step's name after a space, so comparing the list checks both at
        // once.
        steps.append(QStringLiteral("appStateSetAsideWorkOf ") + userId);
    }
    // Plain reads such as this one and hasCompletedOnboarding() leave no entry, so an expected
    // list holds actions alone.
    quint64 signInEpoch() const override { return epoch; }
    void loadOnboardingCompletion(const QString &userId) override
    {
        steps.append(QStringLiteral("loadOnboardingCompletion ") + userId);
        onboardingUser = userId;
        // Replaces the flag of the user before; a user without a stored flag counts as not
        // onboarded.
        onboardingCompleted = storedOnboarding.value(userId, false);
    }
    bool hasCompletedOnboarding() const override { return onboardingCompleted; }
    void setHasCompletedOnboarding(bool completed) override
    {
        steps.append(QStringLiteral("setHasCompletedOnboarding ") + flag(completed));
        // Changes the current flag only. storedOnboarding keeps its value, so loading the same
        // user again brings back the stored one.
        onboardingCompleted = completed;
    }

    void pushBeginDeregistering() override { steps.append(QStringLiteral("pushBeginDeregistering")); }
    void pushResetForAccountChange() override { steps.append(QStringLiteral("pushResetForAccountChange")); }
    QCoro::Task<void> pushReportPresence(bool foreground, QString accountId, CancellationToken token) override
    {
        // The entry carries the arguments, as in "pushReportPresence true uid-a", while a hold is
        // found by the bare name. That is why pass() takes the two separately.
        co_await pass(QStringLiteral("pushReportPresence %1 %2").arg(flag(foreground), accountId),
            QStringLiteral("pushReportPresence"), token);
    }
    QCoro::Task<void> pushDisableDevice(QString accountId) override
    {
        co_await pass(QStringLiteral("pushDisableDevice ") + accountId, QStringLiteral("pushDisableDevice"));
    }
    void pushEndDeregistering() override { steps.append(QStringLiteral("pushEndDeregistering")); }

    void forgetWorkspaceFiles() override { steps.append(QStringLiteral("forgetWorkspaceFiles")); }
    void loadDiskSnapshotIfNeeded() override { steps.append(QStringLiteral("loadDiskSnapshotIfNeeded")); }
    QCoro::Task<bool> refreshBootstrap() override
    {
        co_await pass(QStringLiteral("refreshBootstrap"), QStringLiteral("refreshBootstrap"));
        // Read after the hold is over, so a test can still change the answer while the step waits.
        co_return bootstrapDelivers;
    }
    QCoro::Task<void> placeStoreFlush(CancellationToken token) override
    {
        co_await pass(QStringLiteral("placeStoreFlush"), QStringLiteral("placeStoreFlush"), token);
    }

    void localAgentAdvanceSyncDebounceGeneration() override
    {
        steps.append(QStringLiteral("localAgentAdvanceSyncDebounceGeneration"));
    }
    QCoro::Task<void> localAgentForgetAccount() override
    {
        co_await pass(QStringLiteral("localAgentForgetAccount"), QStringLiteral("localAgentForgetAccount"));
    }
    QCoro::Task<void> localAgentCloseGatewayClients() override
    {
        co_await pass(QStringLiteral("localAgentCloseGatewayClients"), QStringLiteral("localAgentCloseGatewayClients"));
    }
    QCoro::Task<void> endHelperAccountSession(quint64 stamp) override
    {
        co_await pass(QStringLiteral("endHelperAccountSession %1").arg(stamp),
            QStringLiteral("endHelperAccountSession"));
    }

    // The next call of the step named so waits for the returned completion.
    SharedCompletion<void> hold(const QString &step)
    {
        SharedCompletion<void> gate;
        // The key is the bare step name, without the arguments that the entry in steps shows.
        // Holding the same step again before a call has taken the gate replaces it, and the
        // earlier gate then no longer releases anything.
        m_holds[step] = gate;
        return gate;
    }

    QStringList steps;
    quint64 epoch = 1;
    bool bootstrapDelivers = true;
    // The app state's onboarding flag and the flags it keeps per user.
    bool onboardingCompleted = false;
    QString onboardingUser;
    QHash<QString, bool> storedOnboarding;

private:
    static QString flag(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

    // Takes its strings by value, because the coroutine can be suspended long after the caller's
    // temporaries are gone.
    QCoro::Task<void> pass(QString record, QString step, CancellationToken token = {})
    {
        // Recorded before the wait, so a test can see in steps that a held step has been reached.
        steps.append(record);
        const auto held = m_holds.find(step);
        if (held == m_holds.end())
            co_return;
        // The gate is copied and its entry erased before the wait. One hold thus stops one call,
        // the next call of the step passes, and the map may change in the meantime.
        const SharedCompletion<void> gate = held->second;
        m_holds.erase(held);
        co_await gate.wait(token);
    }

    std::map<QString, SharedCompletion<void>> m_holds;
};

// How a task that the test does not wait for ended.
struct Watched
{
    // Becomes true on failure as well; a null error with done set means that the task succeeded.
    bool done = false;
    std::exception_ptr error;
};

// Runs task at once, writing its end into out, which must outlive it.
inline QCoro::Task<void> watch(QCoro::Task<void> task, Watched &out)
{
    try {
        co_await std::move(task);
    } catch (...) {
        // Catches every type, so that done is set however the task ends and the exception stays
        // here for the test to inspect.
        out.error = std::current_exception();
    }
    out.done = true;
}

// The case of the AppAuthError that error holds; nothing for anything else.
inline std::optional<AppAuthError::Code> appAuthCode(const std::exception_ptr &error)
{
    // Rethrows the exception to get its type back. The null check matters because rethrowing a
    // null pointer is not allowed; null then ends in nullopt, like an exception of another type.
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const AppAuthError &e) {
        return e.code();
    } catch (...) {
    }
    return std::nullopt;
}

// The session service over a scripted identity client, recording
// collaborators, the real analytics and account session, and an API client
// that sends as the identity client's user to the fake backend.
class AuthServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(backend.listen());
        // The address is read after listen() has succeeded, and it goes into info because the API
        // client takes its settings from there.
        info.set(InfoKey::quorellApiUrl, backend.baseUrl().toString());
        // Keyed by uid, with the same two uids that userA() and userB() carry.
        identity.tokens = {{QStringLiteral("uid-a"), QStringLiteral("token-a")},
            {QStringLiteral("uid-b"), QStringLiteral("token-b")}};
    }

    AuthService &service()
    {
        if (!m_service)
            m_service = std::make_unique<AuthService>(AuthService::Dependencies{
                .identity = identity,
                .signedIn = signedIn,
                .api = api,
                .analytics = analytics,
                .liveActivities = liveActivities,
                .currentAccount = currentAccount,
                .collaborators = collaborators,
                .clock = clock,
                .oauthCredential = [this](FederatedProvider provider) { return oauthCredential(provider); },
            });
        return *m_service;
    }

    // Ends the service in the middle of a test while the fakes live on; a later service() call
    // builds a new one over them.
    void destroyService() { m_service.reset(); }

    // Lets the listener's tasks, and the tasks they start, run.
    static void settle() { pumpEvents(); }

    // Reports user (or nobody) to the listener as the current user and lets
    // the service handle it.
    void report(const std::optional<IdentityUser> &user)
    {
        // Called for its effect: it builds the service if none exists yet, so that there is one
        // when notify() runs.
        service();
        // Set before the notification, so that code which asks the identity client during it sees
        // the same user that it was told about.
        identity.user = user;
        identity.notify(user);
        settle();
    }
    // This user has a display name and userB() has none, which lets tests cover both cases.
    static IdentityUser userA() { return {.uid = QStringLiteral("uid-a"), .displayName = QStringLiteral("Ada")}; }
    static IdentityUser userB() { return {.uid = QStringLiteral("uid-b")}; }

    // The AppAuthError a task ends with; fails the test for any other end.
    template <typename T>
    std::optional<AppAuthError> appAuthErrorOf(QCoro::Task<T> task)
    {
        try {
            runTask(std::move(task));
        } catch (const AppAuthError &error) {
            return error;
        }
        return std::nullopt;
    }

    // "outcome/failure_category" of every auth_result sent.
    QStringList authResults() const
    {
        QStringList results;
        for (const auto &event : analyticsClient.named(QStringLiteral("auth_result")))
            results.append(event[QStringLiteral("outcome")].toPlainText() + u'/'
                + event[QStringLiteral("failure_category")].toPlainText());
        return results;
    }

    static QJsonObject userJson(const QString &id, const std::optional<QString> &name = std::nullopt)
    {
        QJsonObject object{{QStringLiteral("id"), id}, {QStringLiteral("email"), id + QStringLiteral("@example.com")}};
        // Without a name the key is left out altogether, not written as null. Only nullopt counts
        // as no name; an empty string is still written.
        if (name)
            object.insert(QStringLiteral("name"), *name);
        return object;
    }

    fake::FakeBackend backend;
    net::HTTPTransport transport;
    FakeClock clock;
    ServerClock serverClock;
    FakeInfoDictionary info;
    FakeUserDefaults defaults;
    InstallationId installationId{defaults};
    FakeIdentityClient identity;
    // Built from identity, so it has to stay below it. The same holds for the other members here
    // that take earlier ones in their initializers: moving one up would hand it an object that
    // does not exist yet.
    SignedInAccount signedIn{identity};
    // Asks for the user and the token through lambdas, so a change of user needs no new client.
    // The token comes from a static function on the identity client, so requests do not depend on
    // service() having been called.
    APIClient api{{
        .transport = transport,
        .clock = clock,
        .serverClock = serverClock,
        .info = info,
        .installationId = installationId,
        .currentFirebaseUserID = [this] { return signedIn.currentFirebaseUserID(); },
        .idToken = [this](QString uid) { return AuthService::idToken(identity, std::move(uid)); },
        // No account key on this machine: reads go without it.
        .userKeyBase64 = [](std::optional<QString>) -> QCoro::Task<QString> { throw SampleError(); },
        .isFirebaseUserChanged = [](const std::exception_ptr &) { return false; },
    }};
    RecordingAnalyticsClient analyticsClient;
    RecordingCrashReportClient crashReports;
    // The lambda reads currentAccount, which is declared further down, so the account must not be
    // asked for while this member is being constructed.
    AnalyticsService analytics{{
        .client = analyticsClient,
        .crashReports = crashReports,
        .currentAccount = [this] { return currentAccount.accountId(); },
        .info = info,
        .clock = clock,
        .detectBuildChannel = [] { return QStringLiteral("sandbox"); },
    }};
    LiveActivityService liveActivities;
    CurrentAccount currentAccount{[](AccountSession &) {}};
    RecordingSessionCollaborators collaborators;
    // The service calls this through a lambda that looks it up each time, so a test can replace it
    // even after the service is built. By default Google gives an id token with an access token,
    // and any other provider gives the GitHub credential.
    std::function<QCoro::Task<IdentityCredential>(FederatedProvider)> oauthCredential =
        [](FederatedProvider provider) -> QCoro::Task<IdentityCredential> {
        co_return provider == FederatedProvider::google
            ? IdentityCredential::google(QStringLiteral("google-id-token"), QStringLiteral("google-access"))
            : IdentityCredential::github(QStringLiteral("github-access"));
    };

private:
    // Declared last, so the service is destroyed before the fakes and services it was given.
    std::unique_ptr<AuthService> m_service;
};

} // namespace quorell::test
