/*
 * Holds the fixed provider table and finds rows in it by slug; the isLocalServer flag is what
 * route decisions elsewhere use to tell hosted providers from user-run ones.
 */
#include "services/analytics/ProviderCatalog.h"

namespace quorell {

const QList<ProviderCatalog::Entry> &ProviderCatalog::entries()
{
    // Built once on the first call and shared by later ones, so the returned reference stays
    // valid. "claude_agent" has no row, and code that accepts it must test for it separately.
    static const QList<Entry> rows{
        {QStringLiteral("openai"), QStringLiteral("OpenAI"), false},
        {QStringLiteral("codex"), QStringLiteral("OpenAI Codex"), false},
        {QStringLiteral("anthropic"), QStringLiteral("Anthropic Claude"), false},
        {QStringLiteral("google"), QStringLiteral("Google Gemini"), false},
        {QStringLiteral("mistral"), QStringLiteral("Mistral AI"), false},
        {QStringLiteral("openrouter"), QStringLiteral("OpenRouter"), false},
        {QStringLiteral("azure_openai"), QStringLiteral("Azure OpenAI"), false},
        {QStringLiteral("vertex"), QStringLiteral("Google Vertex AI"), false},
        {QStringLiteral("bedrock"), QStringLiteral("Amazon Bedrock"), false},
        {QStringLiteral("openclaw"), QStringLiteral("OpenClaw"), true},
        {QStringLiteral("hermes"), QStringLiteral("Hermes"), true},
        {QStringLiteral("openai_compatible"), QStringLiteral("OpenAI-compatible server"), true},
    };
    return rows;
}

std::optional<ProviderCatalog::Entry> ProviderCatalog::entry(QStringView slug)
{
    // Callers get a copy of the row, or nullopt for a slug without one.
    for (const Entry &row : entries()) {
        if (row.slug == slug)
            return row;
    }
    return std::nullopt;
}

} // namespace quorell
