#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>
#include <utility>

class QLocale;

namespace quorell {

struct BudgetResponse;
struct RemainingResponse;

// What one provider's section of the Budgets tab says, from its saved limit
// and its usage record. Pure: the views only place these texts.

// The section's heading and the name its progress bar is read by.
QString budgetSectionTitle(const QString &provider);

// The first usage row: "Used" while every record has a provider's cost,
// "Known spend" with the value ending in " known" once one has none.
struct BudgetUsageRow
{
    QString label;
    QString value;
    friend bool operator==(const BudgetUsageRow &, const BudgetUsageRow &) = default;
};
BudgetUsageRow budgetUsageRow(const RemainingResponse &remaining);

// The runtimes that report their own token counts get three more rows and a
// note: "Tracked tokens", "Recorded runs", "Largest run".
bool budgetTracksTokens(const QString &provider);
QList<std::pair<QString, QString>> budgetTrackedTokenRows(const RemainingResponse &remaining, const QLocale &locale);
QString budgetTrackedTokensNote();

// The footnotes under the usage rows, in order: the provenance note when the
// server cannot break its usage down, then one per class of records with an
// incomplete cost, each with its count.
QStringList budgetUsageNotes(const RemainingResponse &remaining, const std::optional<BudgetResponse> &budget);

// The limit in whole dollars.
QString budgetLimitText(const BudgetResponse &budget);

// How full the bar is (0 to 1) and whether it is past three quarters.
struct BudgetBar
{
    double value = 0;
    bool nearLimit = false;
    friend bool operator==(const BudgetBar &, const BudgetBar &) = default;
};
BudgetBar budgetBar(const RemainingResponse &remaining);

// Under the section: while editing, what a limit can stop; without a limit,
// nothing; else what the saved limit does.
QString budgetSectionFooter(bool isEditing, const std::optional<BudgetResponse> &budget);

} // namespace quorell
