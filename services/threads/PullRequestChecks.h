#pragma once

#include "base/async/Cancellation.h"
#include "models/chat/PullRequestChecksSummary.h"

#include <QtCore/QString>
#include <QCoro/QCoroTask>

namespace quorell {

class APIClient;

// The GitHub checks of a pull request a thread's card names, as the wyrle's
// GitHub binding reads them, as whoever is signed in to its client. The
// endpoint's failures reach the caller.
class PullRequestChecks
{
public:
    explicit PullRequestChecks(APIClient &api)
        : m_api(api)
    {
    }
    PullRequestChecks(const PullRequestChecks &) = delete;
    PullRequestChecks &operator=(const PullRequestChecks &) = delete;

    // repo is "owner/name".
    QCoro::Task<PullRequestChecksSummary> summary(QString repo, qint64 pullNumber, QString wyrleId,
        CancellationToken token = {});

private:
    APIClient &m_api;
};

} // namespace quorell
