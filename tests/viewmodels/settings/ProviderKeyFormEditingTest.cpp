// The edit sheet's form over a deferred manager: which credential and
// configuration an update sends, when it re-initializes, how its failures
// read, and the server-type switch with its summary.

#include "viewmodels/settings/ProviderKeyFormViewModel.h"

#include "api/client/APIError.h"
#include "services/provideraccounts/ProviderKeyFormManaging.h"
#include "tests/support/Async.h"
#include "tests/support/FakeClock.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestText.h"
#include "tests/viewmodels/DeferredCalls.h"
#include "tests/viewmodels/settings/RecordedSetupAnalytics.h"
#include "viewmodels/settings/AzureOpenAIKeyForm.h"
#include "viewmodels/settings/BedrockKeyForm.h"
#include "viewmodels/settings/LocalServerKeyForm.h"
#include "viewmodels/settings/VertexKeyForm.h"

#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace quorell {
namespace {

using test::runTask;
using test::u8;

// The calls the edit flow makes wait for the test: "<id> <body>",
// "<id>" and "<id> <provider>". The add flow's calls are not expected here.
class DeferredEditManager final : public ProviderKeyFormManaging
{
public:
    // The three calls an edit can make are plain functions, not coroutines: they record their
    // arguments at once and return a task that the test settles later through reply. The id comes
    // first, then a space, so a test can cut the line there as long as the id holds no space.
    QCoro::Task<ProviderAccount> updateAccount(QString id, ProviderAccountsAPI::UpdateProviderAccountRequest request,
        CancellationToken token) override
    {
        // QJsonObject keeps its keys sorted and the compact format adds no blanks, so the text
        // does not depend on the order in which the fields were filled. The expected bodies can
        // therefore be compared as whole strings, and a field sent needlessly fails a test just as
        // a missing one does.
        const QString body = QString::fromUtf8(QJsonDocument(request.toJson()).toJson(QJsonDocument::Compact));
        return updates.take(id + QLatin1Char(' ') + body, std::move(token));
    }
    QCoro::Task<void> initializeAccount(QString id, CancellationToken token) override
    {
        return initializations.take(id, std::move(token));
    }
    QCoro::Task<ProviderAccountsAPI::ServerTypeSwitch> switchServerType(QString accountId, QString provider,
        CancellationToken token) override
    {
        return switches.take(accountId + QLatin1Char(' ') + provider, std::move(token));
    }

    // Without co_await or co_return these methods are ordinary functions, so they throw at the
    // call itself. An edit that strayed into the add flow meets a std::logic_error here instead of
    // waiting for a reply that no test gives.
    QCoro::Task<ProviderAccount> createAccount(ProviderAccountsAPI::CreateProviderAccountRequest,
        CancellationToken) override
    {
        throw std::logic_error("not part of editing");
    }
    QCoro::Task<void> deleteAccount(QString, std::optional<QString>, CancellationToken) override
    {
        throw std::logic_error("not part of editing");
    }
    QCoro::Task<ProviderAccountsAPI::KeyProbeResponse> testKey(ProviderAccountsAPI::KeyProbeRequest,
        CancellationToken) override
    {
        throw std::logic_error("not part of editing");
    }
    QCoro::Task<ProviderAccountsAPI::CodexDeviceCodeResponse> startCodexDeviceLogin(CancellationToken) override
    {
        throw std::logic_error("not part of editing");
    }
    QCoro::Task<ProviderAccountsAPI::CodexPollResponse> pollCodexDeviceLogin(ProviderAccountsAPI::CodexPollRequest,
        CancellationToken) override
    {
        throw std::logic_error("not part of editing");
    }
    QCoro::Task<ProviderAccount> exchangeOpenRouterCode(ProviderAccountsAPI::OpenRouterOAuthExchangeRequest,
        std::optional<QString>, CancellationToken) override
    {
        throw std::logic_error("not part of editing");
    }
    QCoro::Task<ProviderAccountsAPI::AzureEntraDeviceCodeResponse> startAzureEntraDeviceLogin(
        ProviderAccountsAPI::AzureEntraDeviceCodeRequest, CancellationToken) override
    {
        throw std::logic_error("not part of editing");
    }
    QCoro::Task<ProviderAccountsAPI::AzureEntraPollResponse> pollAzureEntraDeviceLogin(QString,
        CancellationToken) override
    {
        throw std::logic_error("not part of editing");
    }
    QCoro::Task<void> cancelAzureEntraLogin(QString, CancellationToken) override
    {
        throw std::logic_error("not part of editing");
    }
    QCoro::Task<QList<ProviderAccountsAPI::AzureSubscription>> listAzureSubscriptions(QString,
        CancellationToken) override
    {
        throw std::logic_error("not part of editing");
    }
    QCoro::Task<QList<ProviderAccountsAPI::AzureResource>> listAzureResources(QString, QString,
        CancellationToken) override
    {
        throw std::logic_error("not part of editing");
    }
    QCoro::Task<QList<ProviderAccountsAPI::AzureDeployment>> listAzureDeployments(QString, QString,
        CancellationToken) override
    {
        throw std::logic_error("not part of editing");
    }

