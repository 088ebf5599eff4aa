// What the Usage tab writes: the summary's count notes, each record's
// provider, model and runner lines, its provenance, cost and date.

#include "viewmodels/settings/UsageEntryTexts.h"

#include "models/workspace/Usage.h"
#include "tests/support/DefaultLocale.h"
#include "tests/support/TestText.h"

#include <QtCore/QLocale>
#include <QtCore/QTimeZone>

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;

namespace {

// Builds usage records and checks the exact English text the settings page shows for them.
// usageRecord gives a base record of 1,234 tokens with provider-billed sources; a test overwrites
// the fields it cares about and passes the record to the text functions. Locale and time zone go
// in as arguments where a text depends on them, so the results do not vary with the machine.
// Expected strings are written out in full, which makes a change of wording or separator a failing
// test.
UsageEntryResponse usageRecord(const char *provider, const char *executor)
{
    UsageEntryResponse entry;
    entry.id = u8("e1");
    entry.provider = u8(provider);
    entry.executor = u8(executor);
    entry.totalTokens = 1234;
    entry.usageSource = u8("provider_billed");
    entry.completeness = u8("complete");
    entry.costSource = u8("provider_billed");
    entry.createdAt = u8("2026-12-15T15:30:00Z");
    return entry;
}

// Fixed reading conditions for the expected strings: American month names, a 12-hour clock and
// commas in thousands, with no shift from the UTC timestamps.
const QLocale usageEnglish(QLocale::English, QLocale::UnitedStates);
const QTimeZone usageUtc = QTimeZone::utc();

} // namespace

