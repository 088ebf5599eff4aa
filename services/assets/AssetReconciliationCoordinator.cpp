/*
 * Drives a chain of reconciliation requests for one user. reconcile checks the user and calls
 * startRequest, which queues run; run awaits the operation and hands the outcome to finishRun or
 * failRun, and finishRun may start the next request. m_inFlight holds the one run that counts, and
 * its id tells that run from a late one. After every wait the outcome is applied only if isCurrent
 * still holds.
 */
#include "services/assets/AssetReconciliationCoordinator.h"

#include "api/assets/AssetReconciliationAPI.h"
#include "api/assets/AssetRequests.h"
#include "api/client/APIClient.h"
#include "api/client/APIError.h"
#include "base/async/CancellationError.h"
#include "base/async/GuardedAwait.h"
#include "base/notify/NotificationBus.h"
#include "services/assets/AssetLibraryNotifications.h"
#include "services/auth/SignedInAccount.h"

#include <limits>

namespace quorell {

namespace {

// The status a deferred run names: the server's status, or "unavailable"
// when the request never got one.
QString assetReconciliationFailureStatus(const std::exception_ptr &error)
{
    try {
        // Rethrowing is how the typed error is got out of the exception_ptr. An HTTP 503 gives
        // "503"; an error that is no APIError ends in the empty catch and gives "unavailable".
        std::rethrow_exception(error);
    } catch (const APIError &apiError) {
        if (const auto *http = apiError.caseAs<apierror::HTTPError>())
            return QString::number(http->statusCode);
        // This case is separate from HTTPError, so its status is written out here.
        if (apiError.caseAs<apierror::Unauthorized>())
            return QStringLiteral("401");
    } catch (...) {
    }
    return QStringLiteral("unavailable");
}

} // namespace

AssetReconciliationCoordinator::Dependencies AssetReconciliationCoordinator::automationDependencies(APIClient &api,
    NotificationBus &bus, const SignedInAccount &signedIn)
{
    Dependencies dependencies;
    // The client, the bus and the account are captured by reference, so they must outlive the
    // coordinator that holds these functions.
    dependencies.operation = [&api](QString userId, CancellationToken token) {
        return AssetsAPI::reconcileAutomationAssets(std::move(userId), api, std::move(token));
    };
    dependencies.completion = [&bus](const QString &userId) { postAutomationReconciliationDidComplete(bus, userId); };
    dependencies.logger = [](const QString &) {};
    dependencies.currentSession = [&signedIn] { return signedIn.currentFirebaseUserID(); };
    // With 4, one reconcile makes at most five requests: the first and four follow-ups.
    dependencies.maxContinuationCount = 4;
    return dependencies;
}

AssetReconciliationCoordinator::Dependencies AssetReconciliationCoordinator::defaultWyrleResealDependencies(
    APIClient &api, const SignedInAccount &signedIn)
{
    Dependencies dependencies;
    dependencies.operation = [&api](QString userId, CancellationToken token) {
        return AssetsAPI::resealDefaultWyrleAssets(std::move(userId), api, std::move(token));
    };
    dependencies.completion = [](const QString &) {};
    dependencies.logger = [](const QString &) {};
    dependencies.currentSession = [&signedIn] { return signedIn.currentFirebaseUserID(); };
    // The count is no practical limit here; the chain ends in finishRun once a run reconciles
    // nothing or leaves nothing remaining.
    dependencies.maxContinuationCount = std::numeric_limits<qint64>::max();
    return dependencies;
}

void AssetReconciliationCoordinator::postAutomationReconciliationDidComplete(NotificationBus &bus,
    const QString &userId)
{
    bus.post(AssetAutomationReconciliationDidComplete{.firebaseSessionID = userId});
}

AssetReconciliationCoordinator::AssetReconciliationCoordinator(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
}

AssetReconciliationCoordinator::~AssetReconciliationCoordinator() = default;

void AssetReconciliationCoordinator::reconcile(const QString &userId)
{
    if (userId.isEmpty()) {
        cancel();
        return;
    }
    if (m_deps.currentSession() != userId) {
        // Only work for this same id is cancelled. A late call with an earlier user's id must not
        // stop the run of the user now signed in.
        if (m_activeFirebaseSessionID == userId)
            cancel();
        return;
    }
    // A repeated call joins the run already going and leaves its continuation count as it is.
    if (m_inFlight && m_inFlight->firebaseSessionID == userId)
        return;
    // What is still in flight here belongs to another user, so it is cancelled before its slot is
    // given away.
    if (m_inFlight)
        m_inFlight->task.cancel();
    m_inFlight.reset();
    m_activeFirebaseSessionID = userId;
    m_continuationCount = 0;
    startRequest(userId);
}

void AssetReconciliationCoordinator::cancel()
{
    // The user is forgotten before the task is cancelled, so isCurrent is already false for
    // anything that runs during the cancel.
    m_activeFirebaseSessionID.reset();
    m_continuationCount = 0;
    if (m_inFlight)
        m_inFlight->task.cancel();
    m_inFlight.reset();
}

void AssetReconciliationCoordinator::startRequest(const QString &userId)
{
    // Follow-ups share the user id, so only a fresh id per run can tell one from the next.
    const QUuid runId = QUuid::createUuid();
    const QPointer<AssetReconciliationCoordinator> self(this);
    // The task keeps its own copy of the operation: it may outlive us.
    TaskHandle task = startTaskLater([self, operation = m_deps.operation, runId, userId](CancellationToken token) {
        return run(self, operation, runId, userId, std::move(token));
    });
    m_inFlight = Request{.id = runId, .firebaseSessionID = userId, .task = std::move(task)};
}

QCoro::Task<void> AssetReconciliationCoordinator::run(QPointer<AssetReconciliationCoordinator> self,
    Operation operation, QUuid runId, QString userId, CancellationToken token)
{
    // Queued when the coordinator went: what the request calls went with it.
    if (!self)
        co_return;
    // An error thrown by the operation arrives as failure instead of leaving the coroutine. The
    // lines below use self unchecked, so they rely on guarded not to resume them once the
    // coordinator is gone.
    const auto [result, failure] = co_await guarded(self, settled(operation(userId, token)));
    // A cancelled run is neither a result nor a failure: it logs nothing and only gives up its
    // slot, if the slot is still its own.
    if (isCancelled(failure)) {
        self->clearIfCurrent(runId, userId);
        co_return;
    }
    if (result)
        self->finishRun(runId, userId, *result, token);
    else
        self->failRun(runId, userId, failure, token);
}

bool AssetReconciliationCoordinator::isCurrent(const QUuid &runId, const QString &userId,
    const CancellationToken &token) const
{
    // The session is asked again here because the user may have signed out or changed while the
    // request was waiting.
    return !token.isCancelled() && m_deps.currentSession() == userId && m_activeFirebaseSessionID == userId
        && m_inFlight && m_inFlight->id == runId && m_inFlight->firebaseSessionID == userId;
}

void AssetReconciliationCoordinator::clearIfCurrent(const QUuid &runId, const QString &userId)
{
    // Looser than isCurrent: the token and the signed-in session are left out, so a run can free
    // its slot after sign-out. The id check protects a successor: if run A was replaced by run B,
    // A's id no longer matches and B stays in flight.
    if (m_activeFirebaseSessionID == userId && m_inFlight && m_inFlight->id == runId
        && m_inFlight->firebaseSessionID == userId)
        m_inFlight.reset();
}

void AssetReconciliationCoordinator::finishRun(const QUuid &runId, const QString &userId,
    const AssetReconciliationResult &result, const CancellationToken &token)
{
    if (!isCurrent(runId, userId, token)) {
        // A run that ends while its user is signed out must not stay in
        // flight, or the same user signing in again would wait on it forever.
        clearIfCurrent(runId, userId);
        return;
    }
    // The slot is freed before the completion is called, so an observer that calls reconcile can
    // start a run, and the check below can notice it.
    m_inFlight.reset();
    if (result.failed > 0 || result.remaining > 0)
        log(QStringLiteral("⚠️ Asset reconciliation completed with %1 failure(s) and %2 remaining")
                .arg(result.failed)
                .arg(result.remaining));
    // No progress means no completion and no follow-up. With 0 failed, 0 reconciled and 3
    // remaining the warning is logged, but asking again at once could repeat without end.
    if (result.failed <= 0 && result.reconciled <= 0) {
        m_continuationCount = 0;
        return;
    }
    const QPointer<AssetReconciliationCoordinator> self(this);
    // The local copy keeps the function alive while it runs, even if an observer destroys the
    // coordinator and m_deps with it.
    if (const auto completion = m_deps.completion)
        completion(userId);
    // The completion's observers may have cancelled, started another run or
    // torn us down.
    if (!self || m_inFlight || m_activeFirebaseSessionID != userId)
        return;
    // With 10 reconciled, 5 remaining and a count of 0 out of 4, the count becomes 1 and another
    // request starts. With the count at 4 it returns to 0 and the rest waits for the next
    // reconcile. Failures without a single success end the chain too.
    if (result.reconciled <= 0 || result.remaining <= 0) {
        m_continuationCount = 0;
    } else if (m_continuationCount < m_deps.maxContinuationCount) {
        ++m_continuationCount;
        startRequest(userId);
    } else {
        m_continuationCount = 0;
    }
}

void AssetReconciliationCoordinator::failRun(const QUuid &runId, const QString &userId, const std::exception_ptr &error,
    const CancellationToken &token)
{
    if (!isCurrent(runId, userId, token)) {
        clearIfCurrent(runId, userId);
        return;
    }
    // The slot is freed but the user stays active; the next reconcile for them finds nothing in
    // flight and starts again from a count of 0.
    m_inFlight.reset();
    log(QStringLiteral("⚠️ Asset reconciliation deferred (category=request_failed status=%1)")
            .arg(assetReconciliationFailureStatus(error)));
}

void AssetReconciliationCoordinator::log(const QString &line) const
{
    // Calling an empty std::function would throw, so a missing logger is skipped.
    if (m_deps.logger)
        m_deps.logger(line);
}

} // namespace quorell
