/*
 * Answers the add form's display questions from the current state of its model, changing nothing.
 * The selected slug, compared in lower case, and the provider sub-forms that happen to be non-null
 * decide each answer.
 */
#include "viewmodels/aiconnections/ProviderFormRules.h"

#include "localagent/credentials/VertexADCParser.h"
#include "models/providers/ProviderCatalog.h"
#include "viewmodels/settings/AzureOpenAIKeyForm.h"
#include "viewmodels/settings/CodexKeyForm.h"
#include "viewmodels/settings/OpenRouterKeyForm.h"
#include "viewmodels/settings/ProviderKeyFormViewModel.h"

#include <QtCore/QLatin1StringView>

namespace quorell::providerform {

using namespace Qt::StringLiterals;
using Form = ProviderKeyFormViewModel;

CredentialControl credentialControl(const Form &form)
{
    const QString slug = form.selectedProvider().toLower();
    if (slug == "codex"_L1)
        return CredentialControl::codexSignIn;
    if (slug == "openrouter"_L1)
        return CredentialControl::openRouterSignIn;
    // Azure is decided by the sub-form's sign-in mode, not by the slug, so an Azure form that does
    // not use Entra falls through to apiKey at the end.
    if (form.azure() && form.azure()->usesAzureEntra())
        return CredentialControl::azureEntraSignIn;
    if (slug == "vertex"_L1)
        return CredentialControl::credentialJSON;
    if (slug == "bedrock"_L1)
        return CredentialControl::awsKeys;
    return CredentialControl::apiKey;
}

std::optional<QUrl> keyPageURL(const Form &form)
{
    const QString slug = form.selectedProvider().toLower();
    // Codex leaves before the lookup because it is connected by signing in, so no key page is
    // offered whatever the catalogue holds.
    if (slug == "codex"_L1)
        return std::nullopt;
    const std::optional<ProviderCatalog::Entry> entry = ProviderCatalog::entry(slug);
    if (!entry)
        return std::nullopt;
    return entry->keyConsoleURL;
}

QString credentialFooter(const Form &form)
{
    QString footer = form.selectedProvider().toLower() == "codex"_L1
        ? u"Quorell encrypts your ChatGPT tokens; this app never sees them."_s
        : u"Encrypted and stored securely."_s;
    // The hint goes on a second line of its own; with nothing to validate the footer is the
    // storage note alone.
    if (const std::optional<QString> hint = form.validationMessage())
        footer += u'\n' + *hint;
    return footer;
}

bool errorShownElsewhere(const Form &form)
{
    const std::optional<QString> &message = form.errorMessage();
    if (!message)
        return false;
    // A Codex error counts as shown only once a user code exists; a failure before that stays on
    // the form's own error line. The texts must match as well, so an unrelated form error is not
    // hidden by an older sign-in error.
    if (const CodexKeyForm *codex = form.codex()) {
        const CodexKeyForm::CodexAuthPhase &phase = codex->codexAuthPhase();
        return phase.value() == CodexKeyForm::CodexAuthCase::error && phase.errorMessage() == *message
            && !codex->codexUserCode().isEmpty();
    }
    if (const OpenRouterKeyForm *openRouter = form.openRouter()) {
        const OpenRouterKeyForm::OpenRouterSignInPhase &phase = openRouter->openRouterSignInPhase();
        return phase.value() == OpenRouterKeyForm::OpenRouterSignInCase::error && phase.errorMessage() == *message;
    }
    // Azure is compared by its status text, and like Codex it needs a user code before the message
    // counts as shown elsewhere.
    const AzureOpenAIKeyForm *azure = form.azure();
    return azure && !azure->azureUserCode().isEmpty() && azure->azureAuthStatusText() == *message;
}

std::optional<QString> credentialJSONSummary(QStringView json)
{
    QString kind;
    // The two kinds are tried in turn, and text that neither parser accepts gives no summary.
    std::optional<VertexADCParser::ParsedConfig> parsed = VertexADCParser::parseServiceAccount(json);
    if (parsed) {
        kind = u"Service account credentials"_s;
    } else if ((parsed = VertexADCParser::parseAuthorizedUser(json))) {
        kind = u"Application default credentials"_s;
    } else {
        return std::nullopt;
    }
    // An empty project id is treated like a missing one, so the summary never ends in a bare " for
    // ".
    if (parsed->projectId && !parsed->projectId->isEmpty())
        kind += u" for "_s + *parsed->projectId;
    return kind;
}

} // namespace quorell::providerform
