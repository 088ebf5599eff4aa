#pragma once

#include "base/async/TaskHandle.h"
#include "models/chat/PullRequestChecksSummary.h"
#include "ui/design/StonePalette.h"

#include <QtWidgets/QWidget>

#include <chrono>
#include <optional>

class QLabel;

namespace quorell {

class APIClient;
class Clock;

// The one-line CI status of a pull request inside its artifact card. It asks
// for the checks summary when placed ("Checking CI…" until the first answer),
// shows one status line, and asks again 10 s after each "running" or "none"
// answer, 6 requests per load at most. A failure shows "Checks unavailable"
// and ends the polling; a state of "none" shows nothing. Removing the row or
// changing its pull request cancels the load.
class PullRequestChecksRow final : public QWidget
{
    Q_OBJECT

public:
    struct Services
    {
        APIClient &client;
        Clock &clock;
    };

    static constexpr std::chrono::seconds pollInterval{10};
    static constexpr int maxRequests = 6;

    PullRequestChecksRow(QString repo, qint64 pullNumber, QString wyrleId, Services services,
        QWidget *parent = nullptr);
    ~PullRequestChecksRow() override;

    // A new load key ("wyrle|repo#number") cancels the load and starts afresh.
    void setPullRequest(QString repo, qint64 pullNumber, QString wyrleId);

    const std::optional<PullRequestChecksSummary> &summary() const { return m_summary; }
    bool isLoading() const { return m_isLoading; }
    QString loadKey() const;

    // The summary shown after a failed request: "unavailable", all zero.
    static const PullRequestChecksSummary &unavailableSummary();
    static QString symbolName(const QString &state);
    static StoneColor statusColor(const QString &state);
    static QString statusText(const PullRequestChecksSummary &summary);

Q_SIGNALS:
    // The summary or the loading flag changed.
    void changed();

private:
    QCoro::Task<void> load(CancellationToken token);
    void startLoad();
    void render();

    QString m_repo;
    qint64 m_pullNumber;
    QString m_wyrleId;
    Services m_services;
    std::optional<PullRequestChecksSummary> m_summary;
    bool m_isLoading = false;
    TaskHandle m_load;
    QWidget *m_progress;
    QWidget *m_status;
    QLabel *m_statusIcon;
    QLabel *m_statusText;
};

} // namespace quorell