TEST(UsageEntryTexts, ProviderNamesComeFromTheirTableOrAsReceived)
{
    // Known ids match whatever their case, so "ANTHROPIC" and "Anthropic" give one name.
    // "Groq_Cloud" is in no table and must come back with its capitals, so a lowercased lookup key
    // must not leak into the result.
    const struct
    {
        const char *id;
        const char *name;
    } cases[] = {
        {"ANTHROPIC", "Anthropic"},
        {"Anthropic", "Anthropic"},
        {"openai-codex", "OpenAI"},
        {"OpenAI", "OpenAI"},
        {"claude_agent", "Claude · on this computer"},
        {"openclaw", "OpenClaw"},
        {"Groq_Cloud", "Groq_Cloud"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(usageProviderName(u8(c.id)), u8(c.name)) << c.id;
}

TEST(UsageEntryTexts, SummaryNotesUseTheSingularForOneAndNoneWithoutASummary)
{
    EXPECT_TRUE(usageSummaryNotes(std::nullopt).isEmpty());
    EXPECT_TRUE(usageSummaryNotes(UsageSummaryResponse{}).isEmpty()) << "every count 0";
    UsageSummaryResponse summary;
    // The counts 1, 3, 2 and 1 cover both grammatical forms, and the list comparison also fixes
    // the order of the notes.
    summary.unknownCostEntries = 1;
    summary.subscriptionBundledEntries = 3;
    summary.localEntries = 2;
    summary.partialEntries = 1;
    EXPECT_EQ(usageSummaryNotes(summary),
        (QStringList{u8("1 usage record has unavailable cost. The total includes known spend only."),
            u8("3 usage records are included with a subscription and not added to USD spend."),
            u8("2 local-runtime usage records have no provider USD charge."),
            u8("1 usage record is partial or estimated.")}));
}

TEST(UsageEntryTexts, TheLinesOfARecordFollowWhoRanIt)
{
    struct Case
    {
        const char *name;
        UsageEntryResponse entry;
        UsageEntryLines lines;
    };
    UsageEntryResponse onThisComputer = usageRecord("anthropic", "claude_agent");
    // A billing model is set on purpose: the expected lines still leave the model out, because the
    // executor decides that and not a missing value.
    onThisComputer.billingModel = u8("sonnet");
    UsageEntryResponse billed = usageRecord("demo", "quorell");
    // The billing provider wins over the record's own provider: "demo" is set, yet the line reads
    // "OpenAI".
    billed.billingProvider = u8("openai");
    billed.billingModel = u8("gpt-5");
    billed.costUsd = 0.5;
    // The provider "openai" is known here but no billing provider is set, and for this executor
    // the line says so instead of falling back to the provider.
    UsageEntryResponse elsewhere = usageRecord("openai", "openclaw");
    elsewhere.costUsd = std::nullopt;
    elsewhere.costSource = u8("local");
    elsewhere.usageSource = u8("runtime_reported");
    elsewhere.completeness = u8("unavailable");
    const QString provenance = u8("provider billed · complete · provider-billed cost");
    const QString date = u8("Dec 15, 2026, 3:30 PM");
    const Case cases[] = {
        {"Claude on this computer: no model, no runner", onThisComputer,
            {u8("Anthropic"), std::nullopt, std::nullopt, provenance, date, u8("Cost unavailable"),
                u8("1,234 tokens")}},
        {"billed through a provider", billed,
            {u8("OpenAI"), u8("gpt-5"), std::nullopt, provenance, date, u8("$0.5000"), u8("1,234 tokens")}},
        {"another runtime", elsewhere,
            {u8("Billing provider unavailable"), u8("Billing model unavailable"), u8("Run by OpenClaw"),
                u8("runtime reported · usage unavailable · local"), date, u8("Local runtime"), u8("1,234 tokens")}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(usageEntryLines(c.entry, usageEnglish, usageUtc), c.lines) << c.name;
}

TEST(UsageEntryTexts, ProvenanceAndCostFallBackForAnyOtherValue)
{
    UsageEntryResponse entry = usageRecord("openai", "quorell");
    // Unlike provider names, these values match by exact case, so "Provider_Billed" counts as
    // unknown and reads "Quorell estimated".
    entry.usageSource = u8("Provider_Billed");
    entry.completeness = u8("whatever");
    entry.costSource = u8("catalog_estimated");
    EXPECT_EQ(usageProvenanceText(entry), u8("Quorell estimated · partial · catalog cost estimate"));
    const struct
    {
        const char *source;
        const char *label;
        const char *cost;
    } cases[] = {
        {"subscription_bundled", "subscription", "Included with subscription"},
        {"local", "local", "Local runtime"},
        {"unknown", "cost unavailable", "Cost unavailable"},
        {"LOCAL", "cost unavailable", "Cost unavailable"},
    };
    for (const auto &c : cases) {
        // No amount is set on the record yet, so the cost text has to come from the cost source
        // alone.
        entry.costSource = u8(c.source);
        EXPECT_TRUE(usageProvenanceText(entry).endsWith(u8(c.label))) << c.source;
        EXPECT_EQ(usageEntryCostText(entry), u8(c.cost)) << c.source;
    }
    // The source is still "LOCAL" from the last row, which reads "Cost unavailable" without an
    // amount; any amount, zero included, takes precedence over it.
    entry.costUsd = 0;
    EXPECT_EQ(usageEntryCostText(entry), u8("$0.0000")) << "a known cost of nothing is still a cost";
    entry.costUsd = 1234.5;
    // German would write a decimal comma, so this default locale exposes formatting that picks up
    // the process default.
    const test::ScopedDefaultLocale german(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(usageEntryCostText(entry), u8("$1234.5000")) << "four decimals after a dollar sign, never localised";
}

TEST(UsageEntryTexts, DatesReadWithOrWithoutFractionsAndAnythingElseShowsAsReceived)
{
    // Berlin is one hour ahead of UTC in December, so 15:30Z reads 4:30 PM.
    const QTimeZone berlin("Europe/Berlin");
    EXPECT_EQ(usageEntryDateText(u8("2026-12-15T15:30:00.123Z"), usageEnglish, usageUtc), u8("Dec 15, 2026, 3:30 PM"));
    EXPECT_EQ(usageEntryDateText(u8("2026-12-15T15:30:00Z"), usageEnglish, berlin), u8("Dec 15, 2026, 4:30 PM"));
    // The third string is a full date and time without a zone; it is returned unchanged rather
    // than read as local time or UTC.
    for (const char *raw : {"yesterday", "2026-12-15", "2026-12-15T15:30:00", ""})
        EXPECT_EQ(usageEntryDateText(u8(raw), usageEnglish, usageUtc), u8(raw)) << raw;
}
