/*
 * Loads the month's usage summary and the newest entries side by side, and publishes them only
 * when both succeed. load() first raises isLoading and clears the error, then waits for both
 * replies and sets either the error or the results. The text methods read the stored results and
 * give a placeholder until there is something to show.
 */
#include "viewmodels/settings/UsageViewModel.h"

#include "base/async/GuardedAwait.h"
#include "base/error/Error.h"
#include "base/time/Clock.h"
#include "base/time/LocaleDateFormat.h"
#include "viewmodels/settings/SettingsLog.h"
#include "viewmodels/settings/UsdAmountText.h"

#include <QtCore/QPointer>

namespace quorell {

namespace {

constexpr int kRecentUsageEntries = 10;

// Midnight at the start of day's month in zone, or the first instant of
// that day where the zone skips midnight.
std::optional<QDateTime> startOfUsageMonth(QDate day, const QTimeZone &zone)
{
    // Any day of March gives March 1. An invalid start becomes none, which load() passes on to the
    // summary request as no start date.
    const QDateTime start = QDate(day.year(), day.month(), 1).startOfDay(zone);
    return start.isValid() ? std::optional(start) : std::nullopt;
}

} // namespace

UsageViewModel::UsageViewModel(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
}

UsageViewModel::~UsageViewModel()
{
    m_requests.cancel();
}

QCoro::Task<void> UsageViewModel::load()
{
    const QPointer<UsageViewModel> self(this);
    m_notifier.assign(m_isLoading, true, Field::isLoading);
    m_notifier.assign(m_error, std::nullopt, Field::error);

    const QDate today = m_deps.clock.now().toTimeZone(m_deps.zone).date();
    const std::optional<QDateTime> monthStart = startOfUsageMonth(today, m_deps.zone);
    // Both start now; a failure of one cancels the other.
    CancellationSource entriesRequest(m_requests.token());
    // The summary runs on the model's own token and the entries on a source made from it, so the
    // entries can be cancelled alone.
    QCoro::Task<Settled<UsageSummaryResponse>> summary =
        settled([&] { return m_deps.summary(monthStart, m_requests.token()); });
    QCoro::Task<Settled<QList<UsageEntryResponse>>> entries =
        settled([&] { return m_deps.entries(kRecentUsageEntries, 0, entriesRequest.token()); });

    const Settled<UsageSummaryResponse> summaryReply = co_await guarded(self, std::move(summary));
    if (summaryReply.failure)
        entriesRequest.cancel();
    // Awaited even after the cancel above, so both requests have settled before a result or an
    // error is set.
    const Settled<QList<UsageEntryResponse>> entriesReply = co_await guarded(self, std::move(entries));

    // The summary's failure comes first, so the message shown is the cause and not the
    // cancellation it brought on the entries. Results of an earlier load are left as they were.
    if (const std::exception_ptr failure = summaryReply.failure ? summaryReply.failure : entriesReply.failure) {
        qCInfo(lcSettings).noquote() << QStringLiteral("Error loading usage data: ") + errorMessage(failure);
        m_notifier.assign(m_error, errorMessage(failure), Field::error);
        m_notifier.assign(m_isLoading, false, Field::isLoading);
        co_return;
    }
    const QDateTime now = m_deps.clock.now();
    m_notifier.assign(m_summary, *summaryReply.value, Field::summary);
    m_notifier.assign(m_recentEntries, *entriesReply.value, Field::recentEntries);
    m_notifier.assign(m_lastUpdated, now, Field::lastUpdated);
    // The clock was read again after the replies, so the reset follows the month in which the load
    // ended. addMonths shortens the day where needed: January 31 goes to the end of February,
    // whose month start is February 1.
    if (const std::optional<QDateTime> reset =
            startOfUsageMonth(now.toTimeZone(m_deps.zone).date().addMonths(1), m_deps.zone))
        m_notifier.assign(m_nextResetDate, *reset, Field::nextResetDate);
    // Lowered last, so a view that reacts to it finds the new results in place.
    m_notifier.assign(m_isLoading, false, Field::isLoading);
}

QString UsageViewModel::costText() const
{
    // A summary without a total is unknown, not free, so it is not shown as zero.
    if (!m_summary || !m_summary->totalCostUsd)
        return QStringLiteral("Cost unavailable");
    return usdAmountText(*m_summary->totalCostUsd, 2, m_deps.locale);
}

QString UsageViewModel::lastUpdatedText() const
{
    if (!m_lastUpdated)
        return QStringLiteral("-");
    return m_deps.locale.toString(m_lastUpdated->toTimeZone(m_deps.zone).time(), shortTimeFormat(m_deps.locale));
}

QString UsageViewModel::nextResetText() const
{
    if (!m_nextResetDate)
        return QStringLiteral("-");
    return m_deps.locale.toString(m_nextResetDate->toTimeZone(m_deps.zone).date(),
        dayMonthFormat(m_deps.locale, u"MMM", true));
}

} // namespace quorell