    // The recorded calls pile up for as long as the fixture lives and a new form does not empty
    // them. That is why tests take last() or compare a size with the one from before.
    test::DeferredCalls<ProviderAccount> updates;
    test::DeferredCalls<void> initializations;
    test::DeferredCalls<ProviderAccountsAPI::ServerTypeSwitch> switches;
};

std::exception_ptr editHttpFailure(int status, std::optional<QString> message)
{
    return std::make_exception_ptr(APIError(apierror::HTTPError{.statusCode = status, .message = std::move(message)}));
}

// The account the sheet opens on. An update sends display_name even when nobody typed one, so
// Saved turns up again in the bodies of tests that leave the name alone. An empty config leaves
// the form on its defaults, such as us-central1 for vertex.
ProviderAccount savedConnection(const char *provider, QMap<QString, AnyCodable> config = {})
{
    return ProviderAccount{.id = u8("acc/1"),
        .provider = u8(provider),
        .displayName = u8("Saved"),
        .status = u8("healthy"),
        .accountConfig = std::move(config)};
}

QMap<QString, AnyCodable> baseUrlConfig(const char *address)
{
    return {{u8("base_url"), AnyCodable{u8(address)}}};
}

// Holds one form and the doubles it talks to. Members are destroyed in reverse order, so form,
// declared last, goes before the manager and the analytics it was built on. The clock stands first
// because analytics is built from it.
class ProviderKeyFormEditingTest : public ::testing::Test
{
protected:
    // Puts a new form in place of the old one, so a pointer taken from the old form, such as
    // localServer(), must not be used after this call. Manager and analytics stay, with all they
    // have recorded.
    ProviderKeyFormViewModel &edit(ProviderAccount account)
    {
        form = std::make_unique<ProviderKeyFormViewModel>(ProviderKeyFormViewModel::EditMode{std::move(account)},
            ProviderKeyFormViewModel::Dependencies{.manager = manager,
                .analytics = analytics.service(),
                .setupAnalytics = analytics.service()},
            ProviderSetupOrigin::manual, u8("flow-1"));
        return *form;
    }

    // Runs an update whose request succeeds; the re-initialization, when
    // one runs, succeeds too.
    bool updated()
    {
        // Set before the update starts, so a re-initialization is answered as soon as it is asked
        // for. The optional holds a null exception_ptr, which stands for success; a real exception
        // in its place would make the call fail.
        manager.initializations.autoReply = [](const QString &) { return std::optional<std::exception_ptr>(nullptr); };
        // A QCoro task starts running when it is created and goes on to its first real wait, so
        // the request is already in the list on the next line.
        QCoro::Task<bool> update = form->update();
        if (manager.updates.calls.isEmpty())
            return runTask(std::move(update));
        manager.updates.calls.last().reply.finish(ProviderAccount{});
        return runTask(std::move(update));
    }

    QString lastBody() const
    {
        // Taking the section from field 1 to the end cuts at the first space and keeps the later
        // ones, so a name with blanks in the body stays whole. With no call yet the result is
        // empty, since last() must not be used on an empty list.
        return manager.updates.calls.isEmpty() ? QString() : manager.updates.calls.last().args.section(u8(" "), 1);
    }

    QList<test::RecordingAnalyticsClient::Event> sent(const char *name) const { return analytics.sent(name); }

