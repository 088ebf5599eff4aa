/*
 * Turns a provider slug into a name to show, from a table of its own and, for an unknown slug,
 * from the slug's words. Some names differ from ProviderCatalog, such as "AWS Bedrock" against
 * "Amazon Bedrock", so a change in one table does not reach the other.
 */
#include "models/providers/ProviderDisplayName.h"

#include "base/text/Capitalized.h"

#include <array>
#include <utility>

namespace quorell {

QString providerDisplayName(const QString &provider)
{
    // The size must equal the number of rows: a larger one would add empty pairs, and an empty
    // provider would then match one of them.
    static constexpr std::array<std::pair<QLatin1StringView, QLatin1StringView>, 13> names{{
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
    // Only letter case is evened out; the table keys must therefore be lower case, and surrounding
    // spaces prevent a match.
    const QString key = provider.toLower();
    for (const auto &[name, display] : names) {
        if (key == name)
            return QString(display);
    }
    // An unknown "my_server" reaches capitalizedWords as "my server".
    QString words = key;
    words.replace(QLatin1Char('_'), QLatin1Char(' '));
    return text::capitalizedWords(words);
}

} // namespace quorell
