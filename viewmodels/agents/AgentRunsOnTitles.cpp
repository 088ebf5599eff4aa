/*
 * Turns provider slugs and model ids into readable titles. A name is looked for in falling order
 * of precision: the connection's own display name, then the table of known slugs, then the slug
 * itself split into words. menuTitle() joins the result with the model's label.
 */
#include "viewmodels/agents/AgentModelChoices.h"
#include "viewmodels/agents/AgentRunsOn.h"

#include <QtCore/QStringList>

#include <array>
#include <utility>

// The titles the agent rows share with the "Runs on" row, until that row's
// own file defines them.
namespace quorell::agentrunson {

std::optional<QString> providerDisplayName(QStringView slug)
{
    static const std::array<std::pair<QLatin1StringView, QLatin1StringView>, 13> names{{
        {QLatin1StringView("openai"), QLatin1StringView("OpenAI")},
        {QLatin1StringView("codex"), QLatin1StringView("OpenAI Codex")},
        {QLatin1StringView("anthropic"), QLatin1StringView("Anthropic")},
        {QLatin1StringView("google"), QLatin1StringView("Google AI")},
        {QLatin1StringView("mistral"), QLatin1StringView("Mistral AI")},
        {QLatin1StringView("openrouter"), QLatin1StringView("OpenRouter")},
        {QLatin1StringView("azure_openai"), QLatin1StringView("Azure OpenAI")},
        {QLatin1StringView("vertex"), QLatin1StringView("Google Vertex AI")},
        {QLatin1StringView("bedrock"), QLatin1StringView("AWS Bedrock")},
        {QLatin1StringView("openclaw"), QLatin1StringView("OpenClaw")},
        {QLatin1StringView("hermes"), QLatin1StringView("Hermes")},
        {QLatin1StringView("openai_compatible"), QLatin1StringView("OpenAI-compatible server")},
        {QLatin1StringView("claude_agent"), QLatin1StringView("Claude")},
    }};
    // The table's keys are lowercase, so the slug has to be lowered before the comparison; a new
    // key in capitals would not match.
    const QString lowered = slug.toString().toLower();
    for (const auto &[key, name] : names) {
        if (lowered == key)
            return QString(name);
    }
    return std::nullopt;
}

QString providerName(const AgentModelChoices &choices, const AgentRunsOnInputs &inputs)
{
    if (const std::optional<ProviderAccount> account = choices.account(inputs.accountId))
        return account->displayName;
    if (inputs.provider.isEmpty())
        return {};
    if (std::optional<QString> name = providerDisplayName(inputs.provider))
        return *name;
    // Each word is lowered before its first letter is raised, so "my_API" becomes "My Api". Two
    // underscores in a row yield an empty word, which must be skipped because it has no first
    // character to index; the double space stays in the title.
    QStringList words = QString(inputs.provider).replace(u'_', u' ').split(u' ');
    for (QString &word : words) {
        word = word.toLower();
        if (!word.isEmpty())
            word[0] = word[0].toUpper();
    }
    return words.join(u' ');
}

QString menuTitle(const QString &model, const QList<ModelMetadata> &models, const QString &providerName)
{
    if (model.isEmpty())
        return providerName;
    QString label = model;
    // The first entry with the id decides. If it has no name, the id remains the label.
    for (const ModelMetadata &entry : models) {
        if (entry.id == model) {
            if (entry.name)
                label = *entry.name;
            break;
        }
    }
    return providerName.isEmpty() ? label : label + QStringLiteral(" \u00b7 ") + providerName;
}

} // namespace quorell::agentrunson
