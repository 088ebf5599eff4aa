// The usage pane: the month it asks for and when it resets in the user's
// zone (across daylight saving and a zone that skips midnight), the money
// and dates in the user's locale, and what a failed fetch keeps.

#include "viewmodels/settings/UsageViewModel.h"

#include "base/async/Cancellation.h"
#include "tests/support/Async.h"
#include "tests/support/FakeClock.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TaskOutcome.h"
#include "tests/support/TestText.h"
#include "tests/viewmodels/DeferredCalls.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace quorell;
using namespace quorell::test;

namespace {

// Drives the usage view model through loads whose two requests, summary and recent entries, are
// answered by hand. The model gets a fake clock, a zone and a locale, so month limits and texts
// can be compared with fixed values. A test starts a load, finishes or fails the recorded replies,
// then pumps the event loop until the load's outcome is done. The reply must come after the load
// has started, since it goes to the last recorded call. utcAt turns the timestamps of the tables
// into the instants compared.
QDateTime utcAt(const char *iso)
{
    return QDateTime::fromString(u8(iso), Qt::ISODateWithMs);
}

UsageEntryResponse usageEntry(const char *id)
{
    UsageEntryResponse entry;
    entry.id = u8(id);
    return entry;
}

class UsageViewModelTest : public ::testing::Test
{
protected:
    // The callbacks capture the fixture and read its recorders, so a model must not outlive the
    // test that made it.
    std::unique_ptr<UsageViewModel> usageModel(const char *zone, const char *locale = "en_US")
    {
        return std::make_unique<UsageViewModel>(UsageViewModel::Dependencies{
            .summary =
                [this](std::optional<QDateTime> start, CancellationToken token) {
                    // The start is recorded as UTC text, which lets a table row state the local
                    // month's first instant without a zone; a missing start would show as "none".
                    return summaries.take(start ? start->toUTC().toString(Qt::ISODate) : u8("none"), std::move(token));
                },
            .entries =
                [this](int limit, int offset, CancellationToken token) {
                    // Limit and offset are joined into one argument, so the first page of ten
                    // reads "10/0".
                    return entries.take(QString::number(limit) + u8("/") + QString::number(offset), std::move(token));
                },
            .clock = clock,
            .zone = QTimeZone(QByteArray(zone)),
            .locale = QLocale(u8(locale)),
        });
    }
    // A load whose fetches both succeed.
    void loaded(UsageViewModel &model, std::optional<double> cost = 12.5)
    {
        TaskOutcome<void> outcome;
        // The load must issue both requests before it first waits: the next lines answer the last
        // recorded calls without pumping. The outcome has to live until the load is done.
        auto running = collect(model.load(), outcome);
        summaries.calls.last().reply.finish(UsageSummaryResponse{.totalTokens = 42, .totalCostUsd = cost});
        entries.calls.last().reply.finish({usageEntry("e1")});
        // A fatal assertion leaves just this helper, so a caller goes on with its own checks even
        // when the load did not finish.
        ASSERT_TRUE(pumpUntil([&] { return outcome.done; }));
    }

    FakeClock clock{utcAt("2026-12-15T15:30:00Z")};
    DeferredCalls<UsageSummaryResponse> summaries;
    DeferredCalls<QList<UsageEntryResponse>> entries;
};

} // namespace

TEST_F(UsageViewModelTest, TheMonthAndItsResetAreTheUsersZones)
{
    struct Case
    {
        const char *name;
        const char *zone;
        const char *now;
        const char *monthStart;
        const char *reset;
    };
    // The expected instants are local midnights written in UTC. New York is five hours behind in
    // winter and four in summer: 1 December starts at 05:00Z and 1 July at 04:00Z, so 02:00Z on 1
    // July is still 30 June there. On 1 November the clocks go back after midnight, so that reset
    // still uses four hours. In Asuncion midnight of 1 October 2017 does not exist; the day starts
    // at 01:00, three hours behind UTC, which is 04:00Z.
    const std::vector<Case> cases{
        {"mid December: the next year", "America/New_York", "2026-12-15T15:30:00Z", "2026-12-01T05:00:00Z",
            "2027-01-01T05:00:00Z"},
        {"31 January: February, not March", "America/New_York", "2026-01-31T20:00:00Z", "2026-01-01T05:00:00Z",
            "2026-02-01T05:00:00Z"},
        {"still June locally on UTC's 1 July", "America/New_York", "2026-07-01T02:00:00Z", "2026-06-01T04:00:00Z",
            "2026-07-01T04:00:00Z"},
        {"winter month, summer reset", "America/New_York", "2026-02-20T12:00:00Z", "2026-02-01T05:00:00Z",
            "2026-03-01T05:00:00Z"},
        {"summer month, reset on the day clocks go back", "America/New_York", "2026-10-15T12:00:00Z",
            "2026-10-01T04:00:00Z", "2026-11-01T04:00:00Z"},
        {"already July in Tokyo", "Asia/Tokyo", "2026-06-30T16:00:00Z", "2026-06-30T15:00:00Z", "2026-07-31T15:00:00Z"},
        {"the reset day begins at one o'clock", "America/Asuncion", "2017-09-15T12:00:00Z", "2017-09-01T04:00:00Z",
            "2017-10-01T04:00:00Z"},
    };
    for (const Case &c : cases) {
        // The clock is set before the load, which takes both the month and the time of the update
        // from it.
        clock.setNow(utcAt(c.now));
        const auto model = usageModel(c.zone);
        loaded(*model);
        EXPECT_EQ(summaries.calls.last().args, u8(c.monthStart).replace(u8(".000"), QString())) << c.name;
        EXPECT_EQ(entries.calls.last().args, u8("10/0")) << c.name;
        ASSERT_TRUE(model->nextResetDate()) << c.name;
        EXPECT_EQ(*model->nextResetDate(), utcAt(c.reset))
            << c.name << ": " << qPrintable(model->nextResetDate()->toString(Qt::ISODate));
        EXPECT_EQ(model->lastUpdated(), utcAt(c.now)) << c.name;
    }
}

