// The paste box of the add form: what each cloud provider's text fills in,
// what a partial find leaves alone, and the sentence of each refusal.

#include "tests/viewmodels/settings/ProviderKeyFormFixture.h"
#include "viewmodels/aiconnections/PastedCredentialFill.h"
#include "viewmodels/settings/AzureOpenAIKeyForm.h"
#include "viewmodels/settings/BedrockKeyForm.h"
#include "viewmodels/settings/VertexKeyForm.h"

using namespace quorell;
using namespace quorell::test;

namespace {

using Form = ProviderKeyFormViewModel;

// The refusals are compared whole with the outcome's message, so a change of wording must be made
// on both sides. Adjacent literals join into one, and the space before each closing quote is part
// of the sentence.
constexpr auto pastedAzureRefusal = "Couldn't find both an endpoint and a key in that text. "
                                    "You can still fill the fields below manually.";
constexpr auto pastedAWSRefusal = "Couldn't find both an access key and secret key in that text. "
                                  "You can still fill the fields below manually.";
constexpr auto pastedGCPRefusal = "That doesn't look like a GCP service account JSON or application default "
                                  "credentials. You can still paste it into the field below manually.";

class PastedCredentialFill : public ProviderKeyFormTest
{};

} // namespace

// "Vertex" is accepted with its capital, so the spelling of a provider need not be all lower case.
// An empty provider gets no paste box.
TEST_F(PastedCredentialFill, IsOfferedOnlyForTheThreeCloudProviders)
{
    for (const char *provider : {"azure_openai", "Vertex", "bedrock"})
        EXPECT_TRUE(pastedcredentials::offered(u8(provider))) << provider;
    for (const char *provider : {"openai", "openrouter", "hermes", ""})
        EXPECT_FALSE(pastedcredentials::offered(u8(provider))) << provider;
}

// The block holds two keys and the first one wins. The labels before it, "KEY" and "1", are passed
// over, and the endpoint is stored without its closing slash.
TEST_F(PastedCredentialFill, AzurePortalBlockFillsTheFirstKeyAndTheEndpointOrigin)
{
    Form &form = addForm("azure_openai");
    // Set beforehand so that the last check can see the fill clear it.
    form.setPreflightProbeMessage(u8("warned before"));
    const auto outcome = pastedcredentials::fill(form,
        u8("KEY 1\n0123456789abcdef0123456789abcdef\nKEY 2\nfedcba9876543210fedcba9876543210\n"
           "Location/Region\neastus\nEndpoint\nhttps://team-ai.openai.azure.com/\n"));
    EXPECT_TRUE(outcome.filled);
    EXPECT_FALSE(outcome.message);
    EXPECT_EQ(form.apiKey(), u8("0123456789abcdef0123456789abcdef"));
    EXPECT_EQ(form.azure()->azureResourceEndpoint(), u8("https://team-ai.openai.azure.com"));
    EXPECT_FALSE(form.preflightProbeMessage()) << "a fill forgets the probe's warning";
}

TEST_F(PastedCredentialFill, AzureTextsThatNameTooLittleFillNothing)
{
    struct Case
    {
        const char *why;
        const char *text;
    };
    const Case cases[] = {
        {"only an endpoint", "Endpoint: https://team-ai.openai.azure.com/"},
        {"a host of another domain", "Key 0123456789abcdef0123 https://team-ai.example.com/openai"},
        {"a domain only in the path", "0123456789abcdef0123 https://evil.example/x.openai.azure.com"},
        {"a domain that goes on", "0123456789abcdef0123 https://res.openai.azure.com.evil.example/"},
        {"a domain as the user part", "0123456789abcdef0123 https://res.openai.azure.com@evil.example/"},
        {"an escaped slash in the user part", "0123456789abcdef0123 https://res.openai.azure.com%2F@evil.example/"},
        {"a user part before the domain", "0123456789abcdef0123 https://me@res.openai.azure.com/"},
        {"the bare domain", "0123456789abcdef0123 https://openai.azure.com/"},
        {"no key and no endpoint", "key1 key2 endpoint"},
    };
    for (const Case &c : cases) {
        Form &form = addForm("azure_openai");
        // Most of these texts do contain a usable key, so the typed one surviving shows that a
        // fill is all or nothing: without an endpoint the key found is not written either.
        form.setApiKey(u8("typed-key"));
        const auto outcome = pastedcredentials::fill(form, u8(c.text));
        EXPECT_FALSE(outcome.filled) << c.why;
        EXPECT_EQ(outcome.message, u8(pastedAzureRefusal)) << c.why;
        EXPECT_EQ(form.apiKey(), u8("typed-key")) << c.why;
        EXPECT_EQ(form.azure()->azureResourceEndpoint(), QString()) << c.why;
    }
}

