// The providers the add-AI-connection flow offers and where it starts for
// the provider a caller asked for.

#include "viewmodels/aiconnections/ProviderChoices.h"

#include <gtest/gtest.h>

#include <QtCore/QUuid>

using namespace quorell;
using namespace Qt::StringLiterals;

namespace {

QStringList providerChoicesIds(const QList<ProviderChoice> &rows)
{
    QStringList ids;
    for (const ProviderChoice &row : rows)
        ids.append(row.id);
    return ids;
}

TEST(ProviderChoices, TheFirstStepOffersTheFeaturedProvidersAndKeyLinesNameTheConsoleHosts)
{
    const QList<ProviderChoice> signIn = providerchoices::signInProviders();
    const QList<ProviderChoice> keys = providerchoices::keyProviders();
    EXPECT_EQ(providerChoicesIds(signIn), (QStringList{u"openrouter"_s, u"codex"_s}));
    EXPECT_EQ(providerChoicesIds(keys), (QStringList{u"openai"_s, u"anthropic"_s, u"google"_s}));
    const QStringList firstStep = providerChoicesIds(signIn + keys);
    EXPECT_EQ(QSet<QString>(firstStep.begin(), firstStep.end()), providerchoices::featuredProviderIds());

    EXPECT_EQ(keys[0].subtitle, QStringLiteral("Get a key at platform.openai.com"));
    EXPECT_EQ(keys[1].subtitle, QStringLiteral("Get a key at console.anthropic.com"));
    EXPECT_EQ(keys[2].subtitle, QStringLiteral("Get a key at aistudio.google.com"));
    // The two tables name Anthropic differently.
    EXPECT_EQ(keys[1].name, QStringLiteral("Anthropic"));
    EXPECT_EQ(providerchoices::providers()[2].name, QStringLiteral("Anthropic Claude"));
}

TEST(ProviderChoices, MoreProvidersLeavesOutTheFeaturedOnesEvenWhenListedTwice)
{
    const QList<ProviderChoice> more = providerchoices::moreProviders(providerchoices::providers());
    EXPECT_EQ(providerChoicesIds(more),
        (QStringList{u"mistral"_s, u"azure_openai"_s, u"vertex"_s, u"bedrock"_s, u"openclaw"_s, u"hermes"_s,
            u"openai_compatible"_s}));
    EXPECT_EQ(more.first().name, QStringLiteral("Mistral AI"));
    EXPECT_EQ(more.last().name, QStringLiteral("OpenAI-compatible server"));

    QList<ProviderChoice> doubled = providerchoices::providers();
    doubled.append(providerchoices::signInProviders());
    EXPECT_EQ(providerchoices::moreProviders(doubled), more);
}

TEST(ProviderChoices, TheSheetStartsOnTheFormOnlyForAHostedProviderKnownByItsExactSlug)
{
    const struct
    {
        std::optional<QString> initial;
        QString selected;
        bool showsStep2;
    } cases[] = {
        {std::nullopt, QStringLiteral("openai"), false},
        {QStringLiteral("mistral"), QStringLiteral("mistral"), true},
        {QStringLiteral("codex"), QStringLiteral("codex"), true},
        // Local servers are looked for on this computer first.
        {QStringLiteral("hermes"), QStringLiteral("hermes"), false},
        {QStringLiteral("openclaw"), QStringLiteral("openclaw"), false},
        {QStringLiteral("openai_compatible"), QStringLiteral("openai_compatible"), false},
        // The catalogue compares exactly; the text stays as given.
        {QStringLiteral("OpenAI"), QStringLiteral("OpenAI"), false},
        {QStringLiteral("nonesuch"), QStringLiteral("nonesuch"), false},
        {QString(), QString(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.initial.value_or(QStringLiteral("(none)")).toStdString());
        const AddProviderKeySheetStart start = AddProviderKeySheetStart::forInitialProvider(c.initial);
        EXPECT_EQ(start.selectedProvider, c.selected);
        EXPECT_EQ(start.showsStep2, c.showsStep2);
    }
}

TEST(ProviderChoices, EachSheetGetsAFreshLowerCaseFlowId)
{
    const QString first = AddProviderKeySheetStart::forInitialProvider(std::nullopt).flowId;
    const QString second = AddProviderKeySheetStart::forInitialProvider(std::nullopt).flowId;
    EXPECT_NE(first, second);
    for (const QString &id : {first, second}) {
        EXPECT_EQ(id.size(), 36);
        EXPECT_EQ(id, id.toLower());
        EXPECT_FALSE(QUuid::fromString(id).isNull());
    }
}

} // namespace
