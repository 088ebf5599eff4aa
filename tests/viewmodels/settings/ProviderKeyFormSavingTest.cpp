// Saving a new AI connection: what each provider sends, the preflight probe
// with its warnings and stale answers, the create and initialization steps,
// and saves that must not run twice or after the form has gone.

#include "tests/viewmodels/settings/ProviderKeyFormFixture.h"

#include "viewmodels/settings/AzureOpenAIKeyForm.h"
#include "viewmodels/settings/BedrockKeyForm.h"
#include "viewmodels/settings/CodexKeyForm.h"
#include "viewmodels/settings/LocalServerKeyForm.h"
#include "viewmodels/settings/OpenRouterKeyForm.h"
#include "viewmodels/settings/VertexKeyForm.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <functional>

using namespace quorell;
using namespace quorell::test;

namespace {

using Form = ProviderKeyFormViewModel;
using TextMap = ProviderAccountsAPI::TextMap;

// The two-argument flow of a save is driven by hand here: a test starts a save, then answers the
// probe, the create and the initialization in that order. Each helper settles the newest waiting
// call and then pumps events, so the save has moved on to its next step before the test looks at
// it. Calling a helper before its step was reached would read last() from a list with no call in
// it.
class ProviderKeyFormSavingTest : public ProviderKeyFormTest
{
protected:
    // The details become part of the probe reply; a "message" entry in them is the text the form
    // may show in place of its own sentence.
    void answerProbe(const char *status, std::optional<TextMap> details = std::nullopt)
    {
        manager.probes.calls.last().reply.finish(probeReply(status, std::move(details)));
        pumpEvents();
    }
    void answerCreate(const char *id = "pa-1")
    {
        // The reply names the form's selected provider, so the created account agrees with the
        // form that asked for it.
        manager.creates.calls.last().reply.finish(ProviderAccount{.id = u8(id), .provider = form->selectedProvider()});
        pumpEvents();
    }
    void answerInitialization(std::exception_ptr failure = nullptr)
    {
        // A null exception_ptr, the default, stands for success; anything else is thrown into the
        // waiting save.
        if (failure)
            manager.initializations.calls.last().reply.fail(failure);
        else
            manager.initializations.calls.last().reply.finish();
        pumpEvents();
    }
};

} // namespace

