// Thread search: parsing typed queries, highlighting, the excerpt lookup, the
// search hit record and opening a found thread in its wyrle.

#include "models/workspace/ThreadSearch.h"

#include "base/json/Document.h"
#include "base/time/Iso8601.h"
#include "models/workspace/Thread.h"
#include "models/workspace/Wyrle.h"

#include <gtest/gtest.h>

using namespace quorell;

namespace {

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

QStringList terms(const char *typed)
{
    return ThreadSearchQuery(s(typed)).terms();
}

ThreadSearchResult hit(const char *threadId, std::optional<QString> excerpt)
{
    return ThreadSearchResult{.threadId = s(threadId), .excerpt = std::move(excerpt)};
}

// The id doubles as the name. isDefault matters just for threads that have no wyrle of their own.
Wyrle wyrle(const char *id, bool isDefault = false)
{
    return Wyrle{.id = s(id), .name = s(id), .isDefault = isDefault};
}

} // namespace

// A closed pair of quotes around whole words makes one term, with each run of whitespace inside
// reduced to one space; if nothing is left, there is no term. In the other cases the quote marks
// are dropped and the words are read as bare ones.
TEST(ThreadSearch, QueryParsingTable)
{
    struct Case
    {
        const char *label;
        const char *typed;
        QStringList expected;
    };
    const QList<Case> cases = {
        {"bare words", "release notes", {s("release"), s("notes")}},
        {"phrase and word", "\"release   notes\" draft", {s("release notes"), s("draft")}},
        {"empty quotes", "\"\"", {}},
        {"blank quotes", "\"   \"", {}},
        {"lone quote", "\"", {}},
        {"unclosed quote joins the first word", "\"unfinished phrase", {s("unfinished"), s("phrase")}},
        {"quotes inside a word", "say\"what\"now", {s("saywhatnow")}},
        {"phrase over several lines", "\"one\n  two\r\nthree\"", {s("one two three")}},
        {"case and repeats kept", "Draft draft Draft", {s("Draft"), s("draft"), s("Draft")}},
        {"unicode whitespace separates", "a\u3000b\u00a0c", {s("a"), s("b"), s("c")}},
        {"U+180E is no whitespace", "a\u180eb c", {s("a\u180eb"), s("c")}},
        {"nothing typed", "  \t\n ", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(terms(c.typed), c.expected);
    }
    // 0xD800 is half of a surrogate pair, which valid UTF-8 can't carry, so it is added as a
    // QChar. It must survive as a term of its own, and the phrase after it must still be read.
    const QString broken = s("abc ") + QChar(0xD800) + s(" \"d e\"");
    EXPECT_EQ(ThreadSearchQuery(broken).terms(), (QStringList{s("abc"), QString(QChar(0xD800)), s("d e")}))
        << "a lone surrogate does not stop the parse";

    // Equality follows the parsed terms and their order, not the typed text: both spellings on
    // this line give a, b.
    EXPECT_EQ(ThreadSearchQuery(u"a  b"), ThreadSearchQuery(u"a b"));
    EXPECT_NE(ThreadSearchQuery(u"a b"), ThreadSearchQuery(u"b a"));
}

TEST(ThreadSearch, HighlightingMarksEveryOccurrenceOfEveryTerm)
{
    const HighlightedText cafe = ThreadSearchQuery(u"cafe").highlighted(s("Café CAFE cafe"));
    EXPECT_EQ(cafe.text, s("Café CAFE cafe"));
    // A range is a start and a length in the source text. Matching ignores case and accents, so
    // "cafe" is found at 0, 5 and 10, four characters each, while the text comes back with its é.
    EXPECT_EQ(cafe.strongRanges, (QList<TextRange>{{0, 4}, {5, 4}, {10, 4}}));

    // The search resumes behind each hit, so "aa" is marked at 0 and 2 but not at 1, where it
    // would overlap itself.
    EXPECT_EQ(ThreadSearchQuery(u"aa").highlighted(u"aaaa").strongRanges, (QList<TextRange>{{0, 2}, {2, 2}}));

    // Terms are marked in order; ranges of different terms may overlap.
    EXPECT_EQ(ThreadSearchQuery(s("\"new plan\" plan")).highlighted(u"The new plan").strongRanges,
              (QList<TextRange>{{4, 8}, {8, 4}}));

    // A query without terms marks nothing but still returns the whole text, so the result can be
    // shown as it is.
    const HighlightedText plain = ThreadSearchQuery(u"   ").highlighted(u"Café");
    EXPECT_EQ(plain, (HighlightedText{s("Café"), {}}));
    EXPECT_TRUE(ThreadSearchQuery(u"zzz").highlighted(u"Café").strongRanges.isEmpty());
}

// Only thread_id is required. Another field may be absent or null, which decode alike, but a
// present value of the wrong type throws even for an optional field.
TEST(ThreadSearch, ResultReadsOptionalFieldsAndDatesStrictly)
{
    // The unknown key "score" is ignored, and the fraction .5 has to be read as 500 milliseconds,
    // not 5.
    const ThreadSearchResult full = json::decode<ThreadSearchResult>(
        R"({"thread_id":"t1","wyrle_id":"w1","title":"Plan","last_message_at":"2026-03-01T10:00:00.5Z",)"
        R"("excerpt":"…the plan…","score":3})");
    EXPECT_EQ(full, (ThreadSearchResult{s("t1"), s("w1"), s("Plan"),
                                        iso8601::parse(u"2026-03-01T10:00:00.500Z"), s("…the plan…")}));
    EXPECT_EQ(json::decode<ThreadSearchResult>(R"({"thread_id":"t1","title":null,"excerpt":null})"),
              ThreadSearchResult{.threadId = s("t1")});

    for (const QByteArray &bad : {QByteArray(R"({"title":"x"})"), QByteArray(R"({"thread_id":7})"),
                                  QByteArray(R"({"thread_id":"t","excerpt":1})")}) {
        EXPECT_THROW(json::decode<ThreadSearchResult>(bad), json::JsonError) << bad.constData();
    }
    // Caught by hand because the message is checked as well; ADD_FAILURE reports the case where
    // nothing is thrown.
    try {
        json::decode<ThreadSearchResult>(R"({"thread_id":"t","last_message_at":"2026-03-01"})");
        ADD_FAILURE();
    } catch (const json::JsonError &error) {
        EXPECT_TRUE(error.message().contains(s("Cannot decode date from: 2026-03-01")));
    }
}

TEST(ThreadSearch, ExcerptLookupKeepsTheFirstExcerptPerThread)
{
    // A result without an excerpt doesn't claim its thread, so t2 takes "late" from its second
    // hit. An empty excerpt does count, so t3 maps to "".
    const QList<ThreadSearchResult> results = {hit("t1", s("A")), hit("t1", s("B")), hit("t2", std::nullopt),
                                               hit("t3", s("")), hit("t2", s("late"))};
    const QHash<QString, QString> expected = {{s("t1"), s("A")}, {s("t3"), s("")}, {s("t2"), s("late")}};
    EXPECT_EQ(ThreadSearchResult::excerptsByThreadId(results), expected);
    // A thread with no excerpt in its hits gets no entry, which keeps it apart from one whose
    // excerpt is empty.
    EXPECT_FALSE(ThreadSearchResult::excerptsByThreadId({hit("t9", std::nullopt)}).contains(s("t9")));
}

TEST(ThreadSearch, ResolvedWithWyrlePairsAThreadWithWhereItOpens)
{
    const Thread homeless{.id = s("t"), .userId = s("u"), .title = s("Plan")};
    Thread placed = homeless;
    placed.wyrleId = s("w2");

    EXPECT_EQ(resolvedWithWyrle(homeless, {wyrle("w1"), wyrle("w2")}), std::nullopt) << "no default wyrle";

    // Two wyrles are marked as default, and the first in the list wins. The thread comes back as a
    // copy that carries w2's id, so it no longer lacks a wyrle.
    const auto toDefault = resolvedWithWyrle(homeless, {wyrle("w1"), wyrle("w2", true), wyrle("w3", true)});
    ASSERT_TRUE(toDefault);
    EXPECT_EQ(toDefault->first, homeless.withWyrleIdAndTitle(s("w2"), s("Plan")));
    EXPECT_EQ(toDefault->second.id, s("w2"));

    // The default w1 comes first in the list, yet the thread's own wyrle id decides, and the
    // thread is returned unchanged.
    const auto own = resolvedWithWyrle(placed, {wyrle("w1", true), wyrle("w2")});
    ASSERT_TRUE(own);
    EXPECT_EQ(own->first, placed);
    EXPECT_EQ(own->second.id, s("w2"));

    Thread elsewhere = homeless;
    elsewhere.wyrleId = s("gone");
    EXPECT_EQ(resolvedWithWyrle(elsewhere, {wyrle("w1", true)}), std::nullopt)
        << "an unknown wyrle never falls back to the default";
    EXPECT_EQ(resolvedWithWyrle(homeless, {}), std::nullopt);
}
