/*
 * Builds the texts of the Usage tab from a summary or a single usage record, with no state of its
 * own. usageEntryLines() fills a row by calling the name, provenance, date and cost helpers, which
 * can also be used alone. Ids the code does not know still give a text: a provider id is shown as
 * received, and other values fall to a default label. Language comes from the application's
 * translations, while the locale and zone passed in shape dates and token counts.
 */
#include "viewmodels/settings/UsageEntryTexts.h"

#include "base/time/Iso8601.h"
#include "base/time/LocaleDateFormat.h"
#include "models/workspace/Usage.h"
#include "viewmodels/settings/UsdAmountText.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QTimeZone>

#include <array>
#include <utility>

namespace quorell {

namespace {

QString usageText(const char *text)
{
    return QCoreApplication::translate("UsageSettingsView", text);
}

// Decides two lines of a row: whether the record's own provider may stand in for a missing billing
// provider, and whether the runner line is left out.
bool usageRunsInQuorell(const QString &executor)
{
    return executor == QLatin1String("quorell") || executor == QLatin1String("claude_agent");
}

// The number is joined to translated pieces, and the plural piece carries its own s. With " usage
// record", " has" and "s have", a count of 1 gives "1 usage record has" and 3 gives "3 usage
// records have". The digits are not grouped by locale.
QString usageCountNote(qint64 count, const char *middle, const char *one, const char *other, const char *tail)
{
    return QString::number(count) + usageText(middle) + usageText(count == 1 ? one : other) + usageText(tail);
}

} // namespace

QString usageProviderName(const QString &identifier)
{
    // Ids must be written in lower case here, since the lookup key is lowered first. The names are
    // UTF-8 bytes held in Latin-1 views: the middle dot in the Claude name takes two bytes, so
    // names are decoded with fromUtf8 on return.
    static constexpr std::array<std::pair<QLatin1StringView, QLatin1StringView>, 10> names{{
        {QLatin1StringView("openclaw"), QLatin1StringView("OpenClaw")},
        {QLatin1StringView("hermes"), QLatin1StringView("Hermes")},
        {QLatin1StringView("openai_compatible"), QLatin1StringView("OpenAI-compatible server")},
        {QLatin1StringView("claude_agent"), QLatin1StringView("Claude · on this computer")},
        {QLatin1StringView("openai"), QLatin1StringView("OpenAI")},
        {QLatin1StringView("openai-codex"), QLatin1StringView("OpenAI")},
        {QLatin1StringView("anthropic"), QLatin1StringView("Anthropic")},
        {QLatin1StringView("google"), QLatin1StringView("Google AI")},
        {QLatin1StringView("mistral"), QLatin1StringView("Mistral AI")},
        {QLatin1StringView("openrouter"), QLatin1StringView("OpenRouter")},
    }};
    const QString key = identifier.toLower();
    for (const auto &[id, name] : names) {
        if (key == id)
            return QString::fromUtf8(name.data(), name.size());
    }
    return identifier;
}

QStringList usageSummaryNotes(const std::optional<UsageSummaryResponse> &summary)
{
    if (!summary)
        return {};
    QStringList notes;
    // The four checks are independent, so one summary can give up to four notes, in this order. A
    // count of zero gives none.
    if (summary->unknownCostEntries >= 1)
        notes.append(usageCountNote(summary->unknownCostEntries, " usage record", " has", "s have",
            " unavailable cost. The total includes known spend only."));
    if (summary->subscriptionBundledEntries >= 1)
        notes.append(usageCountNote(summary->subscriptionBundledEntries, " usage record", " is", "s are",
            " included with a subscription and not added to USD spend."));
    if (summary->localEntries >= 1)
        notes.append(usageCountNote(summary->localEntries, " local-runtime usage record", " has", "s have",
            " no provider USD charge."));
    if (summary->partialEntries >= 1)
        notes.append(
            usageCountNote(summary->partialEntries, " usage record", " is", "s are", " partial or estimated."));
    return notes;
}

UsageEntryLines usageEntryLines(const UsageEntryResponse &entry, const QLocale &locale, const QTimeZone &zone)
{
    UsageEntryLines lines;
    // The billing provider wins when there is one. For work run elsewhere the record's provider is
    // not used in its place: a "hermes" record without a billing provider reads as unavailable,
    // while a "quorell" one shows its provider's name.
    if (entry.billingProvider)
        lines.provider = usageProviderName(*entry.billingProvider);
    else if (usageRunsInQuorell(entry.executor))
        lines.provider = usageProviderName(entry.provider);
    else
        lines.provider = usageText("Billing provider unavailable");
    // Only claude_agent leaves the model unset. Other executors without a billing model get the
    // unavailable text.
    if (entry.executor != QLatin1String("claude_agent"))
        lines.model = entry.billingModel.value_or(usageText("Billing model unavailable"));
    if (!usageRunsInQuorell(entry.executor))
        lines.runner = usageText("Run by ") + usageProviderName(entry.executor);
    lines.provenance = usageProvenanceText(entry);
    lines.date = usageEntryDateText(entry.createdAt, locale, zone);
    lines.cost = usageEntryCostText(entry);
    lines.tokens = locale.toString(entry.totalTokens) + usageText(" tokens");
    return lines;
}

QString usageProvenanceText(const UsageEntryResponse &entry)
{
    // An unrecognised source counts as estimated and an unrecognised completeness as partial, so
    // neither claims more than the record says. For example, "runtime_reported", "complete" and
    // "local" give "runtime reported · complete · local".
    const QString usage = entry.usageSource == QLatin1String("runtime_reported") ? usageText("runtime reported")
        : entry.usageSource == QLatin1String("provider_billed")                  ? usageText("provider billed")
                                                                                 : usageText("Quorell estimated");
    const QString completeness = entry.completeness == QLatin1String("complete") ? usageText("complete")
        : entry.completeness == QLatin1String("unavailable")                     ? usageText("usage unavailable")
                                                                                 : usageText("partial");
    static constexpr std::array<std::pair<QLatin1StringView, const char *>, 4> costLabels{{
        {QLatin1StringView("provider_billed"), "provider-billed cost"},
        {QLatin1StringView("catalog_estimated"), "catalog cost estimate"},
        {QLatin1StringView("subscription_bundled"), "subscription"},
        {QLatin1StringView("local"), "local"},
    }};
    // Stays as the label when the record's cost source is not in the table.
    QString cost = usageText("cost unavailable");
    for (const auto &[source, label] : costLabels) {
        if (entry.costSource == source)
            cost = usageText(label);
    }
    const QString dot = QStringLiteral(" · ");
    return usage + dot + completeness + dot + cost;
}

QString usageEntryCostText(const UsageEntryResponse &entry)
{
    // Tests whether a cost is present, not whether it is above zero, so a known cost of 0 reads
    // "$0.0000". A known cost also comes before the subscription and local texts.
    if (entry.costUsd)
        return usdFixedText(*entry.costUsd, 4);
    if (entry.costSource == QLatin1String("subscription_bundled"))
        return usageText("Included with subscription");
    if (entry.costSource == QLatin1String("local"))
        return usageText("Local runtime");
    return usageText("Cost unavailable");
}

QString usageEntryDateText(const QString &createdAt, const QLocale &locale, const QTimeZone &zone)
{
    // The two ISO 8601 forms need separate parsers, so the second is tried only when the first
    // finds no date.
    std::optional<QDateTime> at = iso8601::parseWithFractionalSeconds(createdAt);
    if (!at)
        at = iso8601::parseWithoutFractionalSeconds(createdAt);
    if (!at)
        return createdAt;
    // Moved to the user's zone before the date and time are taken apart, as the day itself can
    // change: 23:30 UTC is 01:30 on the next day at UTC+2.
    const QDateTime local = at->toTimeZone(zone);
    return locale.toString(local.date(), dayMonthFormat(locale, u"MMM", true)) + QStringLiteral(", ")
        + locale.toString(local.time(), shortTimeFormat(locale));
}

} // namespace quorell
