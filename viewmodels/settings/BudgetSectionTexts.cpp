/*
 * Builds the wording and the bar values for one provider's budget section from its usage record
 * and saved limit. Nothing is kept between calls: each function works from its arguments, and its
 * fixed wording goes through one translation lookup. The share of the limit used is worked out in
 * a single helper, which feeds both the progress bar and the choice of wording for records without
 * a cost. A missing limit or an empty class of records gives an empty or default result, not an
 * error.
 */
#include "viewmodels/settings/BudgetSectionTexts.h"

#include "models/providers/ProviderDisplayName.h"
#include "models/workspace/Usage.h"
#include "viewmodels/settings/UsdAmountText.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QLocale>

#include <algorithm>

namespace quorell {

namespace {

// The English text is itself the lookup key, and Qt returns it unchanged when no translation is
// installed. Editing a string here therefore also cuts it off from a translation made for the old
// wording.
QString budgetText(const char *text)
{
    return QCoreApplication::translate("BudgetSections", text);
}

// The share of the limit used, when there is a limit to measure against.
std::optional<double> budgetPercentUsed(const RemainingResponse &remaining)
{
    // Written as "not above 0" so that a NaN limit is turned away along with zero and negative
    // ones; the division below then has a positive divisor.
    if (!remaining.budgetUsd || !(*remaining.budgetUsd > 0))
        return std::nullopt;
    // A percentage that is not capped: 50 used of a limit of 40 gives 125. Callers that need a
    // ceiling apply it themselves.
    return remaining.usageToDateUsd / *remaining.budgetUsd * 100;
}

// "N usage record has …" / "N usage records have …".
QString budgetCountNote(qint64 count, const char *middle, const char *one, const char *other, const QString &tail)
{
    // The pieces carry their own leading spaces, so they join without separators. A count of 1
    // gives "1" + " usage record" + " has" + tail, and 3 gives "3" + " usage record" + "s have" +
    // tail; the plural "s" belongs to the verb piece.
    return QString::number(count) + budgetText(middle) + budgetText(count == 1 ? one : other) + tail;
}

} // namespace

QString budgetSectionTitle(const QString &provider)
{
    if (provider == QLatin1String("openai-codex"))
        return QStringLiteral("OpenAI Codex");
    return providerDisplayName(provider);
}

BudgetUsageRow budgetUsageRow(const RemainingResponse &remaining)
{
    // Partial entries are left out of this test: they get a footnote below but do not turn "Used"
    // into "Known spend".
    const bool allCostsKnown =
        remaining.unknownCostEntries < 1 && remaining.subscriptionBundledEntries < 1 && remaining.localEntries < 1;
    if (allCostsKnown)
        return {budgetText("Used"), usdFixedText(remaining.usageToDateUsd, 2)};
    return {budgetText("Known spend"), usdFixedText(remaining.usageToDateUsd, 2) + budgetText(" known")};
}

bool budgetTracksTokens(const QString &provider)
{
    return provider == QLatin1String("hermes") || provider == QLatin1String("openclaw");
}

QList<std::pair<QString, QString>> budgetTrackedTokenRows(const RemainingResponse &remaining, const QLocale &locale)
{
    // The numbers are grouped by the caller's locale, unlike the dollar texts, which take no
    // locale here.
    return {
        {budgetText("Tracked tokens"), locale.toString(remaining.usageToDateTokens)},
        {budgetText("Recorded runs"), locale.toString(remaining.runCount)},
        {budgetText("Largest run"), locale.toString(remaining.largestRunTokens) + budgetText(" tokens")},
    };
}

QString budgetTrackedTokensNote()
{
    return budgetText("Tracked tokens combine runtime-reported totals with explicitly partial Quorell estimates when "
                      "runtime data is unavailable. Per-run token, wall-time, and model-call hard stops require "
                      "runtime support.");
}

// Each class of records is tested on its own, so several notes can appear together, and the order
// of the tests is the order on screen.
QStringList budgetUsageNotes(const RemainingResponse &remaining, const std::optional<BudgetResponse> &budget)
{
    QStringList notes;
    if (!remaining.accountingBreakdownAvailable)
        notes.append(
            budgetText("Usage provenance is unavailable from this server, so the USD total may be incomplete."));
    if (remaining.unknownCostEntries >= 1) {
        const std::optional<double> percent = budgetPercentUsed(remaining);
        // Requests count as held back only under a hard cap that is not yet used up, or whose
        // share can't be worked out. With a hard cap, 20 used of 50 is 40 percent and gets the
        // "stopped" wording; 50 of 50 is 100 percent and gets the plain one, as does an advisory
        // budget.
        const bool heldBack = budget && budget->hardCap && (!percent || *percent < 100);
        const QString tail = heldBack
            ? budgetText(" unavailable cost, so this limit can't be checked and new requests are stopped. Turn off "
                         "\"Stop new requests\" to keep working.")
            : budgetText(" unavailable cost and cannot count toward this USD limit.");
        notes.append(budgetCountNote(remaining.unknownCostEntries, " usage record", " has", "s have", tail));
    }
    if (remaining.subscriptionBundledEntries >= 1)
        notes.append(budgetCountNote(remaining.subscriptionBundledEntries, " usage record", " is", "s are",
            budgetText(" subscription-included and not counted toward this USD limit.")));
    if (remaining.localEntries >= 1)
        notes.append(budgetCountNote(remaining.localEntries, " local-runtime usage record", " has", "s have",
            budgetText(" no provider USD charge.")));
    if (remaining.partialEntries >= 1)
        notes.append(budgetCountNote(remaining.partialEntries, " usage record", " is", "s are",
            budgetText(" partial or estimated.")));
    return notes;
}

QString budgetLimitText(const BudgetResponse &budget)
{
    return usdFixedText(budget.amountUsd, 0);
}

BudgetBar budgetBar(const RemainingResponse &remaining)
{
    const std::optional<double> percent = budgetPercentUsed(remaining);
    // Without a usable limit the bar is empty and not near its limit, whatever has been spent.
    if (!percent)
        return {};
    // The value is capped for drawing while nearLimit reads the uncapped percentage: 30 of 40
    // gives 0.75 and true, 50 of 40 gives 1.0 and true, 20 of 40 gives 0.5 and false.
    return {.value = std::min(1.0, *percent / 100), .nearLimit = *percent >= 75};
}

QString budgetSectionFooter(bool isEditing, const std::optional<BudgetResponse> &budget)
{
    // Editing is tested first, so this text shows for a provider with no saved limit too.
    if (isEditing)
        return budgetText("This limit is checked before each new request. It cannot stop a request or agent run "
                          "already in progress.");
    if (!budget)
        return {};
    if (budget->hardCap)
        return budgetText("Preflight-only cap: new requests stop when estimated spend reaches the limit. Usage without "
                          "a cost estimate also blocks new requests, except local and subscription-included usage. "
                          "Requests already in progress are not stopped.");
    return budgetText("Advisory budget: alerts and progress use estimated spend. It does not block requests.");
}

} // namespace quorell
