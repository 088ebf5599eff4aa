/*
 * Keeps the provider table and answers lookups by slug. The rows in entries are the single source:
 * slugs is derived from them, and normalizedSlug accepts only what slugs contains. entry does no
 * clean-up, so text typed by a user or taken from a link should pass through normalizedSlug first.
 * The tables are function-local statics, each filled on first use.
 */
#include "models/providers/ProviderCatalog.h"

#include "base/text/Whitespace.h"

namespace quorell {

const QList<ProviderCatalog::Entry> &ProviderCatalog::entries()
{
    static const QList<Entry> rows = [] {
        // Wraps the address in an optional, so that rows with a key page and rows with none have
        // the same field type.
        const auto page = [](const char *address) { return std::optional<QUrl>(QUrl(QLatin1String(address))); };
        // Shared by the openai and codex rows, which send the user to the same key page.
        const std::optional<QUrl> openAIKeys = page("https://platform.openai.com/api-keys");
        const std::optional<QUrl> none;
        return QList<Entry>{
            {QStringLiteral("openai"), QStringLiteral("OpenAI"), false, openAIKeys},
            {QStringLiteral("codex"), QStringLiteral("OpenAI Codex"), false, openAIKeys},
            {QStringLiteral("anthropic"), QStringLiteral("Anthropic Claude"), false,
                page("https://console.anthropic.com/settings/keys")},
            {QStringLiteral("google"), QStringLiteral("Google Gemini"), false,
                page("https://aistudio.google.com/app/apikey")},
            {QStringLiteral("mistral"), QStringLiteral("Mistral AI"), false,
                page("https://console.mistral.ai/api-keys")},
            {QStringLiteral("openrouter"), QStringLiteral("OpenRouter"), false, page("https://openrouter.ai/keys")},
            {QStringLiteral("azure_openai"), QStringLiteral("Azure OpenAI"), false, page("https://portal.azure.com/")},
            {QStringLiteral("vertex"), QStringLiteral("Google Vertex AI"), false, none},
            {QStringLiteral("bedrock"), QStringLiteral("Amazon Bedrock"), false, none},
            {QStringLiteral("openclaw"), QStringLiteral("OpenClaw"), true, none},
            {QStringLiteral("hermes"), QStringLiteral("Hermes"), true, none},
            {QStringLiteral("openai_compatible"), QStringLiteral("OpenAI-compatible server"), true, none},
        };
    }();
    return rows;
}

// Returns a copy of the row, so the caller holds nothing that points into the table.
std::optional<ProviderCatalog::Entry> ProviderCatalog::entry(QStringView slug)
{
    for (const Entry &row : entries()) {
        if (row.slug == slug)
            return row;
    }
    return std::nullopt;
}

const QStringList &ProviderCatalog::slugs()
{
    // A row added to entries shows up here by itself, in the same position.
    static const QStringList all = [] {
        QStringList slugs;
        for (const Entry &row : entries())
            slugs.append(row.slug);
        return slugs;
    }();
    return all;
}

std::optional<QString> ProviderCatalog::normalizedSlug(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    // " OpenAI\n" becomes "openai" and is accepted, while "open ai" keeps its inner space and
    // gives none.
    const QString slug = text::trimWhitespaceAndNewlines(*text).toLower();
    if (slug.isEmpty() || !slugs().contains(slug))
        return std::nullopt;
    return slug;
}

} // namespace quorell
