/*
 * Checks the bookkeeping of entry heights along a timeline: where each id stands, how high it is
 * and which entries a range of pixels touches. Measured heights are kept by id, entries without
 * one get an estimate from the measured ones, and tops, totals and spans are built from both. A
 * new id list keeps the heights of the ids that stay.
 */
#include "ui/thread/TimelineWindow.h"

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

QStringList entryIds(int count)
{
    QStringList ids;
    for (int i = 0; i < count; ++i)
        ids << QStringLiteral("e%1").arg(i);
    return ids;
}

TEST(TimelineWindow, PlacesEntriesByMeasuredHeightsAndEstimatesTheRest)
{
    TimelineWindow window(10);
    window.setWidth(500);
    window.setIds(entryIds(4));
    window.setMeasured(QStringLiteral("e0"), 40);
    window.setMeasured(QStringLiteral("e2"), 60);
    // The two not measured take the mean of those measured here.
    EXPECT_EQ(window.heightAt(1), 50);
    // A top includes the gap after each entry above it, here 110. The total below has three gaps
    // for four entries, none after the last: 200 + 30 = 230.
    EXPECT_EQ(window.topAt(2), 40 + 10 + 50 + 10);
    EXPECT_EQ(window.height(), 40 + 50 + 60 + 50 + 3 * 10);
    EXPECT_EQ(window.spanHeight(1, 3), 50 + 10 + 60);
    // Counting one gap fewer than entries would give -10 for an empty span; it must be 0.
    EXPECT_EQ(window.spanHeight(2, 2), 0);

    // At another width the old heights are only estimates, all the same.
    window.setWidth(300);
    // e0 keeps its own 40 from the old width, but the estimate for e3 leaves old heights out: 90,
    // not the mean of 40, 60 and 90.
    window.setMeasured(QStringLiteral("e1"), 90);
    EXPECT_EQ(window.heightAt(0), 40);
    EXPECT_EQ(window.heightAt(3), 90) << "estimated from the one measured at this width";
}

TEST(TimelineWindow, ASpanHoldsTheEntriesReachingIntoARangeAndAtLeastOne)
{
    TimelineWindow window(0);
    window.setIds(entryIds(10));
    for (const QString &id : window.ids())
        window.setMeasured(id, 100);
    // Entries are 100 high without gaps, and a span's end is exclusive: 150 to 320 touches entries
    // 1, 2 and 3, hence {1, 4}. A range beyond either end gives the nearest entry, not an empty
    // span.
    const struct
    {
        const char *name;
        int top;
        int bottom;
        TimelineWindow::Span span;
    } cases[] = {
        {"inside", 150, 320, {1, 4}},
        {"on a boundary", 200, 299, {2, 3}},
        {"above the first", -500, -10, {0, 1}},
        {"below the last", 5000, 6000, {9, 10}},
        {"all", -1, 1001, {0, 10}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(window.span(c.top, c.bottom), c.span);
    }
}

TEST(TimelineWindow, EntriesThatGoTakeTheirHeightsAndNewOnesAreFound)
{
    TimelineWindow window(0);
    window.setIds({QStringLiteral("a"), QStringLiteral("b")});
    window.setMeasured(QStringLiteral("a"), 30);
    window.setMeasured(QStringLiteral("b"), 70);
    // z has no height and takes the mean of those left, b's 70; with a's 30 still counted it would
    // be 50.
    window.setIds({QStringLiteral("z"), QStringLiteral("b")});
    EXPECT_EQ(window.indexOf(QStringLiteral("b")), 1);
    EXPECT_EQ(window.indexOf(QStringLiteral("a")), -1);
    EXPECT_EQ(window.heightAt(0), 70) << "a's 30 no longer counts in the estimate";
    window.setMeasured(QStringLiteral("a"), 500);
    EXPECT_EQ(window.height(), 140) << "a height for an entry not shown is ignored";
}

// Entries put in front (a page of older messages) or appended are numbered
// alone; whatever the change, every entry is found at its place and keeps
// its height.
TEST(TimelineWindow, EntriesPutInFrontOrAppendedAreFoundWhereTheyStand)
{
    const QStringList start{QStringLiteral("c"), QStringLiteral("d")};
    const struct
    {
        const char *name;
        QList<QStringList> changes;
    } cases[] = {
        {"pages in front",
            {QStringList{QStringLiteral("b")} + start, QStringList{QStringLiteral("a"), QStringLiteral("b")} + start}},
        {"appended",
            {start + QStringList{QStringLiteral("e")}, start + QStringList{QStringLiteral("e"), QStringLiteral("f")}}},
        {"in front, then appended, then in front",
            {QStringList{QStringLiteral("b")} + start,
                QStringList{QStringLiteral("b")} + start + QStringList{QStringLiteral("e")},
                QStringList{QStringLiteral("a"), QStringLiteral("b")} + start + QStringList{QStringLiteral("e")}}},
        {"an id in front that is shown already", {QStringList{QStringLiteral("d")} + start}},
        {"one replaced, then in front",
            {{QStringLiteral("c"), QStringLiteral("x")},
                {QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("x")}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TimelineWindow window(0);
        window.setIds(start);
        window.setMeasured(QStringLiteral("c"), 30);
        // One window goes through all the changes in turn, so each works on the numbering left by
        // the one before.
        for (const QStringList &ids : c.changes) {
            window.setIds(ids);
            // With an id twice in the list, as d in (d, c, d), the last place wins: 2, not 0.
            for (qsizetype i = 0; i < ids.size(); ++i)
                EXPECT_EQ(window.indexOf(ids.at(i)), ids.lastIndexOf(ids.at(i))) << ids.at(i).toStdString();
            EXPECT_EQ(window.indexOf(QStringLiteral("z")), -1);
            EXPECT_EQ(window.heightAt(ids.indexOf(QStringLiteral("c"))), 30);
        }
    }
}

} // namespace
} // namespace quorell::test
