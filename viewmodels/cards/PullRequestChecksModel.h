#pragma once

#include "base/async/TaskHandle.h"
#include "base/notify/FieldNotifier.h"
#include "models/chat/PullRequestChecksSummary.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>

namespace quorell {

class Clock;
class PullRequestChecks;

// The CI checks summary of one pull request, polled: asks when a load
// starts, and again 10 s after each "running" or "none" answer, 6 requests
// per load at most. A failure gives the "unavailable" summary and ends the
// polling. A new load or the model's end cancels the running one, which then
// stores nothing.
class PullRequestChecksModel final : public QObject
{
    Q_OBJECT

public:
    struct Dependencies
    {
        PullRequestChecks &checks;
        Clock &clock;
    };

    static constexpr std::chrono::seconds pollInterval{10};
    static constexpr int maxRequests = 6;

    explicit PullRequestChecksModel(Dependencies dependencies, QObject *parent = nullptr);
    ~PullRequestChecksModel() override;

    // Starts a load of the pull request's summary after this call.
    void load(QString repo, qint64 pullNumber, QString wyrleId);

    const std::optional<PullRequestChecksSummary> &summary() const { return m_summary; }
    bool isLoading() const { return m_isLoading; }

    // The summary after a failed request: "unavailable", all zero.
    static const PullRequestChecksSummary &unavailableSummary();

    enum class Field { summary, isLoading };

Q_SIGNALS:
    // The summary or the loading flag changed.
    void changed(PullRequestChecksModel::Field field);

private:
    QCoro::Task<void> poll(QString repo, qint64 pullNumber, QString wyrleId, CancellationToken token);

    FieldNotifier<PullRequestChecksModel, Field> m_notifier{*this, &PullRequestChecksModel::changed};
    Dependencies m_deps;
    std::optional<PullRequestChecksSummary> m_summary;
    bool m_isLoading = false;
    TaskHandle m_load;
};

} // namespace quorell
