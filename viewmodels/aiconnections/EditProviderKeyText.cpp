/*
 * Chooses the edit sheet's wording from the provider, the account and a few flags, with no state
 * kept between calls. Most functions lower the provider's case first and then compare it with
 * fixed ids, ending in a general answer for ids they do not single out. The choice of credential
 * fields and the note under them test the same ids, so a provider with a new kind of credential
 * needs both changed.
 */
#include "viewmodels/aiconnections/EditProviderKeyText.h"

#include "base/text/Capitalized.h"
#include "models/workspace/ProviderAccount.h"

#include <QtCore/QLocale>
#include <QtCore/QStringList>
#include <QtCore/QTimeZone>

#include <array>
#include <utility>

namespace quorell::editProviderKey {

using namespace Qt::StringLiterals;

QString title(const QString &provider)
{
    // Ids here must be lower case, since they are compared with the lowered provider:
    // "Azure_OpenAI" becomes "azure_openai" and gives "Azure OpenAI". The array size has to grow
    // with a new entry.
    static constexpr std::array<std::pair<QLatin1StringView, QLatin1StringView>, 13> titles{{
        {"openai"_L1, "OpenAI"_L1},
        {"codex"_L1, "OpenAI Codex"_L1},
        {"google"_L1, "Google AI"_L1},
        {"anthropic"_L1, "Anthropic"_L1},
        {"mistral"_L1, "Mistral AI"_L1},
        {"openrouter"_L1, "OpenRouter"_L1},
        {"azure_openai"_L1, "Azure OpenAI"_L1},
        {"vertex"_L1, "Vertex AI"_L1},
        {"bedrock"_L1, "Amazon Bedrock"_L1},
        {"cohere"_L1, "Cohere"_L1},
        {"openclaw"_L1, "OpenClaw"_L1},
        {"hermes"_L1, "Hermes"_L1},
        {"openai_compatible"_L1, "OpenAI-compatible server"_L1},
    }};
    const QString slug = provider.toLower();
    for (const auto &[id, name] : titles) {
        if (slug == id)
            return name;
    }
    // Returns the argument and not slug, so an unknown name keeps its capitals.
    return provider;
}

QString statusFooter(const ProviderAccount &account, const QLocale &locale, const QTimeZone &zone)
{
    QStringList parts;
    if (!account.scopes.isEmpty()) {
        QStringList scopes;
        for (const QString &scope : account.scopes)
            scopes.append(text::capitalizedWords(scope));
        parts.append(scopes.join(", "_L1));
    }
    // Converted to the zone before the date is taken, because the day can differ: a check at 23:30
    // UTC falls on the next day in a zone two hours ahead.
    if (account.lastHealthCheckAt)
        parts.append("Checked "_L1
            + locale.toString(account.lastHealthCheckAt->toTimeZone(zone).date(), QLocale::ShortFormat));
    if (account.quotaHint)
        parts.append(*account.quotaHint);
    // Absent parts were never appended, so no stray separator appears; with only a date and a hint
    // there is one dot between them.
    return parts.join(u" \u00b7 "_s);
}

Credential credential(const QString &provider, bool usesAzureEntra)
{
    const QString slug = provider.toLower();
    // The Entra flag counts for Azure OpenAI alone; with another provider it is ignored and the
    // tests below decide.
    if (slug == "azure_openai"_L1 && usesAzureEntra)
        return Credential::microsoftSignIn;
    if (slug == "vertex"_L1)
        return Credential::serviceAccountJSON;
    if (slug == "bedrock"_L1)
        return Credential::accessKeyPair;
    return Credential::apiKey;
}

QString credentialPrompt(bool needsKey)
{
    return needsKey ? u"Required"_s : u"Unchanged"_s;
}

QString replacementNote(const QString &provider, bool usesAzureEntra, bool needsKey)
{
    const QString slug = provider.toLower();
    const bool microsoft = slug == "azure_openai"_L1 && usesAzureEntra;
    // Microsoft sign-in is left out because there is no key to enter again; its own note below
    // applies whether or not needsKey is set.
    if (needsKey && !microsoft)
        return u"Quorell can no longer open this key. Enter it again to use this account."_s;
    if (microsoft)
        return u"Microsoft tokens are encrypted. Sign in again to replace them."_s;
    if (slug == "vertex"_L1)
        return u"Paste new JSON to replace the stored one, or leave blank to keep it."_s;
    if (slug == "bedrock"_L1)
        return u"Enter both keys to replace them, or leave blank to keep them."_s;
    // Has its own note because a blank key means two things here, depending on whether the server
    // stays the same.
    if (slug == "openai_compatible"_L1)
        return u"Leave blank to keep the stored key. For a different server, a blank key removes the stored one."_s;
    return u"Leave blank to keep the stored key."_s;
}

ServerTypeSwitchTexts serverTypeSwitchTexts(const QString &target)
{
    // Appended to either footer, so the leading space separates it from the sentence before.
    const QString checks = u" Quorell first reads the models at this address's /v1/models and changes nothing "
                           u"unless the server answers. The address and API key stay the same."_s;
    // Matched in exact case, without lowering; other values get the texts for an OpenAI-compatible
    // server.
    if (target == "hermes"_L1)
        return {
            .button = u"This Is a Hermes Server\u2026"_s,
            .footer = u"For a Hermes server saved as an OpenAI-compatible server."_s + checks,
            .confirmationTitle = u"Switch to Hermes?"_s,
            .confirmationMessage = u"Quorell will start Hermes runs at this address instead of sending chat requests, "
                                   u"so Tool calling no longer applies. Agents on this account move to a model "
                                   u"Hermes lists."_s,
            .resultTitle = u"Now Hermes"_s,
        };
    return {
        .button = u"This Is an OpenAI-compatible Server\u2026"_s,
        .footer = u"For LM Studio, Ollama and other servers that answer chat requests but don't run Hermes."_s + checks,
        .confirmationTitle = u"Switch to OpenAI-compatible Server?"_s,
        .confirmationMessage = u"Quorell will send chat requests to this server instead of starting Hermes runs, so "
                               u"Keep replies running no longer applies. Agents on this account move to a model the "
                               u"server lists."_s,
        .resultTitle = u"Now an OpenAI-compatible Server"_s,
    };
}

} // namespace quorell::editProviderKey
