// The provider catalog, the OpenAI-compatible presets and the setup prompts of
// provider failures: exact versus normalised slug lookup, base-URL matching,
// the failure codes the backend sends, and the sentences shown for each.

#include "models/providers/OpenAICompatibleServerPreset.h"
#include "models/providers/ProviderCatalog.h"
#include "models/providers/ProviderSetupPrompt.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

using namespace quorell;
using test::u8;

namespace {

// A null pointer gives an absent value, an empty literal a present but empty one. The tables below
// need both, because absent and blank input are separate cases.
std::optional<QString> opt(const char *text)
{
    return text ? std::optional<QString>(u8(text)) : std::nullopt;
}

} // namespace

TEST(ProviderCatalog, RowsInOrderWithLocalServersAndKeyPages)
{
    // The comparison covers the order too, so moving a row fails just as adding or removing one
    // does.
    EXPECT_EQ(ProviderCatalog::slugs(),
        QStringList({u8("openai"), u8("codex"), u8("anthropic"), u8("google"), u8("mistral"), u8("openrouter"),
            u8("azure_openai"), u8("vertex"), u8("bedrock"), u8("openclaw"), u8("hermes"), u8("openai_compatible")}));
    for (const ProviderCatalog::Entry &row : ProviderCatalog::entries()) {
        SCOPED_TRACE(row.slug.toStdString());
        const bool local =
            row.slug == u8("openclaw") || row.slug == u8("hermes") || row.slug == u8("openai_compatible");
        EXPECT_EQ(row.isLocalServer, local);
        EXPECT_FALSE(row.displayName.isEmpty());
        // Vertex and Bedrock are not local servers but have no key page either, so a missing page
        // does not mean that a row is local.
        const bool withoutPage = local || row.slug == u8("vertex") || row.slug == u8("bedrock");
        EXPECT_EQ(row.keyConsoleURL.has_value(), !withoutPage);
        // A failed EXPECT does not stop the test, so the page is checked again before it is read.
        if (row.keyConsoleURL) {
            EXPECT_EQ(row.keyConsoleURL->scheme(), u8("https"));
        }
    }
    // Codex shares the key page of OpenAI. Reading through the arrow relies on the slug being in
    // the catalog, since entry gives nothing for an unknown one.
    EXPECT_EQ(ProviderCatalog::entry(u8("codex"))->keyConsoleURL, ProviderCatalog::entry(u8("openai"))->keyConsoleURL);
    EXPECT_EQ(ProviderCatalog::entry(u8("openai_compatible"))->displayName, u8("OpenAI-compatible server"));
}

TEST(ProviderCatalog, EntryIsExactWhileNormalizedSlugTrimsAndLowercases)
{
    // Lookup does no clean-up, so typed text has to pass through normalizedSlug first.
    EXPECT_FALSE(ProviderCatalog::entry(u8("OpenAI")));
    EXPECT_FALSE(ProviderCatalog::entry(u8(" openai")));
    EXPECT_EQ(ProviderCatalog::entry(u8("bedrock"))->displayName, u8("Amazon Bedrock"));

    // Normalising trims and lowercases, then still requires a catalog slug: " OpenAI\n" becomes
    // "openai", but "azure" is refused although it is clean text, because the slug is
    // "azure_openai". A blank inside, as in "open ai", is not removed.
    const struct
    {
        std::optional<QString> text;
        std::optional<QString> expected;
    } cases[] = {
        {opt(" OpenAI\n"), opt("openai")},
        {opt("\tAZURE_OPENAI "), opt("azure_openai")},
        {opt("hermes"), opt("hermes")},
        {std::nullopt, std::nullopt},
        {opt(""), std::nullopt},
        {opt("   "), std::nullopt},
        {opt("azure"), std::nullopt},
        {opt("open ai"), std::nullopt},
        {opt("claude_agent"), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.value_or(u8("<absent>")).toStdString());
        EXPECT_EQ(ProviderCatalog::normalizedSlug(c.text), c.expected);
    }
}