    test::FakeClock clock;
    test::RecordedSetupAnalytics analytics{clock};
    DeferredEditManager manager;
    std::unique_ptr<ProviderKeyFormViewModel> form;
};

TEST_F(ProviderKeyFormEditingTest, TheCredentialAnUpdateSendsAndWhetherItReinitializes)
{
    struct Case
    {
        const char *name;
        ProviderAccount account;
        std::function<void(ProviderKeyFormViewModel &)> type;
        // Absent and empty differ here: without api_key the request says nothing about the
        // credential, while an api_key of "" sends an empty one.
        const char *body;
        // The one field the event names. The rows show a rank: a sent api_key wins over
        // account_config, and that wins over display_name. Renaming an Azure account thus reports
        // account_config, because its configuration goes along.
        const char *fieldUpdated;
        // True in the rows that send a credential, and for Azure, Vertex and Bedrock even on a
        // rename. Renaming an openai account or changing the path on the same local server gives
        // false.
        bool reinitialized;
    };
    const auto address = [](const char *url) {
        return [url](ProviderKeyFormViewModel &f) { f.localServer()->setLocalBaseUrl(u8(url)); };
    };
    // For local servers the question is whether the address still names the same server. When just
    // the path moves, both addresses reduce to http|box|8080 and no api_key goes out; with port
    // 9090 or another host an empty api_key is sent. The address goes out as typed, except that
    // box:8642 gains its scheme in the hermes row. Typed keys and names are trimmed: " Work "
    // becomes Work.
    const Case cases[] = {
        {"compatible, only the path moved", savedConnection("openai_compatible", baseUrlConfig("http://box:8080/v1")),
            address("HTTP://Box:8080/other"),
            R"({"account_config":{"base_url":"HTTP://Box:8080/other","send_tools":"true"},"display_name":"Saved"})",
            "account_config", false},
        {"compatible, another host", savedConnection("openai_compatible", baseUrlConfig("http://box:8080/v1")),
            address("http://other:8080/v1"),
            R"({"account_config":{"base_url":"http://other:8080/v1","send_tools":"true"},"api_key":"","display_name":"Saved"})",
            "api_key", true},
        {"compatible, another port", savedConnection("openai_compatible", baseUrlConfig("http://box:8080/v1")),
            address("http://box:9090/v1"),
            R"({"account_config":{"base_url":"http://box:9090/v1","send_tools":"true"},"api_key":"","display_name":"Saved"})",
            "api_key", true},
        {"hermes, another host", savedConnection("hermes", baseUrlConfig("http://box:8642")),
            address("http://far:8642"),
            R"({"account_config":{"base_url":"http://far:8642","durable_runs":"auto","transport":"auto"},"api_key":"","display_name":"Saved"})",
            "api_key", true},
        {"hermes, the same server without its scheme", savedConnection("hermes", baseUrlConfig("http://box:8642")),
            address("box:8642"),
            R"({"account_config":{"base_url":"http://box:8642","durable_runs":"auto","transport":"auto"},"display_name":"Saved"})",
            "account_config", false},
        {"openclaw, another host", savedConnection("openclaw", baseUrlConfig("http://box:18789")),
            address("http://far:18789"),
            R"({"account_config":{"base_url":"http://far:18789","gateway_url":""},"api_key":"","display_name":"Saved"})",
            "api_key", true},
        {"compatible, a new key", savedConnection("openai_compatible", baseUrlConfig("http://box:8080/v1")),
            [](ProviderKeyFormViewModel &f) { f.setApiKey(u8("  sk-new \n")); },
            R"({"account_config":{"base_url":"http://box:8080/v1","send_tools":"true"},"api_key":"sk-new","display_name":"Saved"})",
            "api_key", true},
        {"openai, renamed", savedConnection("openai"),
            [](ProviderKeyFormViewModel &f) { f.setDisplayName(u8(" Work ")); }, R"({"display_name":"Work"})",
            "display_name", false},
        {"azure, renamed",
            savedConnection("azure_openai",
                {{u8("resource_endpoint"), AnyCodable{u8("https://r.openai.azure.com")}},
                    {u8("deployment_name"), AnyCodable{u8("gpt")}}}),
            [](ProviderKeyFormViewModel &f) { f.setDisplayName(u8("Work")); },
            R"({"account_config":{"api_version":"2024-08-01-preview","auth_mode":"api_key","deployment_name":"gpt","resource_endpoint":"https://r.openai.azure.com"},"display_name":"Work"})",
            "account_config", true},
        {"vertex, renamed", savedConnection("vertex"),
            [](ProviderKeyFormViewModel &f) { f.setDisplayName(u8("Work")); },
            R"({"account_config":{"location":"us-central1"},"display_name":"Work"})", "account_config", true},
        {"bedrock, renamed", savedConnection("bedrock"),
            [](ProviderKeyFormViewModel &f) { f.setDisplayName(u8("Work")); },
            R"({"account_config":{"region":"us-east-1"},"display_name":"Work"})", "account_config", true},
        {"bedrock, both keys", savedConnection("bedrock"),
            [](ProviderKeyFormViewModel &f) {
                // Bedrock packs its two keys into one api_key, a JSON object written as a string.
                // The blanks must be gone from it, so AKIA1 is expected.
                f.bedrock()->setBedrockAccessKey(u8(" AKIA1 "));
                // The quote is escaped twice, once inside the packed object and again when that
                // object becomes a string in the request: s3cr"t turns into s3cr\"t and then into
                // s3cr\\\"t. Keys pasted together without escaping would break the inner JSON.
                f.bedrock()->setBedrockSecretKey(u8("s3cr\"t"));
            },
            R"({"account_config":{"region":"us-east-1"},"api_key":"{\"aws_access_key_id\":\"AKIA1\",\"aws_secret_access_key\":\"s3cr\\\"t\"}","display_name":"Saved"})",
            "api_key", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        analytics.client.clear();
        // Calls are not cleared between the cases, so the check below takes the difference: 1 is
        // one re-initialization, 0 is none. The events are cleared, as exactly one update event is
        // expected.
        const qsizetype initializationsBefore = manager.initializations.calls.size();
        c.type(edit(c.account));
        ASSERT_TRUE(updated());
        EXPECT_EQ(manager.updates.calls.last().args.section(u8(" "), 0, 0), u8("acc/1"));
        EXPECT_EQ(lastBody(), u8(c.body));
        EXPECT_EQ(manager.initializations.calls.size() - initializationsBefore, c.reinitialized ? 1 : 0);
        const auto update = sent("provider_account_update");
        ASSERT_EQ(update.size(), 1);
        EXPECT_EQ(update[0][u8("field_updated")].toPlainText(), u8(c.fieldUpdated));
        EXPECT_EQ(update[0][u8("provider")].toPlainText(), c.account.provider);
        EXPECT_FALSE(form->saving());
        EXPECT_EQ(form->errorMessage(), std::nullopt);
    }
}

// With both key fields empty no new credential is meant and saving is open. One field alone is
// half a pair that cannot be packed, so saving is blocked, updateCredential has nothing to give
// and update returns false before it reaches the manager.
TEST_F(ProviderKeyFormEditingTest, ABedrockEditWithOneKeyIsBlockedAndWouldSendNone)
{
    edit(savedConnection("bedrock"));
    EXPECT_FALSE(form->editSaveBlocked());
    form->bedrock()->setBedrockAccessKey(u8("AKIA1"));
    EXPECT_TRUE(form->editSaveBlocked());
    EXPECT_EQ(form->updateCredential(), std::nullopt);
    EXPECT_FALSE(runTask(form->update()));
    EXPECT_TRUE(manager.updates.calls.isEmpty());
}

TEST_F(ProviderKeyFormEditingTest, WhenTheEditSheetMaySave)
{
    struct Case
    {
        const char *name;
        ProviderAccount account;
        std::function<void(ProviderKeyFormViewModel &)> type;
        bool blocked;
    };
    // With needsKey set, the account cannot be saved until a key is typed: the form is blocked
    // while the field is empty and open with sk-1. An openai account without the flag can be
    // renamed with no key at all.
    ProviderAccount keyNeeded = savedConnection("openai");
    keyNeeded.needsKey = true;
    // The stored tenant has upper-case letters and the endpoint ends in a slash, so a row can type
    // the same values in another spelling.
    const QMap<QString, AnyCodable> entra{{u8("auth_mode"), AnyCodable{u8("entra")}},
        {u8("tenant_id"), AnyCodable{u8("0F5C2B1E-0000-4000-8000-000000000001")}},
        {u8("client_id"), AnyCodable{u8("6c2f1e9a-4b7d-4e3a-9f1c-2d8b5a7e0c41")}},
        {u8("resource_endpoint"), AnyCodable{u8("https://r.openai.azure.com/")}},
        {u8("deployment_name"), AnyCodable{u8("gpt")}}};
    const auto none = [](ProviderKeyFormViewModel &) {};
    // Saving is blocked when a value the provider needs is missing, such as a name, a server
    // address or a location, when a far gateway is given with plain ws, or when the stored
    // Microsoft sign-in no longer fits what is typed. Codex asks for none of these here and may be
    // saved as it stands.
    const Case cases[] = {
        {"a blank name", savedConnection("openai"), [](ProviderKeyFormViewModel &f) { f.setDisplayName(u8(" \n")); },
            true},
        {"a key the account waits for", keyNeeded, none, true},
        {"the key it waited for", keyNeeded, [](ProviderKeyFormViewModel &f) { f.setApiKey(u8("sk-1")); }, false},
        {"hermes without an address", savedConnection("hermes"), none, true},
        {"openclaw with a plain ws gateway far away", savedConnection("openclaw", baseUrlConfig("http://box:1")),
            [](ProviderKeyFormViewModel &f) { f.localServer()->setLocalGatewayUrl(u8("ws://example.com:18789")); },
            true},
        {"vertex without a location", savedConnection("vertex"),
            [](ProviderKeyFormViewModel &f) { f.vertex()->setVertexLocation(u8(" ")); }, true},
        {"the stored Microsoft sign-in, typed in other case", savedConnection("azure_openai", entra),
            [](ProviderKeyFormViewModel &f) {
                f.azure()->setAzureTenantId(u8(" 0f5c2b1e-0000-4000-8000-000000000001 "));
                // Upper case in scheme and host and the missing slash at the end make no
                // difference, and neither do the blanks and lower case of the tenant above, so the
                // stored sign-in still counts.
                f.azure()->setAzureResourceEndpoint(u8("HTTPS://R.openai.azure.com"));
            },
            false},
        {"another tenant, not signed in again", savedConnection("azure_openai", entra),
            [](ProviderKeyFormViewModel &f) {
                // Differs from the stored tenant in its last digit, so the stored sign-in does not
                // cover it.
                f.azure()->setAzureTenantId(u8("0f5c2b1e-0000-4000-8000-000000000002"));
            },
            true},
        {"Microsoft sign-in left for a key, without the key", savedConnection("azure_openai", entra),
            [](ProviderKeyFormViewModel &f) { f.azure()->setAzureAuthMode(u8("api_key")); }, true},
        {"codex", savedConnection("codex"), none, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.type(edit(c.account));
        EXPECT_EQ(form->editSaveBlocked(), c.blocked);
        if (c.blocked) {
            // update has to refuse by itself too, not just report that saving is blocked. The rows
            // that may save do not call it, so the list must stay empty through the whole table.
            EXPECT_FALSE(runTask(form->update()));
            EXPECT_TRUE(manager.updates.calls.isEmpty());
        }
    }
}

TEST_F(ProviderKeyFormEditingTest, AFailedUpdateShowsARedactedTextAndKeepsTheFailureForTheSheet)
{
    struct Case
    {
        const char *provider;
        const char *key;
        const char *shown;
    };
    // The typed key is cut out of the server's text wherever it occurs, also inside a longer word:
    // sk-sk-typed becomes sk-[redacted]. The two-letter key sk is left alone; replacing it would
    // tear holes in other words. The status prefix depends on the provider: openai_compatible
    // shows the server's sentence alone, openai puts HTTP 400 before it.
    const Case cases[] = {
        {"openai_compatible", "sk-typed", "Model sk-[redacted] rejected [redacted]"},
        {"openai", "sk-typed", "HTTP 400: Model sk-[redacted] rejected [redacted]"},
        {"openai_compatible", "sk", "Model sk-sk-typed rejected sk-typed"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.provider) + " " + c.key);
        analytics.client.clear();
        edit(savedConnection(c.provider, baseUrlConfig("http://box:8080/v1"))).setApiKey(u8(c.key));
        QCoro::Task<bool> update = form->update();
        EXPECT_TRUE(form->saving());
        manager.updates.calls.last().reply.fail(editHttpFailure(400, u8("Model sk-sk-typed rejected sk-typed")));
        EXPECT_FALSE(runTask(std::move(update)));
        EXPECT_EQ(form->errorMessage(), u8(c.shown));
        EXPECT_EQ(form->accessibilityAnnouncement(), u8(c.shown));
        EXPECT_FALSE(form->saving());
        EXPECT_EQ(form->apiKey(), u8(c.key));
        // An ASSERT, because the next lines read the value inside. The failure carries the attempt
        // it belongs to, so the sheet can tell it from the failure of another save.
        ASSERT_TRUE(form->shownSaveFailure());
        EXPECT_EQ(form->shownSaveFailure()->attempt, *form->saveAttempt());
        EXPECT_EQ(form->shownSaveFailure()->category, AnalyticsFailureCategory::invalidConfiguration);
        const auto result = sent("provider_setup_result");
        ASSERT_EQ(result.size(), 1);
        EXPECT_EQ(result[0][u8("outcome")].toPlainText(), u8("failure"));
        EXPECT_EQ(result[0][u8("failure_category")].toPlainText(), u8("invalid_configuration"));
        const auto error = sent("app_error");
        ASSERT_EQ(error.size(), 1);
        EXPECT_EQ(error[0][u8("error_type")].toPlainText(), u8("provider_update"));
        EXPECT_EQ(error[0][u8("context")].toPlainText(), u8("EditProviderKeySheet"));
        // A refused update is not reported as one, and no re-initialization follows, since that
        // step comes after a successful request.
        EXPECT_TRUE(sent("provider_account_update").isEmpty());
        EXPECT_TRUE(manager.initializations.calls.isEmpty());
    }
}

TEST_F(ProviderKeyFormEditingTest, EachUpdateIsASaveAttemptThatNamesTheOneBefore)
{
    edit(savedConnection("openai"));
    ASSERT_TRUE(updated());
    const QString first = sent("provider_setup_intent").last()[u8("attempt_id")].toPlainText();
    EXPECT_EQ(sent("provider_setup_intent").last()[u8("retry_of")].toPlainText(), u8("none"));
    EXPECT_EQ(sent("provider_setup_intent").last()[u8("flow_id")].toPlainText(), u8("flow-1"));
    EXPECT_EQ(sent("provider_setup_intent").last()[u8("action")].toPlainText(), u8("save"));
    EXPECT_EQ(sent("provider_setup_started").size(), 1);
    EXPECT_EQ(sent("provider_setup_result").last()[u8("outcome")].toPlainText(), u8("success"));
    ASSERT_TRUE(updated());
    // The link to the attempt before does not depend on a failure: the first save succeeded and is
    // still named.
    EXPECT_EQ(sent("provider_setup_intent").last()[u8("retry_of")].toPlainText(), first);
}

TEST_F(ProviderKeyFormEditingTest, AFailedReinitializationStillCountsAsSaved)
{
    test::LogCapture log;
    edit(savedConnection("openai")).setApiKey(u8("sk-typed"));
    QCoro::Task<bool> update = form->update();
    manager.updates.calls.last().reply.finish(ProviderAccount{});
    // The update may go on only after the event loop has turned, hence the pump. No autoReply is
    // set, so the re-initialization that the typed key brings about stays open and the form can be
    // checked between the two steps.
    ASSERT_TRUE(test::pumpUntil([&] { return !manager.initializations.calls.isEmpty(); }));
    EXPECT_TRUE(form->saving());
    // The account is stored by now, so this failure must neither turn the result into false nor
    // put up an error. It goes to the log, and there too the typed key is taken out.
    manager.initializations.calls.last().reply.fail(editHttpFailure(500, u8("boom sk-typed")));
    EXPECT_TRUE(runTask(std::move(update)));
    EXPECT_EQ(form->errorMessage(), std::nullopt);
    EXPECT_FALSE(form->saving());
    EXPECT_TRUE(log.lines().contains(u8("⚠️ Re-initialize after provider update: HTTP 500: boom [redacted]")));
}

TEST_F(ProviderKeyFormEditingTest, NothingIsSentWhileSavingOrInAddMode)
{
    edit(savedConnection("hermes", baseUrlConfig("http://box:1")));
    // Left open on purpose: a second update and a server switch must both return false while it
    // runs, and neither may reach the manager.
    QCoro::Task<bool> first = form->update();
    EXPECT_FALSE(runTask(form->update()));
    EXPECT_FALSE(runTask(form->localServer()->switchServerType()));
    EXPECT_EQ(manager.updates.calls.size(), 1);
    EXPECT_TRUE(manager.switches.calls.isEmpty());
    // Enough to end the first update. The address is the stored one and no key was typed, so no
    // re-initialization follows that would wait for an answer.
    manager.updates.calls.last().reply.finish(ProviderAccount{});
    EXPECT_TRUE(runTask(std::move(first)));

    form = std::make_unique<ProviderKeyFormViewModel>(ProviderKeyFormViewModel::AddMode{u8("hermes")},
        ProviderKeyFormViewModel::Dependencies{.manager = manager,
            .analytics = analytics.service(),
            .setupAnalytics = analytics.service()},
        ProviderSetupOrigin::manual);
    // Name and address are filled in, so the refusals below come from add mode, where no stored
    // account exists, and not from a gap in the form.
    form->setDisplayName(u8("Box"));
    form->localServer()->setLocalBaseUrl(u8("http://box:1"));
    EXPECT_FALSE(runTask(form->update()));
    EXPECT_FALSE(runTask(form->localServer()->switchServerType()));
    EXPECT_EQ(form->localServer()->serverTypeSwitchTarget(), std::nullopt);
    EXPECT_FALSE(form->localServer()->storedBaseUrlChanged());
    EXPECT_EQ(manager.updates.calls.size(), 1);
    EXPECT_TRUE(manager.switches.calls.isEmpty());
}

TEST_F(ProviderKeyFormEditingTest, AddressesNameTheSameServerBySchemeHostAndPort)
{
    struct Case
    {
        const char *left;
        const char *right;
        bool same;
    };
    // Path, query, fragment, user name and outer blanks do not count; scheme, host and port do,
    // with case ignored. A missing port is not filled in, so an address without one differs from
    // the same address with port 80. Text that is no address is still compared, again with case
    // ignored, and blank text equals empty text.
    const Case cases[] = {
        {"http://Box:8080/v1", " http://box:8080/other?x=1#f \n", true},
        {"http://user@box:8080", "http://box:8080", true},
        {"http://box:8080", "http://box:8081", false},
        {"http://box", "https://box", false},
        {"http://box", "http://box:80", false},
        {"", "  ", true},
        {"not a url at all %%", "NOT A URL AT ALL %%", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.left) + " | " + c.right);
        EXPECT_EQ(LocalServerKeyForm::endpointIdentity(u8(c.left)) == LocalServerKeyForm::endpointIdentity(u8(c.right)),
            c.same);
    }
    // Pins the format itself. The table compares two results of the same function and would not
    // notice a change that hits both sides.
    EXPECT_EQ(LocalServerKeyForm::endpointIdentity(u8("HTTP://Box:8080/v1")), u8("http|box|8080"));
}

