// Thread search: parsing typed queries, highlighting, the excerpt lookup, the
// search hit record and opening a found thread in its wyrle.

#include "models/workspace/ThreadSearch.h"

#include "base/json/Document.h"
#include "base/json/JSONError.h"
#include "base/time/Iso8601.h"
#include "models/workspace/Thread.h"
#include "models/workspace/Wyrle.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

using namespace quorell;
using test::u8;

namespace {

QStringList terms(const char *typed)
{
    return ThreadSearchQuery(u8(typed)).terms();
}

ThreadSearchResult hit(const char *threadId, std::optional<QString> excerpt)
{
    return ThreadSearchResult{.threadId = u8(threadId), .excerpt = std::move(excerpt)};
}

Wyrle wyrle(const char *id, bool isDefault = false)
{
    return Wyrle{.id = u8(id), .name = u8(id), .isDefault = isDefault};
}

} // namespace

TEST(ThreadSearch, QueryParsingTable)
{
    struct Case
    {
        const char *label;
        const char *typed;
        QStringList expected;
    };
    // Quotes form a phrase only when they are closed and start a term. A phrase is one term with
    // its inner blanks and line breaks collapsed to single blanks. An unclosed quote is dropped
    // and its words split as usual, quotes inside a word vanish without splitting it, and quotes
    // around nothing but blanks give no term.
    const QList<Case> cases = {
        {"bare words", "release notes", {u8("release"), u8("notes")}},
        {"phrase and word", "\"release   notes\" draft", {u8("release notes"), u8("draft")}},
        {"empty quotes", "\"\"", {}},
        {"blank quotes", "\"   \"", {}},
        {"lone quote", "\"", {}},
        {"unclosed quote joins the first word", "\"unfinished phrase", {u8("unfinished"), u8("phrase")}},
        {"quotes inside a word", "say\"what\"now", {u8("saywhatnow")}},
        {"phrase over several lines", "\"one\n  two\r\nthree\"", {u8("one two three")}},
        {"case and repeats kept", "Draft draft Draft", {u8("Draft"), u8("draft"), u8("Draft")}},
        {"unicode whitespace separates", "a\u3000b\u00a0c", {u8("a"), u8("b"), u8("c")}},
        {"U+180E is no whitespace", "a\u180eb c", {u8("a\u180eb"), u8("c")}},
        {"nothing typed", "  \t\n ", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(terms(c.typed), c.expected);
    }
    // QChar(0xD800) is half of a surrogate pair. It must come out as a term of its own, and the
    // phrase after it must still be recognised.
    const QString broken = u8("abc ") + QChar(0xD800) + u8(" \"d e\"");
    EXPECT_EQ(ThreadSearchQuery(broken).terms(), (QStringList{u8("abc"), QString(QChar(0xD800)), u8("d e")}))
        << "a lone surrogate does not stop the parse";
    // The count of two shows that the word behind the 40000 letters is reached.
    EXPECT_EQ(ThreadSearchQuery(QString(40000, u'x') + u8(" later")).terms().size(), 2)
        << "a very long word does not stop the parse";

    // Equality ignores the number of blanks typed between words, but the order of the terms
    // counts.
    EXPECT_EQ(ThreadSearchQuery(u"a  b"), ThreadSearchQuery(u"a b"));
    EXPECT_NE(ThreadSearchQuery(u"a b"), ThreadSearchQuery(u"b a"));
}

TEST(ThreadSearch, HighlightingMarksEveryOccurrenceOfEveryTerm)
{
    const HighlightedText cafe = ThreadSearchQuery(u"cafe").highlighted(u8("Café CAFE cafe"));
    EXPECT_EQ(cafe.text, u8("Café CAFE cafe"));
    // Ranges are start and length in the original text. Matching ignores case and accents, so
    // "cafe" finds the accented word at 0, the capitals at 5 and the plain word at 10, while the
    // text itself comes back unchanged.
    EXPECT_EQ(cafe.strongRanges, (QList<TextRange>{{0, 4}, {5, 4}, {10, 4}}));

    // The search for a term goes on behind its last match: "aaaa" gives 0 and 2, without the
    // overlapping match at 1.
    EXPECT_EQ(ThreadSearchQuery(u"aa").highlighted(u"aaaa").strongRanges, (QList<TextRange>{{0, 2}, {2, 2}}));

    // Terms are marked in order; ranges of different terms may overlap.
    EXPECT_EQ(ThreadSearchQuery(u8("\"new plan\" plan")).highlighted(u"The new plan").strongRanges,
        (QList<TextRange>{{4, 8}, {8, 4}}));

    // Blanks parse to no terms, so the text is returned whole with nothing marked.
    const HighlightedText plain = ThreadSearchQuery(u"   ").highlighted(u"Café");
    EXPECT_EQ(plain, (HighlightedText{u8("Café"), {}}));
    EXPECT_TRUE(ThreadSearchQuery(u"zzz").highlighted(u"Café").strongRanges.isEmpty());
}

TEST(ThreadSearch, AllTermsMustOccurInTheText)
{
    struct Case
    {
        const char *typed;
        const char *text;
        bool matches;
    };
    // One absent term is enough to fail, as "plan zebra" shows. With no terms nothing can be
    // absent, so blank input matches whatever the text is.
    const Case cases[] = {
        {"cafe", "Le CAFÉ du coin", true},
        {"ｃａｆｅ", "cafe", true},                      // full-width letters
        {"plan release", "Release the plan", true},      // bare words in any order
        {"\"plan release\"", "Release the plan", false}, // a phrase keeps its order
        {"\"the plan\"", "Release the plan", true},
        {"plan zebra", "Release the plan", false},
        {"   ", "anything", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(ThreadSearchQuery(u8(c.typed)).allTermsOccurIn(u8(c.text)), c.matches) << c.text;
    }
}

TEST(ThreadSearch, ResultReadsOptionalFieldsAndDatesStrictly)
{
    // "score" is a key the record does not know; it is passed over and does not fail the read.
    const ThreadSearchResult full = json::decode<ThreadSearchResult>(
        R"({"thread_id":"t1","wyrle_id":"w1","title":"Plan","last_message_at":"2026-03-01T10:00:00.5Z",)"
        R"("excerpt":"…the plan…","score":3})");
    // ".5" is half a second, so it must equal ".500" and not five milliseconds.
    EXPECT_EQ(full,
        (ThreadSearchResult{u8("t1"), u8("w1"), u8("Plan"), iso8601::parse(u"2026-03-01T10:00:00.500Z"),
            u8("…the plan…")}));
    // The null title and excerpt and the missing dates and wyrle id read alike, as no value.
    EXPECT_EQ(json::decode<ThreadSearchResult>(R"({"thread_id":"t1","title":null,"excerpt":null})"),
        ThreadSearchResult{.threadId = u8("t1")});

    // Optional does not mean lenient: excerpt may be null or absent, but a number there fails the
    // read, just like a missing or numeric thread_id.
    for (const QByteArray &bad : {QByteArray(R"({"title":"x"})"), QByteArray(R"({"thread_id":7})"),
             QByteArray(R"({"thread_id":"t","excerpt":1})")}) {
        EXPECT_THROW(json::decode<ThreadSearchResult>(bad), json::JSONError) << bad.constData();
    }
    // A day without a time is refused even in an optional field. The exception is caught by hand
    // because its message has to be inspected, and it must quote the rejected text.
    try {
        json::decode<ThreadSearchResult>(R"({"thread_id":"t","last_message_at":"2026-03-01"})");
        // Reached only if the decode returned; without this line a successful read would pass the
        // test.
        ADD_FAILURE();
    } catch (const json::JSONError &error) {
        EXPECT_TRUE(error.message().contains(u8("Cannot decode date from: 2026-03-01")));
    }
}

TEST(ThreadSearch, ExcerptLookupKeepsTheFirstExcerptPerThread)
{
    // t1 has two excerpts and keeps the first. The first hit of t2 has none, which does not take
    // the place, so "late" is used. The empty excerpt of t3 counts as an excerpt and is kept.
    const QList<ThreadSearchResult> results = {hit("t1", u8("A")), hit("t1", u8("B")), hit("t2", std::nullopt),
        hit("t3", u8("")), hit("t2", u8("late"))};
    const QHash<QString, QString> expected = {{u8("t1"), u8("A")}, {u8("t3"), u8("")}, {u8("t2"), u8("late")}};
    EXPECT_EQ(ThreadSearchResult::excerptsByThreadId(results), expected);
    // A thread without an excerpt gets no entry, so it can be told from one whose excerpt is
    // empty.
    EXPECT_FALSE(ThreadSearchResult::excerptsByThreadId({hit("t9", std::nullopt)}).contains(u8("t9")));
}

TEST(ThreadSearch, ResolvedWithWyrlePairsAThreadWithWhereItOpens)
{
    const Thread homeless{.id = u8("t"), .userId = u8("u"), .title = u8("Plan")};
    Thread placed = homeless;
    placed.wyrleId = u8("w2");

    EXPECT_EQ(resolvedWithWyrle(homeless, {wyrle("w1"), wyrle("w2")}), std::nullopt) << "no default wyrle";

    // Two wyrles are marked as default; the first of them in the list, w2, is taken, and its id is
    // filled into the returned thread.
    const auto toDefault = resolvedWithWyrle(homeless, {wyrle("w1"), wyrle("w2", true), wyrle("w3", true)});
    ASSERT_TRUE(toDefault);
    EXPECT_EQ(toDefault->first, homeless.withWyrleIdAndTitle(u8("w2"), u8("Plan")));
    EXPECT_EQ(toDefault->second.id, u8("w2"));

    // The thread's own wyrle comes before the default w1, and the thread is returned unchanged.
    const auto own = resolvedWithWyrle(placed, {wyrle("w1", true), wyrle("w2")});
    ASSERT_TRUE(own);
    EXPECT_EQ(own->first, placed);
    EXPECT_EQ(own->second.id, u8("w2"));

    Thread elsewhere = homeless;
    elsewhere.wyrleId = u8("gone");
    EXPECT_EQ(resolvedWithWyrle(elsewhere, {wyrle("w1", true)}), std::nullopt)
        << "an unknown wyrle never falls back to the default";
    EXPECT_EQ(resolvedWithWyrle(homeless, {}), std::nullopt);
}
