/*
 * Builds the parts of the service, ties them together and passes each call on to the part that
 * carries it out. The sender gets callbacks into the connection and the tool calls, while the
 * switches, the connection and the account sync get the service itself and reach its state through
 * it. Inbound text goes to the inbound part together with a reply function that leads back to the
 * sender. Status, error text, fatal flag and banner flag are held here and change through the
 * notifier. The order in which parts are made and deleted matters, since some use others already
 * in their constructor.
 */
#include "localagent/service/LocalAgentService.h"

#include "base/async/GuardedAwait.h"
#include "localagent/LocalAgentErrorBannerText.h"
#include "localagent/service/LocalAgentAccountSync.h"
#include "localagent/service/LocalAgentDefaults.h"
#include "localagent/service/LocalAgentInbound.h"
#include "localagent/service/LocalAgentRelayConnection.h"
#include "localagent/service/LocalAgentRuntimes.h"
#include "localagent/service/LocalAgentSender.h"
#include "localagent/service/LocalAgentSwitches.h"
#include "localagent/service/LocalAgentToolCalls.h"
#include "models/workspace/AccountConfigText.h"

#include <QtCore/QPointer>

#include <algorithm>

namespace quorell {

namespace {

// A ready answer for a reply whose sender is gone. The reply lambda is no coroutine itself, so it
// needs a task to return in both cases.
QCoro::Task<bool> notSent()
{
    co_return false;
}

} // namespace

LocalAgentService::LocalAgentService(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
    // Made before the parts because the constructor of LocalAgentSwitches reads the stored switch
    // and the relay-wanted uid from it.
    m_defaults = std::make_unique<LocalAgentDefaults>(
        m_deps.defaults, [hostName = m_deps.hostName] { return hostName; }, m_deps.makeUUID);
    m_toolCalls = new LocalAgentToolCalls(this);
    // The callbacks look up m_connection and m_toolCalls when they are called, not now.
    // m_connection is still null at this point, so nothing may be sent until the constructor has
    // finished.
    m_sender = new LocalAgentSender(
        {
            .clock = m_deps.clock,
            .journeys = m_deps.journeys,
            .connectedSocket = [this] { return m_connection->connectedSocket(); },
            .reportFailure = [this](const QString &message) { setLastErrorMessage(message); },
            .isEnveloped = [this](const QString &requestId) { return m_toolCalls->isEnveloped(requestId); },
            .sealOutbound = m_deps.sealOutbound,
        },
        this);
    m_inbound = new LocalAgentInbound(
        {.toolCalls = *m_toolCalls, .runtimes = m_deps.runtimes, .handleToolCall = m_deps.handleToolCall}, this);
    m_switches = new LocalAgentSwitches(*this);
    m_connection = new LocalAgentRelayConnection(*this);
    m_accountSync = new LocalAgentAccountSync(*this);
}

LocalAgentService::~LocalAgentService()
{
    // Cancelled before any part is deleted, so that work holding a token of this source finds it
    // fired while the parts still exist.
    m_lifetime.cancel();
    // Newest first; each part may still reach the ones made before it.
    delete m_accountSync;
    delete m_connection;
    delete m_switches;
    delete m_inbound;
    delete m_sender;
    // Deleting by hand keeps the order under control. Parts left to QObject's own child cleanup
    // would go only after m_deps and m_defaults had been destroyed, though they hold references
    // into this service.
    delete m_toolCalls;
}

bool LocalAgentService::isUserEnabled() const
{
    return m_switches->isUserEnabled();
}
std::optional<QString> LocalAgentService::relayWantedUid() const
{
    return m_switches->relayWantedUid();
}

std::optional<QString> LocalAgentService::errorBannerText() const
{
    return localAgentErrorBannerText(m_isErrorBannerVisible, m_lastErrorMessage);
}

void LocalAgentService::dismissErrorBanner()
{
    // Hides the banner only: the fatal flag and the error text stay as they are.
    m_notifier.assign(m_isErrorBannerVisible, false, Field::isErrorBannerVisible);
}

void LocalAgentService::setUserEnabled(bool enabled, AnalyticsEntryPoint entryPoint)
{
    m_switches->setUserEnabled(enabled, entryPoint);
}

bool LocalAgentService::isRelayWantedForCurrentUser() const
{
    return m_switches->isRelayWantedForCurrentUser();
}
void LocalAgentService::markRelayWanted()
{
    m_switches->markRelayWanted();
}
void LocalAgentService::clearRelayWanted()
{
    m_switches->clearRelayWanted();
}

bool LocalAgentService::hasClaudeAccountBoundToThisMac(const QList<ProviderAccount> &accounts)
{
    // Asking for the id creates it if there is none yet, even when the account list is empty,
    // which is why this query is not const. It is fetched once, outside the loop.
    const QString agentId = localAgentId();
    return std::any_of(accounts.cbegin(), accounts.cend(), [&agentId](const ProviderAccount &account) {
        return account.provider == QLatin1String("claude_agent")
            && configText(account.accountConfig, QStringLiteral("local_agent_id")) == agentId;
    });
}

void LocalAgentService::stopClaudeRunsOutsideAllowedFolders()
{
    m_switches->stopClaudeRunsOutsideAllowedFolders();
}

void LocalAgentService::finishLocalToolsAttempt(const std::optional<FeatureAttempt> &attempt, bool succeeded,
    AnalyticsFailureCategory failureCategory)
{
    m_switches->finishLocalToolsAttempt(attempt, succeeded, failureCategory);
}

QString LocalAgentService::localAgentId()
{
    return m_defaults->localAgentId();
}

void LocalAgentService::scheduleSync()
{
    m_accountSync->scheduleSync();
}
void LocalAgentService::advanceSyncDebounceGeneration()
{
    m_accountSync->advanceSyncDebounceGeneration();
}
quint64 LocalAgentService::syncDebounceGeneration() const
{
    return m_accountSync->syncDebounceGeneration();
}
QCoro::Task<void> LocalAgentService::syncWithSignedInAccount()
{
    return m_accountSync->syncWithSignedInAccount();
}

QCoro::Task<void> LocalAgentService::verifyAccountBinding(std::optional<QString> uid)
{
    return m_accountSync->verifyAccountBinding(std::move(uid));
}

QCoro::Task<void> LocalAgentService::resetAccountBinding()
{
    return m_accountSync->resetAccountBinding();
}

QCoro::Task<void> LocalAgentService::cancelOpenClawRelayWork()
{
    LocalAgentRuntimes &runtimes = m_deps.runtimes;
    // Joins the tracked calls with the clients that are still open, since either list may hold an
    // id the other lacks. Calls a and b with clients b and c give a, b, c, so b is cancelled and
    // closed once.
    QStringList requestIds = m_toolCalls->openClawRequestIds();
    for (const QString &id : runtimes.openClawClientRequestIds())
        if (!requestIds.contains(id))
            requestIds.append(id);
    // Enveloped requests are among the OpenClaw ones: their arguments hold the envelope.
    for (const QString &requestId : requestIds) {
        // The call is cancelled before its client is closed, and each close is awaited before the
        // next request is touched.
        m_toolCalls->cancel(requestId);
        co_await guarded(this, runtimes.closeOpenClawClient(requestId));
    }
}

QCoro::Task<void> LocalAgentService::connect()
{
    return m_connection->connect();
}

QCoro::Task<void> LocalAgentService::disconnect(bool stopWork, bool spareFailingClaudeRuns)
{
    // The socket first, so that nothing waits on a relay that is going away
    // while the runs stop.
    m_connection->closeSocket();
    // Without stopWork only the socket goes: tool calls and local runs carry on, and their results
    // can still go out if a new socket connects within the sender's tries.
    if (!stopWork)
        co_return;
    m_toolCalls->cancelAll();
    LocalAgentRuntimes &runtimes = m_deps.runtimes;
    // A copy of the ids, taken before the first wait, so the loop does not depend on a list that
    // may change while clients close.
    const QStringList clients = runtimes.openClawClientRequestIds();
    for (const QString &requestId : clients) {
        co_await guarded(this, runtimes.closeOpenClawClient(requestId));
    }
    runtimes.finishHermesLocalRuns();
    // Nothing of this object is used after this wait, and runtimes is a local reference, so the
    // wait needs no guard.
    co_await runtimes.stopClaudeAgentRuns(spareFailingClaudeRuns);
}

QCoro::Task<void> LocalAgentService::handleRelayMessage(QString text)
{
    // The reply may be called long after this method has returned, so it holds the sender weakly
    // and answers false once the sender is gone.
    LocalAgentInbound::Reply reply = [sender = QPointer<LocalAgentSender>(m_sender)](QJsonObject message,
                                         QString label) -> QCoro::Task<bool> {
        return sender ? sender->sendRelayMessage(std::move(message), std::move(label)) : notSent();
    };
    return m_inbound->handleRelayMessage(std::move(text), std::move(reply));
}

QCoro::Task<bool> LocalAgentService::sendRelayMessage(QJsonObject message, QString label, CancellationToken token)
{
    return m_sender->sendRelayMessage(std::move(message), std::move(label), std::move(token));
}

QCoro::Task<void> LocalAgentService::sendToolResult(QString requestId, QJsonObject payload, CancellationToken token)
{
    return m_sender->sendToolResult(std::move(requestId), std::move(payload), std::move(token));
}

QCoro::Task<bool> LocalAgentService::sendToolResultChunk(QString requestId, QJsonObject chunk, CancellationToken token)
{
    return m_sender->sendToolResultChunk(std::move(requestId), std::move(chunk), std::move(token));
}

QCoro::Task<bool> LocalAgentService::sendWatchTurn(QString turnId)
{
    // Goes straight to the retry loop, past the sealing that tool results get. The label makes a
    // failure read "Failed to send watch_turn: " and the reason.
    QJsonObject message{{QStringLiteral("type"), QStringLiteral("watch_turn")},
        {QStringLiteral("payload"), QJsonObject{{QStringLiteral("turn_id"), turnId}}}};
    return m_sender->sendRelayMessage(std::move(message), QStringLiteral("watch_turn"));
}

void LocalAgentService::setStatus(LocalAgentServiceStatus status)
{
    m_notifier.assign(m_status, status, Field::status);
}

void LocalAgentService::setLastErrorMessage(const std::optional<QString> &message)
{
    m_notifier.assign(m_lastErrorMessage, message, Field::lastErrorMessage);
}

void LocalAgentService::setFatalRegistrationError(bool fatal)
{
    m_notifier.assign(m_isFatalRegistrationError, fatal, Field::isFatalRegistrationError);
    // Setting the banner along with the flag brings a dismissed banner back when registration is
    // refused again, although the fatal flag was already true. Passing false clears both.
    m_notifier.assign(m_isErrorBannerVisible, fatal, Field::isErrorBannerVisible);
}

} // namespace quorell
