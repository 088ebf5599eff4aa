// The provider catalog, the OpenAI-compatible presets and the setup prompts of
// provider failures: exact versus normalised slug lookup, base-URL matching,
// the failure codes the backend sends, and the sentences shown for each.

#include "models/providers/OpenAICompatibleServerPreset.h"
#include "models/providers/ProviderCatalog.h"
#include "models/providers/ProviderSetupPrompt.h"

#include <gtest/gtest.h>

using namespace quorell;

namespace {

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// A null pointer becomes an absent optional, while "" becomes a present but empty string. The
// tables below rely on that difference to tell a missing field from a blank one.
std::optional<QString> opt(const char *text)
{
    return text ? std::optional<QString>(s(text)) : std::nullopt;
}

} // namespace

// Pins the order of the catalog as well as its contents, so adding, removing or moving a row fails
// the list comparison. The loop then checks each row against slugs spelled out here; a new row
// that is local or has no key page must be added to those conditions too.
TEST(ProviderCatalog, RowsInOrderWithLocalServersAndKeyPages)
{
    EXPECT_EQ(ProviderCatalog::slugs(),
              QStringList({s("openai"), s("codex"), s("anthropic"), s("google"), s("mistral"), s("openrouter"),
                           s("azure_openai"), s("vertex"), s("bedrock"), s("openclaw"), s("hermes"),
                           s("openai_compatible")}));
    for (const ProviderCatalog::Entry &row : ProviderCatalog::entries()) {
        SCOPED_TRACE(row.slug.toStdString());
        const bool local = row.slug == s("openclaw") || row.slug == s("hermes") || row.slug == s("openai_compatible");
        EXPECT_EQ(row.isLocalServer, local);
        EXPECT_FALSE(row.displayName.isEmpty());
        // Three local servers plus vertex and bedrock make five rows without a key page; the other
        // seven of the twelve must have one.
        const bool withoutPage = local || row.slug == s("vertex") || row.slug == s("bedrock");
        EXPECT_EQ(row.keyConsoleURL.has_value(), !withoutPage);
        // A failed EXPECT doesn't leave the loop, so the guard is still needed before the
        // dereference.
        if (row.keyConsoleURL) {
            EXPECT_EQ(row.keyConsoleURL->scheme(), s("https"));
        }
    }
    // Both sides are optionals, and the loop has already required each to hold a value, so two
    // absent pages can't pass as equal unnoticed.
    EXPECT_EQ(ProviderCatalog::entry(s("codex"))->keyConsoleURL, ProviderCatalog::entry(s("openai"))->keyConsoleURL);
    EXPECT_EQ(ProviderCatalog::entry(s("openai_compatible"))->displayName, s("OpenAI-compatible server"));
}

// The two lookups differ in strictness. entry() takes a slug only as the catalog spells it, while
// normalizedSlug() takes raw text, cleans it and returns the slug only if the catalog has it. Raw
// text therefore has to be normalised before it goes to entry().
TEST(ProviderCatalog, EntryIsExactWhileNormalizedSlugTrimsAndLowercases)
{
    EXPECT_FALSE(ProviderCatalog::entry(s("OpenAI")));
    EXPECT_FALSE(ProviderCatalog::entry(s(" openai")));
    EXPECT_EQ(ProviderCatalog::entry(s("bedrock"))->displayName, s("Amazon Bedrock"));

    // Absent, empty and blank input all give nullopt, and so does cleaned text that isn't a whole
    // slug: "azure" isn't completed to azure_openai, and the inner blank of "open ai" isn't
    // removed.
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
        SCOPED_TRACE(c.text.value_or(s("<absent>")).toStdString());
        EXPECT_EQ(ProviderCatalog::normalizedSlug(c.text), c.expected);
    }
}

// Ties the key rule and the URL scheme to the position in the list: five loopback servers over
// http come first, then five hosted services over https. A preset inserted outside its group fails
// here.
TEST(OpenAICompatibleServerPreset, LoopbackPresetsNeedNoKeyAndHostedOnesDo)
{
    const QList<OpenAICompatibleServerPreset> &presets = OpenAICompatibleServerPreset::all();
    // This has to be an ASSERT: with more presets the loop would read past the end of names, and
    // with fewer the at(9) below would be out of range.
    ASSERT_EQ(presets.size(), 10);
    const char *const names[] = {"Ollama",   "LM Studio", "llama.cpp", "vLLM",        "LiteLLM",
                                 "Groq",     "DeepSeek",  "xAI",       "Together AI", "Fireworks AI"};
    for (qsizetype i = 0; i < presets.size(); ++i) {
        const OpenAICompatibleServerPreset &preset = presets.at(i);
        SCOPED_TRACE(preset.name.toStdString());
        EXPECT_EQ(preset.name, s(names[i]));
        const bool loopback = i < 5;
        EXPECT_EQ(preset.needsKey, !loopback);
        EXPECT_TRUE(preset.baseURL.startsWith(loopback ? s("http://127.0.0.1:") : s("https://")));
        EXPECT_FALSE(preset.baseURL.endsWith(QLatin1Char('/')));
        // Each base URL finds its own preset, so no two presets share one.
        EXPECT_EQ(OpenAICompatibleServerPreset::matching(preset.baseURL), preset);
    }
    // Base URLs don't share one path form. Ollama's ends at the port, while those of Groq, at 5,
    // and Fireworks AI, at 9, include a path.
    EXPECT_EQ(presets.at(0).baseURL, s("http://127.0.0.1:11434"));
    EXPECT_TRUE(presets.at(5).baseURL.endsWith(s("/openai/v1")));
    EXPECT_TRUE(presets.at(9).baseURL.endsWith(s("/inference/v1")));
}

