/*
 * Supplies the doubles and two fixtures for testing the provider key form, one with scripted
 * answers and one over real HTTP requests. In the first, a form call goes to a deferred manager,
 * which queues it as readable text and leaves it suspended until the test answers. In the second,
 * the call passes through the real manager and account service to a fake backend, where the test
 * reads the body that arrived. Both use the same recording analytics, which turns reports into
 * plain lines, and both take setup events through a real analytics service over test clients.
 */
#pragma once

#include "api/client/APIError.h"
#include "api/provideraccounts/ProviderAccountRecords.h"
#include "api/provideraccounts/ProviderSignInRecords.h"
#include "base/error/Error.h"
#include "base/notify/NotificationBus.h"
#include "services/analytics/AnalyticsTracking.h"
#include "services/account/AccountSession.h"
#include "services/provideraccounts/ProviderAccountService.h"
#include "services/provideraccounts/ProviderKeyFormManager.h"
#include "services/provideraccounts/ProviderKeyFormManaging.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/services/AnalyticsTestFixture.h"
#include "tests/support/Async.h"
#include "tests/support/TestText.h"
#include "tests/viewmodels/settings/ProviderKeyFormFixture.h"
#include "tests/viewmodels/DeferredCalls.h"
#include "viewmodels/settings/ProviderKeyFormViewModel.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <exception>
#include <memory>

namespace quorell::test {

// The form's provider-account calls, each answered when the test says so.
// The args of a call are its body as compact JSON, then any further
// argument after " | ".
class DeferredFormManager final : public ProviderKeyFormManaging
{
public:
    QCoro::Task<ProviderAccount> createAccount(ProviderAccountsAPI::CreateProviderAccountRequest request,
        CancellationToken token) override
    {
        // The request is flattened to text at the moment of the call, so a test can compare what
        // was sent with one string; the token goes along with the waiting call.
        return creates.take(compactJsonText(request.toJson()), std::move(token));
    }
    QCoro::Task<ProviderAccount> updateAccount(QString id, ProviderAccountsAPI::UpdateProviderAccountRequest request,
        CancellationToken token) override
    {
        // The body comes first and the id after the separator, the order that expected strings
        // must follow.
        return updates.take(compactJsonText(request.toJson()) + QStringLiteral(" | ") + id, std::move(token));
    }
    QCoro::Task<void> initializeAccount(QString id, CancellationToken token) override
    {
        // There is no body here, so the argument text is the bare id.
        return initializations.take(id, std::move(token));
    }
    QCoro::Task<void> deleteAccount(QString id, std::optional<QString> expectedIdentityUserId,
        CancellationToken token) override
    {
        // A missing identity is written as "nobody", so deleting pa-1 without one reads "pa-1 |
        // nobody" and a test can tell that no identity was passed.
        return deletions.take(id + QStringLiteral(" | ") + expectedIdentityUserId.value_or(QStringLiteral("nobody")),
            std::move(token));
    }
    QCoro::Task<ProviderAccountsAPI::ServerTypeSwitch> switchServerType(QString accountId, QString provider,
        CancellationToken token) override
    {
        return switches.take(accountId + QStringLiteral(" | ") + provider, std::move(token));
    }
    QCoro::Task<ProviderAccountsAPI::KeyProbeResponse> testKey(ProviderAccountsAPI::KeyProbeRequest request,
        CancellationToken token) override
    {
        return probes.take(compactJsonText(request.toJson()), std::move(token));
    }
    QCoro::Task<ProviderAccountsAPI::CodexDeviceCodeResponse> startCodexDeviceLogin(CancellationToken token) override
    {
        // This call has no request, so an empty JSON object stands in as its text.
        return codexCodes.take(QStringLiteral("{}"), std::move(token));
    }
    QCoro::Task<ProviderAccountsAPI::CodexPollResponse> pollCodexDeviceLogin(
        ProviderAccountsAPI::CodexPollRequest request, CancellationToken token) override
    {
        return codexPolls.take(compactJsonText(request.toJson()), std::move(token));
    }
    QCoro::Task<ProviderAccount> exchangeOpenRouterCode(ProviderAccountsAPI::OpenRouterOAuthExchangeRequest request,
        std::optional<QString> expectedIdentityUserId, CancellationToken token) override
    {
        // The body and the expected identity are both recorded, so a test can check which user the
        // exchange was tied to; "nobody" again marks a missing one.
        return exchanges.take(compactJsonText(request.toJson()) + QStringLiteral(" | ")
                + expectedIdentityUserId.value_or(QStringLiteral("nobody")),
            std::move(token));
    }
    QCoro::Task<ProviderAccountsAPI::AzureEntraDeviceCodeResponse> startAzureEntraDeviceLogin(
        ProviderAccountsAPI::AzureEntraDeviceCodeRequest request, CancellationToken token) override
    {
        return entraCodes.take(compactJsonText(request.toJson()), std::move(token));
    }
    QCoro::Task<ProviderAccountsAPI::AzureEntraPollResponse> pollAzureEntraDeviceLogin(QString flowId,
        CancellationToken token) override
    {
        return entraPolls.take(flowId, std::move(token));
    }
    QCoro::Task<void> cancelAzureEntraLogin(QString flowId, CancellationToken token) override
    {
        return entraCancels.take(flowId, std::move(token));
    }
    QCoro::Task<QList<ProviderAccountsAPI::AzureSubscription>> listAzureSubscriptions(QString flowId,
        CancellationToken token) override
    {
        return subscriptions.take(flowId, std::move(token));
    }
    QCoro::Task<QList<ProviderAccountsAPI::AzureResource>> listAzureResources(QString flowId, QString subscriptionId,
        CancellationToken token) override
    {
        // The flow id comes before the subscription id, as in the argument list; the deployments
        // call below does the same with its resource id.
        return resources.take(flowId + QStringLiteral(" | ") + subscriptionId, std::move(token));
    }
    QCoro::Task<QList<ProviderAccountsAPI::AzureDeployment>> listAzureDeployments(QString flowId, QString resourceId,
        CancellationToken token) override
    {
        return deployments.take(flowId + QStringLiteral(" | ") + resourceId, std::move(token));
    }

