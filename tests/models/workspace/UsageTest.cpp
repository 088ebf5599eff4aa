// Usage and budget replies: defaults that depend on other keys of the same
// object, written back as defaulted; strict types everywhere.

#include "models/workspace/Usage.h"

#include "base/json/Document.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonDocument>

using namespace quorell;
using test::object;
using test::reads;
using test::u8;

namespace {

QByteArray usageRow(const QByteArray &extra = {})
{
    // One of the tests below cuts keys out of this text by exact match, so a change in spelling,
    // order or commas here can leave its replace calls without effect.
    return R"({"id":"e1","user_id":"u1","model":"m","prompt_tokens":1,"completion_tokens":2,)"
           R"("total_tokens":3,"created_at":"2026-03-01T10:00:00Z")"
        + extra + "}";
}

QByteArray summary(const QByteArray &extra = {})
{
    // The message count of 12 is the number that the counter defaults in the summary test are
    // derived from.
    return R"({"total_tokens":10,"prompt_tokens":4,"completion_tokens":6,"message_count":12,)"
           R"("start_date":"2026-03-01","end_date":"2026-03-31")"
        + extra + "}";
}

// hard_cap is not part of this text. Replies that are meant to be read bring it in extra, and the
// test of missing keys passes an empty extra to see the reply refused.
QByteArray remaining(const QByteArray &extra)
{
    return R"({"provider":"openai","usage_to_date_usd":1.5)" + extra + "}";
}

} // namespace

