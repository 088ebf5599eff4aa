#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

class QLocale;
class QTimeZone;

namespace quorell {

struct UsageEntryResponse;
struct UsageSummaryResponse;

// What the Usage tab writes for this month's summary and for one usage
// record. Pure: the views only place these texts.

// A provider or runner as people know it; an id outside the table is shown
// as it came, its case kept.
QString usageProviderName(const QString &identifier);

// The footnotes under the summary: one per class of records whose cost is
// incomplete, each with its count; none without a summary.
QStringList usageSummaryNotes(const std::optional<UsageSummaryResponse> &summary);

// The lines of one record's row, the leading column then the trailing one.
struct UsageEntryLines
{
    QString provider;
    // None for Claude on this computer, which names no billing model.
    std::optional<QString> model;
    // "Run by …" for work another runtime did.
    std::optional<QString> runner;
    QString provenance;
    QString date;
    QString cost;
    QString tokens;

    friend bool operator==(const UsageEntryLines &, const UsageEntryLines &) = default;
};
UsageEntryLines usageEntryLines(const UsageEntryResponse &entry, const QLocale &locale, const QTimeZone &zone);

// "provider billed · complete · provider-billed cost".
QString usageProvenanceText(const UsageEntryResponse &entry);
// The cost with four decimals ("$0.5000"), or what stands in for an unknown cost.
QString usageEntryCostText(const UsageEntryResponse &entry);
// The record's date and time in the locale's short forms, or the text as
// received when it is no ISO 8601 date.
QString usageEntryDateText(const QString &createdAt, const QLocale &locale, const QTimeZone &zone);

} // namespace quorell