    // Each method has a queue of its own, so answering a poll cannot settle a code request that
    // waits at the same time, and a test can count calls of one kind.
    DeferredCalls<ProviderAccount> creates;
    DeferredCalls<ProviderAccount> updates;
    DeferredCalls<void> initializations;
    DeferredCalls<void> deletions;
    DeferredCalls<ProviderAccountsAPI::ServerTypeSwitch> switches;
    DeferredCalls<ProviderAccountsAPI::KeyProbeResponse> probes;
    DeferredCalls<ProviderAccountsAPI::CodexDeviceCodeResponse> codexCodes;
    DeferredCalls<ProviderAccountsAPI::CodexPollResponse> codexPolls;
    DeferredCalls<ProviderAccount> exchanges;
    DeferredCalls<ProviderAccountsAPI::AzureEntraDeviceCodeResponse> entraCodes;
    DeferredCalls<ProviderAccountsAPI::AzureEntraPollResponse> entraPolls;
    DeferredCalls<void> entraCancels;
    DeferredCalls<QList<ProviderAccountsAPI::AzureSubscription>> subscriptions;
    DeferredCalls<QList<ProviderAccountsAPI::AzureResource>> resources;
    DeferredCalls<QList<ProviderAccountsAPI::AzureDeployment>> deployments;
};

// What the form reported outside its setup attempts, one line each:
// "event name {parameters}" or "error type @ context: message".
class RecordingFormAnalytics final : public ProviderKeyFormAnalyticsTracking
{
public:
    void logEvent(const QString &name, const AnalyticsParameters &parameters, bool includeSessionId) override
    {
        QStringList shown;
        for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
            shown.append(it.key() + QStringLiteral("=") + it.value().toPlainText());
        // The suffix appears when the session id was requested, for example "name {a=1, b=2}
        // +session". An event without parameters still shows its empty braces.
        lines.append(name + QStringLiteral(" {") + shown.join(QStringLiteral(", ")) + QStringLiteral("}")
            + (includeSessionId ? QStringLiteral(" +session") : QString()));
    }
    void trackError(const QString &errorType, const std::exception_ptr &error,
        const std::optional<QString> &context) override
    {
        // A missing context is written as "-", which keeps the shape of the line: "type @ -:
        // message".
        lines.append(errorType + QStringLiteral(" @ ") + context.value_or(QStringLiteral("-")) + QStringLiteral(": ")
            + errorMessage(error));
    }
    void trackProviderHealthCheck(const QString &provider, bool succeeded) override
    {
        // Health checks get a form of their own, such as "health openai ok".
        lines.append(QStringLiteral("health ") + provider
            + (succeeded ? QStringLiteral(" ok") : QStringLiteral(" failed")));
    }

