// What a connection of the AI connections list reads as: its status and
// dot, provider and subtitle, the "Used in" column and the delete
// confirmation.

#include "viewmodels/aiconnections/ProviderAccountRowText.h"
#include "viewmodels/aiconnections/ProviderAccountStatusText.h"

#include "models/workspace/ProviderAccount.h"
#include "models/workspace/Wyrle.h"
#include "viewmodels/settings/ProviderKeysViewModel.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

using Tone = ProviderAccountStatusText::Tone;

ProviderAccount textsAccount(const char *provider, const char *status = "healthy",
    std::optional<QString> defaultModel = {}, std::optional<bool> needsKey = {})
{
    return {.id = QStringLiteral("a1"),
        .provider = QString::fromUtf8(provider),
        .displayName = QStringLiteral("Mine"),
        .status = QString::fromUtf8(status),
        .defaultModel = std::move(defaultModel),
        .needsKey = needsKey};
}

TEST(ProviderAccountStatusTextTest, NeedsKeyLeadsThenTheStatusIsComparedExactlyAndARefusedKeyIsAnError)
{
    const struct
    {
        ProviderAccount account;
        const char *label;
        Tone tone;
    } cases[] = {
        {textsAccount("openai", "healthy", {}, true), "Needs Key", Tone::error},
        {textsAccount("openai", "healthy", {}, false), "Healthy", Tone::faint},
        {textsAccount("openai", "Healthy"), "Healthy", Tone::neutral},
        {textsAccount("openai", "pending"), "Pending", Tone::faint},
        {textsAccount("openai", "unhealthy"), "Unhealthy", Tone::error},
        {textsAccount("openai", "RATE limited"), "Rate Limited", Tone::neutral},
        // A refused key is an error, however the status word is written.
        {textsAccount("openai", "invalid"), "Invalid", Tone::error},
        {textsAccount("openai", " INVALID\n"), " Invalid\n", Tone::error},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ProviderAccountStatusText::statusLabel(c.account), QString::fromUtf8(c.label))
            << c.account.status.toStdString();
        EXPECT_EQ(ProviderAccountStatusText::dotTone(c.account), c.tone) << c.account.status.toStdString();
    }
}

TEST(ProviderAccountRowTextTest, ProvidersAreLookedUpLowerCasedAndUnknownOnesShownAsStored)
{
    const struct
    {
        ProviderAccount account;
        const char *subtitle;
    } cases[] = {
        {textsAccount("OpenAI", "healthy", QStringLiteral("gpt-4o")), "OpenAI · gpt-4o"},
        {textsAccount("openai_compatible"), "OpenAI-compatible server"},
        {textsAccount("CLAUDE_AGENT", "healthy", QStringLiteral("opus")), "Claude · on your computer"},
        {textsAccount("MyGateway", "healthy", QStringLiteral("m")), "MyGateway · m"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ProviderAccountRowText::subtitle(c.account), QString::fromUtf8(c.subtitle))
            << c.account.provider.toStdString();
    EXPECT_TRUE(ProviderAccountRowText::opensClaudeSheet(textsAccount("Claude_Agent")));
    EXPECT_FALSE(ProviderAccountRowText::opensClaudeSheet(textsAccount("anthropic")));
}

TEST(ProviderAccountRowTextTest, TheUsedInColumnIsWholeOrAbsent)
{
    const QList<Wyrle> ordered{{.id = QStringLiteral("w2"), .name = QStringLiteral("Studio")},
        {.id = QStringLiteral("w1"), .name = QStringLiteral("Home")},
        {.id = QStringLiteral("w3"), .name = QStringLiteral("Lab")}};
    const struct
    {
        const char *name;
        std::optional<QStringList> usedIn;
        std::optional<QString> column;
    } cases[] = {
        {"absent", std::nullopt, std::nullopt},
        {"empty", QStringList{}, QStringLiteral("Not used in any wyrle")},
        {"one", QStringList{QStringLiteral("w1")}, QStringLiteral("Home")},
        {"in the wyrle order", QStringList{QStringLiteral("w3"), QStringLiteral("w1"), QStringLiteral("w2")},
            QStringLiteral("Studio, Home and Lab")},
        {"an unknown wyrle", QStringList{QStringLiteral("w1"), QStringLiteral("gone")}, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ProviderAccountRowText::usedInColumn(c.usedIn, ordered), c.column) << c.name;
}

TEST(ProviderAccountRowTextTest, DeletingAnOpenRouterKeySaysItStaysActiveThere)
{
    PendingAccountDelete pending{.id = QStringLiteral("d1"),
        .account = textsAccount("OpenRouter"),
        .turnedOnIn = QStringList{QStringLiteral("Home")},
        .agents = std::nullopt};
    EXPECT_EQ(ProviderAccountRowText::deleteTitle(pending), QStringLiteral("Delete Mine?"));
    EXPECT_EQ(ProviderAccountRowText::deleteMessage(pending),
        QStringLiteral("Mine is turned on in Home. This can't be undone. Quorell deletes its copy of the key; the key "
                       "stays active in your OpenRouter account until you delete it there."));

    pending.account = textsAccount("openai");
    EXPECT_EQ(ProviderAccountRowText::deleteMessage(pending),
        QStringLiteral("Mine is turned on in Home. This can't be undone."));
}

} // namespace
} // namespace quorell
