/*
 * Answers the pull request checks endpoint from a script of named outcomes. The route walks
 * through the given list, one entry per call, and turns each entry into a fixed body of counts,
 * usually with a state added. The server error is the one entry the handler answers itself, with
 * status 500, before the body builder is reached.
 */
#include "tools/fakebackend/demo/PullRequestRoutes.h"

#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/Reply.h"
#include "tools/fakebackend/Route.h"

#include <QtCore/QJsonArray>

#include <algorithm>
#include <memory>

namespace quorell::fake::demo {

namespace {

// The checks list is always empty: the bodies carry totals without naming single checks.
QJsonObject pullRequestCounts(int total, int passed, int failed, int running)
{
    return QJsonObject{{QStringLiteral("total"), total}, {QStringLiteral("passed"), passed},
        {QStringLiteral("failed"), failed}, {QStringLiteral("running"), running},
        {QStringLiteral("checks"), QJsonArray()}};
}

QJsonObject pullRequestWithState(QJsonObject counts, const QString &state)
{
    counts.insert(QStringLiteral("state"), state);
    return counts;
}

} // namespace

QJsonObject pullRequestChecksBody(PullRequestChecksAnswer answer)
{
    switch (answer) {
    case PullRequestChecksAnswer::running:
        return pullRequestWithState(pullRequestCounts(7, 3, 0, 4), QStringLiteral("running"));
    case PullRequestChecksAnswer::none:
        return pullRequestWithState(pullRequestCounts(0, 0, 0, 0), QStringLiteral("none"));
    case PullRequestChecksAnswer::passed:
        return pullRequestWithState(pullRequestCounts(5, 5, 0, 0), QStringLiteral("passed"));
    case PullRequestChecksAnswer::failed:
        return pullRequestWithState(pullRequestCounts(5, 3, 2, 0), QStringLiteral("failed"));
    case PullRequestChecksAnswer::unknownState:
        return pullRequestWithState(pullRequestCounts(2, 0, 0, 0), QStringLiteral("queued"));
    case PullRequestChecksAnswer::missingState:
        return pullRequestCounts(4, 1, 0, 3);
    // There are no counts for a failed request, so this leaves the switch for the empty object
    // below.
    case PullRequestChecksAnswer::serverError:
        break;
    }
    return {};
}

Route &servePullRequestChecks(FakeBackend &backend, QList<PullRequestChecksAnswer> answers)
{
    // Held by pointer because the handler can't change its own captures, and so that copies of it
    // keep one count. Each registration starts at 0.
    auto calls = std::make_shared<qsizetype>(0);
    return backend.on("GET", "/api/v1/github/pull-request-checks").always([answers, calls](const Request &) {
        // With two answers, calls 0, 1 and 2 take entries 0, 1 and 1. The empty list is tested
        // first, since its last index would be -1.
        const PullRequestChecksAnswer answer =
            answers.isEmpty() ? PullRequestChecksAnswer::none : answers.at(std::min(*calls, answers.size() - 1));
        ++*calls;
        if (answer == PullRequestChecksAnswer::serverError)
            return Reply::json(QJsonObject{{QStringLiteral("detail"), QStringLiteral("checks unavailable")}}, 500);
        return Reply::json(pullRequestChecksBody(answer));
    });
}

} // namespace quorell::fake::demo
