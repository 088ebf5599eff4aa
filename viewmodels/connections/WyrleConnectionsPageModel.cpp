/*
 * Runs the connections page of one wyrle: it loads what the page shows, carries out the user's
 * changes and follows sign-ins to their end. Bindings and AI connections live in the shared
 * WyrleConnectedAppsModel, while counts, Claude tool allowances, row phases and messages are kept
 * here. Showing the page starts its loads, and bus notifications or the application becoming
 * active start more. refreshApps() is also where a pending sign-in is settled: after an applied
 * load it can finish the analytics attempt and publish the app whose detail should open.
 */
#include "viewmodels/connections/WyrleConnectionsPageModel.h"

#include "api/connectedapps/ConnectedAppsNotifications.h"
#include "api/provideraccounts/ProviderAccountsDidChange.h"
#include "api/wyrles/AIConnectionUseChanged.h"
#include "api/wyrles/WyrleConnectedAppsAPI.h"
#include "base/async/GuardedAwait.h"
#include "base/notify/NotificationBus.h"
#include "models/workspace/WorkspaceMCPTokenMetadata.h"
#include "models/workspace/WyrleMCPServer.h"
#include "platform/analytics/ApplicationActivity.h"
#include "services/analytics/AnalyticsService.h"
#include "services/appstate/AppState.h"
#include "services/appstate/FlowValues.h"
#include "services/mcpservers/WorkspaceMCPManaging.h"
#include "services/wyrles/WyrleMCPServerUse.h"
#include "viewmodels/connectedapps/ConnectedAppSignInFlow.h"
#include "viewmodels/connections/WyrleConnectionsTexts.h"

#include <QtCore/QPointer>
#include <QtCore/QUrl>

#include <algorithm>