TEST_F(ProviderKeyFormEditingTest, AServerSwitchGoesBetweenHermesAndCompatibleOnly)
{
    struct Case
    {
        const char *stored;
        std::optional<QString> target;
    };
    // Provider names are matched exactly: Hermes with a capital gets no target though hermes does.
    // The two names that can switch lead to each other.
    for (const Case &c : {Case{"hermes", u8("openai_compatible")}, Case{"openai_compatible", u8("hermes")},
             Case{"Hermes", std::nullopt}, Case{"openai", std::nullopt}}) {
        SCOPED_TRACE(c.stored);
        edit(savedConnection(c.stored, baseUrlConfig("http://box:1")));
        LocalServerKeyForm *local = form->localServer();
        // A provider may have no local form at all, so the pointer is checked before it is used.
        if (!local) {
            EXPECT_FALSE(c.target) << "only a server of the person's own has a server type";
            continue;
        }
        EXPECT_EQ(local->serverTypeSwitchTarget(), c.target);
        if (!c.target) {
            EXPECT_FALSE(runTask(local->switchServerType()));
            EXPECT_FALSE(local->switchingServerType());
        }
    }
    EXPECT_TRUE(manager.switches.calls.isEmpty());

    edit(savedConnection("hermes", baseUrlConfig("http://box:1")));
    QCoro::Task<bool> switching = form->localServer()->switchServerType();
    EXPECT_TRUE(form->localServer()->switchingServerType());
    EXPECT_FALSE(runTask(form->localServer()->switchServerType()));
    ASSERT_EQ(manager.switches.argsSent(), QStringList{u8("acc/1 openai_compatible")});
    ProviderAccountsAPI::ServerTypeSwitch result;
    result.account = savedConnection("openai_compatible");
    manager.switches.calls[0].reply.finish(result);
    EXPECT_TRUE(runTask(std::move(switching)));
    ASSERT_TRUE(form->localServer()->serverTypeSwitch());
    EXPECT_EQ(form->localServer()->serverTypeSwitch()->account.provider, u8("openai_compatible"));
    // The form goes on as hermes after the switch. The new account is handed out through
    // serverTypeSwitch(), and the event below also names the provider that was left.
    EXPECT_EQ(form->selectedProvider(), u8("hermes"));
    EXPECT_FALSE(form->localServer()->switchingServerType());
    const auto update = sent("provider_account_update");
    ASSERT_EQ(update.size(), 1);
    EXPECT_EQ(update[0][u8("provider")].toPlainText(), u8("hermes"));
    EXPECT_EQ(update[0][u8("field_updated")].toPlainText(), u8("provider"));
}