TEST(OpenAICompatibleServerPreset, MatchingIgnoresCaseBlanksAndTrailingSlashesOnly)
{
    // The row " / // " holds nothing but blanks and slashes and must find no preset, just like the
    // empty text.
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
        const std::optional<OpenAICompatibleServerPreset> found = OpenAICompatibleServerPreset::matching(s(c.typed));
        // Names are compared as optionals, so "no match" equals a null expected value without
        // found being dereferenced.
        EXPECT_EQ(found ? std::optional<QString>(found->name) : std::nullopt, opt(c.expected));
    }
    const QString groq = OpenAICompatibleServerPreset::all().at(5).baseURL;
    // The whole URL is uppercased, which shows that case is ignored in the path too and not just
    // in the scheme and host.
    EXPECT_EQ(OpenAICompatibleServerPreset::matching(groq.toUpper() + s("/"))->name, s("Groq"));
    // The URL ends in /openai/v1, so dropping three characters leaves one that ends in /openai.
    // The mere beginning of a preset's URL doesn't match.
    EXPECT_FALSE(OpenAICompatibleServerPreset::matching(groq.chopped(3)));
}

// With no slug and no message, the prompt must hold its reason and nothing else, which isolates
// the mapping from code to reason. The mapping isn't one to one: five codes share
// providerUnavailable.
TEST(ProviderSetupPrompt, EveryBackendCodeHasItsReason)
{
    using R = ProviderSetupPrompt::Reason;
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
    // Catches a code added to reasonsByCode() without a row here, since the loop by itself tests
    // just the fifteen codes listed.
    EXPECT_EQ(ProviderSetupPrompt::reasonsByCode().size(), std::size(codes));
    for (const auto &[code, reason] : codes) {
        SCOPED_TRACE(code);
        EXPECT_EQ(ProviderSetupPrompt::fromErrorCode(opt(code), std::nullopt, std::nullopt),
                  ProviderSetupPrompt{.reason = reason});
    }
}

// The code alone decides whether there is a prompt; slug and message can only add to one. An
// absent, empty, unknown or wrongly cased code gives nullopt even when the other two are present.
TEST(ProviderSetupPrompt, CodeIsTrimmedButCaseSensitiveAndSlugAndMessageAreCleaned)
{
    using R = ProviderSetupPrompt::Reason;
    // A slug or message that fails cleaning is dropped without losing the prompt: "acme" isn't in
    // the catalog and " \n " is blank, so that row keeps its reason alone. "Anthropic" is kept as
    // "anthropic", the form that message() can look up.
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

// message() uses the server's message if there is one, then the sentence naming a known failed
// provider, then the generic sentence. Where a row has the same text twice, as for noProvider,
// that reason never names the provider.
TEST(ProviderSetupPrompt, MessageNamesTheKnownProviderOrFallsBackToTheGenericSentence)
{
    using R = ProviderSetupPrompt::Reason;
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
        {R::providerUnavailable, "Anthropic Claude couldn't answer this one.", "That provider couldn't answer this one."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.reason));
        // The outer parentheses keep the commas between the initialisers from splitting the
        // macro's arguments. The next check has a single initialiser and needs none.
        EXPECT_EQ((ProviderSetupPrompt{.reason = c.reason, .failedProviderSlug = opt("anthropic")}).message(),
                  s(c.named));
        EXPECT_EQ(ProviderSetupPrompt{.reason = c.reason}.message(), s(c.generic));
        // A slug the catalog lacks (built by hand, bypassing the normalising
        // constructor) gives the generic sentence.
        EXPECT_EQ((ProviderSetupPrompt{.reason = c.reason, .failedProviderSlug = opt("Anthropic")}).message(),
                  s(c.generic));
        // The server's own words win for every reason.
        EXPECT_EQ((ProviderSetupPrompt{.reason = c.reason, .failedProviderSlug = opt("anthropic"),
                                       .serverMessage = opt("Quota spent.")})
                      .message(),
                  s("Quota spent."));
    }
    // Runs the whole path from raw input to sentence: "nope" is no catalog slug and the message is
    // blank, so both are dropped and the user gets the generic sentence instead of an empty one.
    const std::optional<ProviderSetupPrompt> blankMessage =
        ProviderSetupPrompt::fromErrorCode(opt("provider_invalid_key"), opt("nope"), opt("   "));
    ASSERT_TRUE(blankMessage);
    EXPECT_EQ(blankMessage->message(), s("A provider turned down your key."));
}
