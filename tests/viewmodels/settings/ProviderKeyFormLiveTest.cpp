// The AI connection form over the live provider-account service and API
// client against the fake backend: what goes on the wire for the key check,
// the creation and the initialization, and how the backend's refusals read.

#include "services/provideraccounts/ProviderKeyFormManager.h"

#include "base/notify/NotificationBus.h"
#include "services/analytics/AnalyticsService.h"
#include "services/provideraccounts/ProviderAccountService.h"
#include "tests/services/provideraccounts/ProviderAccountsFixture.h"
#include "tests/support/RecordingAnalyticsClient.h"
#include "tests/support/RecordingCrashReportClient.h"
#include "tests/support/TestText.h"
#include "tools/fakebackend/DemoBackend.h"
#include "viewmodels/settings/LocalServerKeyForm.h"
#include "viewmodels/settings/ProviderKeyFormViewModel.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include <algorithm>

using namespace quorell;
using namespace quorell::test;

namespace {

// Wires the form to the real manager and analytics service, and replaces only the recording
// clients and the backend. No routes are set here, so a test on this fixture directly must add the
// replies it needs.
class ProviderKeyFormLiveTest : public ProviderAccountsFixture
{
protected:
    void SetUp() override
    {
        ProviderAccountsFixture::SetUp();
        // Creates the account service that the manager is built from on the next line, so the
        // order of these steps matters.
        makeProviderAccounts();
        manager = std::make_unique<ProviderKeyFormManager>(accounts);
        // The account is looked up through a lambda on each call, so a test that resets signedIn
        // after SetUp changes what analytics sees.
        analytics = std::make_unique<AnalyticsService>(AnalyticsService::Dependencies{
            .client = recorded,
            .crashReports = crashReports,
            .currentAccount = [this] { return signedIn; },
            .info = info,
            .clock = clock,
        });
    }

    // Gives a form with name, consent, address and key filled in, ready to save. The address and
    // key are passed on exactly as given, so any trimming seen in a request was done behind the
    // setters. Each call replaces the previous form.
    ProviderKeyFormViewModel &compatibleForm(const char *baseUrl, const char *key)
    {
        form = std::make_unique<ProviderKeyFormViewModel>(ProviderKeyFormViewModel::AddMode{u8("openai_compatible")},
            ProviderKeyFormViewModel::Dependencies{.manager = *manager,
                .analytics = *analytics,
                .setupAnalytics = *analytics},
            ProviderSetupOrigin::manual);
        form->setDisplayName(u8("Box"));
        form->setAcceptedPrivacy(true);
        form->localServer()->setLocalBaseUrl(u8(baseUrl));
        form->setApiKey(u8(key));
        return *form;
    }

    // Returns the body of the latest matching request; "/provider-accounts" is looked up as
    // "/api/v1/provider-accounts". An empty object can mean that no request was sent or that its
    // body was not a JSON object, so use backend.requests to prove that nothing went out.
    QJsonObject bodyOf(const char *method, const char *path) const
    {
        const QList<fake::Request> sent = backend.requests(method, QByteArray("/api/v1") + path);
        return sent.isEmpty() ? QJsonObject() : QJsonDocument::fromJson(sent.last().body).object();
    }

    // The recorders are declared before the service that reports to them, and the form comes last,
    // so the form is destroyed first.
    RecordingAnalyticsClient recorded;
    RecordingCrashReportClient crashReports;
    std::unique_ptr<ProviderKeyFormManager> manager;
    std::unique_ptr<AnalyticsService> analytics;
    std::unique_ptr<ProviderKeyFormViewModel> form;
};

// Adds the demo backend's routes and a signed-in user, so a save can run through to the end
// without replies set by the test.
class ProviderKeyFormDemoTest : public ProviderKeyFormLiveTest
{
protected:
    void SetUp() override
    {
        ProviderKeyFormLiveTest::SetUp();
        fake::serveDemo(backend);
        signInSeededDemoUser();
        // Dereferences signedIn, so it has to follow the sign-in.
        identity.user = IdentityUser{.uid = *signedIn};
    }
};

} // namespace