namespace quorell {

WyrleConnectionsPageModel::WyrleConnectionsPageModel(Wyrle wyrle, std::shared_ptr<WyrleConnectedAppsModel> apps,
    Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_wyrle(std::move(wyrle))
    , m_apps(std::move(apps))
    , m_deps(std::move(dependencies))
{
    // Which Claude accounts are on follows from the AI connections, so this one field can call for
    // other tool allowances.
    connect(m_apps.get(), &WyrleConnectedAppsModel::changed, this, [this](WyrleConnectedAppsModel::Field field) {
        if (field == WyrleConnectedAppsModel::Field::providerAccounts)
            claudeAccountsMayHaveChanged();
    });
    // Sign-ins go through the browser, so the return to the application is the moment a finished
    // one can show up.
    connect(&m_deps.activity, &ApplicationActivity::becameActive, this,
        [this] { startTask([this] { return refreshApps(); }); });
    m_deps.notifications.observe<AIConnectionUseChanged>(this, [this](const AIConnectionUseChanged &changed) {
        if (!namesThisWyrle(changed.wyrleId))
            return;
        // In sequence, because loadClaudeTools() takes its account ids from the list that
        // loadProviderAccounts() brings. It is called outright here: the allowances may differ
        // even when the same accounts are on, which claudeAccountsMayHaveChanged() would pass
        // over.
        startTask([this]() -> QCoro::Task<void> {
            const std::shared_ptr<WyrleConnectedAppsModel> apps = m_apps;
            co_await guarded(this, apps->load());
            co_await guarded(this, apps->loadProviderAccounts());
            CancellationToken none;
            co_await guarded(this, loadClaudeTools(std::move(none)));
        });
    });
    m_deps.notifications.observe<ProviderAccountsDidChange>(this, [this](const ProviderAccountsDidChange &) {
        startTask([this]() -> QCoro::Task<void> {
            const std::shared_ptr<WyrleConnectedAppsModel> apps = m_apps;
            co_await guarded(this, apps->loadProviderAccounts());
            co_await guarded(this, apps->load());
        });
    });
    m_deps.notifications.observe<ConnectedAppsDidChange>(this, [this](const ConnectedAppsDidChange &changed) {
        if (namesThisWyrle(changed.wyrleId))
            startTask([this] { return refreshApps(); });
    });
}

WyrleConnectionsPageModel::~WyrleConnectionsPageModel()
{
    // Ends what is bound to the model's life, such as the phase flash in chooseAccount(); hidden()
    // then cancels the loads of the page being shown.
    m_lifetime.cancel();
    hidden();
}

// A notification without an id names no wyrle and does not match.
bool WyrleConnectionsPageModel::namesThisWyrle(const std::optional<QString> &wyrleId) const
{
    return wyrleId && *wyrleId == m_wyrle.id;
}

// Counts the work as running before it starts. settled() turns an exception into a value, so the
// line that counts down is reached after a failure too, and the QPointer covers a model destroyed
// in the meantime.
void WyrleConnectionsPageModel::startTask(std::function<QCoro::Task<void>()> work)
{
    ++m_tasksRunning;
    startTaskNow([self = QPointer(this), work = std::move(work)](CancellationToken) -> QCoro::Task<void> {
        // A failure was reported where it happened; the count goes down anyway.
        co_await settled(work);
        if (self)
            --self->m_tasksRunning;
    });
}

// --- State -------------------------------------------------------------------------

QString WyrleConnectionsPageModel::serversText() const
{
    return wyrleServersOnText(m_serversOn);
}

QString WyrleConnectionsPageModel::keysText() const
{
    return wyrleKeyCountText(m_keyCount);
}

// Absent means that no allowance is held for the account, which is not the same as an allowance
// without tools.
std::optional<ClaudeToolsAllowance> WyrleConnectionsPageModel::claudeToolsOf(const QString &accountId) const
{
    const auto found = m_claudeTools.constFind(accountId);
    return found == m_claudeTools.cend() ? std::nullopt : std::optional(*found);
}

// Keeps the order of the list. The result also serves as the key for reloading tools, so a mere
// reorder counts as a change.
QStringList WyrleConnectionsPageModel::claudeAccountIds() const
{
    QStringList ids;
    if (const std::optional<WyrleProviderAccounts> &accounts = m_apps->providerAccounts()) {
        for (const WyrleProviderAccount &account : accounts->accounts) {
            if (account.on && isClaudeAgentProvider(account.provider))
                ids.append(account.id);
        }
    }
    return ids;
}

QList<AppMetadata> WyrleConnectionsPageModel::orderedApps() const
{
    return orderedWyrleApps([this](const QString &appId) { return m_apps->binding(appId).has_value(); });
}

// No footer until the AI connections were loaded once, since its wording depends on the reply.
std::optional<QString> WyrleConnectionsPageModel::aiConnectionsFooter() const
{
    const std::optional<WyrleProviderAccounts> &accounts = m_apps->providerAccounts();
    return accounts ? std::optional(aiConnectionsFooterText(m_wyrle.name, accounts->keptFromBefore)) : std::nullopt;
}

std::optional<QString> WyrleConnectionsPageModel::appsFooter() const
{
    const std::optional<WyrleConnectedApps> &apps = m_apps->apps();
    return apps ? std::optional(appsFooterText(m_wyrle.name, apps->keptFromBefore, m_wyrle.wyrleType)) : std::nullopt;
}

QString WyrleConnectionsPageModel::mcpFooter() const
{
    return mcpSectionFooterText(m_wyrle.name);
}

ConnectedAppSignInFlow &WyrleConnectionsPageModel::rowSignIn(const QString &appId)
{
    // A new entry starts as null, which is how the first use is recognised. The reference writes
    // the flow back into the map, so later calls for the app get the same one; the page is its
    // parent and deletes it.
    ConnectedAppSignInFlow *&flow = m_rowSignIns[appId];
    if (!flow)
        flow = new ConnectedAppSignInFlow(m_deps.clock, this);
    return *flow;
}

// Serves both as the baseline taken before a sign-in and as the set compared with it afterwards,
// so both sides must use this same test.
QSet<QString> WyrleConnectionsPageModel::usableAccountIds(const QString &appId) const
{
    QSet<QString> ids;
    for (const ConnectedAccountChoice &account : m_apps->accounts(appId)) {
        if (account.status == QLatin1String("connected"))
            ids.insert(account.id);
    }
    return ids;
}

// --- Loading -----------------------------------------------------------------------

void WyrleConnectionsPageModel::shown()
{
    // Cancels the loads of an earlier showing, so that two calls in a row do not leave two sets
    // running. It has to come before m_shown is set, because it clears that flag.
    hidden();
    m_shown = true;
    m_appsAppearance = startTaskNow([this](CancellationToken token) -> QCoro::Task<void> {
        co_await guarded(this, refreshApps());
        // The counts wait for the apps and are skipped when the page was hidden in between.
        if (!token.isCancelled())
            co_await guarded(this, loadCounts());
    });
    m_accountsAppearance = startTaskNow(
        [apps = m_apps](CancellationToken) -> QCoro::Task<void> { co_await apps->loadProviderAccounts(); });
    // Remembers which accounts this load is for. On a first showing the list may still be empty;
    // once it arrives with a and b on, the key differs and claudeAccountsMayHaveChanged() starts
    // the load again for both.
    m_claudeToolsKey = claudeAccountIds();
    m_claudeToolsAppearance = startTaskNow([this](CancellationToken token) { return loadClaudeTools(token); });
}

void WyrleConnectionsPageModel::hidden()
{
    m_shown = false;
    m_appsAppearance.cancel();
    m_accountsAppearance.cancel();
    m_claudeToolsAppearance.cancel();
}

void WyrleConnectionsPageModel::claudeAccountsMayHaveChanged()
{
    QStringList key = claudeAccountIds();
    // Switching a connection that is no Claude account leaves the key equal and loads nothing.
    // While hidden the key may grow old, as shown() takes it afresh.
    if (!m_shown || key == m_claudeToolsKey)
        return;
    m_claudeToolsKey = std::move(key);
    m_claudeToolsAppearance.cancel();
    m_claudeToolsAppearance = startTaskNow([this](CancellationToken token) { return loadClaudeTools(token); });
}

QCoro::Task<void> WyrleConnectionsPageModel::refreshApps()
{
    const std::shared_ptr<WyrleConnectedAppsModel> apps = m_apps;
    AppState &appState = m_deps.appState;
    // Sign-in and attempt are noted before the load, because its reply can only speak for what had
    // begun by then. Both are read again afterwards and compared with these.
    const std::optional<AppState::ConnectedAppSignIn> signInAtStart = appState.flows().connectedAppSignIn();
    std::optional<FeatureAttempt> attemptAtStart;
    if (const auto &pending = appState.flows().connectedAppSignInAttempt())
        attemptAtStart = pending->attempt;

    // Without an applied reply there is nothing new to judge by, so a pending sign-in and its
    // attempt stay for a later refresh.
    if (co_await guarded(this, apps->load()) != WyrleConnectedAppsModel::LoadResult::applied)
        co_return;

    // An attempt whose baseline is not known yet is left to a later refresh.
    if (std::optional<AppState::ConnectedAppSignInAttempt> pending = appState.flows().connectedAppSignInAttempt();
        pending && pending->usableBefore) {
        const QSet<QString> usableNow = usableAccountIds(pending->provider);
        const bool sameAttempt = attemptAtStart && attemptAtStart->id == pending->attempt.id
            && attemptAtStart->action == pending->attempt.action;
        if (!sameAttempt) {
            // Begun while the load ran: what is usable now was not made by it.
            pending->usableBefore->unite(usableNow);
            // pending is a copy, so the widened baseline has to be written back.
            appState.flows().setConnectedAppSignInAttempt(std::move(pending));
        } else if (!pending->usableBefore->contains(usableNow)) {
            // Reached when an account is usable now that was not before: with a baseline of {a},
            // finding {a, b} ends the attempt in success, while finding {a} again leaves it open.
            m_deps.analytics.finishFeatureAttempt(pending->attempt.id, pending->attempt.action,
                FeatureAttemptOutcome::success, std::nullopt);
            appState.flows().setConnectedAppSignInAttempt(std::nullopt);
        }
    }

    // From here on it is about opening the app's detail, apart from the attempt above. A sign-in
    // for another wyrle is left as it is.
    if (!signInAtStart || signInAtStart->wyrleId != m_wyrle.id)
        co_return;
    const std::optional<AppState::ConnectedAppSignIn> &signIn = appState.flows().connectedAppSignIn();
    // During the load the sign-in may have been cleared or replaced by one for another app, which
    // this reply must not settle.
    if (!signIn || signIn->wyrleId != signInAtStart->wyrleId || signIn->provider != signInAtStart->provider)
        co_return;
    const QList<AppMetadata> ordered = orderedApps();
    const auto app = std::find_if(ordered.cbegin(), ordered.cend(),
        [&](const AppMetadata &candidate) { return candidate.id == signInAtStart->provider; });
    if (app == ordered.cend())
        co_return;
    const std::optional<WyrleAppBinding> binding = apps->binding(app->id);
    // The sign-in stays recorded while the binding is absent or not connected, so a later refresh
    // can still open the detail.
    if (!binding || binding->accountStatus != QLatin1String("connected"))
        co_return;
    // Cleared first, so that the detail opens once per sign-in.
    appState.flows().setConnectedAppSignIn(std::nullopt);
    m_notifier.assign(m_signedInApp, *app, Field::signedInApp);
}

QCoro::Task<void> WyrleConnectionsPageModel::loadCounts()
{
    const quint64 generation = ++m_countsGeneration;
    // The two reads stand alone: if the servers fail and two keys are found, the server count
    // becomes empty and the key count 2. A failed read thus clears an earlier count instead of
    // leaving it.
    std::optional<int> servers;
    std::optional<int> keys;
    QCoro::Task<WyrleMCPServers> listingServers = m_deps.wyrleServers.servers(m_wyrle.id);
    const auto serversRead = co_await guarded(this, settled(std::move(listingServers)));
    if (serversRead.value) {
        const QList<WyrleMCPServer> &listed = serversRead.value->servers;
        servers = static_cast<int>(
            std::count_if(listed.cbegin(), listed.cend(), [](const WyrleMCPServer &s) { return s.on; }));
    }
    QCoro::Task<QList<WorkspaceMCPTokenMetadata>> listingTokens = m_deps.workspaceMCP.listTokens(CancellationToken());
    const auto tokensRead = co_await guarded(this, settled(std::move(listingTokens)));
    if (tokensRead.value) {
        // The listing is not asked for by wyrle, so tokens of other wyrles are sorted out here,
        // along with those not active.
        keys = static_cast<int>(std::count_if(tokensRead.value->cbegin(), tokensRead.value->cend(),
            [this](const WorkspaceMCPTokenMetadata &t) { return t.status == u"active" && t.wyrleId == m_wyrle.id; }));
    }
    // Counts of an overtaken load are dropped, and equal ones do not notify. Both are published
    // together under one field.
    if (generation != m_countsGeneration || (servers == m_serversOn && keys == m_keyCount))
        co_return;
    m_serversOn = servers;
    m_keyCount = keys;
    m_notifier.notify(Field::counts);
}

QCoro::Task<void> WyrleConnectionsPageModel::loadClaudeTools(CancellationToken token)
{
    // One number covers the whole round of reads, so a newer round makes all results of this one
    // void. The ids are a copy, which keeps the loop steady when the list changes during an await.
    const quint64 generation = ++m_claudeToolsGeneration;
    const QStringList ids = claudeAccountIds();
    QHash<QString, ClaudeToolsAllowance> result;
    for (const QString &accountId : ids) {
        QCoro::Task<ClaudeToolsAllowance> reading = m_deps.claudeTools(m_wyrle.id, accountId, CancellationToken(token));
        const auto read = co_await guarded(this, settled(std::move(reading)));
        // A failed read keeps the allowance known before. As the result starts empty, accounts no
        // longer on drop out: with a and b held, only a on and its read failing, a keeps its old
        // value and b goes.
        if (read.value)
            result.insert(accountId, *read.value);
        else if (const auto previous = m_claudeTools.constFind(accountId); previous != m_claudeTools.cend())
            result.insert(accountId, *previous);
    }
    if (generation != m_claudeToolsGeneration || result == m_claudeTools)
        co_return;
    m_claudeTools = std::move(result);
    m_notifier.notify(Field::claudeTools);
}

// --- Changes -----------------------------------------------------------------------

QCoro::Task<void> WyrleConnectionsPageModel::setAIConnection(QString accountId, bool on)
{
    const std::shared_ptr<WyrleConnectedAppsModel> apps = m_apps;
    // The model puts its list right by itself after a refusal, so the message is all that is left
    // to do here.
    if (!co_await guarded(this, apps->setProviderAccount(std::move(accountId), on)))
        m_notifier.assign(m_errorMessage, changeFailedMessage, Field::errorMessage);
}

QCoro::Task<void> WyrleConnectionsPageModel::openKeyReplacement(WyrleProviderAccount account)
{
    // The page's entry is of another type than the one the key replacement takes, so the full
    // account is looked up by id in a fresh listing. A failed listing and an id not found end in
    // the same message.
    QCoro::Task<QList<ProviderAccount>> listing = m_deps.listProviderAccounts(CancellationToken());
    const auto listed = co_await guarded(this, settled(std::move(listing)));
    std::optional<ProviderAccount> found;
    if (listed.value) {
        const auto match = std::find_if(listed.value->cbegin(), listed.value->cend(),
            [&account](const ProviderAccount &candidate) { return candidate.id == account.id; });
        if (match != listed.value->cend())
            found = *match;
    }
    if (!found) {
        m_notifier.assign(m_errorMessage, openFailedMessage, Field::errorMessage);
        co_return;
    }
    m_replacingKeyOf = std::move(found);
    m_notifier.notify(Field::replacingKeyOf);
}

void WyrleConnectionsPageModel::retryAIConnections()
{
    reloadAIConnections();
}

void WyrleConnectionsPageModel::reloadAIConnections()
{
    // Captures the shared model instead of the page, so the load does not depend on the page
    // staying alive.
    startTask([apps = m_apps]() -> QCoro::Task<void> { co_await apps->loadProviderAccounts(); });
}

void WyrleConnectionsPageModel::retryApps()
{
    startTask([this] { return refreshApps(); });
}

void WyrleConnectionsPageModel::reloadCounts()
{
    startTask([this] { return loadCounts(); });
}

void WyrleConnectionsPageModel::turnAIConnection(const QString &accountId, bool on)
{
    startTask([this, accountId, on] { return setAIConnection(accountId, on); });
}

void WyrleConnectionsPageModel::replaceKey(const WyrleProviderAccount &account)
{
    startTask([this, account] { return openKeyReplacement(account); });
}

// The new connection may not be in the loaded list yet. The change is then sent without being
// shown first, and the reload after it brings the entry.
void WyrleConnectionsPageModel::aiConnectionCreated(const QString &accountId)
{
    turnAIConnection(accountId, true);
}

void WyrleConnectionsPageModel::dismissError()
{
    m_notifier.assign(m_errorMessage, std::nullopt, Field::errorMessage);
}

void WyrleConnectionsPageModel::dismissSignedInApp()
{
    m_notifier.assign(m_signedInApp, std::nullopt, Field::signedInApp);
}

void WyrleConnectionsPageModel::dismissKeyReplacement()
{
    // Dismissing twice notifies once.
    if (!m_replacingKeyOf)
        return;
    m_replacingKeyOf.reset();
    m_notifier.notify(Field::replacingKeyOf);
}

// --- Sign-in and choice ------------------------------------------------------------

ConnectedAppStartSignIn WyrleConnectionsPageModel::startSignInFor(const AppMetadata &app)
{
    ConnectedAppSignInServices services{.accounts = m_deps.accounts,
        .appState = m_deps.appState,
        .analytics = m_deps.analytics,
        .openURL = m_deps.openURL};
    // Holds copies of the ids and a QPointer instead of the page, as the starter can be kept and
    // run after the page has gone.
    return [self = QPointer(this), appId = app.id, wyrleId = m_wyrle.id,
               services](std::optional<QString> expectedAccountId,
               bool useToken) -> QCoro::Task<std::optional<ConnectedAppSignInProblem>> {
        // Asked just before the browser opens, from the list of that moment.
        ConnectedAppUsableBefore usableBefore = [self, appId]() -> std::optional<QSet<QString>> {
            // Without the page the baseline is unknown, which differs from an empty set: against
            // an empty set, accounts usable all along would look newly connected.
            return self ? std::optional(self->usableAccountIds(appId)) : std::nullopt;
        };
        co_return co_await startConnectedAppSignIn(appId, wyrleId, std::move(expectedAccountId), useToken,
            std::move(usableBefore), services);
    };
}

// Leaves the mark in the app state that refreshApps() looks for after its load.
void WyrleConnectionsPageModel::signInStarted(const AppMetadata &app)
{
    m_deps.appState.flows().setConnectedAppSignIn(
        AppState::ConnectedAppSignIn{.wyrleId = m_wyrle.id, .provider = app.id});
}

void WyrleConnectionsPageModel::connectApp(const AppMetadata &app, std::optional<QString> expectedAccountId,
    bool useToken)
{
    ConnectedAppStartSignIn start = startSignInFor(app);
    rowSignIn(app.id).run([self = QPointer(this), app, start, expectedAccountId,
                              useToken]() -> QCoro::Task<std::optional<ConnectedAppSignInProblem>> {
        std::optional<ConnectedAppSignInProblem> problem = co_await start(expectedAccountId, useToken);
        // Recorded when no problem came back and also when the problem asks for a token. Other
        // problems leave the app state alone, so no refresh waits for a sign-in that did not
        // start.
        if (self && (!problem || problem->needsToken()))
            self->signInStarted(app);
        co_return problem;
    });
}

void WyrleConnectionsPageModel::setChoosePhase(const QString &appId, ActionPhase phase)
{
    if (choosePhase(appId) == phase)
        return;
    m_choosePhases.insert(appId, phase);
    m_notifier.notify(Field::choosePhases);
}

void WyrleConnectionsPageModel::chooseAccount(const AppMetadata &app, const QString &accountId)
{
    // One choice per app at a time, and none while the row is signing in. The phase leaves idle
    // before the task starts, so a second click right after the first is already turned away.
    if (choosePhase(app.id) != ActionPhase::idle || rowSignIn(app.id).phase() != ActionPhase::idle)
        return;
    setChoosePhase(app.id, ActionPhase::working);
    startTask([this, appId = app.id, accountId]() -> QCoro::Task<void> {
        const std::shared_ptr<WyrleConnectedAppsModel> apps = m_apps;
        const bool chosen = co_await guarded(this, apps->useAccount(appId, accountId));
        // The flash may outlast the page, so both sides go through a QPointer: once the page is
        // gone, reading gives idle and writing does nothing.
        Binding<ActionPhase> phase{
            .get = [self = QPointer(this), appId] { return self ? self->choosePhase(appId) : ActionPhase::idle; },
            .set =
                [self = QPointer(this), appId](const ActionPhase &value) {
                    if (self)
                        self->setChoosePhase(appId, value);
                },
        };
        // The token of the model's life, not of the showing: hiding the page does not cancel the
        // flash, destroying the model does.
        CancellationToken lifetime = m_lifetime.token();
        co_await flashActionPhase(std::move(phase), chosen ? ActionPhase::succeeded : ActionPhase::failed, m_deps.clock,
            std::move(lifetime));
    });
}

} // namespace quorell
