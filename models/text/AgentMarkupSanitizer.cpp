#include "models/text/AgentMarkupSanitizer.h"

#include "base/text/SafeRegex.h"
#include "base/text/Whitespace.h"

#include <QtCore/QList>
#include <QtCore/QRegularExpression>

#include <optional>
#include <utility>

namespace quorell {

namespace {

using Options = QRegularExpression::PatternOptions;

// Unicode \s and \d, as the patterns were written for; dots never appear
// outside character classes, so dot-all only keeps the option set faithful.
constexpr auto baseOptions =
    QRegularExpression::DotMatchesEverythingOption | QRegularExpression::UseUnicodePropertiesOption;

// One kind of block: the whole block, and its closing marker alone.
struct BlockPattern
{
    QRegularExpression block;
    QRegularExpression closer;
};

QList<BlockPattern> blockPatterns(QLatin1String suffix)
{
    struct Block
    {
        const char *opener;
        const char *closer;
        Options options;
    };
    const Block blocks[] = {
        {R"(\[TOOL_CALL:)", R"(\[/TOOL_CALL\])", baseOptions},
        {R"(<\s*TOOL_CALL\s*>)", R"(<\s*/\s*TOOL_CALL\s*>)", baseOptions},
        {R"(<\s*thought\s*>)", R"(<\s*/\s*thought\s*>)", baseOptions},
        {R"(<ctrl\d+>(?:thought|thinking))", R"(</ctrl\d+>)", baseOptions},
        {R"(<\s*scratchpad\s*>)", R"(<\s*/\s*scratchpad\s*>)",
         baseOptions | QRegularExpression::CaseInsensitiveOption},
    };
    QList<BlockPattern> patterns;
    for (const Block &b : blocks) {
        const QString closer = QLatin1String(b.closer);
        BlockPattern pattern{
            .block = QRegularExpression(QLatin1String(b.opener) + QLatin1String(R"([\s\S]*?(?:)") + closer
                                            + suffix + QLatin1Char(')'),
                                        b.options),
            .closer = QRegularExpression(closer, b.options),
        };
        // A pattern that does not compile is left out rather than failing every call.
        if (pattern.block.isValid() && pattern.closer.isValid()) {
            pattern.block.optimize();
            pattern.closer.optimize();
            patterns.append(std::move(pattern));
        }
    }
    return patterns;
}

const QList<BlockPattern> &terminatedPatterns()
{
    static const QList<BlockPattern> patterns = blockPatterns(QLatin1String(""));
    return patterns;
}

// A block still open at the end of the text runs to the end.
const QList<BlockPattern> &unterminatedPatterns()
{
    static const QList<BlockPattern> patterns = blockPatterns(QLatin1String(R"(|\z)"));
    return patterns;
}

const QRegularExpression &newlineRuns()
{
    static const QRegularExpression pattern(QStringLiteral("\n{3,}"));
    return pattern;
}

// Where the last closing marker ends: no block that must be closed can match
// past it, and an engine without a JIT would otherwise rescan the rest of the
// text from every opener that never closes. Absent when the pass could not
// finish; 0 when there is no closer.
std::optional<qsizetype> closedReach(const QRegularExpression &closer, QStringView text)
{
    const auto closers = text::allMatches(closer, text);
    if (!closers)
        return std::nullopt;
    return closers->isEmpty() ? 0 : closers->last().capturedEnd();
}

// A pass that cannot finish leaves the text as it was before it. Only the
// first reach characters can hold a match.
void replaceWithin(QString &result, const QRegularExpression &pattern, qsizetype reach, const QString &replacement)
{
    auto replaced = text::replacedMatches(pattern, QStringView(result).first(reach),
                                          [&](const QRegularExpressionMatch &) { return replacement; });
    if (replaced) {
        replaced->append(QStringView(result).sliced(reach));
        result = std::move(*replaced);
    }
}

QString withoutBlocks(const QString &text, bool allowUnterminated)
{
    QString result = text;
    for (const BlockPattern &pattern : allowUnterminated ? unterminatedPatterns() : terminatedPatterns()) {
        const qsizetype reach =
            allowUnterminated ? result.size() : closedReach(pattern.closer, result).value_or(result.size());
        if (reach > 0)
            replaceWithin(result, pattern.block, reach, QString());
    }
    return result;
}

} // namespace

QString sanitizeAgentMarkup(const QString &text, bool allowUnterminated)
{
    if (text.isEmpty())
        return text;
    QString result = withoutBlocks(text, allowUnterminated);
    replaceWithin(result, newlineRuns(), result.size(), QStringLiteral("\n\n"));
    return text::trimWhitespaceAndNewlines(result);
}

QString removeClosedAgentMarkupBlocks(const QString &text)
{
    return text.isEmpty() ? text : withoutBlocks(text, false);
}

} // namespace quorell
