// How the add flow and the edit sheet make their form: the stored
// configuration read back without secrets, defaults for what is missing,
// and a find carried over from the first step of the add sheet.

#include "models/common/AnyCodable.h"
#include "tests/viewmodels/settings/ProviderKeyFormFixture.h"
#include "viewmodels/aiconnections/ProviderKeyFormStart.h"
#include "viewmodels/settings/AzureOpenAIKeyForm.h"
#include "viewmodels/settings/BedrockKeyForm.h"
#include "viewmodels/settings/LocalServerKeyForm.h"
#include "viewmodels/settings/VertexKeyForm.h"

using namespace quorell;
using namespace quorell::test;

namespace {

using Form = ProviderKeyFormViewModel;

class ProviderKeyFormStart : public ProviderKeyFormTest
{
protected:
    Form::Dependencies dependencies()
    {
        return {.manager = manager, .analytics = service(), .setupAnalytics = service()};
    }

    std::shared_ptr<Form> editFormWith(const char *key, AnyCodable value, const char *provider = "OpenAI_Compatible")
    {
        ProviderAccount account{.id = u8("pa-1"), .provider = u8(provider), .displayName = u8("Box")};
        account.accountConfig = QMap<QString, AnyCodable>{{u8(key), std::move(value)}};
        return makeEditProviderKeyForm(account, dependencies());
    }
};

} // namespace

TEST_F(ProviderKeyFormStart, AnEditFormWithoutConfigurationStartsFromTheAddDefaults)
{
    const ProviderAccount account{.id = u8("pa-1"), .provider = u8("OpenAI_Compatible"), .displayName = u8("Box")};
    const Form::Dependencies made = dependencies();
    const QStringList eventsBefore = eventNames();
    const std::shared_ptr<Form> edit = makeEditProviderKeyForm(account, made);
    EXPECT_EQ(edit->selectedProvider(), u8("openai_compatible"));
    EXPECT_EQ(edit->displayName(), u8("Box"));
    EXPECT_EQ(edit->localServer()->hermesTransport(), u8("auto"));
    EXPECT_EQ(edit->localServer()->hermesDurableRuns(), u8("auto"));
    EXPECT_TRUE(edit->localServer()->compatibleSendsTools());
    const std::shared_ptr<Form> azure = makeEditProviderKeyForm(
        ProviderAccount{.id = u8("pa-2"), .provider = u8("azure_openai"), .displayName = u8("Team")}, made);
    EXPECT_EQ(azure->azure()->azureApiVersion(), u8("2024-08-01-preview"));
    EXPECT_EQ(azure->azure()->azureAuthMode(), u8("api_key"));
    EXPECT_EQ(azure->azure()->azureClientId(), QString::fromLatin1(AzureOpenAIKeyForm::defaultAzureClientId));
    EXPECT_EQ(makeEditProviderKeyForm(ProviderAccount{.id = u8("pa-3"), .provider = u8("vertex")}, made)
                  ->vertex()
                  ->vertexLocation(),
        u8("us-central1"));
    EXPECT_EQ(makeEditProviderKeyForm(ProviderAccount{.id = u8("pa-4"), .provider = u8("bedrock")}, made)
                  ->bedrock()
                  ->bedrockRegion(),
        u8("us-east-1"));
    EXPECT_EQ(edit->setupOrigin(), ProviderSetupOrigin::manual);
    EXPECT_EQ(edit->accessibilityEvent(), 0) << "construction announces nothing";
    EXPECT_FALSE(edit->saving());
    EXPECT_EQ(eventNames(), eventsBefore) << "construction reports nothing";
}

TEST_F(ProviderKeyFormStart, StoredValuesReadAsTextAndMatchExactly)
{
    EXPECT_EQ(editFormWith("auth_mode", AnyCodable{u8("Entra")}, "azure_openai")->azure()->azureAuthMode(),
        u8("api_key"));
    EXPECT_EQ(editFormWith("auth_mode", AnyCodable{u8("entra")}, "azure_openai")->azure()->azureAuthMode(),
        u8("entra"));
    EXPECT_EQ(editFormWith("api_version", AnyCodable{qint64(2024)}, "azure_openai")->azure()->azureApiVersion(),
        u8("2024"));
    EXPECT_EQ(editFormWith("api_version", AnyCodable{QList<AnyCodable>{}}, "azure_openai")->azure()->azureApiVersion(),
        u8("2024-08-01-preview"));
    EXPECT_EQ(editFormWith("location", AnyCodable{u8(" ")}, "vertex")->vertex()->vertexLocation(), u8(" "))
        << "no trimming";
    EXPECT_EQ(editFormWith("location", AnyCodable{QString()}, "vertex")->vertex()->vertexLocation(), u8("us-central1"));
    EXPECT_EQ(editFormWith("client_id", AnyCodable{u8("11111111-2222-3333-4444-555555555555")}, "azure_openai")
                  ->azure()
                  ->azureClientId(),
        u8("11111111-2222-3333-4444-555555555555"));
    EXPECT_FALSE(editFormWith("send_tools", AnyCodable{u8("false")})->localServer()->compatibleSendsTools());
    EXPECT_TRUE(editFormWith("send_tools", AnyCodable{u8("FALSE")})->localServer()->compatibleSendsTools());
    EXPECT_TRUE(editFormWith("send_tools", AnyCodable{qint64(0)})->localServer()->compatibleSendsTools());
}