TEST(OpenAICompatibleServerPreset, LoopbackPresetsNeedNoKeyAndHostedOnesDo)
{
    const QList<OpenAICompatibleServerPreset> &presets = OpenAICompatibleServerPreset::all();
    // This must stop the test on a mismatch: the loop uses the preset's index on the ten names
    // below, and an eleventh preset would read past their end.
    ASSERT_EQ(presets.size(), 10);
    const char *const names[] = {"Ollama", "LM Studio", "llama.cpp", "vLLM", "LiteLLM", "Groq", "DeepSeek", "xAI",
        "Together AI", "Fireworks AI"};
    for (qsizetype i = 0; i < presets.size(); ++i) {
        const OpenAICompatibleServerPreset &preset = presets.at(i);
        SCOPED_TRACE(preset.name.toStdString());
        EXPECT_EQ(preset.name, u8(names[i]));
        // The order carries meaning here: indexes 0 to 4 are servers on this machine, which need
        // no key and use plain http, and 5 to 9 are hosted ones with a key and https.
        const bool loopback = i < 5;
        EXPECT_EQ(preset.needsKey, !loopback);
        EXPECT_TRUE(preset.baseURL.startsWith(loopback ? u8("http://127.0.0.1:") : u8("https://")));
        EXPECT_FALSE(preset.baseURL.endsWith(QLatin1Char('/')));
        // Each base URL finds its own preset, so no two presets share one.
        EXPECT_EQ(OpenAICompatibleServerPreset::matching(preset.baseURL), preset);
    }
    // Index 0 is Ollama, a bare host and port, while Groq at 5 and Fireworks AI at 9 include a
    // path that belongs to the base URL.
    EXPECT_EQ(presets.at(0).baseURL, u8("http://127.0.0.1:11434"));
    EXPECT_TRUE(presets.at(5).baseURL.endsWith(u8("/openai/v1")));
    EXPECT_TRUE(presets.at(9).baseURL.endsWith(u8("/inference/v1")));
}

