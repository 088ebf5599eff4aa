#include "viewmodels/aiconnections/PastedCredentialFill.h"

#include "localagent/credentials/CredentialText.h"
#include "localagent/credentials/VertexADCParser.h"
#include "viewmodels/settings/AzureOpenAIKeyForm.h"
#include "viewmodels/settings/BedrockKeyForm.h"
#include "viewmodels/settings/ProviderKeyFormViewModel.h"
#include "viewmodels/settings/VertexKeyForm.h"

#include <QtCore/QLatin1StringView>
#include <QtCore/QUrl>

#include <algorithm>

namespace quorell::pastedcredentials {

namespace {

using namespace Qt::StringLiterals;

bool isHostChar(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'.' || c == u'-';
}

// The host as the URL's parser reads it (lower case, no user part) is a
// resource's under one of the Azure endpoint domains.
bool isAzureResourceHost(const QUrl &url)
{
    const QString host = url.host(QUrl::FullyEncoded);
    if (!url.userInfo().isEmpty() || !std::all_of(host.begin(), host.end(), isHostChar))
        return false;
    for (const char *domain : azureEndpointDomains) {
        const QString suffix = u'.' + QLatin1StringView(domain);
        if (host.size() > suffix.size() && host.endsWith(suffix))
            return true;
    }
    return false;
}

// The first "http://" or "https://" address, up to the white space after it,
// whose parsed host is an Azure resource's: text that only reads like one
// ("res.openai.azure.com@evil.example", "res.openai.azure.com.evil.example")
// names another host.
std::optional<QString> pastedAzureEndpoint(const QString &text)
{
    for (qsizetype at = text.indexOf(u"http"); at >= 0; at = text.indexOf(u"http", at + 1)) {
        const QStringView rest = QStringView(text).sliced(at);
        if (!rest.startsWith(u"http://") && !rest.startsWith(u"https://"))
            continue;
        qsizetype end = 0;
        while (end < rest.size() && !rest[end].isSpace())
            ++end;
        const QUrl url(rest.first(end).toString(), QUrl::StrictMode);
        if (url.isValid() && isAzureResourceHost(url))
            return credentials::urlOrigin(url.toString());
        at += end - 1;
    }
    return std::nullopt;
}

Outcome pastedAzureFill(ProviderKeyFormViewModel &form, const QString &text)
{
    const std::optional<QString> endpoint = pastedAzureEndpoint(text);
    const std::optional<QString> key = credentials::firstKeyLikeToken(text);
    if (!endpoint || !key) {
        return {false,
            u"Couldn't find both an endpoint and a key in that text. "
            "You can still fill the fields below manually."_s};
    }
    form.setApiKey(*key);
    form.azure()->setAzureResourceEndpoint(*endpoint);
    return {true, std::nullopt};
}

Outcome pastedVertexFill(ProviderKeyFormViewModel &form, const QString &text)
{
    std::optional<VertexADCParser::ParsedConfig> parsed = VertexADCParser::parseServiceAccount(text);
    if (!parsed)
        parsed = VertexADCParser::parseAuthorizedUser(text);
    if (!parsed) {
        return {false,
            u"That doesn't look like a GCP service account JSON or application default credentials. "
            "You can still paste it into the field below manually."_s};
    }
    form.vertex()->setVertexServiceAccountJSON(parsed->credentialJSON);
    if (parsed->projectId)
        form.vertex()->setVertexProjectId(*parsed->projectId);
    return {true, std::nullopt};
}

Outcome pastedBedrockFill(ProviderKeyFormViewModel &form, const QString &text)
{
    const std::optional<credentials::AWSKeyFields> fields = credentials::parseAWSKeyFields(text);
    if (!fields) {
        return {false,
            u"Couldn't find both an access key and secret key in that text. "
            "You can still fill the fields below manually."_s};
    }
    BedrockKeyForm &bedrock = *form.bedrock();
    bedrock.setBedrockAccessKey(fields->accessKeyId);
    bedrock.setBedrockSecretKey(fields->secretAccessKey);
    if (fields->region)
        bedrock.setBedrockRegion(*fields->region);
    return {true, std::nullopt};
}

} // namespace

bool offered(QStringView provider)
{
    const QString slug = provider.toString().toLower();
    return slug == "azure_openai"_L1 || slug == "vertex"_L1 || slug == "bedrock"_L1;
}

Outcome fill(ProviderKeyFormViewModel &form, const QString &text)
{
    const QString slug = form.selectedProvider().toLower();
    if (!offered(slug))
        return {};
    // Credentials fit in a few KiB: a larger paste is not read at all.
    if (text.size() > maximumPastedCharacters) {
        return {false,
            u"That text is too long to be a credentials block. "
            "You can still fill the fields below manually."_s};
    }
    Outcome outcome;
    if (form.azure())
        outcome = pastedAzureFill(form, text);
    else if (form.vertex())
        outcome = pastedVertexFill(form, text);
    else if (form.bedrock())
        outcome = pastedBedrockFill(form, text);
    if (outcome.filled)
        form.setPreflightProbeMessage(std::nullopt);
    return outcome;
}

} // namespace quorell::pastedcredentials
