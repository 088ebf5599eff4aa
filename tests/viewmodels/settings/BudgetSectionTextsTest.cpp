// What a provider's budget section says: its heading, the usage row, the
// count notes with their held-back tail, the bar's fill and tint and the
// footer that follows the saved limit.

#include "viewmodels/settings/BudgetSectionTexts.h"

#include "models/workspace/Usage.h"
#include "tests/support/DefaultLocale.h"
#include "tests/support/TestText.h"

#include <QtCore/QLocale>

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;

namespace {

// The breakdown is marked as available because the notes would otherwise begin with the line about
// missing provenance. The case that wants that line switches it off again.
RemainingResponse sectionUsage(double used, std::optional<double> budget = std::nullopt)
{
    RemainingResponse remaining;
    remaining.provider = u8("openai");
    remaining.usageToDateUsd = used;
    remaining.budgetUsd = budget;
    remaining.accountingBreakdownAvailable = true;
    return remaining;
}

BudgetResponse sectionBudget(double amount, bool hardCap)
{
    BudgetResponse budget;
    budget.provider = u8("openai");
    budget.amountUsd = amount;
    budget.hardCap = hardCap;
    return budget;
}

} // namespace

TEST(BudgetSectionTexts, HeadingsTreatTheCodexIdFirst)
{
    // Both Codex ids share one title, and "openai_compatible" has a title of its own. An id
    // without one, such as "my_provider", is split at the underscore and its words are
    // capitalised.
    const struct
    {
        const char *provider;
        const char *title;
    } cases[] = {
        {"openai-codex", "OpenAI Codex"},
        {"codex", "OpenAI Codex"},
        {"openai_compatible", "OpenAI-compatible server"},
        {"my_provider", "My Provider"},
        {"openai", "OpenAI"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(budgetSectionTitle(u8(c.provider)), u8(c.title)) << c.provider;
}

TEST(BudgetSectionTexts, TheUsageRowSaysKnownSpendOnceACostIsMissing)
{
    RemainingResponse plain = sectionUsage(3.456);
    EXPECT_EQ(budgetUsageRow(plain), (BudgetUsageRow{u8("Used"), u8("$3.46")}));
    plain.partialEntries = 4;
    EXPECT_EQ(budgetUsageRow(plain).label, u8("Used")) << "partial records alone change nothing";
    // A pass sets just one of the three counts on a fresh response, which shows that a single such
    // record is enough to change both the label and the value.
    for (qint64 RemainingResponse::*count : {&RemainingResponse::unknownCostEntries,
             &RemainingResponse::subscriptionBundledEntries, &RemainingResponse::localEntries}) {
        RemainingResponse incomplete = sectionUsage(3.456);
        incomplete.*count = 1;
        EXPECT_EQ(budgetUsageRow(incomplete), (BudgetUsageRow{u8("Known spend"), u8("$3.46 known")}));
    }
}

// What the server counted so far, to the cent: less than half a cent is
// $0.00; a dollar sign, never grouped, in any locale, as the limit is.
TEST(BudgetSectionTexts, TheSpendAndTheLimitAreDollarsToTheCentInAnyLocale)
{
    for (const QLocale &locale :
        {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany)}) {
        SCOPED_TRACE(locale.name().toStdString());
        const test::ScopedDefaultLocale scoped(locale);
        // 0.0045 dollars is 0.45 of a cent and rounds down to nothing, while 0.0123 is 1.23 cents
        // and keeps one.
        EXPECT_EQ(budgetUsageRow(sectionUsage(0.0045)).value, u8("$0.00"));
        EXPECT_EQ(budgetUsageRow(sectionUsage(0.0123)).value, u8("$0.01"));
        EXPECT_EQ(budgetUsageRow(sectionUsage(1234.567)).value, u8("$1234.57"));
        RemainingResponse incomplete = sectionUsage(1234.567);
        incomplete.localEntries = 1;
        EXPECT_EQ(budgetUsageRow(incomplete).value, u8("$1234.57 known"));
        // The limit is written in whole dollars, unlike the spend.
        EXPECT_EQ(budgetLimitText(sectionBudget(1500, false)), u8("$1500"));
    }
}

TEST(BudgetSectionTexts, TrackedTokensAreForTheRuntimesThatCountThemWithTheLocalesGrouping)
{
    // The id is compared exactly, so "Hermes" with a capital does not count as "hermes".
    EXPECT_TRUE(budgetTracksTokens(u8("hermes")));
    EXPECT_TRUE(budgetTracksTokens(u8("openclaw")));
    EXPECT_FALSE(budgetTracksTokens(u8("openai")));
    EXPECT_FALSE(budgetTracksTokens(u8("Hermes")));
    // Token counts are grouped by the locale passed in, in contrast to the dollar amounts: 12345
    // becomes "12,345" for the United States. Only the largest run carries its unit.
    RemainingResponse runs = sectionUsage(0);
    runs.usageToDateTokens = 12345;
    runs.runCount = 3;
    runs.largestRunTokens = 9000;
    const QList<std::pair<QString, QString>> expected{{u8("Tracked tokens"), u8("12,345")},
        {u8("Recorded runs"), u8("3")}, {u8("Largest run"), u8("9,000 tokens")}};
    EXPECT_EQ(budgetTrackedTokenRows(runs, QLocale(QLocale::English, QLocale::UnitedStates)), expected);
}

TEST(BudgetSectionTexts, CountNotesFollowTheirCountsAndTheUnknownCostTailFollowsTheCap)
{
    // This tail is for a hard cap that stops requests because the spend can't be verified. The
    // plain tail below is for the cases where the unknown cost is not what stops them.
    const QString heldBack = u8(" unavailable cost, so this limit can't be checked and new requests are stopped. "
                                "Turn off \"Stop new requests\" to keep working.");
    const QString plainTail = u8(" unavailable cost and cannot count toward this USD limit.");
    struct Case
    {
        const char *name;
        RemainingResponse remaining;
        std::optional<BudgetResponse> budget;
        QStringList notes;
    };
    // Known spend is 50 of 100, below the limit, so under a hard cap the unknown cost is the
    // reason that requests are held back.
    RemainingResponse oneUnknownAtHalf = sectionUsage(50, 100);
    oneUnknownAtHalf.unknownCostEntries = 1;
    // Known spend of 120 already exceeds 100, so the cap blocks without help from the unknown cost
    // and the plain tail applies.
    RemainingResponse oneUnknownOver = sectionUsage(120, 100);
    oneUnknownOver.unknownCostEntries = 1;
    // The usage response carries no budget here, although the case passes a saved limit of 100.
    // The held-back tail shows that the comparison uses the response's own figure: 120 against the
    // saved 100 would have given the plain tail.
    RemainingResponse oneUnknownNoBudget = sectionUsage(120);
    oneUnknownNoBudget.unknownCostEntries = 1;
    RemainingResponse twoUnknown = sectionUsage(5, 100);
    twoUnknown.unknownCostEntries = 2;
    // No cost is unknown here, so the notes come from the remaining counts alone. The single
    // record and the pairs also check the wording for one and for several.
    RemainingResponse everyClass = sectionUsage(5);
    everyClass.accountingBreakdownAvailable = false;
    everyClass.subscriptionBundledEntries = 1;
    everyClass.localEntries = 2;
    everyClass.partialEntries = 2;
    // An advisory limit and no limit at all end in the same tail, since neither stops a request.
    const Case cases[] = {
        {"nothing incomplete", sectionUsage(5, 100), sectionBudget(100, true), {}},
        {"a hard cap not yet reached holds back", oneUnknownAtHalf, sectionBudget(100, true),
            {u8("1 usage record has") + heldBack}},
        {"a hard cap already passed does not", oneUnknownOver, sectionBudget(100, true),
            {u8("1 usage record has") + plainTail}},
        {"a hard cap without a budget figure holds back", oneUnknownNoBudget, sectionBudget(100, true),
            {u8("1 usage record has") + heldBack}},
        {"advisory", twoUnknown, sectionBudget(100, false), {u8("2 usage records have") + plainTail}},
        {"no budget", twoUnknown, std::nullopt, {u8("2 usage records have") + plainTail}},
        {"every other class, provenance first", everyClass, std::nullopt,
            {u8("Usage provenance is unavailable from this server, so the USD total may be incomplete."),
                u8("1 usage record is subscription-included and not counted toward this USD limit."),
                u8("2 local-runtime usage records have no provider USD charge."),
                u8("2 usage records are partial or estimated.")}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(budgetUsageNotes(c.remaining, c.budget), c.notes) << c.name;
}

TEST(BudgetSectionTexts, TheBarFillsToTheLimitAndTurnsAtThreeQuarters)
{
    // The fill is used divided by budget: 74.99 of 100 gives 0.7499 and stays calm, while 75 gives
    // exactly 0.75 and already counts as near. 150 of 100 is held at a full bar. A budget that is
    // absent, zero or negative gives an empty bar without the warning, so no division by zero or
    // negative fill arises.
    const struct
    {
        double used;
        std::optional<double> budget;
        BudgetBar bar;
    } cases[] = {
        {74.99, 100, {0.7499, false}},
        {75, 100, {0.75, true}},
        {150, 100, {1, true}},
        {10, std::nullopt, {0, false}},
        {10, 0, {0, false}},
        {10, -5, {0, false}},
    };
    for (const auto &c : cases) {
        const BudgetBar bar = budgetBar(sectionUsage(c.used, c.budget));
        // Compared with a tolerance of a few units in the last place, because 74.99 / 100 need not
        // equal the literal 0.7499 bit for bit.
        EXPECT_DOUBLE_EQ(bar.value, c.bar.value) << c.used;
        EXPECT_EQ(bar.nearLimit, c.bar.nearLimit) << c.used;
    }
    // The limit is rounded to the nearest dollar and not cut off, so 49.6 reads as $50.
    EXPECT_EQ(budgetLimitText(sectionBudget(49.6, false)), u8("$50"));
    EXPECT_EQ(budgetLimitText(sectionBudget(20, false)), u8("$20"));
}

TEST(BudgetSectionTexts, TheFooterFollowsTheEditorThenTheSavedLimit)
{
    // The first argument says that the editor is open. It decides the text before a saved limit is
    // looked at, so none is needed here.
    EXPECT_EQ(budgetSectionFooter(true, std::nullopt),
        u8("This limit is checked before each new request. It cannot stop a request or agent run already in progress."));
    // With neither an open editor nor a saved limit there is nothing to explain, and the footer is
    // empty.
    EXPECT_EQ(budgetSectionFooter(false, std::nullopt), QString());
    EXPECT_TRUE(budgetSectionFooter(false, sectionBudget(5, true)).startsWith(u8("Preflight-only cap: ")));
    EXPECT_EQ(budgetSectionFooter(false, sectionBudget(5, false)),
        u8("Advisory budget: alerts and progress use estimated spend. It does not block requests."));
}