TEST_F(ProviderKeyFormEditingTest, AFailedSwitchShowsTheServersOwnWords)
{
    struct Case
    {
        std::exception_ptr failure;
        const char *shown;
    };
    // The 409 shows the server's sentence alone. With an empty sentence the status is put before
    // it, so the text ends in a colon and a space. With no message at all the text says Unknown
    // error.
    const Case cases[] = {
        {editHttpFailure(409, u8("Agents on sk-typed still run")), "Agents on sk-typed still run"},
        {editHttpFailure(500, u8("")), "HTTP 500: "},
        {editHttpFailure(404, std::nullopt), "HTTP 404: Unknown error"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown);
        analytics.client.clear();
        edit(savedConnection("openai_compatible", baseUrlConfig("http://box:1"))).setApiKey(u8("sk-typed"));
        QCoro::Task<bool> switching = form->localServer()->switchServerType();
        manager.switches.calls.last().reply.fail(c.failure);
        EXPECT_FALSE(runTask(std::move(switching)));
        EXPECT_FALSE(form->localServer()->switchingServerType());
        EXPECT_EQ(form->localServer()->serverTypeSwitch(), std::nullopt);
        EXPECT_EQ(form->errorMessage(), u8(c.shown));
        const auto error = sent("app_error");
        ASSERT_EQ(error.size(), 1);
        EXPECT_EQ(error[0][u8("error_type")].toPlainText(), u8("provider_switch"));
        EXPECT_EQ(error[0][u8("context")].toPlainText(), u8("EditProviderKeySheet"));
    }
}

