#include "models/workspace/ThreadSearch.h"

#include "base/json/Reader.h"
#include "base/text/Whitespace.h"
#include "base/text/LoneSurrogates.h"
#include "models/workspace/Thread.h"
#include "models/workspace/Wyrle.h"

#include <QtCore/QRegularExpression>

#include <algorithm>
#include <utility>

namespace quorell {

namespace {

// A quoted phrase (capture 1, possibly empty) or a bare word (capture 2).
// PCRE2's Unicode \s also takes U+180E, which Unicode no longer counts as
// whitespace, so a bare word may hold it.
const QRegularExpression &termPattern()
{
    static const QRegularExpression pattern(QStringLiteral(R"re("([^"]*)"|((?:\S|\x{180E})+))re"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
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
    const QRegularExpression &pattern = termPattern();
    if (!pattern.isValid())
        return;
    // Matched on a copy with the same offsets; terms are cut from typed itself.
    const QString subject = text::withLoneSurrogatesReplaced(typed);
    auto matches = pattern.globalMatch(subject);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const int group = match.capturedStart(1) != -1 ? 1 : 2;
        if (match.capturedStart(group) == -1)
            continue;
        const QString term =
            termFrom(typed.sliced(match.capturedStart(group), match.capturedLength(group)));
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
        const auto defaultWyrle = std::find_if(wyrles.cbegin(), wyrles.cend(),
                                               [](const Wyrle &w) { return w.isDefault; });
        if (defaultWyrle == wyrles.cend())
            return std::nullopt;
        targetId = defaultWyrle->id;
    }
    const auto target = std::find_if(wyrles.cbegin(), wyrles.cend(),
                                     [&](const Wyrle &w) { return w.id == *targetId; });
    if (target == wyrles.cend())
        return std::nullopt;
    if (thread.wyrleId)
        return std::pair{thread, *target};
    return std::pair{thread.withWyrleIdAndTitle(targetId, thread.title), *target};
}

} // namespace quorell
