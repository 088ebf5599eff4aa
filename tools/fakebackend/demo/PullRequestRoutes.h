#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QList>

namespace quorell::fake {
class FakeBackend;
class Route;
} // namespace quorell::fake

namespace quorell::fake::demo {

// One answer of the pull request checks endpoint.
enum class PullRequestChecksAnswer {
    running,      // 3 of 7 passed, 4 running
    none,         // nothing reported yet
    passed,       // 5 of 5
    failed,       // 2 of 5 failing
    unknownState, // a state the client does not know ("queued")
    missingState, // counts without "state"
    serverError,  // 500
};

// The body of one answer (an empty object for serverError).
QJsonObject pullRequestChecksBody(PullRequestChecksAnswer answer);

// GET "/api/v1/github/pull-request-checks": each call takes the next of
// answers, the last repeating (an empty list answers "none"). Scripted
// replies and holds added to the returned route come first.
Route &servePullRequestChecks(FakeBackend &backend, QList<PullRequestChecksAnswer> answers);

} // namespace quorell::fake::demo