TEST_F(UsageViewModelTest, MoneyAndDatesReadInTheUsersLocale)
{
    struct Case
    {
        const char *locale;
        double cost;
        const char *costText;
        const char *updated;
        const char *reset;
    };
    // 15:30 UTC is 10:30 in New York; the reset is 1 January 2027.
    const std::vector<Case> cases{
        {"en_US", 12.5, "$12.50", "10:30 AM", "Jan 1, 2027"},
        {"en_US", 1234.567, "$1,234.57", "10:30 AM", "Jan 1, 2027"},
        {"de_DE", 12.5, "12,50\u00A0US$", "10:30", "1. Jan. 2027"},
        {"en_GB", 0, "US$0.00", "10:30", "1 Jan 2027"},
    };
    for (const Case &c : cases) {
        const auto model = usageModel("America/New_York", c.locale);
        // Before a load the texts are placeholders; they must not come from an empty summary or an
        // invalid date.
        EXPECT_EQ(model->costText(), u8("Cost unavailable")) << c.locale << ": before any load";
        EXPECT_EQ(model->lastUpdatedText(), u8("-")) << c.locale;
        EXPECT_EQ(model->nextResetText(), u8("-")) << c.locale;
        loaded(*model, c.cost);
        // The rows cover rounding to cents (1234.567 becomes 1,234.57) and a known cost of zero,
        // which is written as an amount and not as unavailable.
        EXPECT_EQ(model->costText(), u8(c.costText)) << c.locale;
        EXPECT_EQ(model->lastUpdatedText(), u8(c.updated)) << c.locale;
        EXPECT_EQ(model->nextResetText(), u8(c.reset)) << c.locale;
    }
    const auto unknown = usageModel("America/New_York");
    loaded(*unknown, std::nullopt);
    EXPECT_EQ(unknown->costText(), u8("Cost unavailable")) << "an unknown cost is never shown as zero";
}

TEST_F(UsageViewModelTest, AFailedFetchKeepsWhatWasShownAndReportsTheSummarysErrorFirst)
{
    const auto model = usageModel("Europe/Berlin");
    loaded(*model);
    // Copied before the clock moves, so the later comparison can tell a kept time from a new one.
    const QDateTime firstUpdate = *model->lastUpdated();
    // Moving into January makes a wrong update visible: a reset worked out anew would fall on 31
    // January at 23:00Z.
    clock.setNow(utcAt("2027-01-20T10:00:00Z"));
    LogCapture log("quorell.settings");

    // The entries fail while the summary succeeds: its new summary is not shown.
    TaskOutcome<void> entriesFail;
    auto running = collect(model->load(), entriesFail);
    EXPECT_TRUE(model->isLoading());
    // The summary is answered first and with another amount, so the check for 12.5 below fails if
    // it is stored before the entries are in.
    summaries.calls.last().reply.finish(UsageSummaryResponse{.totalCostUsd = 99});
    entries.calls.last().reply.fail(std::make_exception_ptr(SampleError()));
    ASSERT_TRUE(pumpUntil([&] { return entriesFail.done; }));
    EXPECT_EQ(model->summary()->totalCostUsd, 12.5);
    EXPECT_EQ(model->recentEntries().size(), 1);
    EXPECT_EQ(model->lastUpdated(), firstUpdate);
    // Midnight of 1 January in Berlin is 23:00Z the day before; this is the reset of the first
    // load, kept with its data.
    EXPECT_EQ(model->nextResetDate(), utcAt("2026-12-31T23:00:00Z"));
    EXPECT_EQ(model->error(), u8("The sample failed."));
    EXPECT_FALSE(model->isLoading());

    // The summary fails: the entries request is cancelled and its outcome
    // does not matter; one line, the summary's error.
    TaskOutcome<void> bothFail;
    auto again = collect(model->load(), bothFail);
    EXPECT_EQ(model->error(), std::nullopt) << "a load clears the error when it starts";
    // The entries call is left unanswered, so the load can finish only if the summary's failure
    // ends that wait.
    summaries.calls.last().reply.fail(std::make_exception_ptr(SampleError()));
    ASSERT_TRUE(pumpUntil([&] { return bothFail.done; })) << "the entries request is cancelled, not waited out";
    EXPECT_EQ(model->error(), u8("The sample failed."));
    // Two failed loads give two lines; the cancelled entries request adds none of its own.
    EXPECT_EQ(log.lines(), QStringList(2, u8("Error loading usage data: The sample failed.")));
    EXPECT_EQ(model->summary()->totalCostUsd, 12.5);
}
