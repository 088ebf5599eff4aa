#pragma once

#include "models/chat/PullRequestChecksSummary.h"
#include "ui/design/StonePalette.h"
#include "viewmodels/cards/PullRequestChecksModel.h"

#include <QtWidgets/QWidget>

#include <optional>

class QLabel;

namespace quorell {

// The one-line CI status of a pull request inside its artifact card, over
// its PullRequestChecksModel: the load starts when placed ("Checking CI…"
// until the first answer), then one status line shows; a failure shows
// "Checks unavailable", a state of "none" nothing. Removing the row or
// changing its pull request cancels the load.
class PullRequestChecksRow final : public QWidget
{
    Q_OBJECT

public:
    using Services = PullRequestChecksModel::Dependencies;

    PullRequestChecksRow(QString repo, qint64 pullNumber, QString wyrleId, Services services,
        QWidget *parent = nullptr);
    ~PullRequestChecksRow() override;

    // A new load key ("wyrle|repo#number") cancels the load and starts afresh.
    void setPullRequest(QString repo, qint64 pullNumber, QString wyrleId);

    const std::optional<PullRequestChecksSummary> &summary() const { return m_model->summary(); }
    bool isLoading() const { return m_model->isLoading(); }
    QString loadKey() const;

    static QString symbolName(const QString &state);
    static StoneColor statusColor(const QString &state);
    static QString statusText(const PullRequestChecksSummary &summary);

Q_SIGNALS:
    // The summary or the loading flag changed.
    void changed();

private:
    void startLoad();
    void render();

    QString m_repo;
    qint64 m_pullNumber;
    QString m_wyrleId;
    PullRequestChecksModel *m_model;
    QWidget *m_progress;
    QWidget *m_status;
    QLabel *m_statusIcon;
    QLabel *m_statusText;
};

} // namespace quorell
