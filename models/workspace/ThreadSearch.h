#pragma once

#include "models/common/FoldedText.h"
#include "models/workspace/Wyrle.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>
#include <utility>

namespace quorell {

namespace json {
class Reader;
}
struct Thread;

// A text with the ranges to be shown strongly emphasised (bold). Ranges are in
// UTF-16 units, in the order they were marked; ranges of different terms may
// overlap.
struct HighlightedText
{
    QString text{};
    QList<TextRange> strongRanges{};

    bool operator==(const HighlightedText &) const = default;
};

// A typed search query: quoted phrases and bare words, quotes removed and
// whitespace runs collapsed to single blanks. Terms keep their letter case and
// order, repeats included.
class ThreadSearchQuery
{
public:
    ThreadSearchQuery() = default;
    explicit ThreadSearchQuery(QStringView typed);

    const QStringList &terms() const { return m_terms; }

    // text with every occurrence of every term marked, ignoring letter case,
    // diacritics and width. Costs one fold of text plus one scan per term: the
    // terms are folded once, when the query is made.
    HighlightedText highlighted(QStringView text) const;
    // Whether every term occurs in text, ignoring letter case, diacritics
    // and width as highlighted() does. A query without terms holds for any text.
    bool allTermsOccurIn(QStringView text) const;
    // The same for a text already folded.
    bool allTermsOccurIn(const FoldedText &folded) const;

    friend bool operator==(const ThreadSearchQuery &a, const ThreadSearchQuery &b) { return a.m_terms == b.m_terms; }

private:
    QStringList m_terms;
    QStringList m_foldedTerms;
};

// One hit of the server's thread search. Read only; identified by `threadId`.
struct ThreadSearchResult
{
    QString threadId{};
    std::optional<QString> wyrleId{};
    std::optional<QString> title{};
    std::optional<QDateTime> lastMessageAt{};
    std::optional<QString> excerpt{};

    static ThreadSearchResult fromJson(const json::Reader &r);

    // Thread id to excerpt, the first result of a thread winning; results
    // without an excerpt (an empty one counts) add nothing.
    static QHash<QString, QString> excerptsByThreadId(const QList<ThreadSearchResult> &results);

    bool operator==(const ThreadSearchResult &) const = default;
};

// The thread and the wyrle to open it in: its own wyrle, or the default wyrle
// for a thread without one (the thread then carries that wyrle's id). Absent
// when that wyrle is not in the list.
std::optional<std::pair<Thread, Wyrle>> resolvedWithWyrle(const Thread &thread, const QList<Wyrle> &wyrles);

} // namespace quorell