TEST_F(ProviderKeyFormSavingTest, EachProviderSendsItsOwnConfigurationAndCredential)
{
    struct Case
    {
        const char *provider;
        std::function<void(Form &)> fill;
        // nullopt means no configuration at all, which the comparison below keeps apart from an
        // empty map.
        std::optional<TextMap> config;
        const char *credential;
    };
    // Each row gives raw input and the exact values expected on the wire. Most inputs carry stray
    // spaces to show they are trimmed, and a key missing from an expected map must be missing from
    // the request too, because whole maps are compared.
    const Case cases[] = {
        {"OpenAI", [](Form &f) { f.setApiKey(u8("  sk-1 \n")); }, std::nullopt, "sk-1"},
        {"vertex",
            [](Form &f) {
                // The service account JSON travels as the credential and the location as
                // configuration. No project was set, so no project_id key is expected.
                f.vertex()->setVertexServiceAccountJSON(u8(" {\"type\":\"service_account\"} "));
                f.vertex()->setVertexLocation(u8(" europe-west4 "));
            },
            TextMap{{u8("location"), u8("europe-west4")}}, "{\"type\":\"service_account\"}"},
        {"vertex",
            [](Form &f) {
                f.vertex()->setVertexServiceAccountJSON(u8("{}"));
                // With a project but no location, the location falls back to us-central1 and "
                // proj " is sent as "proj".
                f.vertex()->setVertexProjectId(u8(" proj "));
            },
            TextMap{{u8("location"), u8("us-central1")}, {u8("project_id"), u8("proj")}}, "{}"},
        {"bedrock",
            [](Form &f) {
                f.bedrock()->setBedrockAccessKey(u8(" AKIA1 "));
                // The secret is the four characters s/"x. Inside the JSON credential its quote
                // must be escaped and its slash left alone, while the access key loses its outer
                // spaces.
                f.bedrock()->setBedrockSecretKey(u8("s/\"x"));
            },
            TextMap{{u8("region"), u8("us-east-1")}},
            R"({"aws_access_key_id":"AKIA1","aws_secret_access_key":"s/\"x"})"},
        {"azure_openai",
            [](Form &f) {
                // An endpoint on services.ai.azure.com with no deployment name sends an empty
                // deployment_name together with use_foundry; the next row, with an
                // openai.azure.com endpoint and a named deployment, has no use_foundry key.
                f.azure()->setAzureResourceEndpoint(u8(" https://team.services.ai.azure.com "));
                f.setApiKey(u8("k"));
            },
            TextMap{{u8("resource_endpoint"), u8("https://team.services.ai.azure.com")},
                {u8("auth_mode"), u8("api_key")}, {u8("deployment_name"), QString()},
                {u8("api_version"), u8("2024-08-01-preview")}, {u8("use_foundry"), u8("true")}},
            "k"},
        {"azure_openai",
            [](Form &f) {
                f.azure()->setAzureResourceEndpoint(u8("https://r.openai.azure.com"));
                f.azure()->setAzureDeploymentName(u8("gpt"));
                // The deployment type is the exception to trimming: " Standard " is expected with
                // both spaces intact.
                f.azure()->setAzureDeploymentType(u8(" Standard "));
                f.setApiKey(u8("k"));
            },
            TextMap{{u8("resource_endpoint"), u8("https://r.openai.azure.com")}, {u8("auth_mode"), u8("api_key")},
                {u8("deployment_name"), u8("gpt")}, {u8("api_version"), u8("2024-08-01-preview")},
                {u8("deployment_type"), u8(" Standard ")}},
            "k"},
        {"hermes",
            [](Form &f) {
                f.localServer()->setLocalBaseUrl(u8(" 127.0.0.1:8642 "));
                // The transport is trimmed and lower-cased, so "Local_Agent " becomes
                // "local_agent".
                f.localServer()->setHermesTransport(u8("Local_Agent "));
                // A value the form does not know is replaced by "auto" instead of being passed on.
                f.localServer()->setHermesDurableRuns(u8("sometimes"));
            },
            TextMap{{u8("base_url"), u8("http://127.0.0.1:8642")}, {u8("transport"), u8("local_agent")},
                {u8("durable_runs"), u8("auto")}},
            ""},
        {"openclaw", [](Form &f) { f.localServer()->setLocalBaseUrl(u8("https://claw.local")); },
            TextMap{{u8("base_url"), u8("https://claw.local")}}, ""},
        {"openclaw",
            [](Form &f) {
                f.localServer()->setLocalBaseUrl(u8("claw.local:1"));
                f.localServer()->setLocalGatewayUrl(u8(" ws://127.0.0.1:18789 "));
            },
            TextMap{{u8("base_url"), u8("http://claw.local:1")}, {u8("gateway_url"), u8("ws://127.0.0.1:18789")}}, ""},
        {"openai_compatible",
            [](Form &f) {
                // Unlike the hermes and openclaw rows, this address is trimmed but gets no scheme.
                f.localServer()->setLocalBaseUrl(u8(" 127.0.0.1:1234 "));
                // Configuration values are strings, so the switch is expected as the text "false".
                f.localServer()->setCompatibleSendsTools(false);
            },
            TextMap{{u8("base_url"), u8("127.0.0.1:1234")}, {u8("send_tools"), u8("false")}}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.provider);
        Form &f = readyForm(c.provider);
        f.setDisplayName(u8("  Work  "));
        c.fill(f);
        // With automatic replies set for the three steps, the save runs to its end without the
        // answer helpers above.
        manager.probes.autoReply = [](const QString &) { return probeReply("healthy"); };
        manager.creates.autoReply = [](const QString &) { return ProviderAccount{.id = u8("pa-1")}; };
        manager.initializations.autoReply = [](const QString &) { return std::exception_ptr(); };
        TaskOutcome<bool> &saved = startSave();
        // This asserts rather than expects, so the requests below are not read from a save that is
        // still running.
        ASSERT_TRUE(pumpUntil([&saved] { return saved.done; }));
        EXPECT_EQ(saved.value, true);

        // The same manager serves the whole table, so last() picks this row's request whatever
        // earlier rows left behind.
        const ProviderAccountsAPI::KeyProbeRequest probed = manager.probeRequests.last();
        const ProviderAccountsAPI::CreateProviderAccountRequest created = manager.createRequests.last();
        // The provider is sent in lower case: the "OpenAI" row must arrive as "openai".
        EXPECT_EQ(created.provider, u8(c.provider).toLower());
        EXPECT_EQ(created.displayName, u8("Work"));
        EXPECT_EQ(created.scopes, QStringList{u8("chat")});
        EXPECT_EQ(created.defaultModel, std::nullopt);
        EXPECT_EQ(created.accountConfig, c.config);
        EXPECT_EQ(created.apiKey, u8(c.credential));
        EXPECT_EQ(probed.apiKey, created.apiKey) << "the probe checks what is created";
        EXPECT_EQ(probed.accountConfig, created.accountConfig);
    }
}

