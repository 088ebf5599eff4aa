/*
 * Runs the reads and stops of one fan-out as coroutines and turns each outcome into notified
 * fields. refresh and stopAll both go through guardedRun, which takes a ticket, awaits the call
 * and hands the outcome to applyReply or applyFailure. stopAgent sends the turn's stop itself and
 * then goes through refresh, so the agent's new state comes from a read. After an await, members
 * are touched only where it went through guarded or where a QPointer was tested.
 */
#include "services/assets/fanout/AssetFanoutStatusModel.h"

#include "base/async/CancellationError.h"
#include "base/async/GuardedAwait.h"
#include "base/text/NormalizedUUIDString.h"
#include "services/assets/AssetFlowFailure.h"
#include "services/assets/fanout/AssetFanoutReplyCheck.h"

#include <QtCore/QPointer>

#include <algorithm>

namespace quorell {

namespace {

// The call copied into the coroutine, so that it outlives the model.
QCoro::Task<AssetsAPI::FanoutResponse> callFanout(AssetFanoutStatusModel::FanoutCall call, QString fanoutId,
    QString accountUserID, CancellationToken token)
{
    // call stays in this coroutine's frame until the await ends, so a lambda coroutine that reads
    // its captures after suspending still finds them.
    QCoro::Task<AssetsAPI::FanoutResponse> calling =
        call(std::move(fanoutId), std::move(accountUserID), std::move(token));
    co_return co_await std::move(calling);
}

QCoro::Task<void> stopFanoutTurn(std::function<QCoro::Task<void>(QString, CancellationToken)> stopTurn, QString turnId,
    CancellationToken token)
{
    // As in callFanout, the function object is held by this frame until the stop has ended, even
    // if m_deps is gone by then.
    QCoro::Task<void> stopping = stopTurn(std::move(turnId), std::move(token));
    co_await std::move(stopping);
}

} // namespace

AssetFanoutStatusModel::AssetFanoutStatusModel(QString fanoutId, QString accountUserID, Dependencies dependencies,
    QObject *parent)
    : QObject(parent)
    , m_fanoutId(std::move(fanoutId))
    , m_accountUserID(std::move(accountUserID))
    , m_deps(std::move(dependencies))
{
}

bool AssetFanoutStatusModel::isAccountCurrent() const
{
    // A handle that is still current but carries another account id than the one given at
    // construction counts as not current.
    return m_deps.account.isCurrent() && m_deps.account.accountId() == m_accountUserID;
}

QCoro::Task<void> AssetFanoutStatusModel::refresh(CancellationToken token)
{
    // Not forced: once a newer run has started, this read's failure is dropped and the newer run
    // decides what is shown.
    QCoro::Task<void> running = guardedRun(m_deps.load,
        QStringLiteral("Quorell couldn't read the agents' status. Try again."), false, std::move(token));
    co_await std::move(running);
}

QCoro::Task<void> AssetFanoutStatusModel::stopAll(CancellationToken token)
{
    // Raised before guardedRun tests the account, so with an ended session the flag goes to true
    // and back to false without a request.
    m_notifier.assign(m_isWorking, true, Field::isWorking);
    const QPointer<AssetFanoutStatusModel> self(this);
    QCoro::Task<void> running = guardedRun(m_deps.cancelAll,
        QStringLiteral("Quorell couldn't stop every agent. Try again."), true, std::move(token));
    co_await std::move(running);
    // The model may have been destroyed during the await; self is then null and the notifier must
    // not be touched.
    if (self)
        m_notifier.assign(m_isWorking, false, Field::isWorking);
}

QCoro::Task<void> AssetFanoutStatusModel::stopAgent(AssetsAPI::FanoutChild agent, CancellationToken token)
{
    // Only a running agent with a turn can be stopped; a pending one has none yet.
    if (agent.status != QLatin1StringView("running") || !agent.turnId)
        co_return;
    // With an ended session nothing is sent, and isWorking and the error message stay as they are.
    if (!isAccountCurrent())
        co_return;
    m_notifier.assign(m_isWorking, true, Field::isWorking);

    // The token is copied here, not moved, because the refresh below takes it too.
    QCoro::Task<void> stopping = stopFanoutTurn(m_deps.stopTurn, *agent.turnId, token);
    // settled hands a failure back as a value instead of throwing it, which lets the code below
    // tell a 409 from the rest.
    const std::exception_ptr failure = (co_await guarded(this, settled(std::move(stopping)))).failure;
    const bool stopped = !failure;
    // A 409: the turn had already ended or is stopping; its state is read as after a stop.
    if (stopped || AssetFlowFailure::of(failure).isHttpStatus(409)) {
        // A failure of this read shows the text of refresh, so a stop that worked can still end
        // with a read error.
        QCoro::Task<void> refreshing = refresh(token);
        co_await guarded(this, std::move(refreshing));
    } else if (isAccountCurrent()) {
        m_notifier.assign(m_errorMessage,
            std::optional<QString>(QStringLiteral("Quorell couldn't stop this agent. Try again.")),
            Field::errorMessage);
    }
    // After a stop the flag falls only once the status read has ended too, so isWorking covers
    // both steps.
    m_notifier.assign(m_isWorking, false, Field::isWorking);
}

bool AssetFanoutStatusModel::canStopAll() const
{
    if (!m_response || m_response->status == QLatin1StringView("cancelled"))
        return false;
    return std::any_of(m_response->children.cbegin(), m_response->children.cend(),
        [](const AssetsAPI::FanoutChild &child) {
            // A failed agent without a turn still counts as remaining; one that failed with a turn
            // does not. Children that are completed and failed with a turn give false, and one
            // pending child beside them makes it true.
            return child.status == QLatin1StringView("pending") || child.status == QLatin1StringView("running")
                || (child.status == QLatin1StringView("failed") && !child.turnId);
        });
}

QCoro::Task<void> AssetFanoutStatusModel::guardedRun(FanoutCall call, QString failureText, bool forced,
    CancellationToken token)
{
    // Tested before a ticket is taken, so a refused run does not make one already in flight stale.
    if (!isAccountCurrent())
        co_return;
    // Unsigned: past its largest value the ticket wraps to 0.
    const quint64 ticket = ++m_latestRequest;

    QCoro::Task<AssetsAPI::FanoutResponse> calling =
        callFanout(std::move(call), m_fanoutId, m_accountUserID, std::move(token));
    auto [reply, failure] = co_await guarded(this, settled(std::move(calling)));

    // Say two runs take tickets 4 and 5: the reply to 4 is dropped even when it arrives first,
    // since m_latestRequest is already 5.
    if (reply) {
        // Only the newest run's reply counts, forced or not.
        if (m_latestRequest != ticket || !isAccountCurrent())
            co_return;
        applyReply(*reply);
        co_return;
    }
    // A cancelled run leaves the present message standing, even when it was forced.
    if (isCancellationError(failure) || !isAccountCurrent())
        co_return;
    if (!forced && m_latestRequest != ticket)
        co_return;
    applyFailure(failure, failureText);
}

void AssetFanoutStatusModel::applyReply(const AssetsAPI::FanoutResponse &reply)
{
    // A refused reply leaves m_response untouched, so the last good state stays available beside
    // the error.
    if (!passesReplyCheck(reply)) {
        m_notifier.assign(m_errorMessage,
            std::optional<QString>(QStringLiteral("Quorell returned an invalid status. Try again.")),
            Field::errorMessage);
        return;
    }
    m_notifier.assign(m_response, std::optional<AssetsAPI::FanoutResponse>(reply), Field::response);
    m_notifier.assign(m_errorMessage, {}, Field::errorMessage);
}

void AssetFanoutStatusModel::applyFailure(const std::exception_ptr &error, const QString &failureText)
{
    // Tested first, so that a 404 shows its own text in place of failureText. The last reply is
    // kept here as well.
    if (AssetFlowFailure::of(error).isHttpStatus(404)) {
        m_notifier.assign(m_isUnavailable, true, Field::isUnavailable);
        m_notifier.assign(m_errorMessage, std::optional<QString>(QStringLiteral("This send is no longer available.")),
            Field::errorMessage);
        return;
    }
    m_notifier.assign(m_errorMessage, std::optional<QString>(failureText), Field::errorMessage);
}

bool AssetFanoutStatusModel::passesReplyCheck(const AssetsAPI::FanoutResponse &reply) const
{
    // Both sides without a canonical form count as the same fan-out.
    return isRecognizedFanoutState(reply)
        && text::normalizedUUIDString(reply.fanoutId) == text::normalizedUUIDString(m_fanoutId);
}

} // namespace quorell
