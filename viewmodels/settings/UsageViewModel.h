#pragma once

#include "base/async/Cancellation.h"
#include "base/notify/FieldNotifier.h"
#include "models/workspace/Usage.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QLocale>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QTimeZone>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

class Clock;

// The usage pane: this calendar month's summary and the ten newest usage
// entries, loaded together, with when the monthly period resets and the
// texts the pane shows. The month, the reset and the times are the user's
// zone's; the texts are in the user's locale. Loads may overlap: each
// applies its own results when it ends. Main thread only; requests in
// flight are cancelled when the model goes.
class UsageViewModel final : public QObject
{
    Q_OBJECT

public:
    enum class Field { summary, recentEntries, isLoading, error, lastUpdated, nextResetDate };
    Q_ENUM(Field)

    // The usage service's calls, each failing with the client's error.
    struct Dependencies
    {
        std::function<QCoro::Task<UsageSummaryResponse>(std::optional<QDateTime> startDate, CancellationToken token)>
            summary;
        std::function<QCoro::Task<QList<UsageEntryResponse>>(int limit, int offset, CancellationToken token)> entries;
        Clock &clock;
        QTimeZone zone;
        QLocale locale;
    };

    explicit UsageViewModel(Dependencies dependencies, QObject *parent = nullptr);
    ~UsageViewModel() override;

    // As of the last successful load; a failed one keeps them.
    const std::optional<UsageSummaryResponse> &summary() const { return m_summary; }
    const QList<UsageEntryResponse> &recentEntries() const { return m_recentEntries; }
    bool isLoading() const { return m_isLoading; }
    // The failure of the last failed load, until the next load starts.
    const std::optional<QString> &error() const { return m_error; }
    const std::optional<QDateTime> &lastUpdated() const { return m_lastUpdated; }
    // The first instant of the month after the last successful load.
    const std::optional<QDateTime> &nextResetDate() const { return m_nextResetDate; }

    // The month's cost in dollars, or "Cost unavailable" when it is unknown.
    QString costText() const;
    // The time of the last update, or "-".
    QString lastUpdatedText() const;
    // The day of the next reset, or "-".
    QString nextResetText() const;

    QCoro::Task<void> load();

Q_SIGNALS:
    void changed(UsageViewModel::Field field);

private:
    Dependencies m_deps;
    CancellationSource m_requests;

    FieldNotifier<UsageViewModel, Field> m_notifier{*this, &UsageViewModel::changed};
    std::optional<UsageSummaryResponse> m_summary;
    QList<UsageEntryResponse> m_recentEntries;
    bool m_isLoading = false;
    std::optional<QString> m_error;
    std::optional<QDateTime> m_lastUpdated;
    std::optional<QDateTime> m_nextResetDate;
};

} // namespace quorell
