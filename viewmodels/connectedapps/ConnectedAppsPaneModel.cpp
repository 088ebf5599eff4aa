/*
 * Keeps the list of connected accounts and the server and key counts for the pane, and supplies
 * the sign-in and disconnect actions its pages use. Loads start when the pane is shown, when the
 * application becomes active, on a change notification and after a disconnect, so several can
 * overlap; generation numbers let just the newest one store its result. A load that stores a list
 * also settles the pending browser sign-in by comparing the usable accounts with those recorded
 * before the browser opened. Coroutines hold a guarded pointer to the model, because it can be
 * destroyed while they wait.
 */
#include "viewmodels/connectedapps/ConnectedAppsPaneModel.h"

#include "api/connectedapps/ConnectedAppsNotifications.h"
#include "base/async/CancellationError.h"
#include "base/notify/NotificationBus.h"
#include "models/connectedapps/GooglePickerFile.h"
#include "models/workspace/MCPServer.h"
#include "models/workspace/WorkspaceMCPTokenMetadata.h"
#include "models/workspace/Wyrle.h"
#include "platform/analytics/ApplicationActivity.h"
#include "services/analytics/AnalyticsService.h"
#include "services/analytics/FailureCategory.h"
#include "services/appstate/AppState.h"
#include "services/appstate/FlowValues.h"
#include "services/connectedapps/ConnectedAppAccounts.h"
#include "services/mcpservers/MCPServerManaging.h"
#include "services/mcpservers/WorkspaceMCPManaging.h"
#include "viewmodels/connectedapps/ConnectedAppSignInFlow.h"

#include <QtCore/QPointer>
#include <QtCore/QUrl>

#include <algorithm>
#include <exception>

