#include "models/text/AgentMarkupSanitizer.h"

#include "base/text/LoneSurrogates.h"
#include "base/text/SafeRegex.h"

#include <QtCore/QList>
#include <QtCore/QRegularExpression>

#include <algorithm>
#include <optional>
#include <utility>

namespace quorell {

namespace {

using Options = QRegularExpression::PatternOptions;

// Unicode \s and \d, as the patterns were written for; dots never appear
// outside character classes, so dot-all only keeps the option set faithful.
constexpr auto baseOptions =
    QRegularExpression::DotMatchesEverythingOption | QRegularExpression::UseUnicodePropertiesOption;

// One kind of block: the whole block, and its opening and closing markers
// alone.
struct BlockPattern
{
    QRegularExpression block;
    QRegularExpression opener;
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
        {R"(<\s*scratchpad\s*>)", R"(<\s*/\s*scratchpad\s*>)", baseOptions | QRegularExpression::CaseInsensitiveOption},
    };
    QList<BlockPattern> patterns;
    for (const Block &b : blocks) {
        const QString closer = QLatin1String(b.closer);
        BlockPattern pattern{
            .block = QRegularExpression(QLatin1String(b.opener) + QLatin1String(R"([\s\S]*?(?:)") + closer + suffix
                    + QLatin1Char(')'),
                b.options),
            .opener = QRegularExpression(QLatin1String(b.opener), b.options),
            .closer = QRegularExpression(closer, b.options),
        };
        // A pattern that does not compile is left out rather than failing every call.
        if (pattern.block.isValid() && pattern.opener.isValid() && pattern.closer.isValid()) {
            pattern.block.optimize();
            pattern.opener.optimize();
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

// A pass that cannot finish leaves the text as it was before it and gives
// none; one that does gives where its last match ended in the text as it was
// (0 for no match). Only the first reach characters can hold a match.
std::optional<qsizetype> replaceWithin(QString &result, const QRegularExpression &pattern, qsizetype reach,
    const QString &replacement)
{
    qsizetype lastEnd = 0;
    bool matched = false;
    auto replaced =
        text::replacedMatches(pattern, QStringView(result).first(reach), [&](const QRegularExpressionMatch &match) {
            lastEnd = match.capturedEnd();
            matched = true;
            return replacement;
        });
    if (!replaced)
        return std::nullopt;
    // Without a match the text stays the one it was rather than a copy.
    if (!matched)
        return lastEnd;
    replaced->append(QStringView(result).sliced(reach));
    result = std::move(*replaced);
    return lastEnd;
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

// Whether a block of pattern could still open at the end of text, after
// from: an opener begun there and not finished. Only an opener's first
// character is '<' or '[', so only the last of them can begin one.
bool opensAtEnd(const BlockPattern &pattern, QStringView text, qsizetype from)
{
    const qsizetype last = std::max(text.lastIndexOf(u'<'), text.lastIndexOf(u'['));
    if (last < from)
        return false;
    const QRegularExpressionMatch match = pattern.opener.match(text::withLoneSurrogatesReplaced(text.sliced(last)), 0,
        QRegularExpression::PartialPreferFirstMatch, QRegularExpression::AnchorAtOffsetMatchOption);
    // An engine that gave up leaves the question open.
    return !match.isValid() || match.hasPartialMatch() || match.hasMatch();
}

// A part of a streamed text cleaned as sanitizeAgentMarkup cleans it with
// unterminated blocks allowed, but for the trimming of the ends.
struct CleanedPart
{
    QString cleaned;
    // No text after the part can change its cleaning: the cleaning of the
    // part and of what follows, joined, is that of the whole.
    bool settled = false;
};

// A pass's matches that all end before its text does, where no block could
// still open, leave what follows it to itself, for the engine's matches
// start only at an opener and look at nothing before it: the pass over the
// part and what follows is the pass over each. The next pass meets the same
// part cleaned, and the line feeds are folded across the join unless the
// part ends in one. A surrogate pair's high half alone at the end would read
// as another character than the pair it begins. Absent when a pass could not
// finish.
std::optional<CleanedPart> cleanedStreamedPart(QStringView text)
{
    CleanedPart part{.cleaned = text.toString(), .settled = !text.isEmpty() && !text.back().isHighSurrogate()};
    for (const BlockPattern &pattern : unterminatedPatterns()) {
        if (part.cleaned.isEmpty())
            break;
        const QString before = part.cleaned;
        const std::optional<qsizetype> lastEnd = replaceWithin(part.cleaned, pattern.block, before.size(), QString());
        if (!lastEnd)
            return std::nullopt;
        part.settled = part.settled && *lastEnd < before.size() && !opensAtEnd(pattern, before, *lastEnd);
    }
    if (!replaceWithin(part.cleaned, newlineRuns(), part.cleaned.size(), QStringLiteral("\n\n")))
        return std::nullopt;
    part.settled = part.settled && !part.cleaned.endsWith(u'\n');
    return part;
}

} // namespace

QString sanitizeAgentMarkup(const QString &text, bool allowUnterminated)
{
    if (text.isEmpty())
        return text;
    QString result = withoutBlocks(text, allowUnterminated);
    replaceWithin(result, newlineRuns(), result.size(), QStringLiteral("\n\n"));
    // QChar::isSpace, as text::trimWhitespaceAndNewlines, but a text with
    // nothing to clean stays the one given rather than a copy of it.
    return std::move(result).trimmed();
}

QString removeClosedAgentMarkupBlocks(const QString &text)
{
    return text.isEmpty() ? text : withoutBlocks(text, false);
}

QString StreamingMarkupSanitizer::sanitized(const QString &text, qsizetype from, Start start)
{
    const QStringView part = QStringView(text).sliced(from);
    const qsizetype settledLength = m_settledEnd - m_from;
    const bool grown = from == m_from && part.size() >= settledLength
        && (start == Start::grown || part.first(settledLength) == QStringView(m_text).sliced(m_from, settledLength));
    if (!grown)
        restartAt(from);
    m_text = text;
    const std::optional<CleanedPart> rest = cleanedStreamedPart(QStringView(text).sliced(m_settledEnd));
    if (!rest) {
        restartAt(from);
        m_result = sanitizeAgentMarkup(part.toString(), true);
        return m_result;
    }
    QStringView open = rest->cleaned;
    if (rest->settled) {
        m_settledCleaned += rest->cleaned;
        m_settledEnd = text.size();
        open = {};
    }
    join(open);
    return m_result;
}

void StreamingMarkupSanitizer::restartAt(qsizetype from)
{
    m_from = from;
    m_settledEnd = from;
    m_settledCleaned.clear();
    m_result.clear();
    m_kept = 0;
}

// text::trimWhitespaceAndNewlines of the settled part's cleaning and open
// joined. Every such join starts with the settled cleaning trimmed, which
// the last result already holds: only what follows it is written again, in
// place while nobody else holds the result.
void StreamingMarkupSanitizer::join(QStringView open)
{
    const QStringView settled = m_settledCleaned;
    const QStringView settledCore = settled.trimmed();
    if (settledCore.isEmpty()) {
        m_result = open.trimmed().toString();
        m_kept = 0;
        return;
    }
    const QStringView openCore = open.trimmed();
    m_result.truncate(m_kept);
    if (openCore.isEmpty()) {
        m_result.append(settledCore.sliced(m_kept));
    } else {
        m_result.append(settled.sliced(settledCore.data() - settled.data() + m_kept));
        m_result.append(open.first(openCore.data() - open.data() + openCore.size()));
    }
    m_kept = settledCore.size();
}

} // namespace quorell
