#include "models/workspace/ThreadSearch.h"

#include "base/json/Reader.h"
#include "base/text/Whitespace.h"
#include "models/workspace/Thread.h"
#include "models/workspace/Wyrle.h"

#include <algorithm>
#include <utility>

namespace quorell {

namespace {

bool isTermBreak(QChar c)
{
    return text::isWhitespaceOrNewline(c.unicode());
}

// The pieces of typed, left to right: the inside of a quoted phrase (possibly
// empty), or a bare word up to Unicode whitespace (a quote without its closing
// partner is part of a word). One pass, whatever the text holds.
QList<QStringView> termPieces(QStringView typed)
{
    QList<QStringView> pieces;
    for (qsizetype at = 0; at < typed.size();) {
        if (typed[at] == u'"') {
            if (const qsizetype close = typed.indexOf(u'"', at + 1); close != -1) {
                pieces.append(typed.sliced(at + 1, close - at - 1));
                at = close + 1;
                continue;
            }
        }
        if (isTermBreak(typed[at])) {
            ++at;
            continue;
        }
        const qsizetype start = at;
        while (at < typed.size() && !isTermBreak(typed[at]))
            ++at;
        pieces.append(typed.sliced(start, at - start));
    }
    return pieces;
}

// The words of piece, quotes removed, joined by single blanks.
QString termFrom(QStringView piece)
{
    QString unquoted = piece.toString();
    unquoted.remove(u'"');
    return text::collapsedWhitespace(unquoted);
}

} // namespace

ThreadSearchQuery::ThreadSearchQuery(QStringView typed)
{
    for (const QStringView piece : termPieces(typed)) {
        const QString term = termFrom(piece);
        if (!term.isEmpty()) {
            m_terms.append(term);
            m_foldedTerms.append(FoldedText::fold(term));
        }
    }
}

HighlightedText ThreadSearchQuery::highlighted(QStringView text) const
{
    HighlightedText result{.text = text.toString(), .strongRanges = {}};
    if (m_terms.isEmpty())
        return result;
    const FoldedText folded(text);
    for (const QString &term : m_foldedTerms)
        result.strongRanges.append(folded.occurrencesOfFolded(term));
    return result;
}

bool ThreadSearchQuery::allTermsOccurIn(QStringView text) const
{
    return m_foldedTerms.isEmpty() || allTermsOccurIn(FoldedText(text));
}

bool ThreadSearchQuery::allTermsOccurIn(const FoldedText &folded) const
{
    // Last term first: typing extends it, so it is the one most texts lack.
    return std::all_of(m_foldedTerms.crbegin(), m_foldedTerms.crend(),
        [&](const QString &term) { return folded.containsFolded(term); });
}

ThreadSearchResult ThreadSearchResult::fromJson(const json::Reader &r)
{
    return ThreadSearchResult{
        .threadId = r.required<QString>("thread_id"),
        .wyrleId = r.optional<QString>("wyrle_id"),
        .title = r.optional<QString>("title"),
        .lastMessageAt = r.optional<QDateTime>("last_message_at"),
        .excerpt = r.optional<QString>("excerpt"),
    };
}

QHash<QString, QString> ThreadSearchResult::excerptsByThreadId(const QList<ThreadSearchResult> &results)
{
    QHash<QString, QString> excerpts;
    for (const ThreadSearchResult &result : results) {
        if (result.excerpt && !excerpts.contains(result.threadId))
            excerpts.insert(result.threadId, *result.excerpt);
    }
    return excerpts;
}

std::optional<std::pair<Thread, Wyrle>> resolvedWithWyrle(const Thread &thread, const QList<Wyrle> &wyrles)
{
    std::optional<QString> targetId = thread.wyrleId;
    if (!targetId) {
        const auto defaultWyrle =
            std::find_if(wyrles.cbegin(), wyrles.cend(), [](const Wyrle &w) { return w.isDefault; });
        if (defaultWyrle == wyrles.cend())
            return std::nullopt;
        targetId = defaultWyrle->id;
    }
    const auto target = std::find_if(wyrles.cbegin(), wyrles.cend(), [&](const Wyrle &w) { return w.id == *targetId; });
    if (target == wyrles.cend())
        return std::nullopt;
    if (thread.wyrleId)
        return std::pair{thread, *target};
    return std::pair{thread.withWyrleIdAndTitle(targetId, thread.title), *target};
}

} // namespace quorell