TEST_F(ProviderKeyFormEditingTest, TheSwitchSummaryTellsWhatEachAgentRunsNow)
{
    using Agent = ProviderAccountsAPI::SwitchedAgent;
    ProviderAccountsAPI::ServerTypeSwitch result;
    EXPECT_EQ(LocalServerKeyForm::serverTypeSwitchSummary(result), u8("The address and API key are unchanged."));
    // Two different models give "replaces", two equal ones "keeps", and a missing new model means
    // the server's first one. Empty and absent previous models differ when the new model is
    // absent: Cy is absent on both sides and keeps, while Gus goes from empty to absent and "now
    // runs". With phi4 as the new model Di and Ed read the same, as there is no old name to give.
    result.agents = {
        Agent{.id = u8("1"), .name = u8("Ada"), .previousModel = u8("qwen3"), .model = u8("llama3")},
        Agent{.id = u8("2"), .name = u8("Bo"), .previousModel = u8("llama3"), .model = u8("llama3")},
        Agent{.id = u8("3"), .name = u8("Cy")},
        Agent{.id = u8("4"), .name = u8("Di"), .previousModel = u8(""), .model = u8("phi4")},
        Agent{.id = u8("5"), .name = u8("Ed"), .model = u8("phi4")},
        Agent{.id = u8("6"), .name = u8("Flo"), .previousModel = u8("qwen3")},
        Agent{.id = u8("7"), .name = u8("Gus"), .previousModel = u8("")},
    };
    EXPECT_EQ(LocalServerKeyForm::serverTypeSwitchSummary(result),
        u8("The address and API key are unchanged.\n"
           "Ada now runs llama3, which replaces qwen3.\n"
           "Bo keeps llama3.\n"
           "Cy keeps the server's first model.\n"
           "Di now runs phi4.\n"
           "Ed now runs phi4.\n"
           "Flo now runs the server's first model, which replaces qwen3.\n"
           "Gus now runs the server's first model."));
}

} // namespace
} // namespace quorell
