// The AI connection form's state: provider names, what each provider needs
// before it can be saved and the sentence naming what is missing, the rules
// that run when a field changes, presets, edit-mode filling and the text a
// failure is shown as.

#include "tests/viewmodels/settings/ProviderKeyFormFixture.h"

#include "models/common/AnyCodable.h"
#include "viewmodels/settings/AzureOpenAIKeyForm.h"
#include "viewmodels/settings/BedrockKeyForm.h"
#include "viewmodels/settings/CodexKeyForm.h"
#include "viewmodels/settings/LocalServerKeyForm.h"
#include "viewmodels/settings/OpenRouterKeyForm.h"
#include "viewmodels/settings/VertexKeyForm.h"

#include <functional>

using namespace quorell;
using namespace quorell::test;

namespace {

using Form = ProviderKeyFormViewModel;

// Adds a log of spoken announcements to the base fixture. The form itself lives in the base as
// `form`, which addForm, readyForm and makeForm replace, so a test that builds a second form must
// start recording again for it.
class ProviderKeyFormStateTest : public ProviderKeyFormTest
{
protected:
    QStringList announcements;
    // Call this after the form under test exists: the connection belongs to the form held at that
    // moment and ends with it. Anything announced before the call is missing from the list.
    void recordAnnouncements()
    {
        QObject::connect(form.get(), &Form::changed, form.get(), [this](Form::Field field) {
            // The changed signal names the field that changed, so other fields are filtered out
            // here. The text is read while the signal is being delivered, which means the form has
            // to store the new announcement before it emits.
            if (field == Form::Field::accessibilityEvent)
                announcements.append(form->accessibilityAnnouncement());
        });
    }
};

} // namespace

TEST_F(ProviderKeyFormStateTest, ProviderNamesComeFromTheTableOrTheTypedWords)
{
    // Ids in the table are matched without regard to case. Any other id is shown as typed words,
    // with the first letter of each word raised and the rest lowered: "deep SEEK" becomes "Deep
    // Seek". An underscore does not split words, so "my_llm" becomes "My_llm".
    const std::pair<const char *, const char *> cases[] = {
        {"OpenAI", "OpenAI"},
        {"anthropic", "Anthropic Claude"},
        {"AZURE_OPENAI", "Azure OpenAI"},
        {"openai_compatible", "OpenAI-compatible server"},
        {"codex", "OpenAI Codex"},
        {"my_llm", "My_llm"},
        {"deep SEEK", "Deep Seek"},
    };
    for (const auto &[provider, name] : cases) {
        // All rows share the same expectation line, so the trace is what tells which provider
        // failed.
        SCOPED_TRACE(provider);
        EXPECT_EQ(addForm(provider).providerDisplayName(), u8(name));
    }
    EXPECT_EQ(addForm("OpenAI").selectedProvider(), u8("openai")) << "the mode's id is kept lower-cased";
}

TEST_F(ProviderKeyFormStateTest, EachProviderGetsTheFormOfItsKindAndNoOther)
{
    // Asks for every kind and joins the names of those that exist. A form that wrongly made two
    // kinds would give "azure,vertex" and fail, which a check of the expected kind alone would not
    // notice. A hosted provider gives an empty string.
    const auto kinds = [](const Form &f) {
        QStringList made;
        if (f.azure())
            made << u8("azure");
        if (f.vertex())
            made << u8("vertex");
        if (f.bedrock())
            made << u8("bedrock");
        if (f.localServer())
            made << u8("localServer");
        if (f.codex())
            made << u8("codex");
        if (f.openRouter())
            made << u8("openRouter");
        return made.join(u',');
    };
    const std::pair<const char *, const char *> cases[] = {
        {"OpenAI", ""},
        {"my_llm", ""},
        {"AZURE_OPENAI", "azure"},
        {"Vertex", "vertex"},
        {"bedrock", "bedrock"},
        {"openclaw", "localServer"},
        {"Hermes", "localServer"},
        {"openai_compatible", "localServer"},
        {"codex", "codex"},
        {"OpenRouter", "openRouter"},
    };
    for (const auto &[provider, kind] : cases) {
        SCOPED_TRACE(provider);
        EXPECT_EQ(kinds(addForm(provider)), u8(kind));
    }
    // Edit mode takes the provider from the stored account instead of the add form's argument. The
    // upper-case id shows that this path ignores case as well.
    form =
        makeForm(Form::EditMode{ProviderAccount{.id = u8("pa-2"), .provider = u8("HERMES"), .displayName = u8("Box")}});
    EXPECT_EQ(kinds(*form), u8("localServer")) << "an edited account's provider chooses the kind too";
}

