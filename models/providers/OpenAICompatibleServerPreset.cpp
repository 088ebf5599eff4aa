/*
 * Holds a fixed list of known servers and finds the one whose base URL the user typed. matching
 * cleans up the typed text only and compares it with the stored URLs as they are, so a preset
 * stored with a trailing slash could not be matched.
 */
#include "models/providers/OpenAICompatibleServerPreset.h"

#include "base/text/Whitespace.h"

namespace quorell {

const QList<OpenAICompatibleServerPreset> &OpenAICompatibleServerPreset::all()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QList<OpenAICompatibleServerPreset> presets{
        {QStringLiteral("Ollama"), QStringLiteral("http://127.0.0.1:11434"), false},
        {QStringLiteral("LM Studio"), QStringLiteral("http://127.0.0.1:1234"), false},
        {QStringLiteral("llama.cpp"), QStringLiteral("http://127.0.0.1:8080"), false},
        {QStringLiteral("vLLM"), QStringLiteral("http://127.0.0.1:8000"), false},
        {QStringLiteral("LiteLLM"), QStringLiteral("http://127.0.0.1:4000"), false},
        {QStringLiteral("Groq"), QStringLiteral("https://api.groq.com/openai/v1"), true},
        {QStringLiteral("DeepSeek"), QStringLiteral("https://api.deepseek.com"), true},
        {QStringLiteral("xAI"), QStringLiteral("https://api.x.ai/v1"), true},
        {QStringLiteral("Together AI"), QStringLiteral("https://api.together.xyz/v1"), true},
        {QStringLiteral("Fireworks AI"), QStringLiteral("https://api.fireworks.ai/inference/v1"), true},
    };
    return presets;
}

std::optional<OpenAICompatibleServerPreset> OpenAICompatibleServerPreset::matching(QStringView typedBaseURL)
{
    QString typed = text::trimWhitespaceAndNewlines(typedBaseURL);
    while (typed.endsWith(QLatin1Char('/')))
        typed.chop(1);
    for (const OpenAICompatibleServerPreset &preset : all()) {
        if (preset.baseURL.compare(typed, Qt::CaseInsensitive) == 0)
            return preset;
    }
    return std::nullopt;
}

} // namespace quorell