TEST(Usage, RowCostSourceFollowsTheCost)
{
    struct Case
    {
        QByteArray extra;
        const char *costSource;
    };
    // Without a source, the cost decides: a cost, even 0, gives "catalog_estimated", and no cost
    // or a null one gives "unknown". A source in the reply wins whether or not there is a cost, as
    // "local" shows, but a null source counts as none.
    const QList<Case> cases = {
        {"", "unknown"},
        {R"(,"cost_usd":0)", "catalog_estimated"},
        {R"(,"cost_usd":null)", "unknown"},
        {R"(,"cost_usd":0.02,"cost_source":"provider_billed")", "provider_billed"},
        {R"(,"cost_source":"local")", "local"},
        {R"(,"cost_usd":1,"cost_source":null)", "catalog_estimated"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(json::decode<UsageEntryResponse>(usageRow(c.extra)).costSource, u8(c.costSource))
            << c.extra.constData();
    }
}

TEST(Usage, RowDefaultsAreWrittenBackExplicitly)
{
    const UsageEntryResponse row = json::decode<UsageEntryResponse>(usageRow());
    // Both times fall back to created_at, and they are kept as text, not parsed into dates.
    EXPECT_EQ(row.observedAt, u8("2026-03-01T10:00:00Z"));
    EXPECT_EQ(row.finalizedAt, u8("2026-03-01T10:00:00Z"));
    // The defaults are written as if the reply had contained them, whereas the missing cost and
    // the missing ids get no key.
    EXPECT_EQ(row.toJson(),
        object(usageRow(R"(,"provider":"unknown","executor":"quorell","usage_source":"quorell_estimated",)"
                        R"("completeness":"partial","cost_source":"unknown",)"
                        R"("cache_read_tokens":0,"cache_write_tokens":0,"reasoning_tokens":0,)"
                        R"("observed_at":"2026-03-01T10:00:00Z","finalized_at":"2026-03-01T10:00:00Z")")));

    const UsageEntryResponse observed =
        json::decode<UsageEntryResponse>(usageRow(R"(,"observed_at":"2026-03-01T10:00:05Z")"));
    EXPECT_EQ(observed.observedAt, u8("2026-03-01T10:00:05Z"));
    // The fallback is created_at, not the observed time: finalizedAt is 10:00:00 although the row
    // was observed at 10:00:05.
    EXPECT_EQ(observed.finalizedAt, u8("2026-03-01T10:00:00Z"));

    // With each default overridden, the row must be written exactly as it was read. The times "o"
    // and "f" pass because they are plain text here, and a token count above 2^53 has to survive
    // without passing through a double.
    const QByteArray full =
        usageRow(R"(,"wyrle_id":"w","thread_id":"t","provider":"anthropic","provider_account_id":"pa","cost_usd":0.5,)"
                 R"("executor":"claude_code","executor_provider_account_id":"pb","external_run_id":"r",)"
                 R"("billing_provider":"bp","billing_model":"bm","cache_read_tokens":9007199254740993,)"
                 R"("cache_write_tokens":5,"reasoning_tokens":6,"currency":"USD","usage_source":"runtime_reported",)"
                 R"("cost_source":"subscription_bundled","completeness":"complete",)"
                 R"("observed_at":"o","finalized_at":"f")");
    EXPECT_EQ(json::decode<UsageEntryResponse>(full).toJson(), object(full));
}

TEST(Usage, SummaryCountersDefaultFromMessageCount)
{
    struct Case
    {
        QByteArray extra;
        qint64 known, unknown, partial, bundled, local;
    };
    // The fixture has 12 messages. With a total cost, the 12 count as known and 0 as unknown; with
    // a missing or null cost it is the other way round. The partial counter falls back to 12 in
    // both situations, the bundled and local ones to 0. Counters in the reply are taken as they
    // are, so 5 and 7 stay 5 and 7 beside a total of 0.
    const QList<Case> cases = {
        {R"(,"total_cost_usd":3.25)", 12, 0, 12, 0, 0},
        {"", 0, 12, 12, 0, 0},
        {R"(,"total_cost_usd":null)", 0, 12, 12, 0, 0},
        {R"(,"total_cost_usd":0,"known_cost_entries":5,"unknown_cost_entries":7,"partial_entries":1,)"
         R"("subscription_bundled_entries":2,"local_entries":3)",
            5, 7, 1, 2, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.extra.constData());
        const UsageSummaryResponse r = json::decode<UsageSummaryResponse>(summary(c.extra));
        EXPECT_EQ(r.knownCostEntries, c.known);
        EXPECT_EQ(r.unknownCostEntries, c.unknown);
        EXPECT_EQ(r.partialEntries, c.partial);
        EXPECT_EQ(r.subscriptionBundledEntries, c.bundled);
        EXPECT_EQ(r.localEntries, c.local);
        const QJsonObject written = r.toJson();
        // Reading the written form and writing it again must change nothing, so the values that
        // were filled in are stable and are not derived anew into something else.
        EXPECT_EQ(json::decode<UsageSummaryResponse>(QJsonDocument(written).toJson()).toJson(), written);
    }
    // A missing total is left out and not written as 0, which would claim a known cost.
    const QJsonObject withoutCost = json::decode<UsageSummaryResponse>(summary()).toJson();
    EXPECT_FALSE(withoutCost.contains(QLatin1String("total_cost_usd")));
}

TEST(Usage, RemainingReadingDerivesBreakdownAndEnforcement)
{
    struct Case
    {
        QByteArray extra;
        bool breakdown;
        const char *scope;
    };
    // The scope becomes "preflight_only" when there is a hard cap and a budget that is not null,
    // unless the reply names a scope itself. The breakdown counts as available when the three
    // counter keys are there, even if one is null: the fifth case has all three, the sixth lacks
    // partial_entries. An explicit flag overrides this both ways, as the last two cases show.
    const QList<Case> cases = {
        {R"(,"hard_cap":true,"budget_usd":50)", false, "preflight_only"},
        {R"(,"hard_cap":true,"budget_usd":null)", false, "none"},
        {R"(,"hard_cap":false,"budget_usd":50)", false, "none"},
        {R"(,"hard_cap":true,"enforcement_scope":"none","budget_usd":50)", false, "none"},
        {R"(,"hard_cap":false,"known_cost_entries":null,"unknown_cost_entries":3,"partial_entries":0)", true, "none"},
        {R"(,"hard_cap":false,"known_cost_entries":null,"unknown_cost_entries":3)", false, "none"},
        {R"(,"hard_cap":false,"known_cost_entries":1,"unknown_cost_entries":3,"partial_entries":0,)"
         R"("accounting_breakdown_available":false)",
            false, "none"},
        {R"(,"hard_cap":false,"accounting_breakdown_available":true)", true, "none"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.extra.constData());
        const RemainingResponse r = json::decode<RemainingResponse>(remaining(c.extra));
        EXPECT_EQ(r.accountingBreakdownAvailable, c.breakdown);
        EXPECT_EQ(r.enforcementScope, u8(c.scope));
        // A null or missing counter reads as 0, also where the breakdown is available, so the
        // expected count can be taken from the text of the case.
        EXPECT_EQ(r.knownCostEntries, c.extra.contains("\"known_cost_entries\":1") ? 1 : 0);
        const QJsonObject written = r.toJson();
        // The derived values are written too, so whoever reads the written form need not work them
        // out again.
        EXPECT_EQ(written.value(QLatin1String("accounting_breakdown_available")).toBool(), c.breakdown);
        EXPECT_EQ(written.value(QLatin1String("enforcement_scope")).toString(), u8(c.scope));
    }
}

TEST(Usage, BudgetReadsStrictlyAndOmitsAbsentUpdate)
{
    const QByteArray budget = R"({"id":"b1","owner_id":"u1","provider":"openai","amount_usd":25.5,)"
                              R"("hard_cap":true,"alerts":[50,80,100],"active":true,"created_at":"c"})";
    const BudgetResponse b = json::decode<BudgetResponse>(budget);
    EXPECT_EQ(b.alerts, (QList<qint64>{50, 80, 100}));
    EXPECT_EQ(b.updatedAt, std::nullopt);
    // updated_at was not in the reply, so an added key, even a null one, would make the objects
    // differ.
    EXPECT_EQ(b.toJson(), object(budget));
}

TEST(Usage, WrongTypesAndMissingRequiredKeysFail)
{
    struct Case
    {
        const char *label;
        // Points to one instance of the reads template, so that each row of the table chooses the
        // record type its JSON is read as.
        bool (*reads)(const QByteArray &);
        QByteArray json;
    };
    // Defaults cover absent and null values, not wrong types: a cost as text or a counter of 1.5
    // fails the read although both keys may be left out. alerts has no default, so null is refused
    // just like a missing key.
    const QList<Case> cases = {
        {"prompt_tokens as text", reads<UsageEntryResponse>,
            usageRow().replace("\"prompt_tokens\":1", "\"prompt_tokens\":\"1\"")},
        {"row without model", reads<UsageEntryResponse>, usageRow().replace("\"model\":\"m\",", "")},
        {"row without created_at", reads<UsageEntryResponse>,
            usageRow().replace(",\"created_at\":\"2026-03-01T10:00:00Z\"", "")},
        {"optional cost as text", reads<UsageEntryResponse>, usageRow(R"(,"cost_usd":"0.1")")},
        {"optional counter as fraction", reads<UsageEntryResponse>, usageRow(R"(,"reasoning_tokens":1.5)")},
        {"summary without end_date", reads<UsageSummaryResponse>,
            summary().replace(",\"end_date\":\"2026-03-31\"", "")},
        {"budget without alerts", reads<BudgetResponse>,
            R"({"id":"b","owner_id":"u","provider":"p","amount_usd":1,"hard_cap":true,"active":true,)"
            R"("created_at":"c"})"},
        {"budget with null alerts", reads<BudgetResponse>,
            R"({"id":"b","owner_id":"u","provider":"p","amount_usd":1,"hard_cap":true,"alerts":null,)"
            R"("active":true,"created_at":"c"})"},
        {"remaining without hard_cap", reads<RemainingResponse>, remaining("")},
        {"remaining with textual flag", reads<RemainingResponse>,
            remaining(R"(,"hard_cap":false,"accounting_breakdown_available":"yes")")},
    };
    for (const Case &c : cases)
        EXPECT_FALSE(c.reads(c.json)) << c.label;
    // Guards the row cases above: if the fixture were broken, they would be refused for the wrong
    // reason and still pass.
    EXPECT_TRUE(reads<UsageEntryResponse>(usageRow())) << "the fixture itself reads";
}
