#pragma once

#include "api/client/APIRequestSpec.h"

#include <QtCore/QString>

namespace quorell {

// GET "/github/pull-request-checks?repo=...&pull_number=...&wyrle_id=...", in
// that order (a repo "owner/name" goes as "owner%2Fname"); auth, never the
// key, strict. The reply is a PullRequestChecksSummary.
APIRequestSpec pullRequestChecksSpec(const QString &repo, qint64 pullNumber, const QString &wyrleId);

} // namespace quorell