TEST_F(ProviderKeyFormSavingTest, AnEditedAccountSendsAnEmptyGatewayAndAClearedDeploymentType)
{
    ProviderAccount claw{.id = u8("pa-1"), .provider = u8("openclaw"), .displayName = u8("Claw")};
    claw.accountConfig = QMap<QString, AnyCodable>{{u8("base_url"), AnyCodable{u8("http://claw.local")}},
        {u8("gateway_url"), AnyCodable{u8("ws://127.0.0.1:1")}}};
    form = makeForm(Form::EditMode{claw});
    // In an edit, clearing a stored gateway sends the key with empty text. The add form's openclaw
    // row above omits the key instead, so the two modes must not share one rule for empty fields.
    form->localServer()->setLocalGatewayUrl(QString());
    EXPECT_EQ(form->buildAccountConfig(),
        (TextMap{{u8("base_url"), u8("http://claw.local")}, {u8("gateway_url"), QString()}}));

    ProviderAccount azure{.id = u8("pa-2"), .provider = u8("azure_openai"), .displayName = u8("Azure")};
    azure.accountConfig = QMap<QString, AnyCodable>{{u8("deployment_type"), AnyCodable{u8("Standard")}}};
    form = makeForm(Form::EditMode{azure});
    form->azure()->setAzureDeploymentType(QString());
    // The optional is dereferenced on the next line, so a missing configuration has to stop the
    // test here.
    ASSERT_TRUE(form->buildAccountConfig());
    // The "absent" fallback tells a missing key from an empty one: without it, value() would
    // return an empty string in both cases and the check could not fail.
    EXPECT_EQ(form->buildAccountConfig()->value(u8("deployment_type"), u8("absent")), QString());
}