TEST_F(ProviderKeyFormDemoTest, ACompatibleServerIsProbedCreatedAndInitialised)
{
    ProviderKeyFormViewModel &f = compatibleForm(" http://127.0.0.1:1234/v1 ", " sk-box-1 ");
    EXPECT_TRUE(runTask(f.save(false)));
    // Asserted because the id is dereferenced below, first to build the initialization path.
    ASSERT_TRUE(f.createdAccountId());

    // The whole body is compared, so an extra field would fail too. The spaces around the typed
    // address and key are gone, and send_tools travels as the string "true", not as a boolean.
    EXPECT_EQ(bodyOf("POST", "/provider-accounts/test-key"),
        object(R"({"provider":"openai_compatible","api_key":"sk-box-1",)"
               R"("account_config":{"base_url":"http://127.0.0.1:1234/v1","send_tools":"true"}})"));
    const QJsonObject created = bodyOf("POST", "/provider-accounts");
    EXPECT_EQ(created[u8("display_name")], u8("Box"));
    EXPECT_EQ(created[u8("api_key")], u8("sk-box-1"));
    EXPECT_EQ(created[u8("scopes")], QJsonArray{u8("chat")});
    EXPECT_FALSE(created.contains(u8("default_model"))) << "an absent field is left out";
    EXPECT_EQ(
        backend.requests("POST", "/api/v1/provider-accounts/" + f.createdAccountId()->toUtf8() + "/initialize").size(),
        1);

    // Reads the list back through the service, which shows that the backend kept the account and
    // not only that the form has an id.
    const QList<ProviderAccount> listed = runTask(accounts->listAccounts());
    const auto added = std::find_if(listed.cbegin(), listed.cend(),
        [&f](const ProviderAccount &account) { return account.id == *f.createdAccountId(); });
    ASSERT_NE(added, listed.cend()) << "the new connection is listed";
    EXPECT_EQ(added->displayName, u8("Box"));

    QStringList names;
    for (const RecordingAnalyticsClient::Event &event : recorded.events())
        names.append(event.name);
    // Checks only that each event was sent, not the order or how often.
    for (const char *event :
        {"provider_setup_intent", "provider_setup_started", "provider_setup_result", "provider_account_add"})
        EXPECT_TRUE(names.contains(u8(event))) << event;
    EXPECT_EQ(recorded.last(u8("provider_setup_result"))[u8("outcome")].toPlainText(), u8("success"));
}

// The demo backend refuses this key at the check, so the save stops before any creation request.
TEST_F(ProviderKeyFormDemoTest, ARefusedKeyStopsTheSaveWithTheServersSentence)
{
    ProviderKeyFormViewModel &f = compatibleForm("http://127.0.0.1:1234", "sk-refused-7");
    EXPECT_FALSE(runTask(f.save(false)));
    EXPECT_EQ(f.preflightProbeMessage(), u8("The provider refused the API key."));
    EXPECT_TRUE(f.localServer()->localEndpointRequiresKey());
    EXPECT_TRUE(backend.requests("POST", "/api/v1/provider-accounts").isEmpty());
    // The error-shown event is read only after the form has been told that its failure is on
    // screen.
    f.reportPreflightFailureShown();
    EXPECT_EQ(recorded.last(u8("provider_setup_error_shown"))[u8("failure_category")].toPlainText(),
        u8("auth_rejected"));
}

TEST_F(ProviderKeyFormLiveTest, RefusedCreationsReadAsTheFormShowsThem)
{
    struct Case
    {
        // An empty text means that the exact wording is not checked; the message must still exist
        // and must not contain the key.
        int status;
        const char *shown;
        const char *category;
    };
    // On a 400 the server's "Model list for sk-box-1 refused" is shown as "Model list for
    // [redacted] refused", with the typed key masked.
    const Case cases[] = {
        {400, "Model list for [redacted] refused", "invalid_configuration"},
        {401, "", "auth_required"},
        {422, "", "invalid_configuration"},
        {500, "", "server_error"},
    };
    // The key check always passes here, so each save gets as far as the creation, where the
    // refusal is.
    backend.on("POST", "/api/v1/provider-accounts/test-key")
        .always(fake::Reply::json(object(R"({"provider":"openai_compatible","status":"healthy","checked_at":"x"})")));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        // One reply per round, used up by that round's creation, so the next status starts fresh.
        backend.on("POST", "/api/v1/provider-accounts")
            .once(fake::Reply::json(object(R"({"detail":"Model list for sk-box-1 refused"})"), c.status));
        ProviderKeyFormViewModel &f = compatibleForm("http://127.0.0.1:1234", "sk-box-1");
        EXPECT_FALSE(runTask(f.save(false)));
        ASSERT_TRUE(f.errorMessage());
        // Tests the first character, which is the terminating zero for an empty text.
        if (*c.shown)
            EXPECT_EQ(f.errorMessage(), u8(c.shown)) << "a compatible server's own words on a 400";
        EXPECT_FALSE(f.errorMessage()->contains(u8("sk-box-1")));
        EXPECT_EQ(recorded.last(u8("provider_setup_result"))[u8("failure_category")].toPlainText(), u8(c.category));
    }
}

// With no user the save already fails at the key check, so the reason appears as the preflight
// message. The request list is read without a filter, so a call to any route would fail the test.
TEST_F(ProviderKeyFormLiveTest, NobodySignedInSendsNothing)
{
    // Both are cleared: signedIn is what the analytics service asks, while the identity holds its
    // own user.
    signedIn.reset();
    identity.user.reset();
    ProviderKeyFormViewModel &f = compatibleForm("http://127.0.0.1:1234", "sk-box-1");
    EXPECT_FALSE(runTask(f.save(false)));
    EXPECT_TRUE(backend.requests().isEmpty());
    EXPECT_TRUE(f.preflightProbeMessage());
    EXPECT_EQ(recorded.last(u8("provider_setup_result"))[u8("failure_category")].toPlainText(), u8("auth_required"));
}
