#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

// Usage and budget replies. Times stay the text received; amounts are US
// dollars. Several defaults depend on other keys of the same object and are
// written back as defaulted. These records have no value equality.
namespace quorell {

namespace json {
class Reader;
}

// One recorded model call. Identified by `id`.
struct UsageEntryResponse
{
    QString id{};
    QString userId{};
    std::optional<QString> wyrleId{};
    std::optional<QString> threadId{};
    QString provider{};
    std::optional<QString> providerAccountId{};
    QString model{};
    qint64 promptTokens{0};
    qint64 completionTokens{0};
    qint64 totalTokens{0};
    std::optional<double> costUsd{};
    QString executor{};
    std::optional<QString> executorProviderAccountId{};
    std::optional<QString> externalRunId{};
    std::optional<QString> billingProvider{};
    std::optional<QString> billingModel{};
    qint64 cacheReadTokens{0};
    qint64 cacheWriteTokens{0};
    qint64 reasoningTokens{0};
    std::optional<QString> currency{};
    // "runtime_reported", "provider_billed", "quorell_estimated" (default).
    QString usageSource{};
    // "provider_billed", "catalog_estimated", "subscription_bundled", "local",
    // "unknown"; by default "unknown" without a cost, else "catalog_estimated".
    QString costSource{};
    // "complete", "partial" (default), "unavailable".
    QString completeness{};
    // Both default to createdAt.
    QString observedAt{};
    QString finalizedAt{};
    QString createdAt{};

    static UsageEntryResponse fromJson(const json::Reader &r);
    QJsonObject toJson() const;
};

// Totals over a period.
struct UsageSummaryResponse
{
    qint64 totalTokens{0};
    std::optional<double> totalCostUsd{};
    qint64 promptTokens{0};
    qint64 completionTokens{0};
    qint64 messageCount{0};
    // Rows by cost knowledge; missing counters follow from messageCount and
    // whether the summary has a cost.
    qint64 knownCostEntries{0};
    qint64 unknownCostEntries{0};
    qint64 subscriptionBundledEntries{0};
    qint64 localEntries{0};
    qint64 partialEntries{0};
    QString startDate{};
    QString endDate{};

    static UsageSummaryResponse fromJson(const json::Reader &r);
    QJsonObject toJson() const;
};

// The spending budget for one provider. Identified by `id`.
struct BudgetResponse
{
    QString id{};
    QString ownerId{};
    QString provider{};
    double amountUsd{0};
    bool hardCap{false};
    QList<qint64> alerts{};
    bool active{false};
    QString createdAt{};
    std::optional<QString> updatedAt{};

    static auto jsonFields(); // UsageFields.h
    static BudgetResponse fromJson(const json::Reader &r);
    QJsonObject toJson() const;
    friend bool operator==(const BudgetResponse &, const BudgetResponse &) = default;
};

// How much of one provider's budget is used and left; held keyed by provider.
struct RemainingResponse
{
    QString provider{};
    std::optional<double> budgetUsd{};
    double usageToDateUsd{0};
    std::optional<double> remainingUsd{};
    bool hardCap{false};
    std::optional<qint64> thresholdHit{};
    qint64 knownCostEntries{0};
    qint64 unknownCostEntries{0};
    qint64 subscriptionBundledEntries{0};
    qint64 localEntries{0};
    qint64 partialEntries{0};
    qint64 usageToDateTokens{0};
    qint64 runCount{0};
    qint64 largestRunTokens{0};
    // By default: the reply carried all three breakdown counter keys.
    bool accountingBreakdownAvailable{false};
    // "preflight_only" or "none"; by default "preflight_only" for a hard cap
    // with a budget.
    QString enforcementScope{};

    static RemainingResponse fromJson(const json::Reader &r);
    QJsonObject toJson() const;
};

} // namespace quorell
