// Thread list rules (stale copies, recency, archived refresh), presence rules
// and the suggested title of a new thread.

#include "models/workspace/ThreadRules.h"

#include "base/json/Document.h"
#include "base/time/Iso8601.h"
#include "models/workspace/Thread.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

using namespace quorell;
using test::u8;

namespace {

// Dereferences the parse result unchecked, so the time must be valid ISO text: "09:00:00" becomes
// 2026-03-01T09:00:00Z. Dates made here share one day and differ by time alone.
QDateTime ruleDate(const char *time)
{
    return *iso8601::parse(u8("2026-03-01T") + u8(time) + u8("Z"));
}

// A thread with an id, an optional update time, a marker title to tell
// copies apart, and an archive flag.
Thread thread(const char *id, const char *updated, const char *title, bool archived = true)
{
    // A null update time leaves updatedAt empty, which the undated cases rely on. Creation is
    // fixed at 08:00:00, so the recency test has to overwrite it.
    return Thread{.id = u8(id),
        .userId = u8("u"),
        .title = u8(title),
        .isArchived = archived,
        .createdAt = ruleDate("08:00:00"),
        .updatedAt = updated ? std::optional(ruleDate(updated)) : std::nullopt};
}

QStringList titles(const QList<Thread> &threads)
{
    QStringList result;
    // A missing title becomes an empty string, so the result keeps one entry per thread and the
    // order of the threads.
    for (const Thread &t : threads)
        result.append(t.title.value_or(QString()));
    return result;
}

LocalAgentPresence presence(const QByteArray &json)
{
    return json::decode<LocalAgentPresence>(json);
}

} // namespace

TEST(ThreadRules, WasUpdatedBeforeNeedsBothDates)
{
    const Thread early = thread("a", "09:00:00", "early");
    const Thread late = thread("a", "10:00:00", "late");
    const Thread undated = thread("a", nullptr, "undated");
    EXPECT_TRUE(wasUpdatedBefore(early, late));
    EXPECT_FALSE(wasUpdatedBefore(late, early));
    // The comparison is strict: a copy was not updated before another with the same date.
    EXPECT_FALSE(wasUpdatedBefore(early, early));
    // With a date missing on either side the answer is false, so an undated copy is neither older
    // nor newer than a dated one.
    EXPECT_FALSE(wasUpdatedBefore(undated, late));
    EXPECT_FALSE(wasUpdatedBefore(late, undated));
}

TEST(ThreadRules, IsMoreRecentUsesLastMessageElseCreation)
{
    Thread createdNoon = thread("a", nullptr, "a");
    createdNoon.createdAt = ruleDate("12:00:00");
    Thread messagedAtEleven = thread("b", nullptr, "b");
    messagedAtEleven.createdAt = ruleDate("07:00:00");
    messagedAtEleven.lastMessageAt = ruleDate("11:00:00");
    // createdNoon has no message, so its creation at 12:00 is compared with the other thread's
    // last message at 11:00.
    EXPECT_TRUE(isMoreRecent(createdNoon, messagedAtEleven));
    EXPECT_FALSE(isMoreRecent(messagedAtEleven, createdNoon));
    // A thread is not more recent than itself, the answer a sort comparator has to give.
    EXPECT_FALSE(isMoreRecent(createdNoon, createdNoon));
}

TEST(ThreadRules, NewestCopyTables)
{
    struct Case
    {
        const char *label;
        QList<Thread> threads;
        const char *latestOfA; // title, or nullptr for none
    };
    const QList<Case> cases = {
        {"equal dates keep the first", {thread("a", "10:00:00", "A"), thread("a", "10:00:00", "A2")}, "A"},
        {"a dated copy beats an undated one", {thread("a", nullptr, "A"), thread("a", "09:00:00", "A2")}, "A2"},
        {"undated copies keep the first", {thread("a", nullptr, "A"), thread("a", nullptr, "A2")}, "A"},
        {"newest wins wherever it is",
            {thread("b", "23:00:00", "B"), thread("a", "09:00:00", "A"), thread("a", "11:00:00", "A2"),
                thread("a", "10:00:00", "A3")},
            "A2"},
        {"an undated copy never replaces a dated one", {thread("a", "09:00:00", "A"), thread("a", nullptr, "A2")}, "A"},
        {"no copy", {thread("b", "09:00:00", "B")}, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Both lookups get the same list and must agree on the copy: latestCopy searches for one
        // id, latestById builds a table by id.
        const std::optional<Thread> copy = latestCopy(u"a", c.threads);
        const auto byId = latestById(c.threads);
        // contains is checked as well, because value() returns a default thread for an unknown key
        // and would hide whether an entry exists.
        if (!c.latestOfA) {
            EXPECT_EQ(copy, std::nullopt);
            EXPECT_FALSE(byId.contains(u8("a")));
            continue;
        }
        // Stops the test on an empty optional, since the next line dereferences it.
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->title, u8(c.latestOfA));
        EXPECT_EQ(byId.value(u8("a")).title, u8(c.latestOfA));
    }
}