TEST_F(ProviderKeyFormStart, AddFormsTakeTheSheetsFlowOrANewOne)
{
    const auto first = makeAddProviderKeyForm({.provider = u8("OpenAI")}, dependencies());
    const auto second = makeAddProviderKeyForm({.provider = u8("openai")}, dependencies());
    EXPECT_EQ(first->selectedProvider(), u8("openai"));
    EXPECT_NE(first->setupFlowID(), second->setupFlowID());
    EXPECT_EQ(first->setupFlowID(), first->setupFlowID().toLower());
    EXPECT_EQ(first->setupFlowID().size(), 36);
    EXPECT_EQ(first->displayName(), QString()) << "a form that carries nothing starts unnamed";

    const auto flowed = makeAddProviderKeyForm({.provider = u8("openai"), .setupFlowId = u8("flow-7")}, dependencies());
    EXPECT_EQ(flowed->setupFlowID(), u8("flow-7"));
}

TEST_F(ProviderKeyFormStart, AServerFindFillsTheAddressNameKeyAndKeyNeed)
{
    DetectedLocalProvider server{.id = u8("openclaw-18790"),
        .provider = u8("openclaw"),
        .displayName = u8("OpenClaw"),
        .baseURL = u8("http://127.0.0.1:18790"),
        .gatewayURL = u8("ws://127.0.0.1:18790"),
        .port = 18790,
        .apiKey = u8("gateway-token"),
        .requiresManualKey = true};
    const auto form = makeAddProviderKeyForm({.provider = u8("openclaw"),
                                                 .setupFlowId = u8("flow-2"),
                                                 .carriesPending = true,
                                                 .find = ProviderFind{server, ProviderSetupOrigin::passiveOffer}},
        dependencies());
    EXPECT_EQ(form->localServer()->localBaseUrl(), u8("http://127.0.0.1:18790"));
    EXPECT_EQ(form->localServer()->localGatewayUrl(), u8("ws://127.0.0.1:18790"));
    EXPECT_EQ(form->displayName(), u8("OpenClaw"));
    EXPECT_EQ(form->apiKey(), u8("gateway-token"));
    EXPECT_TRUE(form->localServer()->localEndpointRequiresKey()) << "set after the address, whose rule resets it";
    EXPECT_EQ(form->setupOrigin(), ProviderSetupOrigin::passiveOffer);
}

TEST_F(ProviderKeyFormStart, CloudFindsFillTheirCredentialsAndName)
{
    const auto vertex = makeAddProviderKeyForm(
        {.provider = u8("vertex"),
            .carriesPending = true,
            .find = ProviderFind{VertexADCParser::ParsedConfig{u8("{\"type\":\"authorized_user\"}"), u8("acme")},
                ProviderSetupOrigin::detectExplicit}},
        dependencies());
    EXPECT_EQ(vertex->vertex()->vertexServiceAccountJSON(), u8("{\"type\":\"authorized_user\"}"));
    EXPECT_EQ(vertex->vertex()->vertexProjectId(), u8("acme"));
    EXPECT_EQ(vertex->displayName(), u8("Vertex AI"));
    EXPECT_EQ(vertex->setupOrigin(), ProviderSetupOrigin::detectExplicit);

    const auto bedrock =
        makeAddProviderKeyForm({.provider = u8("bedrock"),
                                   .carriesPending = true,
                                   .find = ProviderFind{AWSSharedCredentialsSource::ProfileCredentials{u8("work"),
                                                            u8("AKIAWORK"), u8("s3cret"), std::nullopt},
                                       ProviderSetupOrigin::detectExplicit}},
            dependencies());
    EXPECT_EQ(bedrock->bedrock()->bedrockAccessKey(), u8("AKIAWORK"));
    EXPECT_EQ(bedrock->bedrock()->bedrockSecretKey(), u8("s3cret"));
    EXPECT_EQ(bedrock->bedrock()->bedrockRegion(), u8("us-east-1")) << "a profile without a region keeps the default";
    EXPECT_EQ(bedrock->displayName(), u8("Bedrock (work)"));
}

TEST_F(ProviderKeyFormStart, CarryingNothingNamesTheFormAfterItsProvider)
{
    const auto carried = makeAddProviderKeyForm({.provider = u8("anthropic"), .carriesPending = true}, dependencies());
    EXPECT_EQ(carried->displayName(), u8("Anthropic Claude"));
    EXPECT_EQ(carried->apiKeyRequirementLabel(), u8("Required"));
    EXPECT_EQ(carried->setupOrigin(), ProviderSetupOrigin::manual);
}