TEST_F(ProviderKeyFormSavingTest, AWarningStopsTheSaveUntilConfirmedForTheSameInput)
{
    Form &f = readyForm("openai");
    f.setApiKey(u8("sk-1"));
    TaskOutcome<bool> &first = startSave();
    // The save is now suspended on its probe, which has not been answered yet.
    EXPECT_TRUE(f.probingCandidate());
    answerProbe("unreachable");
    EXPECT_EQ(first.value, false);
    EXPECT_EQ(f.preflightProbeMessage(), u8("Could not verify this credential (status: unreachable)."));
    EXPECT_TRUE(f.matchesWarnedProbe());
    EXPECT_FALSE(f.probingCandidate());
    // The warning ends this save with false before the create step; going on takes a new save.
    EXPECT_TRUE(manager.createRequests.isEmpty());

    f.setApiKey(u8("sk-2"));
    EXPECT_FALSE(f.matchesWarnedProbe()) << "a changed key no longer matches the warning";
    // Passing true confirms the warning. The warning on record belongs to sk-1, so for sk-2 the
    // confirmation does not count and the same answer only produces a fresh warning.
    TaskOutcome<bool> &changed = startSave(true);
    answerProbe("unreachable");
    EXPECT_EQ(changed.value, false) << "confirming a warning given for another key";

    // The input is now the one last warned about, so this confirmation holds. The save still
    // probes again, and goes on to create although the answer is "unreachable" once more.
    TaskOutcome<bool> &confirmed = startSave(true);
    answerProbe("unreachable");
    answerCreate();
    answerInitialization();
    EXPECT_EQ(confirmed.value, true);
    // One create for three saves: the two that ended in a warning sent none.
    EXPECT_EQ(manager.createRequests.size(), 1);
}

TEST_F(ProviderKeyFormSavingTest, BlockingAnswersShowTheServersWordsAndNeverCreate)
{
    Form &f = readyForm("openai_compatible");
    f.localServer()->setLocalBaseUrl(u8("http://127.0.0.1:1234"));
    EXPECT_EQ(f.apiKeyRequirementLabel(), u8("Optional"));
    TaskOutcome<bool> &refused = startSave();
    // Redaction works on the key typed into the form. That field is empty here, so the server's
    // text comes through unchanged even though it contains something that looks like a key.
    answerProbe("invalid", TextMap{{u8("message"), u8("Key sk-typed-1 refused")}});
    EXPECT_EQ(refused.value, false);
    EXPECT_EQ(f.preflightProbeMessage(), u8("Key sk-typed-1 refused")) << "no typed key to hide yet";
    // An "invalid" answer to a save without a key teaches the form that this server wants one,
    // which turns the label from "Optional" to "Required" and makes the form incomplete.
    EXPECT_TRUE(f.localServer()->localEndpointRequiresKey());
    EXPECT_EQ(f.apiKeyRequirementLabel(), u8("Required"));
    EXPECT_EQ(f.validationMessage(), u8("This server needs an API key. Paste the key it gave you."));

    f.setApiKey(u8("sk-typed-1"));
    TaskOutcome<bool> &failed = startSave(true);
    // The same server text now contains the typed key, so that part is replaced before the message
    // is shown.
    answerProbe("error", TextMap{{u8("message"), u8("Key sk-typed-1 refused")}});
    EXPECT_EQ(failed.value, false) << "an error cannot be confirmed away";
    EXPECT_EQ(f.preflightProbeMessage(), u8("Key [redacted] refused")) << "the typed key stays off the screen";
    // A blocking answer records no warned input, so there is nothing a later confirmation could
    // match.
    EXPECT_EQ(f.warnedProbeInput(), std::nullopt);
    EXPECT_TRUE(manager.createRequests.isEmpty());
}

TEST_F(ProviderKeyFormSavingTest, AProbeAnsweredAfterTheInputChangedIsDroppedSilently)
{
    // The flag selects a failed request over an answered one; "failure" is then just the trace
    // label and is never sent as a status.
    const std::pair<const char *, bool> outcomes[] = {{"invalid", false}, {"healthy", false}, {"failure", true}};
    for (const auto &[status, fails] : outcomes) {
        SCOPED_TRACE(status);
        Form &f = readyForm("openai");
        f.setApiKey(u8("sk-1"));
        TaskOutcome<bool> &saved = startSave();
        // The key changes while its probe is in flight, so whatever comes back describes sk-1 and
        // not the form's sk-12.
        f.setApiKey(u8("sk-12"));
        if (fails) {
            manager.probes.calls.last().reply.fail(httpFailure(500, u8("down")));
            pumpEvents();
        } else {
            answerProbe(status, TextMap{{u8("message"), u8("refused")}});
        }
        // This holds for "healthy" as well: an approval of the old key must not create an account
        // with the new one.
        EXPECT_EQ(saved.value, false);
        EXPECT_EQ(f.preflightProbeMessage(), std::nullopt);
        EXPECT_FALSE(f.probingCandidate());
        EXPECT_EQ(param("provider_setup_result", "outcome"), u8("cancelled"));
        EXPECT_TRUE(manager.createRequests.isEmpty());
    }
}