namespace quorell {

ConnectedAppsPaneModel::ConnectedAppsPaneModel(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
    // Coming back from the browser activates the application, and the load this starts is what
    // lets settleSignInAttempt() notice the new account.
    connect(&m_deps.activity, &ApplicationActivity::becameActive, this, [this] { reloadInBackground(); });
    m_deps.bus.observe<ConnectedAppsDidChange>(this, [this](const ConnectedAppsDidChange &) { reloadInBackground(); });
}

ConnectedAppsPaneModel::~ConnectedAppsPaneModel()
{
    m_appearance.cancel();
}

QList<Wyrle> ConnectedAppsPaneModel::wyrles() const
{
    return m_deps.wyrles ? m_deps.wyrles() : QList<Wyrle>{};
}

QList<ConnectedApp> ConnectedAppsPaneModel::accounts(const QString &appId) const
{
    QList<ConnectedApp> matching;
    std::copy_if(m_accounts.cbegin(), m_accounts.cend(), std::back_inserter(matching),
        [&appId](const ConnectedApp &account) { return account.provider == appId; });
    return matching;
}

QSet<QString> ConnectedAppsPaneModel::usableAccountIds(const QString &appId) const
{
    // Broken accounts are left out, so an account that is renewed enters this set and counts as
    // new when a sign-in is settled.
    QSet<QString> ids;
    for (const ConnectedApp &account : m_accounts) {
        if (account.provider == appId && account.isConnected())
            ids.insert(account.id);
    }
    return ids;
}

bool ConnectedAppsPaneModel::listsSlack() const
{
    const QList<AppMetadata> apps = orderedApps();
    return std::any_of(apps.cbegin(), apps.cend(),
        [](const AppMetadata &app) { return app.id == QLatin1String("slack"); });
}

QString ConnectedAppsPaneModel::serverCountText() const
{
    return m_serverCount ? QString::number(*m_serverCount) : QString();
}

QString ConnectedAppsPaneModel::keyCountText() const
{
    // Unknown and zero differ: no count yet, or a failed one, gives an empty text, while a count
    // of zero reads "0 keys".
    if (!m_keyCount)
        return {};
    return *m_keyCount == 1 ? tr("1 key") : QString::number(*m_keyCount) + tr(" keys");
}

ConnectedAppSignInFlow &ConnectedAppsPaneModel::rowSignIn(const QString &appId)
{
    // The reference points at the map's own slot, so the flow created below is stored there and
    // later calls for the same app get the same phase and problem. The model is its parent and
    // deletes it.
    ConnectedAppSignInFlow *&flow = m_rowSignIns[appId];
    if (!flow)
        flow = new ConnectedAppSignInFlow(m_deps.clock, this);
    return *flow;
}

void ConnectedAppsPaneModel::shown()
{
    // Showing the pane again drops the earlier appearance's work first, so hiding it later has one
    // task to cancel.
    m_appearance.cancel();
    m_appearance = startTaskNow([this](CancellationToken token) -> QCoro::Task<void> {
        QPointer<ConnectedAppsPaneModel> self(this);
        co_await load(token);
        // The pane may have been hidden or destroyed during the load; in either case the counts
        // are not asked for.
        if (!self || token.isCancelled())
            co_return;
        co_await loadCounts();
    });
}

void ConnectedAppsPaneModel::hidden()
{
    m_appearance.cancel();
}

void ConnectedAppsPaneModel::reloadInBackground()
{
    // Not tied to the pane's appearance: it runs to its end.
    startTaskNow([this](CancellationToken) { return load(CancellationToken()); });
}

void ConnectedAppsPaneModel::reloadCounts()
{
    startTaskNow([this](CancellationToken) { return loadCounts(); });
}

QCoro::Task<void> ConnectedAppsPaneModel::load(CancellationToken token)
{
    QPointer<ConnectedAppsPaneModel> self(this);
    m_notifier.assign(m_isLoading, true, Field::isLoading);
    // Two separate numbers: the in-flight count decides when the loading state ends, the
    // generation decides whose result is kept. With loads 1 and 2 running, load 1 returning first
    // is discarded as 1 is not 2, and the count drops from 2 to 1, so loading stays on until load
    // 2 returns.
    ++m_loadsInFlight;
    const quint64 generation = ++m_loadGeneration;
    std::optional<FeatureAttempt> seenAtStart;
    // Noted before the request goes out, because it tells settling whether this list was asked for
    // after the browser sign-in was armed. A record still without usableBefore is treated as not
    // seen.
    if (const auto &pending = m_deps.appState.flows().connectedAppSignInAttempt(); pending && pending->usableBefore)
        seenAtStart = pending->attempt;

    QList<ConnectedApp> loaded;
    std::exception_ptr failure;
    try {
        loaded = co_await m_deps.accounts.list(token);
    } catch (...) {
        // Kept and handled below, so that failure and success pass through the same checks for a
        // destroyed model and a newer load.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (generation == m_loadGeneration) {
        if (!failure) {
            m_accounts = std::move(loaded);
            m_notifier.notify(Field::accounts);
            // Has to follow the assignment of m_accounts, since settling reads the usable ids from
            // it.
            settleSignInAttempt(seenAtStart);
        } else if (!isCancellationError(failure)) {
            // A cancelled load is no error to show: the earlier list and message stay as they are.
            m_notifier.assign(m_errorMessage, loadFailedMessage, Field::errorMessage);
        }
    }
    if (--m_loadsInFlight == 0)
        m_notifier.assign(m_isLoading, false, Field::isLoading);
}

void ConnectedAppsPaneModel::settleSignInAttempt(const std::optional<FeatureAttempt> &seenAtStart)
{
    std::optional<AppState::ConnectedAppSignInAttempt> pending = m_deps.appState.flows().connectedAppSignInAttempt();
    if (!pending || !pending->usableBefore)
        return;
    const QSet<QString> usable = usableAccountIds(pending->provider);
    if (seenAtStart == pending->attempt) {
        // Contains is a subset test. With {a, b} recorded before, a list of {a, b} or {a} brings
        // nothing new and the attempt stays open, while {a, b, c} finishes it as a success.
        if (pending->usableBefore->contains(usable))
            return;
        m_deps.analytics.finishFeatureAttempt(pending->attempt.id, pending->attempt.action,
            FeatureAttemptOutcome::success, std::nullopt);
        m_deps.appState.flows().setConnectedAppSignInAttempt(std::nullopt);
        return;
    }
    // A load that began before the sign-in: what it saw was not made by it.
    pending->usableBefore->unite(usable);
    m_deps.appState.flows().setConnectedAppSignInAttempt(std::move(pending));
}

QCoro::Task<void> ConnectedAppsPaneModel::loadCounts()
{
    QPointer<ConnectedAppsPaneModel> self(this);
    const quint64 generation = ++m_countsGeneration;
    std::optional<int> servers;
    // The two requests fail independently: an exception leaves that count unset and the other is
    // still fetched. An unset count then replaces the earlier one and its text goes empty.
    try {
        CancellationToken none;
        const QList<MCPServer> listed = co_await m_deps.mcpServers.list(std::move(none));
        servers = static_cast<int>(listed.size());
    } catch (...) {
    }
    if (!self)
        co_return;
    std::optional<int> keys;
    try {
        CancellationToken none;
        const QList<WorkspaceMCPTokenMetadata> tokens = co_await m_deps.workspaceMCP.listTokens(std::move(none));
        // Tokens in any other status are not counted as keys.
        keys = static_cast<int>(std::count_if(tokens.cbegin(), tokens.cend(),
            [](const WorkspaceMCPTokenMetadata &t) { return t.status == QLatin1String("active"); }));
    } catch (...) {
    }
    // An overtaken run stores neither number, so both counts shown come from the same run.
    if (!self || generation != m_countsGeneration)
        co_return;
    if (servers == m_serverCount && keys == m_keyCount)
        co_return;
    m_serverCount = servers;
    m_keyCount = keys;
    m_notifier.notify(Field::counts);
}

void ConnectedAppsPaneModel::dismissError()
{
    m_notifier.assign(m_errorMessage, std::nullopt, Field::errorMessage);
}

void ConnectedAppsPaneModel::wyrlesChanged()
{
    m_notifier.notify(Field::wyrles);
}

QCoro::Task<std::optional<ConnectedAppSignInProblem>> ConnectedAppsPaneModel::startSignIn(AppMetadata app,
    std::optional<QString> expectedAccountId, bool useToken)
{
    QPointer<ConnectedAppsPaneModel> self(this);
    const QString appId = app.id;
    // Asked just before the browser opens, from the list of that moment.
    ConnectedAppUsableBefore usableBefore = [self, appId]() -> std::optional<QSet<QString>> {
        return self ? std::optional(self->usableAccountIds(appId)) : std::nullopt;
    };
    ConnectedAppSignInServices services{.accounts = m_deps.accounts,
        .appState = m_deps.appState,
        .analytics = m_deps.analytics,
        .openURL = m_deps.openURL};
    // Left empty: it is passed as the wyrle id, and none means the connection is for the account
    // and not for one wyrle.
    std::optional<QString> forAccount;
    co_return co_await startConnectedAppSignIn(app.id, std::move(forAccount), std::move(expectedAccountId), useToken,
        std::move(usableBefore), std::move(services));
}

QCoro::Task<bool> ConnectedAppsPaneModel::disconnect(ConnectedApp account, std::optional<FeatureAttempt> attempt)
{
    QPointer<ConnectedAppsPaneModel> self(this);
    // Root objects, reached after the pane may have gone.
    AnalyticsService &analytics = m_deps.analytics;
    NotificationBus &bus = m_deps.bus;
    std::exception_ptr failure;
    try {
        co_await m_deps.accounts.disconnect(account.id);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (attempt) {
            analytics.finishFeatureAttempt(attempt->id, attempt->action, FeatureAttemptOutcome::failure,
                analyticsFailureCategory(failure));
        }
        co_return false;
    }
    if (attempt)
        analytics.finishFeatureAttempt(attempt->id, attempt->action, FeatureAttemptOutcome::success, std::nullopt);
    // The pane's own list is refreshed before true is returned, so a page that closes on success
    // uncovers a list already asked for again. A failure of this load does not turn the disconnect
    // into a failed one.
    if (self) {
        CancellationToken none;
        co_await load(std::move(none));
    }
    // Posted even when the pane is gone, so that other observers learn of the disconnect.
    bus.post(ConnectedAppsDidChange{});
    co_return true;
}

ConnectedAppStartSignIn ConnectedAppsPaneModel::startSignInFor(const AppMetadata &app)
{
    return [self = QPointer(this), app](std::optional<QString> expectedAccountId,
               bool useToken) -> QCoro::Task<std::optional<ConnectedAppSignInProblem>> {
        // Pages can hold the action longer than the pane exists; the start then answers
        // couldNotStart without opening an attempt.
        if (!self)
            co_return ConnectedAppSignInProblem{ConnectedAppSignInProblem::CouldNotStart{}};
        co_return co_await self->startSignIn(app, std::move(expectedAccountId), useToken);
    };
}

ConnectedAppDisconnect ConnectedAppsPaneModel::disconnectAction()
{
    return [self = QPointer(this)](ConnectedApp account, std::optional<FeatureAttempt> attempt) -> QCoro::Task<bool> {
        // With the pane gone nothing is sent, and an attempt passed in is not finished here.
        if (!self)
            co_return false;
        co_return co_await self->disconnect(std::move(account), std::move(attempt));
    };
}

} // namespace quorell