TEST(ThreadRules, ArchivedRefreshKeepsFresherArchivedCopiesOnly)
{
    // The titles tell the expected fate: "-kept" for an archived copy that stays, "-old" for one
    // that is replaced or removed, "-dropped" for a row whose own archive flag is already false.
    const QList<Thread> archived = {
        thread("undated", nullptr, "undated-kept"),
        thread("unarchived", "09:00:00", "unarchived-old"),
        thread("same", "09:00:00", "same-kept"),
        thread("renamed", "09:00:00", "renamed-old"),
        thread("alone", "09:00:00", "alone-kept"),
        thread("stale-flag", "09:00:00", "stale-flag-dropped", false),
    };
    // A fresher copy counts only if it was updated later by two known dates. "undated" has no date
    // to compare and "same" ties at 09:00, so both stay although their fresh copies are
    // unarchived. "unarchived" loses to 10:00 and leaves the list, because the newer copy is
    // active. "renamed" takes the 10:00 copy over the 09:30 one.
    const QList<Thread> fresher = {
        thread("undated", "12:00:00", "undated-fresh", false),
        thread("unarchived", "10:00:00", "unarchived-active", false),
        thread("same", "09:00:00", "same-fresh", false),
        thread("renamed", "10:00:00", "renamed-new"),
        thread("renamed", "09:30:00", "renamed-older"),
        thread("extra", "10:00:00", "extra-not-added"),
    };
    // The order is that of the archived list, and "extra" is missing because a refresh updates
    // rows and adds none.
    EXPECT_EQ(titles(archivedRefreshed(archived, fresher)),
        (QStringList{u8("undated-kept"), u8("same-kept"), u8("renamed-new"), u8("alone-kept")}));
    EXPECT_TRUE(archivedRefreshed({}, fresher).isEmpty());
}

