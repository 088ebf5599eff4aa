/*
 * Supplies the fixed provider rows of the add flow and works out where that flow starts. The
 * sign-in and key rows make up the first step, and moreProviders filters a longer list down to
 * what that step leaves out. The lists are tied together only by their id slugs, which are also
 * what the catalogue is asked for.
 */
#include "viewmodels/aiconnections/ProviderChoices.h"

#include "models/providers/ProviderCatalog.h"

#include <QtCore/QUuid>

namespace quorell {

namespace {

// "Get a key at " and the host of the catalogue's key page for the provider.
QString providerChoicesKeyLine(const QString &provider)
{
    // With no catalogue entry, or an entry without a key page, the host is empty and the line ends
    // after "at ".
    const std::optional<ProviderCatalog::Entry> entry = ProviderCatalog::entry(provider);
    const QString host = entry && entry->keyConsoleURL ? entry->keyConsoleURL->host() : QString();
    return QStringLiteral("Get a key at ") + host;
}

} // namespace

namespace providerchoices {

QList<ProviderChoice> signInProviders()
{
    return {
        {QStringLiteral("openrouter"), QStringLiteral("OpenRouter"), QString(),
            QStringLiteral("One account for models from many providers. You sign in on OpenRouter's page and add "
                           "credit there.")},
        {QStringLiteral("codex"), QStringLiteral("OpenAI Codex"), QStringLiteral("provider_openai"),
            QStringLiteral("Uses your ChatGPT plan. You sign in to ChatGPT and enter a short code.")},
    };
}

QList<ProviderChoice> keyProviders()
{
    const auto row = [](const char *id, const char *name, const char *logo) {
        const QString slug = QLatin1String(id);
        return ProviderChoice{slug, QLatin1String(name), QLatin1String(logo), providerChoicesKeyLine(slug)};
    };
    return {
        row("openai", "OpenAI", "provider_openai"),
        row("anthropic", "Anthropic", "provider_claude"),
        row("google", "Google Gemini", "provider_gemini"),
    };
}

QList<ProviderChoice> providers()
{
    const auto row = [](const char *id, const char *name, const char *logo) {
        return ProviderChoice{QLatin1String(id), QLatin1String(name), QLatin1String(logo), QString()};
    };
    return {
        row("openai", "OpenAI", "provider_openai"),
        row("codex", "OpenAI Codex", "provider_openai"),
        row("anthropic", "Anthropic Claude", "provider_claude"),
        row("google", "Google Gemini", "provider_gemini"),
        row("mistral", "Mistral AI", "provider_mistral"),
        row("openrouter", "OpenRouter", ""),
        row("azure_openai", "Azure OpenAI", "provider_azure"),
        row("vertex", "Google Vertex AI", "provider_vertex"),
        row("bedrock", "Amazon Bedrock", "provider_bedrock"),
        row("openclaw", "OpenClaw", "provider_openclaw"),
        row("hermes", "Hermes", "provider_hermes"),
        row("openai_compatible", "OpenAI-compatible server", "provider_openai_compatible"),
    };
}

const QSet<QString> &featuredProviderIds()
{
    // These ids repeat the slugs of signInProviders and keyProviders by hand. A row added there
    // has to be added here too, or moreProviders offers it a second time.
    static const QSet<QString> ids{QStringLiteral("openrouter"), QStringLiteral("codex"), QStringLiteral("openai"),
        QStringLiteral("anthropic"), QStringLiteral("google")};
    return ids;
}

QList<ProviderChoice> moreProviders(const QList<ProviderChoice> &all)
{
    QList<ProviderChoice> rows;
    for (const ProviderChoice &choice : all) {
        // Matched by id, not by whole row, because one provider can read differently in two lists:
        // "anthropic" is "Anthropic" in keyProviders and "Anthropic Claude" in providers. Given
        // the twelve rows of providers(), seven remain.
        if (!featuredProviderIds().contains(choice.id))
            rows.append(choice);
    }
    return rows;
}

} // namespace providerchoices

AddProviderKeySheetStart AddProviderKeySheetStart::forInitialProvider(const std::optional<QString> &initialProvider)
{
    AddProviderKeySheetStart start;
    start.selectedProvider = initialProvider.value_or(QStringLiteral("openai"));
    // Without a requested provider the sheet stays on the first step, even though "openai" is
    // already selected. An unknown slug stays selected too, but does not open the form.
    if (initialProvider) {
        const std::optional<ProviderCatalog::Entry> entry = ProviderCatalog::entry(*initialProvider);
        start.showsStep2 = entry && !entry->isLocalServer;
    }
    start.flowId = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    return start;
}

} // namespace quorell
