/*
 * Drives the page that lists a wyrle's agents and, when the wyrle is shared, its people. Showing
 * the page loads the roles, then the connections and model catalogues those roles need;
 * notifications and saved forms start the same reload later. Work in m_appearance stops when the
 * page is hidden, while work in m_work goes on. Load counters let just the newest load change the
 * lists, since several can overlap. Views learn of changes through m_notifier, field by field. A
 * confirmed delete runs as a task of its own and must cope with the page being gone.
 */
#include "viewmodels/agents/WyrleAgentsPageModel.h"

#include "base/async/CancellationError.h"
#include "base/async/GuardedAwait.h"
#include "base/async/TaskHandle.h"
#include "base/notify/NotificationBus.h"
#include "services/account/BackendUser.h"
#include "services/analytics/AnalyticsService.h"
#include "services/analytics/FailureCategory.h"
#include "services/roles/RoleNotifications.h"
#include "services/threads/ThreadNotifications.h"
#include "viewmodels/agents/AgentModelChoices.h"
#include "viewmodels/agents/AgentRunsOn.h"

#include <QtCore/QPointer>

namespace quorell {

WyrleAgentsPageModel::WyrleAgentsPageModel(Dependencies dependencies, Inputs inputs, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
    , m_inputs(std::move(inputs))
    , m_deleteCanceller(m_deps.analytics)
{
    observeNotifications();
    // Whom the People section leaves out follows the person's record.
    connect(&m_deps.backendUser, &BackendUser::changed, this, [this](BackendUser::Field field) {
        if (field == BackendUser::Field::id)
            m_notifier.notify(Field::members);
    });
    // The model lines follow the connections and their catalogues.
    connect(m_deps.choices.get(), &AgentModelChoices::changed, this, [this](AgentModelChoices::Field field) {
        if (field == AgentModelChoices::Field::list || field == AgentModelChoices::Field::modelsByAccount)
            m_notifier.notify(Field::choices);
    });
}

WyrleAgentsPageModel::~WyrleAgentsPageModel() = default;

bool WyrleAgentsPageModel::isShared() const
{
    return m_inputs.wyrle.wyrleType == WyrleType::shared;
}

QString WyrleAgentsPageModel::navigationTitle() const
{
    return isShared() ? QStringLiteral("Agents & People") : QStringLiteral("Agents");
}

QList<WyrleMember> WyrleAgentsPageModel::otherMembers() const
{
    return WyrleMember::excludingUser(m_members, m_deps.backendUser.id());
}

QString WyrleAgentsPageModel::modelLine(const Role &role) const
{
    const AgentModelChoices &choices = *m_deps.choices;
    // The role's connection names the line if it is known, otherwise its provider does. A role
    // without a model passes an empty string, so the line is the provider part alone.
    const QString runsOn = agentrunson::providerName(choices,
        AgentRunsOnInputs{.accountId = role.providerAccountId, .provider = role.provider.value_or(QString())});
    return agentrunson::menuTitle(role.model.value_or(QString()), choices.models(role.providerAccountId), runsOn);
}

// One message shows at a time, and a failed load hides a failed delete.
std::optional<QString> WyrleAgentsPageModel::message() const
{
    if (m_loadFailed)
        return QStringLiteral("Couldn't load the agents. Open this page again to retry.");
    if (m_deleteFailed)
        return QStringLiteral("Couldn't delete the agent. Try again.");
    return std::nullopt;
}

QString WyrleAgentsPageModel::deleteTitle() const
{
    const QString name = m_deleting ? m_deleting->name : QStringLiteral("this agent");
    return QStringLiteral("Delete ") + name + u'?';
}

QString WyrleAgentsPageModel::deleteMessage() const
{
    const QString name = m_deleting ? m_deleting->name : QStringLiteral("this agent");
    return QStringLiteral("Its threads keep their replies. ") + name + QStringLiteral(" stops answering in ")
        + m_inputs.wyrle.name + u'.';
}

// An empty id counts as a change to any wyrle, so it reloads here too.
bool WyrleAgentsPageModel::isForThisWyrle(const QString &changedWyrleId) const
{
    return changedWyrleId.isEmpty() || changedWyrleId == m_inputs.wyrle.id;
}

// --- Loading ------------------------------------------------------------------------------

void WyrleAgentsPageModel::observeNotifications()
{
    m_deps.notifications.observe<WyrleAgentsDidChange>(this, [this](const WyrleAgentsDidChange &) {
        m_work.startLater([this](CancellationToken token) { return reloadAgents(std::move(token)); });
    });
    // Decided once, when the constructor runs: a page built for a wyrle that is not shared does
    // not observe membership changes.
    if (!isShared())
        return;
    const auto reloadMembers = [this] {
        m_work.startLater([this](CancellationToken token) { return loadMembers(true, std::move(token)); });
    };
    m_deps.notifications.observe<WyrleMembershipDidChange>(this,
        [this, reloadMembers](const WyrleMembershipDidChange &change) {
            if (isForThisWyrle(change.wyrleId))
                reloadMembers();
        });
    m_deps.notifications.observe<DidUpdateWyrle>(this, [reloadMembers](const DidUpdateWyrle &) { reloadMembers(); });
}

void WyrleAgentsPageModel::shown()
{
    m_appearance.cancelAll();
    m_appearance.startLater([this](CancellationToken token) { return runAppearance(std::move(token)); });
    // Started in m_work beside the appearance, so the people need not wait for the roles and
    // hidden() does not stop this load.
    if (isShared())
        m_work.startLater([this](CancellationToken token) { return loadMembers(false, std::move(token)); });
}

void WyrleAgentsPageModel::hidden()
{
    m_appearance.cancelAll();
}

QCoro::Task<void> WyrleAgentsPageModel::runAppearance(CancellationToken token)
{
    const QPointer<WyrleAgentsPageModel> self(this);
    const bool loaded = co_await guarded(self, loadRoles(token));
    // Even after a failed load: the link is answered either way.
    if (m_inputs.openingRoleId)
        openLinkedAgent();
    // The choices are loaded from the accounts named in m_roles, so they must follow the roles. A
    // failed or overtaken role load skips them, but the members are still loaded below.
    if (loaded)
        co_await guarded(self, loadModelChoices(token));
    if (isShared())
        co_await guarded(self, loadMembers(false, token));
}

// Needs openingRoleId to be set, as it is dereferenced unchecked. The form opens only if no other
// form is open and the role is in m_roles; otherwise the host is told at once through
// onOpenedFormClosed.
void WyrleAgentsPageModel::openLinkedAgent()
{
    const QString &roleId = *m_inputs.openingRoleId;
    const auto linked =
        std::find_if(m_roles.cbegin(), m_roles.cend(), [&](const Role &role) { return role.id == roleId; });
    if (!m_editing && !m_adding && linked != m_roles.cend()) {
        // Both flags are set before the field changes, because formShown() and the closing methods
        // read them once the form is up.
        m_editingFromLink = true;
        m_formSaved = false;
        m_notifier.assign(m_editing, std::optional<Role>(*linked), Field::editing);
    } else if (m_inputs.onOpenedFormClosed) {
        m_inputs.onOpenedFormClosed(false);
    }
}

QCoro::Task<bool> WyrleAgentsPageModel::loadRoles(CancellationToken token)
{
    const QPointer<WyrleAgentsPageModel> self(this);
    // If load 1 is still waiting when load 2 starts, the counter is 2, so load 1 finds its own 1
    // outdated and returns false even if it succeeded. Callers then skip the model choices, which
    // the newer load takes care of.
    const quint64 start = ++m_roleLoads;
    auto load = [&] { return m_deps.loadRoles(m_inputs.wyrle.id, token); };
    const Settled<QList<Role>> loaded = co_await guarded(self, settled(load));
    // An overtaken load applies nothing.
    if (start != m_roleLoads)
        co_return false;
    if (loaded.value) {
        m_notifier.assign(m_roles, *loaded.value, Field::roles);
        m_notifier.assign(m_loadFailed, false, Field::loadFailed);
        co_return true;
    }
    // A cancelled load leaves the flag as it was. Any other failure raises it only when there are
    // no roles to show, so a failed reload does not put an error over a usable list.
    if (!isCancellationError(loaded.failure))
        m_notifier.assign(m_loadFailed, m_roles.isEmpty(), Field::loadFailed);
    co_return false;
}

QCoro::Task<void> WyrleAgentsPageModel::loadModelChoices(CancellationToken token)
{
    const QPointer<WyrleAgentsPageModel> self(this);
    // A load keeps the choices alive, the page or not.
    const std::shared_ptr<AgentModelChoices> choices = m_deps.choices;
    // Without the connections the lines fall back on the providers' names.
    auto accounts = [&] { return choices->loadAccounts(m_inputs.wyrle.id, token); };
    co_await guarded(self, settled(accounts));
    // The ids are collected before the next await, since another load may replace m_roles while
    // this one is suspended. Roles on accounts A, A and B lead to two catalogue loads, made one
    // after the other.
    QStringList accountIds;
    for (const Role &role : std::as_const(m_roles)) {
        if (role.providerAccountId && !accountIds.contains(*role.providerAccountId))
            accountIds.append(*role.providerAccountId);
    }
    for (const QString &accountId : std::as_const(accountIds)) {
        if (token.isCancelled())
            co_return;
        co_await guarded(self, choices->loadModels(accountId, token));
    }
}

QCoro::Task<void> WyrleAgentsPageModel::loadMembers(bool force, CancellationToken token)
{
    const QPointer<WyrleAgentsPageModel> self(this);
    // The counter also drops the result of an overtaken load, so a slow unforced load cannot
    // overwrite what a later forced one brought.
    const quint64 start = ++m_memberLoads;
    auto load = [&] { return m_deps.members(m_inputs.wyrle.id, force, token); };
    const Settled<QList<WyrleMember>> loaded = co_await guarded(self, settled(load));
    // A failure keeps the members shown.
    if (loaded.value && start == m_memberLoads)
        m_notifier.assign(m_members, *loaded.value, Field::members);
}

QCoro::Task<void> WyrleAgentsPageModel::reloadAgents(CancellationToken token)
{
    const QPointer<WyrleAgentsPageModel> self(this);
    if (co_await guarded(self, loadRoles(token)))
        co_await guarded(self, loadModelChoices(token));
}

// --- The forms ----------------------------------------------------------------------------

void WyrleAgentsPageModel::startAdding()
{
    m_formSaved = false;
    m_notifier.assign(m_adding, true, Field::adding);
}

void WyrleAgentsPageModel::startEditing(const Role &role)
{
    m_formSaved = false;
    m_notifier.assign(m_editing, std::optional<Role>(role), Field::editing);
}

void WyrleAgentsPageModel::formShown()
{
    // A form opened from a link is tracked under the link's entry point, and not at all if none
    // was given.
    if (!m_editingFromLink)
        m_deps.analytics.trackSurfaceView(AnalyticsSurface::agentForm, AnalyticsEntryPoint::inlineContent);
    else if (m_inputs.openingEntryPoint)
        m_deps.analytics.trackSurfaceView(AnalyticsSurface::agentForm, *m_inputs.openingEntryPoint);
}

void WyrleAgentsPageModel::formFinished()
{
    // Has to come before the form's closing is reported, because addFormClosed() and
    // editFormClosed() use this flag to tell a saved form from an abandoned one.
    m_formSaved = true;
    m_work.startLater([this](CancellationToken token) { return reloadAgents(std::move(token)); });
}

void WyrleAgentsPageModel::addFormClosed()
{
    // A second report of the same closing ends here, so the surface view is not logged twice.
    if (!m_adding)
        return;
    m_notifier.assign(m_adding, false, Field::adding);
    logAgentsSurfaceView();
}

void WyrleAgentsPageModel::editFormClosed()
{
    if (!m_editing)
        return;
    m_notifier.assign(m_editing, std::optional<Role>(), Field::editing);
    // Must run before editSheetDismissed(), which clears m_editingFromLink; in the other order,
    // leaving a linked form unsaved would be logged as a return to the agents page.
    logAgentsSurfaceView();
    editSheetDismissed();
}

void WyrleAgentsPageModel::logAgentsSurfaceView()
{
    if (!m_formSaved && !m_editingFromLink)
        m_deps.analytics.trackSurfaceView(AnalyticsSurface::agents, AnalyticsEntryPoint::unknown);
}

void WyrleAgentsPageModel::editSheetDismissed()
{
    if (!m_editingFromLink)
        return;
    m_editingFromLink = false;
    // The host receives true when the form was closed without saving and false after a save.
    if (m_inputs.onOpenedFormClosed)
        m_inputs.onOpenedFormClosed(!m_formSaved);
}

// --- Deleting -----------------------------------------------------------------------------

void WyrleAgentsPageModel::askDelete(const Role &role)
{
    m_deleting = role;
    m_deleteAttempt = m_deps.analytics.startFeatureAttempt(FeatureAction::agentsDelete,
        AnalyticsEntryPoint::inlineContent, std::nullopt);
    // A question still open for another agent is replaced, its attempt cancelled.
    m_deleteCanceller.watch(m_deleteAttempt);
    m_askingDelete = true;
    m_notifier.notify(Field::askingDelete);
}

void WyrleAgentsPageModel::deleteConfirmed()
{
    if (!m_deleting)
        return;
    // The attempt is marked here, while m_deleteAttempt still holds it; deleteQuestionClosed()
    // resets it. The task below gets its own copies of the role and the attempt, so closing the
    // question or asking about another agent does not affect it.
    if (m_deleteAttempt)
        m_deps.analytics.markFeatureAttemptCommitted(*m_deleteAttempt);
    // The delete outlives the page: its attempt is settled either way.
    startTaskLater([self = QPointer(this), role = *m_deleting, attempt = m_deleteAttempt](CancellationToken token) {
        return deleteAgent(self, role, attempt, std::move(token));
    });
}

void WyrleAgentsPageModel::deleteQuestionClosed()
{
    if (!m_askingDelete)
        return;
    // m_deleting is kept, so the title and message still name the agent after the question has
    // closed.
    m_askingDelete = false;
    m_deleteAttempt.reset();
    m_deleteCanceller.watch(std::nullopt);
    m_notifier.notify(Field::askingDelete);
}

QCoro::Task<void> WyrleAgentsPageModel::deleteAgent(QPointer<WyrleAgentsPageModel> self, Role role,
    std::optional<FeatureAttempt> attempt, CancellationToken token)
{
    if (!self)
        co_return;
    // Taken out of the page now, because self may be null after the await while the attempt still
    // has to be finished. This relies on the analytics service outliving the page.
    AnalyticsService &analytics = self->m_deps.analytics;
    const auto finish = [&analytics, &attempt](FeatureAttemptOutcome outcome,
                            std::optional<AnalyticsFailureCategory> category) {
        if (attempt)
            analytics.finishFeatureAttempt(attempt->id, attempt->action, outcome, category);
    };
    // One request per agent at a time.
    if (self->m_deletingIds.contains(role.id)) {
        // A second delete of the same agent sends no request; its attempt ends as a failure and
        // the first one carries on.
        finish(FeatureAttemptOutcome::failure, AnalyticsFailureCategory::notReady);
        co_return;
    }
    self->m_deletingIds.insert(role.id);
    self->m_notifier.notify(Field::deletingIds);
    self->m_notifier.assign(self->m_deleteFailed, false, Field::deleteFailed);
    // A copy of the function, so the call does not depend on a page that may be destroyed while
    // the request runs.
    const auto deleteRole = self->m_deps.deleteRole;
    auto remove = [&] { return deleteRole(role.id, token); };
    const Settled<void> deleted = co_await settled(remove);
    if (!deleted.failure) {
        finish(FeatureAttemptOutcome::success, std::nullopt);
        analytics.logEvent(QStringLiteral("role_delete"), {}, true);
        if (self)
            co_await guarded(self, self->reloadAgents(token));
    } else {
        finish(FeatureAttemptOutcome::failure, analyticsFailureCategory(deleted.failure));
        if (self)
            self->m_notifier.assign(self->m_deleteFailed, true, Field::deleteFailed);
    }
    if (!self)
        co_return;
    // The id is released after the reload, so until then the agent still counts as being deleted
    // and a repeated delete is turned away.
    self->m_deletingIds.remove(role.id);
    self->m_notifier.notify(Field::deletingIds);
}

// --- People -------------------------------------------------------------------------------

void WyrleAgentsPageModel::startThread(const WyrleMember &member)
{
    // The path is read, extended and set as a whole; appending to the local list alone would not
    // navigate.
    QList<PathRoute> path = m_inputs.path.get();
    path.append(PathRoute::member(member));
    m_inputs.path.set(path);
    m_deps.analytics.trackSurfaceView(AnalyticsSurface::newThread, AnalyticsEntryPoint::inlineContent);
}

void WyrleAgentsPageModel::openPeople()
{
    if (m_inputs.openLink)
        m_inputs.openLink(PathRoute::people());
}

} // namespace quorell