    // The three kinds of report share one list, so their order relative to each other can be
    // checked too.
    QStringList lines;
};

// A form over a deferred manager and recording analytics.
class ProviderKeyFormSignInTest : public AnalyticsTest
{
protected:
    // The form works on the fixture's own manager and recorder, so a test can answer and inspect
    // them directly; the form must therefore not outlive the fixture.
    std::unique_ptr<ProviderKeyFormViewModel> makeForm(ProviderKeyFormViewModel::Mode mode)
    {
        auto form = std::make_unique<ProviderKeyFormViewModel>(std::move(mode),
            ProviderKeyFormViewModel::Dependencies{.manager = manager,
                .analytics = formAnalytics,
                .setupAnalytics = service()},
            ProviderSetupOrigin::manual);
        // The raw pointer stays valid when the unique_ptr is returned, because moving the owner
        // does not move the form.
        ProviderKeyFormViewModel *const watched = form.get();
        // The form is also the context object of the connection, so the lambda is disconnected
        // when the form is destroyed and cannot run with a dangling pointer.
        QObject::connect(watched, &ProviderKeyFormViewModel::changed, watched,
            [this, watched](ProviderKeyFormViewModel::Field field) {
                // The text is read at the moment of the event. The same announcement made twice is
                // therefore listed twice, which a look at the form's final state would not show.
                if (field == ProviderKeyFormViewModel::Field::accessibilityEvent)
                    announcements.append(watched->accessibilityAnnouncement());
            });
        return form;
    }

    DeferredFormManager manager;
    RecordingFormAnalytics formAnalytics;
    // Every text the form gave the screen reader, in order.
    QStringList announcements;
};

// A form over the app's provider-account service and a real API client
// against the fake backend on loopback; "uid-1" is signed in.
class ProviderKeyFormWireTest : public APIClientFixture
{
protected:
    // The base class goes first, since the client used below comes from it. The service is exposed
    // through accounts before the manager is built on that handle, so keep this order.
    void SetUp() override
    {
        APIClientFixture::SetUp();
        accountSession.expose(accounts,
            accountSession.make<ProviderAccountService>(ProviderAccountService::Dependencies{.api = *client,
                .session = accountSession,
                .notifications = bus,
                .clock = clock}));
        live = std::make_unique<ProviderKeyFormManager>(accounts);
        // The account reported to analytics is fixed to the same uid as the session below;
        // changing one without the other would put the two at odds.
        setupAnalytics = std::make_unique<AnalyticsService>(AnalyticsService::Dependencies{
            .client = analyticsClient,
            .crashReports = crashReports,
            .currentAccount = [] { return std::optional<QString>(QStringLiteral("uid-1")); },
            .info = info,
            .clock = clock,
        });
    }

    // Here the form's calls go through the live manager, so a test has to wait for real replies.
    // Announcements are not recorded as they are in the other fixture.
    std::unique_ptr<ProviderKeyFormViewModel> makeForm(ProviderKeyFormViewModel::Mode mode)
    {
        return std::make_unique<ProviderKeyFormViewModel>(std::move(mode),
            ProviderKeyFormViewModel::Dependencies{.manager = *live,
                .analytics = formAnalytics,
                .setupAnalytics = *setupAnalytics},
            ProviderSetupOrigin::manual);
    }

    // The body of the one request the backend received at path.
    QJsonObject bodySentTo(const char *path) const
    {
        // Only POST requests are looked up, so a body sent with another method is not found here.
        const QList<fake::Request> sentThere = backend.requests("POST", path);
        // This expects rather than asserts, because the fatal form returns without a value and
        // cannot be used in a function that returns one.
        EXPECT_EQ(sentThere.size(), 1) << path;
        // With no request the result is an empty object, so the caller's checks fail plainly
        // instead of reading from an empty list. A body that is not a JSON object also comes back
        // empty.
        return sentThere.isEmpty() ? QJsonObject() : QJsonDocument::fromJson(sentThere.last().body).object();
    }

    // Members are destroyed in reverse order, so the manager and the setup analytics go before the
    // session, the account handle, the recording clients and the bus they were built on. Keep the
    // things others depend on nearer the top.
    NotificationBus bus;
    RecordingAnalyticsClient analyticsClient;
    RecordingCrashReportClient crashReports;
    OptionalRef<ProviderAccountService> accounts;
    AccountSession accountSession{QStringLiteral("uid-1")};
    std::unique_ptr<ProviderKeyFormManager> live;
    std::unique_ptr<AnalyticsService> setupAnalytics;
    RecordingFormAnalytics formAnalytics;
};

} // namespace quorell::test