TEST_F(ProviderKeyFormSavingTest, ASavedConnectionIsInitialisedAndAFailedInitializationStillSaves)
{
    Form &f = readyForm("openai");
    f.setApiKey(u8("sk-live-1"));
    TaskOutcome<bool> &saved = startSave();
    answerProbe("healthy");
    EXPECT_TRUE(f.saving());
    EXPECT_TRUE(f.saveDisabled());
    answerCreate("pa-9");
    // Initialization must receive the id the create returned, here pa-9, and not one made up by
    // the form.
    ASSERT_EQ(manager.initializations.argsSent(), QStringList{u8("pa-9")});
    EXPECT_EQ(f.createdAccountId(), u8("pa-9"));

    // Capture has to start before the answer, because the failure is printed while
    // answerInitialization pumps events.
    testing::internal::CaptureStdout();
    answerInitialization(httpFailure(500, u8("init sk-live-1 failed")));
    const std::string printed = testing::internal::GetCapturedStdout();
    // The account exists by now, so a failed initialization is printed, with the key redacted, and
    // the save still counts as successful with no error in the form.
    EXPECT_EQ(saved.value, true);
    EXPECT_EQ(QString::fromUtf8(printed.c_str()),
        u8("⚠️ Failed to initialize provider account after creation: HTTP 500: init [redacted] failed\n"));
    EXPECT_FALSE(f.saving());
    EXPECT_EQ(f.errorMessage(), std::nullopt);
    EXPECT_EQ(param("provider_account_add", "provider"), u8("openai"));
    EXPECT_FALSE(param("provider_account_add", "session_id").isEmpty());
}

TEST_F(ProviderKeyFormSavingTest, AFailedCreateShowsARedactedSentenceAndReportsIt)
{
    Form &f = readyForm("openai_compatible");
    f.localServer()->setLocalBaseUrl(u8("http://127.0.0.1:1234"));
    f.setApiKey(u8("sk-live-1"));
    TaskOutcome<bool> &saved = startSave();
    answerProbe("healthy");
    manager.creates.calls.last().reply.fail(httpFailure(400, u8("Model list refused for sk-live-1")));
    pumpEvents();
    EXPECT_EQ(saved.value, false);
    EXPECT_EQ(f.errorMessage(), u8("Model list refused for [redacted]"));
    EXPECT_EQ(f.accessibilityAnnouncement(), u8("Model list refused for [redacted]"));
    EXPECT_FALSE(f.saving());
    EXPECT_EQ(f.createdAccountId(), std::nullopt);
    // Without an account there is no id to initialize, so a failed create ends the save there.
    EXPECT_TRUE(manager.initializations.calls.isEmpty());
    EXPECT_EQ(param("app_error", "error_type"), u8("provider_add"));
    EXPECT_EQ(param("app_error", "context"), u8("AddProviderKeySheet"));
    // Every parameter of every recorded event is searched, so a key leaking through an event this
    // test does not name is caught too.
    for (const RecordingAnalyticsClient::Event &event : client.events()) {
        for (const AnalyticsValue &value : event.parameters)
            EXPECT_FALSE(value.toPlainText().contains(u8("sk-live-1"))) << event.name.toStdString();
    }
}

