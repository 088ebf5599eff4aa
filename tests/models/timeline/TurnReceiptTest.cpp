// Receipts of finished turns, and the elapsed-time words they share with the
// status line.

#include "models/timeline/ElapsedPhrase.h"
#include "models/timeline/TurnReceipt.h"

#include "models/turn/WorkTrace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace quorell;

namespace {

using StepKind = WorkTrace::Step::Kind;

// A fixed UTC start makes the durations exact and independent of the machine's clock and time
// zone.
const QDateTime start(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);

// Only the turn id, the step kinds and the reasoning are filled in. The tool count is not derived
// from the kinds, so a test that expects steps in the label has to set it itself.
WorkTrace trace(QList<StepKind> kinds, QStringList reasoning = {})
{
    WorkTrace t;
    t.turnId = QStringLiteral("turn-4");
    for (const StepKind kind : kinds)
        t.steps.append(WorkTrace::Step{.kind = kind});
    t.reasoning = std::move(reasoning);
    return t;
}

std::optional<QString> label(const WorkTrace &t)
{
    // The missing receipt stays distinct from an empty label: std::nullopt means that the trace
    // earned no receipt at all.
    const std::optional<TurnReceipt> receipt = TurnReceipt::fromTrace(t);
    return receipt ? std::optional<QString>(receipt->label) : std::nullopt;
}

} // namespace

TEST(TurnReceiptElapsedPhrase, AtMostTwoUnitsWithFullNames)
{
    struct Case
    {
        double seconds;
        const char16_t *phrase;
    };
    // Seconds are rounded and never fall below one, so 0 and -3 both give "1 second". From 60 on
    // the value is rounded to whole minutes before it is split into hours: 3599 s is 59.98
    // minutes, which becomes 60 and so "1 hour", while 3630 s is 60.5 minutes, which becomes 61
    // and so "1 hour, 1 minute". Hours are the largest unit, hence 25 hours.
    const Case cases[] = {
        {0, u"1 second"},
        {0.4, u"1 second"},
        {-3, u"1 second"},
        {1.5, u"2 seconds"},
        {42.4, u"42 seconds"},
        {59.4, u"59 seconds"},
        {60, u"1 minute"},
        {89.9, u"1 minute"},
        {90, u"2 minutes"},
        {150, u"3 minutes"},
        {200, u"3 minutes"},
        {3599, u"1 hour"},
        {3629, u"1 hour"},
        {3630, u"1 hour, 1 minute"},
        {3720, u"1 hour, 2 minutes"},
        {7200, u"2 hours"},
        {90000, u"25 hours"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(elapsedPhrase(c.seconds), QString::fromUtf16(c.phrase));
    }
    // NaN and infinity can't be rounded to a whole number, so they give an empty phrase.
    EXPECT_EQ(elapsedPhrase(std::nan("")), QString());
    EXPECT_EQ(elapsedPhrase(std::numeric_limits<double>::infinity()), QString());
}

TEST(TurnReceipt, NoReceiptForARunThatOnlyRelayedMessages)
{
    EXPECT_EQ(TurnReceipt::fromTrace(trace({})), std::nullopt);
    EXPECT_EQ(TurnReceipt::fromTrace(trace({StepKind::runMessage, StepKind::runMessage})), std::nullopt);

    // Neither dates nor a tool count of 2 earns a receipt when the steps are nothing but relayed
    // messages.
    WorkTrace dated = trace({StepKind::runMessage});
    dated.startedAt = start;
    dated.finishedAt = start.addSecs(30);
    dated.toolCount = 2;
    EXPECT_EQ(TurnReceipt::fromTrace(dated), std::nullopt);
}

TEST(TurnReceipt, SaysHowLongAndHowManySteps)
{
    struct Case
    {
        const char *name;
        WorkTrace trace;
        std::optional<qint64> durationMs;
        qint64 toolCount;
        bool finishedDespiteStop;
        const char16_t *label;
    };
    // The duration goes through elapsedPhrase, so 150000 ms is 2.5 minutes and reads "3 minutes",
    // and a finish before the start reads "1 second". A late stop replaces the duration but keeps
    // the step count, and it earns a receipt even for a trace without steps. A count of zero is
    // left out.
    const Case cases[] = {
        {"reasoning, no dates", trace({StepKind::runMessage}, {QStringLiteral("why")}), std::nullopt, 0, false,
            u"Worked"},
        {"42.4 seconds", trace({StepKind::runMessage}, {QStringLiteral("why")}), 42400, 0, false, u"Worked 42 seconds"},
        {"one tool", trace({StepKind::tool}), std::nullopt, 1, false, u"Worked \u00b7 1 step"},
        {"minutes and steps", trace({StepKind::said}), 150000, 4, false, u"Worked 3 minutes \u00b7 4 steps"},
        {"under half a second", trace({StepKind::update}), 300, 0, false, u"Worked 1 second"},
        {"start after finish", trace({StepKind::update}), -5000, 0, false, u"Worked 1 second"},
        {"late stop", trace({}), 42400, 0, true, u"Finished before your stop reached it"},
        {"late stop with tools", trace({StepKind::tool}), 42400, 3, true,
            u"Finished before your stop reached it \u00b7 3 steps"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WorkTrace t = c.trace;
        // Without a duration both dates stay unset, and the label then has no time in it.
        if (c.durationMs) {
            t.startedAt = start;
            t.finishedAt = start.addMSecs(*c.durationMs);
        }
        t.toolCount = c.toolCount;
        t.finishedDespiteStop = c.finishedDespiteStop;
        const std::optional<TurnReceipt> receipt = TurnReceipt::fromTrace(t);
        ASSERT_TRUE(receipt.has_value());
        EXPECT_EQ(receipt->label, QString::fromUtf16(c.label));
        EXPECT_EQ(receipt->turnId, QStringLiteral("turn-4"));
    }

    // Only one date known: no duration.
    WorkTrace halfDated = trace({StepKind::tool});
    // The trace has a tool step but no tool count was set, so the label names no steps either: the
    // number comes from toolCount, not from the step list.
    halfDated.startedAt = start;
    EXPECT_EQ(label(halfDated), QStringLiteral("Worked"));
}
