/*
 * Runs a table of provider names through providerDisplayName and compares each result with the
 * expected label, covering names in mixed case, names whose label is built from their own words,
 * and the empty name.
 */
#include "models/providers/ProviderDisplayName.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

// Words split at underscores and not at hyphens: local_llm_box gives Local Llm Box, while
// openai-codex stays one word and only its first letter is raised.
TEST(ProviderDisplayName, ReadsTheTableWithoutRegardToCaseAndDerivesTheRest)
{
    const struct
    {
        QString provider;
        QString expected;
    } cases[] = {
        {u"OpenAI"_qs, u"OpenAI"_qs},
        {u"AZURE_OPENAI"_qs, u"Azure OpenAI"_qs},
        {u"claude_agent"_qs, u"Claude"_qs},
        {u"openai_compatible"_qs, u"OpenAI-compatible server"_qs},
        {u"codex"_qs, u"OpenAI Codex"_qs},
        {u"deep_seek"_qs, u"Deep Seek"_qs},
        {u"GROQ"_qs, u"Groq"_qs},
        {u"Azure_OpenAI"_qs, u"Azure OpenAI"_qs},
        {u"OPENCLAW"_qs, u"OpenClaw"_qs},
        {u"my_provider"_qs, u"My Provider"_qs},
        {u"local_llm_box"_qs, u"Local Llm Box"_qs},
        // Not a key: callers that mean Codex by it name it themselves.
        {u"openai-codex"_qs, u"Openai-codex"_qs},
        {u""_qs, u""_qs},
    };
    for (const auto &c : cases)
        EXPECT_EQ(providerDisplayName(c.provider), c.expected) << c.provider.toStdString();
}

} // namespace
} // namespace quorell
