#include "viewmodels/aiconnections/PastedCredentialFill.h"

#include "base/text/SafeRegex.h"
#include "localagent/credentials/CredentialText.h"
#include "localagent/credentials/VertexADCParser.h"
#include "viewmodels/settings/ProviderKeyFormViewModel.h"

#include <QtCore/QLatin1StringView>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>

namespace quorell::pastedcredentials {

namespace {

using namespace Qt::StringLiterals;

const QRegularExpression &pastedAzureEndpointPattern()
{
    static const QRegularExpression pattern = [] {
        QStringList domains;
        for (const char *domain : azureEndpointDomains)
            domains.append(QRegularExpression::escape(QString::fromLatin1(domain)));
        return QRegularExpression(u"https?://[A-Za-z0-9.\\-]+\\.(?:"_s + domains.join(u'|') + u")\\S*"_s);
    }();
    return pattern;
}

Outcome pastedAzureFill(ProviderKeyFormViewModel &form, const QString &text)
{
    const std::optional<QRegularExpressionMatch> match = text::firstMatch(pastedAzureEndpointPattern(), text);
    const std::optional<QString> key = credentials::firstKeyLikeToken(text);
    if (!match || !match->hasMatch() || !key) {
        return {false, u"Couldn't find both an endpoint and a key in that text. "
                       "You can still fill the fields below manually."_s};
    }
    const QString endpoint = text.mid(match->capturedStart(), match->capturedLength());
    form.setApiKey(*key);
    form.setAzureResourceEndpoint(credentials::urlOrigin(endpoint));
    return {true, std::nullopt};
}

Outcome pastedVertexFill(ProviderKeyFormViewModel &form, const QString &text)
{
    std::optional<VertexADCParser::ParsedConfig> parsed = VertexADCParser::parseServiceAccount(text);
    if (!parsed)
        parsed = VertexADCParser::parseAuthorizedUser(text);
    if (!parsed) {
        return {false, u"That doesn't look like a GCP service account JSON or application default credentials. "
                       "You can still paste it into the field below manually."_s};
    }
    form.setVertexServiceAccountJSON(parsed->credentialJSON);
    if (parsed->projectId)
        form.setVertexProjectId(*parsed->projectId);
    return {true, std::nullopt};
}

Outcome pastedBedrockFill(ProviderKeyFormViewModel &form, const QString &text)
{
    const std::optional<credentials::AWSKeyFields> fields = credentials::parseAWSKeyFields(text);
    if (!fields) {
        return {false, u"Couldn't find both an access key and secret key in that text. "
                       "You can still fill the fields below manually."_s};
    }
    form.setBedrockAccessKey(fields->accessKeyId);
    form.setBedrockSecretKey(fields->secretAccessKey);
    if (fields->region)
        form.setBedrockRegion(*fields->region);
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
    Outcome outcome;
    if (slug == "azure_openai"_L1)
        outcome = pastedAzureFill(form, text);
    else if (slug == "vertex"_L1)
        outcome = pastedVertexFill(form, text);
    else if (slug == "bedrock"_L1)
        outcome = pastedBedrockFill(form, text);
    if (outcome.filled)
        form.setPreflightProbeMessage(std::nullopt);
    return outcome;
}

} // namespace quorell::pastedcredentials
