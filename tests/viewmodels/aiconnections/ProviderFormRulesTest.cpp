// What the add form reads off its model: the credential control of each
// provider, the key page, when a sign-in section already shows the error,
// and the summary that stands for a credentials JSON.

#include "tests/viewmodels/settings/ProviderKeyFormFixture.h"
#include "viewmodels/aiconnections/ProviderFormRules.h"
#include "viewmodels/settings/AzureOpenAIKeyForm.h"
#include "viewmodels/settings/CodexKeyForm.h"
#include "viewmodels/settings/OpenRouterKeyForm.h"

using namespace quorell;
using namespace quorell::test;

namespace {

using Form = ProviderKeyFormViewModel;
using providerform::CredentialControl;

class ProviderFormRules : public ProviderKeyFormTest
{};

} // namespace

TEST_F(ProviderFormRules, EachProviderHasOneCredentialControl)
{
    const std::pair<const char *, CredentialControl> cases[] = {
        {"codex", CredentialControl::codexSignIn},
        {"OpenRouter", CredentialControl::openRouterSignIn},
        {"azure_openai", CredentialControl::apiKey},
        {"vertex", CredentialControl::credentialJSON},
        {"bedrock", CredentialControl::awsKeys},
        {"hermes", CredentialControl::apiKey},
        {"mistral", CredentialControl::apiKey},
    };
    for (const auto &[provider, control] : cases)
        EXPECT_EQ(providerform::credentialControl(addForm(provider)), control) << provider;
    addForm("azure_openai").azure()->setAzureAuthMode(u8("entra"));
    EXPECT_EQ(providerform::credentialControl(*form), CredentialControl::azureEntraSignIn);
    EXPECT_FALSE(providerform::keyPageURL(addForm("codex"))) << "ChatGPT signs in; there is no key to get";
}

TEST_F(ProviderFormRules, AnErrorASignInSectionShowsIsShownThereOnly)
{
    const QString failure = u8("The sign-in failed.");

    addForm("codex").setErrorMessage(failure);
    form->codex()->setCodexAuthPhase(CodexKeyForm::CodexAuthPhase::error(failure));
    EXPECT_FALSE(providerform::errorShownElsewhere(*form)) << "without a code the section shows nothing";
    form->codex()->setCodexUserCode(u8("ABCD-1234"));
    EXPECT_TRUE(providerform::errorShownElsewhere(*form));
    form->setErrorMessage(u8("Another failure."));
    EXPECT_FALSE(providerform::errorShownElsewhere(*form));

    addForm("openrouter").setErrorMessage(failure);
    form->openRouter()->setOpenRouterSignInPhase(OpenRouterKeyForm::OpenRouterSignInPhase::error(failure));
    EXPECT_TRUE(providerform::errorShownElsewhere(*form));

    addForm("azure_openai").azure()->setAzureAuthMode(u8("entra"));
    form->azure()->setAzureAuthPhase(AzureOpenAIKeyForm::AzureAuthPhase::error(failure));
    form->setErrorMessage(failure);
    EXPECT_FALSE(providerform::errorShownElsewhere(*form)) << "the status shows only beside a code";
    form->azure()->setAzureUserCode(u8("MS-CODE"));
    EXPECT_TRUE(providerform::errorShownElsewhere(*form));
}

TEST_F(ProviderFormRules, ACredentialsJSONIsSummedUpWithoutItsSecrets)
{
    EXPECT_EQ(providerform::credentialJSONSummary(
                  u8(R"({"type":"service_account","project_id":"acme","private_key":"-----BEGIN PRIVATE KEY-----"})")),
        u8("Service account credentials for acme"));
    EXPECT_EQ(providerform::credentialJSONSummary(
                  u8(R"({"type":"authorized_user","client_id":"c","client_secret":"s","refresh_token":"r"})")),
        u8("Application default credentials"));
    EXPECT_FALSE(providerform::credentialJSONSummary(u8("{\"private_key\":\"k\"}")));
}