TEST(OpenAICompatibleServerPreset, MatchingIgnoresCaseBlanksAndTrailingSlashesOnly)
{
    const struct
    {
        const char *typed;
        const char *expected; // preset name, or nullptr for none
    } cases[] = {
        {"HTTP://127.0.0.1:11434///", "Ollama"},
        {"  http://127.0.0.1:1234/\n", "LM Studio"},
        {"http://localhost:11434", nullptr},
        {"http://127.0.0.1:11434/v1", nullptr},
        {"http://127.0.0.1:11435", nullptr},
        {"127.0.0.1:11434", nullptr},
        {" / // ", nullptr},
        {"", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        const std::optional<OpenAICompatibleServerPreset> found = OpenAICompatibleServerPreset::matching(u8(c.typed));
        // Both sides become an optional name, so "no preset found" equals a null expectation
        // without reading an empty result.
        EXPECT_EQ(found ? std::optional<QString>(found->name) : std::nullopt, opt(c.expected));
    }
    const QString groq = OpenAICompatibleServerPreset::all().at(5).baseURL;
    // Case is ignored in the path as well as in the host, and the added slash is dropped.
    EXPECT_EQ(OpenAICompatibleServerPreset::matching(groq.toUpper() + u8("/"))->name, u8("Groq"));
    // Cutting three characters removes "/v1" and leaves an address ending in "/openai". The start
    // of a preset's URL is not enough for a match.
    EXPECT_FALSE(OpenAICompatibleServerPreset::matching(groq.chopped(3)));
}

TEST(ProviderSetupPrompt, EveryBackendCodeHasItsReason)
{
    using R = ProviderSetupPrompt::Reason;
    // Several codes can share a reason: two for an unreachable local server, two for a missing
    // grant and five for a provider that could not answer. The code cannot be recovered from the
    // prompt.
    const std::pair<const char *, R> codes[] = {
        {"provider_setup_required", R::noProvider},
        {"provider_invalid_key", R::keyRejected},
        {"provider_key_reentry", R::keyNeedsEntry},
        {"local_provider_unavailable", R::localServerUnreachable},
        {"local_provider_route_unavailable", R::localServerUnreachable},
        {"provider_model_incompatible", R::modelIncompatible},
        {"provider_catalog_unavailable", R::modelCatalogUnavailable},
        {"provider_account_not_in_wyrle", R::accountNotInWyrle},
        {"provider_account_not_in_grant", R::accountNotInGrant},
        {"provider_key_not_in_grant", R::accountNotInGrant},
        {"provider_empty_stream", R::providerUnavailable},
        {"provider_error_general", R::providerUnavailable},
        {"provider_resource_unavailable", R::providerUnavailable},
        {"provider_invalid_temperature", R::providerUnavailable},
        {"provider_model_not_chat", R::providerUnavailable},
    };
    // Together with the loop, equal sizes show that the map holds no code outside this table, so a
    // new code needs a row here as well.
    EXPECT_EQ(ProviderSetupPrompt::reasonsByCode().size(), std::size(codes));
    for (const auto &[code, reason] : codes) {
        SCOPED_TRACE(code);
        // Comparing whole prompts also checks that the slug and the message stay absent when none
        // were given.
        EXPECT_EQ(ProviderSetupPrompt::fromErrorCode(opt(code), std::nullopt, std::nullopt),
            ProviderSetupPrompt{.reason = reason});
    }
}

TEST(ProviderSetupPrompt, CodeIsTrimmedButCaseSensitiveAndSlugAndMessageAreCleaned)
{
    using R = ProviderSetupPrompt::Reason;
    // The code decides whether there is a prompt at all: without a known one, a good slug and
    // message are ignored. After that a bad extra costs only itself. The unknown slug "acme" and
    // the blank message are dropped and the prompt remains, while "Anthropic" is kept as
    // "anthropic".
    const struct
    {
        const char *code;
        const char *slug;
        const char *message;
        std::optional<ProviderSetupPrompt> expected;
    } cases[] = {
        {" provider_invalid_key\n", nullptr, nullptr, ProviderSetupPrompt{.reason = R::keyRejected}},
        {"PROVIDER_INVALID_KEY", nullptr, nullptr, std::nullopt},
        {nullptr, "openai", "Try again.", std::nullopt},
        {"", nullptr, nullptr, std::nullopt},
        {"rate_limited", "openai", "Slow down.", std::nullopt},
        {"provider_invalid_key", "Anthropic", nullptr,
            ProviderSetupPrompt{.reason = R::keyRejected, .failedProviderSlug = opt("anthropic")}},
        {"provider_invalid_key", "acme", " \n ", ProviderSetupPrompt{.reason = R::keyRejected}},
        {"provider_setup_required", "", "  Add a key first.\n",
            ProviderSetupPrompt{.reason = R::noProvider, .serverMessage = opt("Add a key first.")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code ? c.code : "<absent>");
        EXPECT_EQ(ProviderSetupPrompt::fromErrorCode(opt(c.code), opt(c.slug), opt(c.message)), c.expected);
    }
}

TEST(ProviderSetupPrompt, MessageNamesTheKnownProviderOrFallsBackToTheGenericSentence)
{
    using R = ProviderSetupPrompt::Reason;
    // Three reasons read the same in both columns. With noProvider there is no provider to name,
    // and the two accountNotIn reasons speak of the agent's account instead.
    const struct
    {
        R reason;
        const char *named; // with "anthropic" as the failed provider
        const char *generic;
    } cases[] = {
        {R::noProvider, "No AI account is connected yet, so nothing can answer.",
            "No AI account is connected yet, so nothing can answer."},
        {R::keyRejected, "Anthropic Claude turned down your key.", "A provider turned down your key."},
        {R::keyNeedsEntry, "Your Anthropic Claude key needs to be entered again. Nothing was lost.",
            "This AI account's key needs to be entered again. Nothing was lost."},
        {R::localServerUnreachable, "Anthropic Claude isn't answering.", "Your local server isn't answering."},
        {R::modelIncompatible,
            "Anthropic Claude couldn't use this agent's model. Review its model access or choose another model.",
            "This agent's model couldn't be used. Review its model access or choose another model."},
        {R::modelCatalogUnavailable, "Anthropic Claude's model list isn't available.",
            "That provider's model list isn't available."},
        {R::accountNotInWyrle, "This agent's AI account isn't turned on in this wyrle.",
            "This agent's AI account isn't turned on in this wyrle."},
        {R::accountNotInGrant,
            "This automation wasn't given its agent's AI account. Add it back or re-authorize it in the automation's "
            "settings. For Slack answers, add it back in the wyrle's Slack settings, or turn answers off and on there.",
            "This automation wasn't given its agent's AI account. Add it back or re-authorize it in the automation's "
            "settings. For Slack answers, add it back in the wyrle's Slack settings, or turn answers off and on there."},
        {R::providerUnavailable, "Anthropic Claude couldn't answer this one.",
            "That provider couldn't answer this one."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.reason));
        // The outer parentheses are needed because the preprocessor would split the macro's
        // arguments at the comma between the two fields. A prompt with a single field does without
        // them.
        EXPECT_EQ((ProviderSetupPrompt{.reason = c.reason, .failedProviderSlug = opt("anthropic")}).message(),
            u8(c.named));
        EXPECT_EQ(ProviderSetupPrompt{.reason = c.reason}.message(), u8(c.generic));
        // A slug the catalog lacks (built by hand, bypassing the normalising
        // constructor) gives the generic sentence.
        EXPECT_EQ((ProviderSetupPrompt{.reason = c.reason, .failedProviderSlug = opt("Anthropic")}).message(),
            u8(c.generic));
        // The server's own words win for every reason.
        EXPECT_EQ((ProviderSetupPrompt{.reason = c.reason,
                       .failedProviderSlug = opt("anthropic"),
                       .serverMessage = opt("Quota spent.")})
                      .message(),
            u8("Quota spent."));
    }
    // Runs the whole path from code to sentence: "nope" is not in the catalog and the message is
    // blank, so both are dropped. The user sees the generic sentence, not an empty message or a
    // raw slug.
    const std::optional<ProviderSetupPrompt> blankMessage =
        ProviderSetupPrompt::fromErrorCode(opt("provider_invalid_key"), opt("nope"), opt("   "));
    // Stops here if there is no prompt, as the next check reads through the optional.
    ASSERT_TRUE(blankMessage);
    EXPECT_EQ(blankMessage->message(), u8("A provider turned down your key."));
}
