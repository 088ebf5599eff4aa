/*
 * Sorts a turn's provider into a route by fixed slugs first and the provider catalog last, and
 * names the build channel from NDEBUG.
 */
#include "services/analytics/AnalyticsVocabulary.h"

#include "models/providers/ProviderCatalog.h"

namespace quorell {

TurnRoute turnRoute(const std::optional<QString> &provider, bool threadHasClaude)
{
    const QString slug = provider.value_or(QString()).toLower();
    // Must precede the "claude_agent" test below, which would otherwise answer localAgent for such
    // a thread.
    if (threadHasClaude && (slug == QLatin1String("anthropic") || slug == QLatin1String("claude_agent")))
        return TurnRoute::unknown;
    if (slug == QLatin1String("hermes"))
        return TurnRoute::hermes;
    if (slug == QLatin1String("openclaw"))
        return TurnRoute::openclaw;
    if (slug == QLatin1String("claude_agent"))
        return TurnRoute::localAgent;
    if (slug == QLatin1String("openai_compatible"))
        return TurnRoute::openaiCompatible;
    // The catalog compares case-sensitively, hence the lower-casing above; "mistral" gives
    // byokCloud, a slug without a row unknown.
    const std::optional<ProviderCatalog::Entry> entry = ProviderCatalog::entry(slug);
    return entry && !entry->isLocalServer ? TurnRoute::byokCloud : TurnRoute::unknown;
}

QString detectBuildChannel()
{
#ifdef NDEBUG
    return QStringLiteral("unknown");
#else
    return QStringLiteral("debug");
#endif
}

} // namespace quorell