TEST(ThreadRules, AsleepOnThisMac)
{
    // A null agent_id and a missing one are different answers. Null fits whichever Mac asks,
    // provided that Mac has an agent; a missing key fits none, as noMac shows below.
    const LocalAgentPresence anyMac = presence(R"({"state":"asleep","agent_id":null})");
    const LocalAgentPresence noMac = presence(R"({"state":"asleep"})");
    const LocalAgentPresence mine = presence(R"({"state":"asleep","agent_id":"mac-1"})");
    const LocalAgentPresence capital = presence(R"({"state":"Asleep","agent_id":null})");
    const LocalAgentPresence awake = presence(R"({"state":"online","agent_id":"mac-1"})");

    struct Case
    {
        const char *label;
        // A reference, so the presences above must outlive the table.
        const LocalAgentPresence &presence;
        std::optional<QString> thisMac;
        bool expected;
    };
    const QList<Case> cases = {
        {"names no particular Mac", anyMac, u8("mac-9"), true},
        {"this Mac has no agent", anyMac, std::nullopt, false},
        {"no agent_id key at all", noMac, u8("mac-1"), false},
        {"names this Mac", mine, u8("mac-1"), true},
        {"names another Mac", mine, u8("mac-2"), false},
        {"state compared exactly", capital, u8("mac-1"), false},
        {"awake", awake, u8("mac-1"), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isAsleepOnThisMac(c.presence, c.thisMac), c.expected) << c.label;
}

TEST(ThreadRules, AsleepAfterAllowsAMinuteOfGrace)
{
    const LocalAgentPresence seenAtTen = presence(R"({"state":"asleep","last_seen_at":"2026-03-01T10:00:00Z"})");
    struct Case
    {
        const char *heardAt;
        bool expected;
    };
    // The limit is last_seen_at plus one minute, bound included. Seen at 10:00:00, a heard time of
    // 10:01:00 still leaves the agent asleep, while half a second more does not. A heard time
    // before last_seen_at, such as 09:00:00, also leaves it asleep.
    for (const Case &c : QList<Case>{{"10:01:00", true}, {"10:01:00.500", false}, {"09:00:00", true},
             {"10:00:59.999", true}, {"11:00:00", false}}) {
        EXPECT_EQ(isAsleepAfter(seenAtTen, ruleDate(c.heardAt)), c.expected) << c.heardAt;
    }
    // The same instant written with an offset.
    const LocalAgentPresence offset = presence(R"({"state":"asleep","last_seen_at":"2026-03-01T12:00:00.000+02:00"})");
    // 12:00 at +02:00 is 10:00 UTC, so the limit is 10:01:00 again. Comparing the clock times as
    // written would wrongly accept 10:01:01 as well.
    EXPECT_TRUE(isAsleepAfter(offset, ruleDate("10:01:00")));
    EXPECT_FALSE(isAsleepAfter(offset, ruleDate("10:01:01")));

    // When there is nothing to compare, be it no heard time or a last_seen_at that is missing or
    // unreadable, the asleep state stands.
    EXPECT_TRUE(isAsleepAfter(seenAtTen, std::nullopt));
    EXPECT_TRUE(isAsleepAfter(presence(R"({"state":"asleep","last_seen_at":"yesterday"})"), ruleDate("23:00:00")));
    EXPECT_TRUE(isAsleepAfter(presence(R"({"state":"asleep"})"), ruleDate("23:00:00")));
    // The missing heard time does not help here, because the state itself must match in exact case
    // first.
    EXPECT_FALSE(isAsleepAfter(presence(R"({"state":"ASLEEP"})"), std::nullopt));
}

TEST(ThreadRules, SuggestedTitleTakesTheFirstLineCutAtAWord)
{
    // One letter over the limit and no blank to go back to, so the cut falls hard at 60.
    const QString sixtyOne = QString(61, u'x');
    // 55 letters, a blank, then 14 more letters: the last blank among the
    // first 60 characters is the 56th.
    const QString seventy = QString(55, u'a') + u' ' + QString(14, u'b');
    // A word that ends exactly at character 60, then a blank.
    const QString wordEndsAtSixty = QString(30, u'a') + u' ' + QString(29, u'b') + u' ' + u8("tail");
    // Grapheme clusters, not UTF-16 units: each flag is four units.
    QString flags;
    // One flag more than the limit, so the last one has to go. A flag is two code points, each a
    // surrogate pair, which gives the four units.
    for (int i = 0; i < 61; ++i)
        flags += u8("🇫🇷");

    struct Case
    {
        const char *label;
        QString text;
        QString expected;
    };
    // In wordEndsAtSixty, 30 + 1 + 29 characters fill the limit exactly, but the text goes on, so
    // the cut still returns to the last blank within the 60 and keeps 30 letters. For the flags,
    // 60 clusters of 4 units are the 240 units expected; counting units instead would keep only 15
    // flags.
    const QList<Case> cases = {
        {"first non-blank line, blanks collapsed", u8("\n  \n Hello   world \nsecond line"), u8("Hello world")},
        {"empty", u8(""), u8("New Thread")},
        {"blanks and line breaks only", u8("  \n\t\r\n \u2028 "), u8("New Thread")},
        {"crlf ends the line", u8("one\r\ntwo"), u8("one")},
        {"line separator ends the line", u8("one\u2028two"), u8("one")},
        {"no blank: first 60 kept", sixtyOne, QString(60, u'x')},
        {"cut before the last blank", seventy, QString(55, u'a')},
        {"exactly 60 kept whole", QString(60, u'y'), QString(60, u'y')},
        {"61st is a blank: still cut back", wordEndsAtSixty, QString(30, u'a')},
        {"counted in characters", flags, flags.left(240)},
        {"tabs and NBSP collapse", u8("a\t\u00a0b"), u8("a b")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(suggestedTitle(c.text), c.expected) << c.label;
}