TEST_F(ProviderKeyFormSavingTest, ASecondSaveWhileOneRunsDoesNothing)
{
    Form &f = readyForm("openai");
    f.setApiKey(u8("sk-1"));
    // This reference is read again after two further startSave calls, so the fixture must keep
    // earlier outcomes in place.
    TaskOutcome<bool> &first = startSave();
    // The guard covers the whole save: a second call ends with false at once, both while the probe
    // waits and while the create waits, and leaves the first save untouched.
    TaskOutcome<bool> &duringProbe = startSave();
    EXPECT_EQ(duringProbe.value, false);
    answerProbe("healthy");
    TaskOutcome<bool> &duringCreate = startSave();
    EXPECT_EQ(duringCreate.value, false);
    answerCreate();
    answerInitialization();
    EXPECT_EQ(first.value, true);
    EXPECT_EQ(manager.probeRequests.size(), 1);
    EXPECT_EQ(manager.createRequests.size(), 1);
    EXPECT_EQ(countOf("provider_setup_intent"), 1) << "no second attempt is opened";
}

TEST_F(ProviderKeyFormSavingTest, NothingIsCreatedOnceTheFormLeftTheScreen)
{
    Form &f = readyForm("openai");
    f.setApiKey(u8("sk-1"));
    TaskOutcome<bool> &saved = startSave();
    // The form leaves while the probe is in flight, so the check has to come after the answer: a
    // healthy reply must end as cancelled, not as an account nobody is looking at.
    f.setAddFormOnScreen(false);
    answerProbe("healthy");
    EXPECT_EQ(saved.value, false);
    EXPECT_TRUE(manager.createRequests.isEmpty());
    EXPECT_EQ(param("provider_setup_result", "outcome"), u8("cancelled"));
}

TEST_F(ProviderKeyFormSavingTest, FlowsThatMadeTheAccountAlreadySaveWithoutProbing)
{
    Form &codex = readyForm("codex");
    // Codex has not been authorized yet, so this save is refused; the same call succeeds once the
    // phase is success, without an answer from the manager.
    TaskOutcome<bool> &unauthorized = startSave();
    EXPECT_EQ(unauthorized.value, false);
    codex.codex()->setCodexAuthPhase(CodexKeyForm::CodexAuthCase::success);
    TaskOutcome<bool> &authorized = startSave();
    EXPECT_EQ(authorized.value, true);

    Form &openRouter = readyForm("openrouter");
    openRouter.openRouter()->setOpenRouterSignInPhase(OpenRouterKeyForm::OpenRouterSignInCase::success);
    // An old message is planted to show that a successful save clears it.
    openRouter.setPreflightProbeMessage(u8("old"));
    TaskOutcome<bool> &signedIn = startSave();
    EXPECT_EQ(signedIn.value, true);
    EXPECT_EQ(openRouter.preflightProbeMessage(), std::nullopt);
    // No setup attempt was opened, which fits the zero intents counted below.
    EXPECT_EQ(openRouter.saveAttempt(), std::nullopt);

    EXPECT_TRUE(manager.probeRequests.isEmpty());
    EXPECT_TRUE(manager.createRequests.isEmpty());
    EXPECT_EQ(countOf("provider_setup_intent"), 0) << "these saves log no setup events";
}

TEST_F(ProviderKeyFormSavingTest, AnIncompleteFormIsNotProbed)
{
    // No key is set, so validation stops the save before the probe. The attempt still gets a
    // cancelled result, but no started event.
    readyForm("openai");
    TaskOutcome<bool> &saved = startSave();
    EXPECT_EQ(saved.value, false);
    EXPECT_TRUE(manager.probeRequests.isEmpty());
    EXPECT_EQ(param("provider_setup_result", "outcome"), u8("cancelled"));
    EXPECT_EQ(countOf("provider_setup_started"), 0);
}
