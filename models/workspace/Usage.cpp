#include "models/workspace/Usage.h"

#include "base/json/DescribedRecord.h"
#include "models/workspace/UsageFields.h"
#include "base/json/Reader.h"
#include "base/json/Writer.h"

namespace quorell {

// Written by hand: the cost source falls back on whether a cost is known.
UsageEntryResponse UsageEntryResponse::fromJson(const json::Reader &r)
{
    UsageEntryResponse e{
        .id = r.required<QString>("id"),
        .userId = r.required<QString>("user_id"),
        .wyrleId = r.optional<QString>("wyrle_id"),
        .threadId = r.optional<QString>("thread_id"),
        .provider = r.valueOr<QString>("provider", QStringLiteral("unknown")),
        .providerAccountId = r.optional<QString>("provider_account_id"),
        .model = r.required<QString>("model"),
        .promptTokens = r.required<qint64>("prompt_tokens"),
        .completionTokens = r.required<qint64>("completion_tokens"),
        .totalTokens = r.required<qint64>("total_tokens"),
        .costUsd = r.optional<double>("cost_usd"),
        .executor = r.valueOr<QString>("executor", QStringLiteral("quorell")),
        .executorProviderAccountId = r.optional<QString>("executor_provider_account_id"),
        .externalRunId = r.optional<QString>("external_run_id"),
        .billingProvider = r.optional<QString>("billing_provider"),
        .billingModel = r.optional<QString>("billing_model"),
        .cacheReadTokens = r.valueOr<qint64>("cache_read_tokens", 0),
        .cacheWriteTokens = r.valueOr<qint64>("cache_write_tokens", 0),
        .reasoningTokens = r.valueOr<qint64>("reasoning_tokens", 0),
        .currency = r.optional<QString>("currency"),
        .usageSource = r.valueOr<QString>("usage_source", QStringLiteral("quorell_estimated")),
        .completeness = r.valueOr<QString>("completeness", QStringLiteral("partial")),
    };
    // A cost of 0 is still a known cost.
    e.costSource =
        r.valueOr<QString>("cost_source", e.costUsd ? QStringLiteral("catalog_estimated") : QStringLiteral("unknown"));
    const auto observedAt = r.optional<QString>("observed_at");
    const auto finalizedAt = r.optional<QString>("finalized_at");
    e.createdAt = r.required<QString>("created_at");
    e.observedAt = observedAt.value_or(e.createdAt);
    e.finalizedAt = finalizedAt.value_or(e.createdAt);
    return e;
}

QJsonObject UsageEntryResponse::toJson() const
{
    json::Writer w;
    w.always("id", id);
    w.always("user_id", userId);
    w.whenPresent("wyrle_id", wyrleId);
    w.whenPresent("thread_id", threadId);
    w.always("provider", provider);
    w.whenPresent("provider_account_id", providerAccountId);
    w.always("model", model);
    w.always("prompt_tokens", promptTokens);
    w.always("completion_tokens", completionTokens);
    w.always("total_tokens", totalTokens);
    w.whenPresent("cost_usd", costUsd);
    w.always("executor", executor);
    w.whenPresent("executor_provider_account_id", executorProviderAccountId);
    w.whenPresent("external_run_id", externalRunId);
    w.whenPresent("billing_provider", billingProvider);
    w.whenPresent("billing_model", billingModel);
    w.always("cache_read_tokens", cacheReadTokens);
    w.always("cache_write_tokens", cacheWriteTokens);
    w.always("reasoning_tokens", reasoningTokens);
    w.whenPresent("currency", currency);
    w.always("usage_source", usageSource);
    w.always("cost_source", costSource);
    w.always("completeness", completeness);
    w.always("observed_at", observedAt);
    w.always("finalized_at", finalizedAt);
    w.always("created_at", createdAt);
    return w.object();
}

// Written by hand: the entry counts fall back on other keys.
UsageSummaryResponse UsageSummaryResponse::fromJson(const json::Reader &r)
{
    UsageSummaryResponse s{
        .totalTokens = r.required<qint64>("total_tokens"),
        .totalCostUsd = r.optional<double>("total_cost_usd"),
        .promptTokens = r.required<qint64>("prompt_tokens"),
        .completionTokens = r.required<qint64>("completion_tokens"),
        .messageCount = r.required<qint64>("message_count"),
    };
    const bool hasCost = s.totalCostUsd.has_value();
    s.knownCostEntries = r.valueOr<qint64>("known_cost_entries", hasCost ? s.messageCount : 0);
    s.unknownCostEntries = r.valueOr<qint64>("unknown_cost_entries", hasCost ? 0 : s.messageCount);
    s.subscriptionBundledEntries = r.valueOr<qint64>("subscription_bundled_entries", 0);
    s.localEntries = r.valueOr<qint64>("local_entries", 0);
    s.partialEntries = r.valueOr<qint64>("partial_entries", s.messageCount);
    s.startDate = r.required<QString>("start_date");
    s.endDate = r.required<QString>("end_date");
    return s;
}

QJsonObject UsageSummaryResponse::toJson() const
{
    json::Writer w;
    w.always("total_tokens", totalTokens);
    w.whenPresent("total_cost_usd", totalCostUsd);
    w.always("prompt_tokens", promptTokens);
    w.always("completion_tokens", completionTokens);
    w.always("message_count", messageCount);
    w.always("known_cost_entries", knownCostEntries);
    w.always("unknown_cost_entries", unknownCostEntries);
    w.always("subscription_bundled_entries", subscriptionBundledEntries);
    w.always("local_entries", localEntries);
    w.always("partial_entries", partialEntries);
    w.always("start_date", startDate);
    w.always("end_date", endDate);
    return w.object();
}

BudgetResponse BudgetResponse::fromJson(const json::Reader &r)
{
    return json::readFields<BudgetResponse>(r);
}
QJsonObject BudgetResponse::toJson() const
{
    return json::writeFields(*this);
}

// Written by hand: the breakdown and scope fall back on other keys.
RemainingResponse RemainingResponse::fromJson(const json::Reader &r)
{
    RemainingResponse rr{
        .provider = r.required<QString>("provider"),
        .budgetUsd = r.optional<double>("budget_usd"),
        .usageToDateUsd = r.required<double>("usage_to_date_usd"),
        .remainingUsd = r.optional<double>("remaining_usd"),
        .hardCap = r.required<bool>("hard_cap"),
        .thresholdHit = r.optional<qint64>("threshold_hit"),
        .knownCostEntries = r.valueOr<qint64>("known_cost_entries", 0),
        .unknownCostEntries = r.valueOr<qint64>("unknown_cost_entries", 0),
        .subscriptionBundledEntries = r.valueOr<qint64>("subscription_bundled_entries", 0),
        .localEntries = r.valueOr<qint64>("local_entries", 0),
        .partialEntries = r.valueOr<qint64>("partial_entries", 0),
        .usageToDateTokens = r.valueOr<qint64>("usage_to_date_tokens", 0),
        .runCount = r.valueOr<qint64>("run_count", 0),
        .largestRunTokens = r.valueOr<qint64>("largest_run_tokens", 0),
    };
    // A key present with null still counts as reported.
    const QJsonObject &object = r.object();
    const bool breakdownReported = object.contains(QLatin1String("known_cost_entries"))
        && object.contains(QLatin1String("unknown_cost_entries")) && object.contains(QLatin1String("partial_entries"));
    rr.accountingBreakdownAvailable = r.valueOr<bool>("accounting_breakdown_available", breakdownReported);
    rr.enforcementScope = r.valueOr<QString>("enforcement_scope",
        rr.hardCap && rr.budgetUsd ? QStringLiteral("preflight_only") : QStringLiteral("none"));
    return rr;
}

QJsonObject RemainingResponse::toJson() const
{
    json::Writer w;
    w.always("provider", provider);
    w.whenPresent("budget_usd", budgetUsd);
    w.always("usage_to_date_usd", usageToDateUsd);
    w.whenPresent("remaining_usd", remainingUsd);
    w.always("hard_cap", hardCap);
    w.whenPresent("threshold_hit", thresholdHit);
    w.always("known_cost_entries", knownCostEntries);
    w.always("unknown_cost_entries", unknownCostEntries);
    w.always("subscription_bundled_entries", subscriptionBundledEntries);
    w.always("local_entries", localEntries);
    w.always("partial_entries", partialEntries);
    w.always("usage_to_date_tokens", usageToDateTokens);
    w.always("run_count", runCount);
    w.always("largest_run_tokens", largestRunTokens);
    w.always("accounting_breakdown_available", accountingBreakdownAvailable);
    w.always("enforcement_scope", enforcementScope);
    return w.object();
}

} // namespace quorell
