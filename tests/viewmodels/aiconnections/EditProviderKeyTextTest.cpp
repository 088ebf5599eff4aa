#include "viewmodels/aiconnections/EditProviderKeyText.h"

#include "models/workspace/ProviderAccount.h"
#include "tests/support/TestText.h"

#include <QtCore/QLocale>
#include <QtCore/QTimeZone>

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

using namespace editProviderKey;

TEST(EditProviderKeyText, TheTitleIsLookedUpInAnyCaseAndAnUnknownProviderReadsAsStored)
{
    const struct
    {
        const char *provider;
        const char *title;
    } cases[] = {
        {"openai", "OpenAI"},
        {"Codex", "OpenAI Codex"},
        {"google", "Google AI"},
        {"vertex", "Vertex AI"},
        {"bedrock", "Amazon Bedrock"},
        {"cohere", "Cohere"},
        {"Hermes", "Hermes"},
        {"openai_compatible", "OpenAI-compatible server"},
        {"Deep_Seek", "Deep_Seek"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(title(u8(c.provider)), u8(c.title)) << c.provider;
}

TEST(EditProviderKeyText, TheReplacementNoteTakesTheFirstRuleThatMatches)
{
    const struct
    {
        const char *provider;
        bool entra;
        bool needsKey;
        const char *note;
    } cases[] = {
        {"bedrock", false, true, "Quorell can no longer open this key. Enter it again to use this account."},
        {"azure_openai", true, true, "Microsoft tokens are encrypted. Sign in again to replace them."},
        {"azure_openai", false, false, "Leave blank to keep the stored key."},
        {"Vertex", false, false, "Paste new JSON to replace the stored one, or leave blank to keep it."},
        {"bedrock", false, false, "Enter both keys to replace them, or leave blank to keep them."},
        {"openai_compatible", false, false,
            "Leave blank to keep the stored key. For a different server, a blank key removes the stored one."},
        {"mistral", false, false, "Leave blank to keep the stored key."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(replacementNote(u8(c.provider), c.entra, c.needsKey), u8(c.note)) << c.provider;
    EXPECT_EQ(credentialPrompt(true), u8("Required"));
    EXPECT_EQ(credentialPrompt(false), u8("Unchanged"));
}

TEST(EditProviderKeyText, TheCredentialFollowsTheProviderAndTheMicrosoftSignIn)
{
    EXPECT_EQ(credential(u8("azure_openai"), true), Credential::microsoftSignIn);
    EXPECT_EQ(credential(u8("azure_openai"), false), Credential::apiKey);
    EXPECT_EQ(credential(u8("VERTEX"), false), Credential::serviceAccountJSON);
    EXPECT_EQ(credential(u8("bedrock"), false), Credential::accessKeyPair);
    EXPECT_EQ(credential(u8("someone_new"), false), Credential::apiKey);
}

TEST(EditProviderKeyText, TheStatusFooterJoinsTheScopesTheCheckAndTheHintThatAreThere)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    ProviderAccount bare;
    EXPECT_EQ(statusFooter(bare, english, QTimeZone::utc()), QString());

    ProviderAccount full;
    full.scopes = {u8("chat"), u8("models")};
    full.lastHealthCheckAt = QDateTime(QDate(2025, 1, 6), QTime(23, 30), QTimeZone::utc());
    full.quotaHint = u8("80% left");
    const QString day = english.toString(QDate(2025, 1, 6), QLocale::ShortFormat);
    EXPECT_EQ(statusFooter(full, english, QTimeZone::utc()), u8("Chat, Models · Checked ") + day + u8(" · 80% left"));
    // The day is the viewer's.
    const QString nextDay = english.toString(QDate(2025, 1, 7), QLocale::ShortFormat);
    EXPECT_TRUE(statusFooter(full, english, QTimeZone("Asia/Tokyo")).contains(nextDay));

    ProviderAccount hintOnly;
    hintOnly.quotaHint = u8("Free tier");
    EXPECT_EQ(statusFooter(hintOnly, english, QTimeZone::utc()), u8("Free tier"));
}

TEST(EditProviderKeyText, TheSwitchTextsFollowItsTarget)
{
    EXPECT_EQ(serverTypeSwitchTexts(u8("hermes")).button, u8("This Is a Hermes Server…"));
    EXPECT_EQ(serverTypeSwitchTexts(u8("hermes")).resultTitle, u8("Now Hermes"));
    EXPECT_TRUE(serverTypeSwitchTexts(u8("hermes")).footer.startsWith(u8("For a Hermes server saved as")));
    EXPECT_EQ(serverTypeSwitchTexts(u8("openai_compatible")).confirmationTitle,
        u8("Switch to OpenAI-compatible Server?"));
    EXPECT_TRUE(
        serverTypeSwitchTexts(u8("openai_compatible")).confirmationMessage.contains(u8("Keep replies running")));
}

} // namespace
} // namespace quorell::test