// The first address has evil.example as its host and is skipped instead of ending the search. The
// second is reduced to its origin: the host in lower case, with port 443, the default for https,
// and the path dropped.
TEST_F(PastedCredentialFill, AzureTakesTheFirstAddressWhoseParsedHostIsAResources)
{
    Form &form = addForm("azure_openai");
    const auto outcome = pastedcredentials::fill(form,
        u8("0123456789abcdef0123 https://res.openai.azure.com@evil.example/ https://Team.OpenAI.Azure.com:443/x"));
    EXPECT_TRUE(outcome.filled);
    EXPECT_EQ(form.azure()->azureResourceEndpoint(), u8("https://team.openai.azure.com"));
}

// The limit is inclusive. Padding the block with maximum minus block size newlines makes it
// exactly the maximum and it is read; one newline more and it is refused. Newlines add nothing to
// find, so length is the one difference between the two texts.
TEST_F(PastedCredentialFill, ATextLongerThanAnyCredentialsBlockIsNotRead)
{
    const QString block = u8("aws_access_key_id = AKIAEXAMPLE1\naws_secret_access_key = s3cr3t/key\n");
    Form &form = addForm("bedrock");
    const auto atTheCap = pastedcredentials::fill(form,
        block + QString(pastedcredentials::maximumPastedCharacters - block.size(), u'\n'));
    EXPECT_TRUE(atTheCap.filled);

    Form &flooded = addForm("bedrock");
    const auto past = pastedcredentials::fill(flooded,
        block + QString(pastedcredentials::maximumPastedCharacters - block.size() + 1, u'\n'));
    EXPECT_FALSE(past.filled);
    // Length has a sentence of its own, not the AWS refusal, although the keys are there in the
    // text.
    EXPECT_EQ(past.message,
        u8("That text is too long to be a credentials block. "
           "You can still fill the fields below manually."));
    EXPECT_EQ(flooded.bedrock()->bedrockAccessKey(), QString());
}

// The key is the first word that passes for one, so order matters. Here "Location/Region" stands
// ahead of the real key and is taken; in the portal block above, the same label comes after KEY 1
// and is not reached. The endpoint also shows a second accepted domain,
// cognitiveservices.azure.com.
TEST_F(PastedCredentialFill, AzureLabelNotInTheListIsTakenForTheKey)
{
    Form &form = addForm("azure_openai");
    const auto outcome = pastedcredentials::fill(form,
        u8("Location/Region eastus KEY 1 0123456789abcdef0123456789abcdef https://r.cognitiveservices.azure.com/x"));
    EXPECT_TRUE(outcome.filled);
    EXPECT_EQ(form.apiKey(), u8("Location/Region"));
    EXPECT_EQ(form.azure()->azureResourceEndpoint(), u8("https://r.cognitiveservices.azure.com"));
}

