#include "models/text/AgentMarkupSanitizer.h"

#include "base/text/SafeRegex.h"
#include "base/text/Whitespace.h"

#include <QtCore/QList>
#include <QtCore/QRegularExpression>

#include <utility>

namespace quorell {

namespace {

using Options = QRegularExpression::PatternOptions;

// Unicode \s and \d, as the patterns were written for; dots never appear
// outside character classes, so dot-all only keeps the option set faithful.
constexpr auto baseOptions =
    QRegularExpression::DotMatchesEverythingOption | QRegularExpression::UseUnicodePropertiesOption;

QList<QRegularExpression> blockPatterns(QLatin1String suffix)
{
    struct Block
    {
        const char *prefix;
        Options options;
    };
    const Block blocks[] = {
        {R"(\[TOOL_CALL:[\s\S]*?(?:\[/TOOL_CALL\])", baseOptions},
        {R"(<\s*TOOL_CALL\s*>[\s\S]*?(?:<\s*/\s*TOOL_CALL\s*>)", baseOptions},
        {R"(<\s*thought\s*>[\s\S]*?(?:<\s*/\s*thought\s*>)", baseOptions},
        {R"(<ctrl\d+>(?:thought|thinking)[\s\S]*?(?:</ctrl\d+>)", baseOptions},
        {R"(<\s*scratchpad\s*>[\s\S]*?(?:<\s*/\s*scratchpad\s*>)",
         baseOptions | QRegularExpression::CaseInsensitiveOption},
    };
    QList<QRegularExpression> patterns;
    for (const Block &block : blocks) {
        QRegularExpression pattern(QLatin1String(block.prefix) + suffix + QLatin1Char(')'), block.options);
        // A pattern that does not compile is left out rather than failing every call.
        if (pattern.isValid()) {
            pattern.optimize();
            patterns.append(pattern);
        }
    }
    return patterns;
}

const QList<QRegularExpression> &terminatedPatterns()
{
    static const QList<QRegularExpression> patterns = blockPatterns(QLatin1String(""));
    return patterns;
}

// A block still open at the end of the text runs to the end.
const QList<QRegularExpression> &unterminatedPatterns()
{
    static const QList<QRegularExpression> patterns = blockPatterns(QLatin1String(R"(|\z)"));
    return patterns;
}

const QRegularExpression &newlineRuns()
{
    static const QRegularExpression pattern(QStringLiteral("\n{3,}"));
    return pattern;
}

// A pass that cannot finish leaves the text as it was before it.
void replaceAllMatches(QString &result, const QRegularExpression &pattern, const QString &replacement)
{
    if (auto replaced = text::replacedMatches(pattern, result, [&](const QRegularExpressionMatch &) { return replacement; }))
        result = std::move(*replaced);
}

QString withoutBlocks(const QString &text, const QList<QRegularExpression> &patterns)
{
    QString result = text;
    for (const QRegularExpression &pattern : patterns)
        replaceAllMatches(result, pattern, QString());
    return result;
}

} // namespace

QString sanitizeAgentMarkup(const QString &text, bool allowUnterminated)
{
    if (text.isEmpty())
        return text;
    QString result = withoutBlocks(text, allowUnterminated ? unterminatedPatterns() : terminatedPatterns());
    replaceAllMatches(result, newlineRuns(), QStringLiteral("\n\n"));
    return text::trimWhitespaceAndNewlines(result);
}

QString removeClosedAgentMarkupBlocks(const QString &text)
{
    return text.isEmpty() ? text : withoutBlocks(text, terminatedPatterns());
}

} // namespace quorell