TEST_F(ProviderKeyFormStateTest, EachProviderIsCompleteOnlyWithItsOwnFields)
{
    // One row of the table: fill makes the provider's own entries on a fresh form, and message is
    // the sentence expected afterwards. Names are traced on failure, so keep them distinct.
    struct Case
    {
        const char *name;
        const char *provider;
        std::function<void(Form &)> fill;
        const char *message; // nullptr: complete
    };
    // The forms come from readyForm, which has already met the name and privacy rules. Without
    // that, the messages for those two would hide the provider's own sentence in each incomplete
    // row.
    const Case cases[] = {
        {"a key for a hosted provider", "OpenAI", [](Form &f) { f.setApiKey(u8(" sk-1 ")); }, nullptr},
        {"no key for a hosted provider", "openai", [](Form &f) { f.setApiKey(u8("  \n")); },
            "Add your API key to continue."},
        {"an id outside the table needs only a key", "my_llm", [](Form &f) { f.setApiKey(u8("k")); }, nullptr},
        {"azure with a key", "azure_openai",
            [](Form &f) {
                f.azure()->setAzureResourceEndpoint(u8("https://r.openai.azure.com"));
                f.azure()->setAzureDeploymentName(u8("gpt"));
                f.setApiKey(u8("k"));
            },
            nullptr},
        {"azure without a deployment", "azure_openai",
            [](Form &f) {
                // On an openai.azure.com host the deployment name is required even with a key. The
                // next row differs in its host, and that is what lifts the requirement.
                f.azure()->setAzureResourceEndpoint(u8("https://r.openai.azure.com"));
                f.setApiKey(u8("k"));
            },
            "Azure OpenAI requires endpoint URL, deployment name, and API key."},
        {"azure foundry needs no deployment", "azure_openai",
            [](Form &f) {
                // The padding, the mixed case and the /models path are deliberate: the address
                // must still be recognised by its host, team.services.ai.azure.com, after trimming
                // and without regard to case.
                f.azure()->setAzureResourceEndpoint(u8("  HTTPS://Team.Services.AI.Azure.com/models  "));
                f.setApiKey(u8("k"));
            },
            nullptr},
        {"azure foundry with entra still needs a deployment", "azure_openai",
            [](Form &f) {
                // The same kind of host as the row above, but with Microsoft sign-in in place of a
                // key. The expected sentence changes with the mode and lists the deployment again.
                f.azure()->setAzureResourceEndpoint(u8("https://team.services.ai.azure.com"));
                f.azure()->setAzureAuthMode(u8("entra"));
                f.azure()->setAzureTenantId(u8("3F2504E0-4F89-11D3-9A0C-0305E82C3301"));
            },
            "Enter the Azure resource, deployment, tenant ID, and public-client app ID, then sign in with Microsoft."},
        {"vertex", "vertex", [](Form &f) { f.vertex()->setVertexServiceAccountJSON(u8("{\"type\":\"x\"}")); }, nullptr},
        {"vertex without json", "vertex", [](Form &) {},
            "Vertex AI requires a service account JSON or application default credentials."},
        {"bedrock", "bedrock",
            [](Form &f) {
                // No region is entered here and the form is still complete, so a new Bedrock form
                // must start with one. The next row has to blank it on purpose to get the message.
                f.bedrock()->setBedrockAccessKey(u8("AKIA1"));
                f.bedrock()->setBedrockSecretKey(u8("secret"));
            },
            nullptr},
        {"bedrock without a region", "bedrock",
            [](Form &f) {
                f.bedrock()->setBedrockAccessKey(u8("AKIA1"));
                f.bedrock()->setBedrockSecretKey(u8("secret"));
                // A single space counts as no region, because blank text is treated as empty.
                f.bedrock()->setBedrockRegion(u8(" "));
            },
            "Bedrock requires access key ID, secret key, and region."},
        {"hermes host and port", "hermes", [](Form &f) { f.localServer()->setLocalBaseUrl(u8("127.0.0.1:8642")); },
            nullptr},
        {"hermes ftp", "hermes", [](Form &f) { f.localServer()->setLocalBaseUrl(u8("ftp://127.0.0.1")); },
            "Enter the address, an http:// or https:// URL."},
        {"hermes scheme alone", "hermes", [](Form &f) { f.localServer()->setLocalBaseUrl(u8("http://")); },
            "Enter the address, an http:// or https:// URL."},
        {"hermes plain words", "hermes", [](Form &f) { f.localServer()->setLocalBaseUrl(u8("my server")); },
            "Enter the address, an http:// or https:// URL."},
        {"compatible plain words", "openai_compatible",
            [](Form &f) { f.localServer()->setLocalBaseUrl(u8("my server")); }, nullptr},
        {"compatible without an address", "openai_compatible", [](Form &) {},
            "Enter the server’s address, an http:// or https:// URL."},
        {"compatible that needs a key", "openai_compatible",
            [](Form &f) {
                // The address has to be set before the flag. A new address clears the need for a
                // key, so in the opposite order the flag would be lost and the row would come out
                // complete.
                f.localServer()->setLocalBaseUrl(u8("http://127.0.0.1:1234"));
                f.localServer()->setLocalEndpointRequiresKey(true);
            },
            "This server needs an API key. Paste the key it gave you."},
        {"openclaw that needs a key", "openclaw",
            [](Form &f) {
                // The same two steps as the compatible server, in the same order for the same
                // reason, but OpenClaw has its own sentence for the missing key.
                f.localServer()->setLocalBaseUrl(u8("http://127.0.0.1:1234"));
                f.localServer()->setLocalEndpointRequiresKey(true);
            },
            "OpenClaw at this address requires an API key. Paste the key that server expects."},
        {"openclaw with a remote ws gateway", "openclaw",
            [](Form &f) {
                f.localServer()->setLocalBaseUrl(u8("http://127.0.0.1:1234"));
                f.localServer()->setLocalGatewayUrl(u8("ws://gateway.example.test"));
            },
            "Enter a loopback ws:// Gateway address or a secure wss:// address."},
        {"openclaw with a loopback gateway", "openclaw",
            [](Form &f) {
                f.localServer()->setLocalBaseUrl(u8("http://127.0.0.1:1234"));
                // The spaces around the address check that it is trimmed before its scheme and
                // host are examined.
                f.localServer()->setLocalGatewayUrl(u8(" ws://127.0.0.1:18789 "));
            },
            nullptr},
        {"openclaw without an address", "openclaw", [](Form &) {},
            "Enter a compatibility address, an http:// or https:// URL."},
        {"codex before authorizing", "codex", [](Form &) {}, "Authorize Quorell in ChatGPT to continue."},
        {"codex authorized", "codex",
            [](Form &f) { f.codex()->setCodexAuthPhase(CodexKeyForm::CodexAuthCase::success); }, nullptr},
        {"openrouter without a key", "openrouter", [](Form &) {},
            "Sign in with OpenRouter, or paste an OpenRouter API key."},
        {"openrouter signed in", "openrouter",
            [](Form &f) { f.openRouter()->setOpenRouterSignInPhase(OpenRouterKeyForm::OpenRouterSignInCase::success); },
            nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets a new form, so entries and flags from one row cannot complete the next.
        Form &f = readyForm(c.provider);
        c.fill(f);
        // These three answers have to agree while nothing is being saved: a complete form has no
        // message and can be saved, an incomplete one has a message and cannot.
        EXPECT_EQ(f.hasRequiredFields(), c.message == nullptr);
        // The optional type is spelled out because a plain QString and nullopt have no common type
        // for the conditional expression.
        EXPECT_EQ(f.validationMessage(), c.message ? std::optional<QString>(u8(c.message)) : std::nullopt);
        EXPECT_EQ(f.saveDisabled(), c.message != nullptr);
    }
}

TEST_F(ProviderKeyFormStateTest, NameAndPrivacyComeFirstAndSavingSilencesTheMessage)
{
    // Unlike readyForm, addForm leaves the name empty and the notice unaccepted, which lets the
    // messages be walked through in order: name, then privacy, then the provider's own fields.
    Form &f = addForm("openai");
    EXPECT_EQ(f.validationMessage(), u8("Add a display name to help you identify this key later."));
    f.setDisplayName(u8("  Work "));
    EXPECT_EQ(f.validationMessage(), u8("Review and accept the privacy notice to continue."));
    f.setAcceptedPrivacy(true);
    EXPECT_EQ(f.validationMessage(), u8("Add your API key to continue."));
    // The key is still missing at this point, yet the message disappears while saving. A missing
    // message is therefore no proof that the form can be saved, and saveDisabled has to be asked
    // separately.
    f.setSaving(true);
    EXPECT_EQ(f.validationMessage(), std::nullopt);
    EXPECT_TRUE(f.saveDisabled());
}

TEST_F(ProviderKeyFormStateTest, AzureEntraNeedsUuidsAndAFinishedSignIn)
{
    Form &f = readyForm("azure_openai");
    f.azure()->setAzureResourceEndpoint(u8("https://r.openai.azure.com"));
    f.azure()->setAzureDeploymentName(u8("gpt"));
    // From here the form expects a Microsoft sign-in instead of an API key, so no key is entered
    // in this test.
    f.azure()->setAzureAuthMode(u8("entra"));
    f.azure()->setAzureTenantId(u8(" 3F2504E0-4F89-11D3-9A0C-0305E82C3301 "));
    EXPECT_TRUE(f.azure()->usesAzureEntra());
    EXPECT_FALSE(f.hasRequiredFields()) << "not signed in yet";
    // The probe is skipped as soon as the mode is Entra, even before sign-in has finished.
    EXPECT_TRUE(f.skipsPreflightProbe());
    // Provider ids are lower-cased before use, but the sign-in mode is not. A capital letter is
    // enough to make it a different mode.
    f.azure()->setAzureAuthMode(u8("Entra"));
    EXPECT_FALSE(f.azure()->usesAzureEntra()) << "the mode is compared exactly";
}

TEST_F(ProviderKeyFormStateTest, LocalServersMayNeedNoKeyUntilTheyAskForOne)
{
    const std::pair<const char *, const char *> cases[] = {{"hermes", "Optional"}, {"openclaw", "Optional"},
        {"openai_compatible", "Optional"}, {"openai", "Required"}};
    for (const auto &[provider, label] : cases) {
        SCOPED_TRACE(provider);
        EXPECT_EQ(addForm(provider).apiKeyRequirementLabel(), u8(label));
        // The hosted provider in the last row has no local server form, so the pointer is null and
        // the flag step is skipped. For the others the label must follow the flag from "Optional"
        // to "Required".
        if (LocalServerKeyForm *local = form->localServer()) {
            local->setLocalEndpointRequiresKey(true);
            EXPECT_EQ(form->apiKeyRequirementLabel(), u8("Required"));
        }
    }
}

TEST_F(ProviderKeyFormStateTest, ANewAddressForgetsTheKeyNeedAndTheProbeMessage)
{
    Form &f = addForm("openai_compatible");
    f.localServer()->setLocalBaseUrl(u8("http://127.0.0.1:1234"));
    f.localServer()->setLocalEndpointRequiresKey(true);
    f.setPreflightProbeMessage(u8("The server refused the key."));
    // Setting the text the field already holds must not count as an edit, or a repeated update
    // from the view would wipe what the server had just reported.
    f.localServer()->setLocalBaseUrl(u8("http://127.0.0.1:1234"));
    EXPECT_TRUE(f.localServer()->localEndpointRequiresKey()) << "the same text again changes nothing";
    EXPECT_EQ(f.preflightProbeMessage(), u8("The server refused the key."));
    // The port alone differs, 1234 against 1235, and that is enough: it may be another server, so
    // neither the need for a key nor the old probe message can be carried over.
    f.localServer()->setLocalBaseUrl(u8("http://127.0.0.1:1235"));
    EXPECT_FALSE(f.localServer()->localEndpointRequiresKey());
    EXPECT_EQ(f.preflightProbeMessage(), std::nullopt);

    // The address change above has cleared the message, so it is set again to give the gateway
    // something to clear.
    f.setPreflightProbeMessage(u8("again"));
    f.localServer()->setLocalGatewayUrl(u8("ws://127.0.0.1:1"));
    EXPECT_EQ(f.preflightProbeMessage(), std::nullopt) << "a new gateway forgets the message too";
}

TEST_F(ProviderKeyFormStateTest, AnnouncementsOfErrorsOnceAndOfProbeMessagesEveryTime)
{
    addForm("azure_openai");
    recordAnnouncements();
    // An error is announced when it changes to a new text. The repeat is silent, and clearing it
    // is silent too, but clearing lets the same text be announced again, so these four calls give
    // two announcements.
    form->setErrorMessage(u8("Could not save."));
    form->setErrorMessage(u8("Could not save."));
    form->setErrorMessage(std::nullopt);
    form->setErrorMessage(u8("Could not save."));
    // Probe messages have no such check: a second attempt that fails in the same way is spoken
    // again, giving two more.
    form->setPreflightProbeMessage(u8("Check the key."));
    form->setPreflightProbeMessage(u8("Check the key."));
    // The first code is announced, while its repeat and the empty value are not. The spoken text
    // says that a code is ready without reading it out.
    form->azure()->setAzureUserCode(u8("ABCD"));
    form->azure()->setAzureUserCode(u8("ABCD"));
    form->azure()->setAzureUserCode(QString());
    EXPECT_EQ(announcements,
        (QStringList{u8("Could not save."), u8("Could not save."), u8("Check the key."), u8("Check the key."),
            u8("Microsoft sign-in code ready. Open Microsoft Sign In to continue.")}));
    // The counter rises once per announcement: two errors, two probe messages and one sign-in code
    // make 5. It lets a listener notice an event even when the text equals the previous one.
    EXPECT_EQ(form->accessibilityEvent(), 5);
}

TEST_F(ProviderKeyFormStateTest, NewMessagesForgetTheFailuresTheyReplace)
{
    addForm("openai");
    const ProviderSetupFailure failure{ProviderSetupAttempt{u8("a1"), ProviderSetupAction::save, u8("openai")},
        AnalyticsFailureCategory::network};
    form->setShownSaveFailure(failure);
    form->setShownPreflightFailure(failure);
    // No message was ever set on this form, so both calls pass nullopt where there was nothing
    // before. The failures must be dropped all the same, so the setters may not return early
    // before clearing them.
    form->setErrorMessage(std::nullopt);
    form->setPreflightProbeMessage(std::nullopt);
    EXPECT_EQ(form->shownSaveFailure(), std::nullopt);
    EXPECT_EQ(form->shownPreflightFailure(), std::nullopt);
}

TEST_F(ProviderKeyFormStateTest, LeavingEntraTurnsDiscoveryOff)
{
    addForm("azure_openai");
    form->azure()->setAzureAuthMode(u8("entra"));
    form->azure()->setAzureDiscoverResources(true);
    // Choosing Entra again is no change and must leave discovery on.
    form->azure()->setAzureAuthMode(u8("entra"));
    EXPECT_TRUE(form->azure()->azureDiscoverResources());
    // The trailing space makes this a different mode, since modes are compared exactly, so it
    // counts as leaving Entra.
    form->azure()->setAzureAuthMode(u8("entra "));
    EXPECT_FALSE(form->azure()->azureDiscoverResources());
}

TEST_F(ProviderKeyFormStateTest, APresetRenamesOnlyANameTheUserDidNotChoose)
{
    const QList<OpenAICompatibleServerPreset> &presets = OpenAICompatibleServerPreset::all();
    // An assertion that stops the test, because the next lines index the first two presets and
    // would read past the end of a shorter list.
    ASSERT_GE(presets.size(), 2);
    const OpenAICompatibleServerPreset &first = presets[0];
    const OpenAICompatibleServerPreset &second = presets[1];

    Form &f = addForm("openai_compatible");
    // A name equal to the provider's display name is taken as not chosen by the user, even though
    // it was set through the same setter as a typed one.
    f.setDisplayName(u8("OpenAI-compatible server"));
    f.localServer()->applyServerPreset(first);
    EXPECT_EQ(f.displayName(), first.name) << "the provider's own name is replaced";
    EXPECT_EQ(f.localServer()->localBaseUrl(), first.baseURL);
    EXPECT_EQ(f.localServer()->localEndpointRequiresKey(), first.needsKey);
    f.localServer()->applyServerPreset(second);
    EXPECT_EQ(f.displayName(), second.name) << "the previous preset's name is replaced";

    // This matches neither the provider's name nor a preset's, so it counts as the user's own and
    // must survive both the next preset and its removal.
    f.setDisplayName(u8("My box"));
    f.localServer()->applyServerPreset(first);
    EXPECT_EQ(f.displayName(), u8("My box"));
    f.localServer()->setLocalEndpointRequiresKey(true);
    // Choosing no preset empties the address and drops the need for a key, which was switched on
    // just above so that the reset can be seen.
    f.localServer()->applyServerPreset(std::nullopt);
    EXPECT_EQ(f.localServer()->localBaseUrl(), QString());
    EXPECT_FALSE(f.localServer()->localEndpointRequiresKey());
    EXPECT_EQ(f.displayName(), u8("My box"));
}

TEST_F(ProviderKeyFormStateTest, EditModeFillsFromTheStoredConfigurationButNeverTheSecrets)
{
    ProviderAccount account{.id = u8("pa-1"), .provider = u8("Azure_OpenAI"), .displayName = u8("Team Azure")};
    // The map mixes three situations: values to be copied, empty strings that must give way to
    // defaults, and a stored api_key that must not reach the form.
    account.accountConfig = QMap<QString, AnyCodable>{
        {u8("resource_endpoint"), AnyCodable{u8("https://r.openai.azure.com")}},
        {u8("deployment_name"), AnyCodable{u8("gpt")}},
        {u8("api_version"), AnyCodable{QString()}},
        {u8("deployment_type"), AnyCodable{u8("GlobalStandard")}},
        {u8("auth_mode"), AnyCodable{u8("entra")}},
        {u8("tenant_id"), AnyCodable{u8("t-1")}},
        {u8("client_id"), AnyCodable{QString()}},
        {u8("send_tools"), AnyCodable{false}},
        {u8("api_key"), AnyCodable{u8("sk-stored")}},
    };
    form = makeForm(Form::EditMode{account});
    EXPECT_EQ(form->selectedProvider(), u8("azure_openai"));
    EXPECT_EQ(form->displayName(), u8("Team Azure"));
    EXPECT_EQ(form->azure()->azureResourceEndpoint(), u8("https://r.openai.azure.com"));
    // The stored api_version is an empty string, so the default is used. Copying it as it stands
    // would leave the form with no version.
    EXPECT_EQ(form->azure()->azureApiVersion(), u8("2024-08-01-preview"));
    // The stored deployment type is kept apart from the editable one. Both start as
    // "GlobalStandard", and the stored copy keeps the account's value available for comparison.
    EXPECT_EQ(form->azure()->storedAzureDeploymentType(), u8("GlobalStandard"));
    EXPECT_EQ(form->azure()->azureDeploymentType(), u8("GlobalStandard"));
    EXPECT_EQ(form->azure()->azureAuthMode(), u8("entra"));
    EXPECT_EQ(form->azure()->azureTenantId(), u8("t-1"));
    EXPECT_EQ(form->azure()->azureClientId(), QString::fromLatin1(AzureOpenAIKeyForm::defaultAzureClientId));
    // The configuration holds "sk-stored", yet the field stays empty, so the stored secret is not
    // shown when an account is opened for editing.
    EXPECT_EQ(form->apiKey(), QString());
    // Stops the test on null, because the next line dereferences the account.
    ASSERT_NE(form->editedAccount(), nullptr);
    EXPECT_EQ(form->editedAccount()->id, u8("pa-1"));

    // Each kind's own fields, from a configuration that leaves them out or empty.
    account.accountConfig =
        QMap<QString, AnyCodable>{{u8("send_tools"), AnyCodable{false}}, {u8("location"), AnyCodable{QString()}}};
    account.provider = u8("openai_compatible");
    form = makeForm(Form::EditMode{account});
    // Neither Hermes key is in the configuration, so this covers defaults for missing entries,
    // while the Vertex location below covers an entry that is present but empty.
    EXPECT_EQ(form->localServer()->hermesTransport(), u8("auto"));
    EXPECT_EQ(form->localServer()->hermesDurableRuns(), u8("auto"));
    EXPECT_FALSE(form->localServer()->compatibleSendsTools()) << "the Boolean false reads as \"false\"";
    account.provider = u8("vertex");
    form = makeForm(Form::EditMode{account});
    EXPECT_EQ(form->vertex()->vertexLocation(), u8("us-central1"));
    account.provider = u8("bedrock");
    form = makeForm(Form::EditMode{account});
    EXPECT_EQ(form->bedrock()->bedrockRegion(), u8("us-east-1"));
}

TEST_F(ProviderKeyFormStateTest, FailureTextsHideEveryTypedSecretOfThreeCharactersOrMore)
{
    struct Case
    {
        const char *name;
        const char *provider;
        std::function<void(Form &)> fill;
        // Kept as an exception pointer so that rows can hold different types: most carry an HTTP
        // failure, the last a plain runtime_error.
        std::exception_ptr error;
        const char *shown;
    };
    // Secrets are trimmed before the search: "  sk-live-123\n" is typed, the server echoes it
    // without padding, and both occurrences are replaced. A 400 from the compatible server shows
    // its message alone. Other cases keep the "HTTP 400: " form, and an error of an unknown type
    // gets a fixed sentence without its own text.
    const Case cases[] = {
        {"an echoed key", "openai_compatible", [](Form &f) { f.setApiKey(u8("  sk-live-123\n")); },
            httpFailure(400, u8("Bad key sk-live-123 for sk-live-123")), "Bad key [redacted] for [redacted]"},
        {"a key of two characters stays", "openai_compatible", [](Form &f) { f.setApiKey(u8("ab")); },
            httpFailure(400, u8("ab is wrong")), "ab is wrong"},
        {"a key of three characters goes", "openai_compatible", [](Form &f) { f.setApiKey(u8("abc")); },
            httpFailure(400, u8("abc is wrong")), "[redacted] is wrong"},
        {"another provider's 400 shows the description", "openai", [](Form &f) { f.setApiKey(u8("sk-9")); },
            httpFailure(400, u8("Bad key sk-9")), "HTTP 400: Bad key [redacted]"},
        {"a 400 without a message", "openai_compatible", [](Form &f) { f.setApiKey(u8("sk-9")); },
            httpFailure(400, u8("")), "HTTP 400: "},
        {"a 500 keeps the description", "openai_compatible", [](Form &f) { f.setApiKey(u8("sk-9")); },
            httpFailure(500, u8("sk-9 broke")), "HTTP 500: [redacted] broke"},
        {"bedrock keys", "bedrock",
            [](Form &f) {
                // Both halves of the pair are hidden, each replaced separately, so the colon
                // between them remains. The padded secret is matched in its trimmed form.
                f.bedrock()->setBedrockAccessKey(u8("AKIAXYZ"));
                f.bedrock()->setBedrockSecretKey(u8(" wJalr/secret "));
            },
            httpFailure(422, u8("pair AKIAXYZ:wJalr/secret")), "HTTP 422: pair [redacted]:[redacted]"},
        {"vertex json", "vertex", [](Form &f) { f.vertex()->setVertexServiceAccountJSON(u8("{\"k\":1}")); },
            httpFailure(403, u8("bad {\"k\":1}")), "HTTP 403: bad [redacted]"},
        {"an error of no area", "openai", [](Form &f) { f.setApiKey(u8("sk-9")); },
            std::make_exception_ptr(std::runtime_error("sk-9")), "Something went wrong."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Form &f = readyForm(c.provider);
        // A local server form is incomplete without an address, and the save would not get as far
        // as the probe. A loopback address is used because a key may travel there over plain http.
        if (LocalServerKeyForm *local = f.localServer())
            local->setLocalBaseUrl(u8("http://127.0.0.1:1"));
        c.fill(f);
        TaskOutcome<bool> &saved = startSave();
        // Saving has to start with a probe. The assertion also protects last() below, which is
        // invalid on an empty list.
        ASSERT_FALSE(manager.probes.calls.isEmpty());
        manager.probes.calls.last().reply.fail(c.error);
        // The failure reaches the form through a coroutine, so the event loop has to run before
        // the outcome can be read.
        ASSERT_TRUE(pumpUntil([&saved] { return saved.done; }));
        // A failed probe ends the save with false instead of an exception, and its cause is left
        // in the probe message.
        EXPECT_EQ(saved.value, false);
        EXPECT_EQ(f.preflightProbeMessage(), u8(c.shown));
    }
}

TEST_F(ProviderKeyFormStateTest, AKeyGoesOverPlainHttpOnlyToThisComputer)
{
    struct Case
    {
        const char *address;
        const char *key;
        bool complete;
    };
    const Case cases[] = {
        {"http://127.0.0.1:11434", "sk-local", true},
        {"http://localhost:8080", "sk-local", true},
        {"http://[::1]:8080", "sk-local", true},
        {"192.168.1.20:8080", "sk-lan", false},
        {"http://192.168.1.20:8080", "sk-lan", false},
        {"http://gpu-box.lan:8080", "sk-lan", false},
        {"https://gpu-box.lan:8080", "sk-lan", true},
        {"http://192.168.1.20:8080", "", true},
    };
    // Both kinds of local server must follow the same rule with the same sentence.
    for (const char *provider : {"openai_compatible", "hermes"}) {
        for (const Case &c : cases) {
            readyForm(provider);
            form->localServer()->setLocalBaseUrl(u8(c.address));
            form->setApiKey(u8(c.key));
            EXPECT_EQ(form->hasRequiredFields(), c.complete) << provider << " " << c.address;
            // Complete rows have no message to compare, so the sentence is checked for the refused
            // ones.
            if (!c.complete) {
                EXPECT_EQ(form->validationMessage(),
                    u8("A key travels over http:// only to this computer. Enter the server’s https:// address."))
                    << provider << " " << c.address;
            }
        }
    }
}