// Both keys are required, but the region is optional: a text without a usable one still fills the
// keys and leaves the form's region as it was. Names match in either case, with or without spaces
// around the equals sign, yet a leading "export" stops a line from matching.
TEST_F(PastedCredentialFill, AWSTextsFillTheKeysAndOnlyANamedRegion)
{
    struct Case
    {
        const char *why;
        const char *text;
        bool filled;
        // The region expected in the form afterwards, not the one in the text: us-west-1 means
        // that the form's own was kept.
        const char *region;
    };
    // A region has to fit as a whole. "eu-west-2.evil.example/#" starts like one but is ignored,
    // with no cut down to eu-west-2, while "us-gov-west-1" passes despite its extra part.
    const Case cases[] = {
        {"a credentials file",
            "[default]\naws_access_key_id = AKIAEXAMPLE1\naws_secret_access_key = s3cr3t/key\nregion = eu-west-2\n",
            true, "eu-west-2"},
        {"environment lines: the default region is no region name",
            "AWS_ACCESS_KEY_ID=AKIAEXAMPLE1\nAWS_SECRET_ACCESS_KEY=s3cr3t/key\nAWS_DEFAULT_REGION=ap-south-1\n", true,
            "us-west-1"},
        {"export lines are not recognised",
            "export AWS_ACCESS_KEY_ID=AKIAEXAMPLE1\nexport AWS_SECRET_ACCESS_KEY=s3cr3t/key\n", false, "us-west-1"},
        {"an access key alone", "aws_access_key_id: AKIAEXAMPLE1\n", false, "us-west-1"},
        {"a region in another form",
            "aws_access_key_id = AKIAEXAMPLE1\naws_secret_access_key = s3cr3t/key\nregion = eu-west-2.evil.example/#\n",
            true, "us-west-1"},
        {"a GovCloud region",
            "aws_access_key_id = AKIAEXAMPLE1\naws_secret_access_key = s3cr3t/key\nregion = us-gov-west-1\n", true,
            "us-gov-west-1"},
    };
    for (const Case &c : cases) {
        Form &form = addForm("bedrock");
        // Differs from every region in the texts, so a kept value can't be mistaken for a filled
        // one.
        form.bedrock()->setBedrockRegion(u8("us-west-1"));
        const auto outcome = pastedcredentials::fill(form, u8(c.text));
        EXPECT_EQ(outcome.filled, c.filled) << c.why;
        // With an access key alone the field stays empty: half a pair is not written.
        EXPECT_EQ(form.bedrock()->bedrockAccessKey(), c.filled ? u8("AKIAEXAMPLE1") : QString()) << c.why;
        EXPECT_EQ(form.bedrock()->bedrockSecretKey(), c.filled ? u8("s3cr3t/key") : QString()) << c.why;
        EXPECT_EQ(form.bedrock()->bedrockRegion(), u8(c.region)) << c.why;
        // A fill carries no message and a refusal carries the full sentence. The explicit optional
        // gives both branches of the conditional a common type.
        EXPECT_EQ(outcome.message, c.filled ? std::nullopt : std::optional<QString>(u8(pastedAWSRefusal))) << c.why;
    }
}

// The text must be a JSON object of an accepted type. The array is refused even though it wraps a
// service account, and "external_account" is refused even though it has a private key. A project
// is optional, as the region is for AWS.
TEST_F(PastedCredentialFill, GoogleCredentialsFillTheJSONAndANamedProject)
{
    struct Case
    {
        const char *why;
        const char *text;
        bool filled;
        // The project expected afterwards; "kept" is the value set before the fill, so it stands
        // for an untouched field.
        const char *project;
    };
    const Case cases[] = {
        {"a service account with its project",
            R"(  {"type":"service_account","project_id":"acme-ml","private_key":"-----BEGIN-----"}  )", true,
            "acme-ml"},
        {"an authorized user without a quota project",
            R"({"type":"authorized_user","client_id":"c","client_secret":"s","refresh_token":"r"})", true, "kept"},
        {"a JSON array", R"([{"type":"service_account","private_key":"k"}])", false, "kept"},
        {"another type", R"({"type":"external_account","private_key":"k"})", false, "kept"},
    };
    for (const Case &c : cases) {
        Form &form = addForm("vertex");
        form.vertex()->setVertexProjectId(u8("kept"));
        const auto outcome = pastedcredentials::fill(form, u8(c.text));
        EXPECT_EQ(outcome.filled, c.filled) << c.why;
        // The pasted text is stored as written, apart from the spaces trimmed at its ends; the
        // first case has two on each side to show this. A refusal leaves the field empty.
        EXPECT_EQ(form.vertex()->vertexServiceAccountJSON(), c.filled ? u8(c.text).trimmed() : QString()) << c.why;
        EXPECT_EQ(form.vertex()->vertexProjectId(), u8(c.project)) << c.why;
        EXPECT_EQ(outcome.message, c.filled ? std::nullopt : std::optional<QString>(u8(pastedGCPRefusal))) << c.why;
    }
}
