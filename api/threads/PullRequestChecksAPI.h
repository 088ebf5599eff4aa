#pragma once

#include "api/client/APIRequestSpec.h"
#include "base/async/Cancellation.h"

#include <QtCore/QString>

#include <QCoro/QCoroTask>

namespace quorell {

class APIClient;
struct PullRequestChecksSummary;

// GET "/github/pull-request-checks?repo=...&pull_number=...&wyrle_id=...", in
// that order (a repo "owner/name" goes as "owner%2Fname"); auth, never the
// key, strict. The reply is a PullRequestChecksSummary.
APIRequestSpec pullRequestChecksSpec(const QString &repo, qint64 pullNumber, const QString &wyrleId);
// As whoever is signed in.
QCoro::Task<PullRequestChecksSummary> fetchPullRequestChecks(QString repo, qint64 pullNumber, QString wyrleId,
    APIClient &client, CancellationToken token = {});

} // namespace quorell
