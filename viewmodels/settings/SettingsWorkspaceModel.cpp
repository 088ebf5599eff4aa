/*
 * Selects settings tabs and reports the views of them. The selection lives in the defaults and is
 * read from there on each call, so there is no second copy to keep in step. Pane requests arrive
 * in AppState's flow values and are taken by consumeRequestedPane, which records the request,
 * moves the stack identities and writes the selection. reportPendingOpen and handleOpenRequest
 * wrap that step with the entry point to report, the first for a new opening, the second while the
 * window is already open.
 */
#include "viewmodels/settings/SettingsWorkspaceModel.h"

#include "platform/defaults/UserDefaults.h"
#include "services/analytics/AnalyticsService.h"
#include "services/appstate/AppState.h"
#include "services/appstate/FlowValues.h"
#include "viewmodels/settings/SettingsWindowRoot.h"
#include "viewmodels/settings/ShellBoundaryNotice.h"
#include "viewmodels/shell/UncataloguedPushes.h"

#include <utility>

namespace quorell {

namespace {

// Keeps the rule that m_request, when present, names a pane; other methods dereference
// settingsPane(*m_request) without a check.
std::optional<WorkspaceTabType> keptIfNamingAPane(const std::optional<WorkspaceTabType> &request)
{
    return request && settingsPane(*request) ? request : std::nullopt;
}

} // namespace

SettingsWorkspaceModel::SettingsWorkspaceModel(Dependencies dependencies,
    const std::optional<WorkspaceTabType> &request, PathPaneChanged onPathPaneChanged, QObject *parent)
    : QObject(parent)
    , m_appState(dependencies.appState)
    , m_analytics(dependencies.analytics)
    , m_defaults(dependencies.defaults)
    , m_storageKey(storageKey(dependencies.windowScope))
    , m_windowVisit(dependencies.windowVisit.pointer())
    , m_request(keptIfNamingAPane(request))
    , m_onPathPaneChanged(std::move(onPathPaneChanged))
    , m_shellBoundaryNotice(shellBoundaryNotice(dependencies.shellBoundary))
{
    // The loop variable is a reference to the pointer, so the array's own slots are filled; pushes
    // dereferences them unchecked.
    for (UncataloguedPushes *&pushes : m_pushes)
        pushes = new UncataloguedPushes(this);

    // Reactions to changes only, never to the values found at the start.
    connect(&m_appState, &AppState::changed, this, [this](AppState::Field field) {
        if (field == AppState::Field::requestedSettingsPane) {
            // A request taken (ours or another view's) asks for nothing.
            if (!m_appState.flows().requestedSettingsPane())
                return;
            // When no opening is there to report, the pane is still selected, just without a
            // report.
            if (!handleOpenRequest())
                consumeRequestedPane();
        } else if (field == AppState::Field::settingsOpenedFrom) {
            handleOpenRequest();
        }
    });
    if (m_windowVisit) {
        connect(m_windowVisit, &SettingsWindowRoot::changed, this, [this](SettingsWindowRoot::Field field) {
            // This also fires when pendingOpen falls back to false; reportPendingOpen then returns
            // at once.
            if (field == SettingsWindowRoot::Field::pendingOpen)
                reportPendingOpen();
        });
    }
}

SettingsWorkspaceModel::~SettingsWorkspaceModel() = default;

std::optional<QString> SettingsWorkspaceModel::paneNotice(SettingsPane pane) const
{
    return pane == SettingsPane::thisMac ? m_shellBoundaryNotice : std::nullopt;
}

// For the main window this gives "window.main/settings.pane".
QString SettingsWorkspaceModel::storageKey(const QString &windowScope)
{
    return windowScope + QLatin1Char('/') + selectedPaneKey;
}

QString SettingsWorkspaceModel::selectedPaneId() const
{
    return m_defaults.string(m_storageKey).value_or(json::rawValue(SettingsPane::aiConnections));
}

// The enumerator's number is the index, so the panes must count up from zero without gaps; at
// throws for a number beyond the array.
UncataloguedPushes &SettingsWorkspaceModel::pushes(SettingsPane pane) const
{
    return *m_pushes.at(static_cast<size_t>(pane));
}

std::optional<WorkspaceTabType> SettingsWorkspaceModel::requestFor(SettingsPane pane) const
{
    return m_request && settingsPane(*m_request) == pane ? m_request : std::nullopt;
}

QString SettingsWorkspaceModel::stackIdentity(SettingsPane pane) const
{
    const QString rawValue = json::rawValue(pane);
    if (!requestFor(pane))
        return rawValue;
    // If the third request names usage, its identity is "usage-3"; when the fourth names another
    // pane, usage goes back to plain "usage".
    return rawValue + QLatin1Char('-') + QString::number(m_requestCount);
}

SettingsPane SettingsWorkspaceModel::selectedPane() const
{
    return json::fromRawValue<SettingsPane>(selectedPaneId()).value_or(SettingsPane::aiConnections);
}

void SettingsWorkspaceModel::setSelectedPane(SettingsPane pane)
{
    const QString paneId = json::rawValue(pane);
    // Compares with the default filled in: picking aiConnections while nothing is stored writes
    // and reports nothing.
    if (paneId == selectedPaneId())
        return;
    setSelectedPaneId(paneId);
    reportPaneView(pane, AnalyticsEntryPoint::inlineContent);
}

void SettingsWorkspaceModel::setSelectedPaneId(const QString &paneId)
{
    // Compares with the bare stored value, so here a first write of the default pane does go
    // through and is announced.
    if (m_defaults.string(m_storageKey) == paneId)
        return;
    m_defaults.setString(m_storageKey, paneId);
    m_notifier.notify(Field::selectedPane);
}

void SettingsWorkspaceModel::consumeRequestedPane()
{
    const std::optional<WorkspaceTabType> taken = m_appState.flows().requestedSettingsPane();
    if (!taken)
        return;
    // Emptied before the value is examined, so a request naming no pane is used up as well.
    m_appState.flows().setRequestedSettingsPane(std::nullopt);
    const std::optional<SettingsPane> pane = settingsPane(*taken);
    if (!pane)
        return;
    // When the request moves to another pane, both stacks change identity: the old pane loses its
    // count suffix and the new one gains one. Both registries are therefore reset before observers
    // hear of it.
    if (m_request)
        pushes(*settingsPane(*m_request)).reset();
    pushes(*pane).reset();
    m_request = taken;
    ++m_requestCount;
    // Sent only after the request and its count are both updated, since stackIdentity reads the
    // two together.
    m_notifier.notify(Field::request);
    // A selection the app made: reported, if at all, by the caller.
    setSelectedPaneId(json::rawValue(*pane));
}

void SettingsWorkspaceModel::reportPaneView(SettingsPane pane, AnalyticsEntryPoint entryPoint)
{
    // A page pushed inside the pane is showing, not the pane.
    if (pushes(pane).hasLiveEntry())
        return;
    if (!m_windowVisit)
        return;
    m_analytics.trackSettingsPaneView(pane, entryPoint);
}

void SettingsWorkspaceModel::applyInitialRequest()
{
    // The kept request goes first, so a newer one waiting in AppState has the last word on the
    // selection.
    if (m_request)
        setSelectedPaneId(json::rawValue(*settingsPane(*m_request)));
    consumeRequestedPane();
    reportPendingOpen();
}

void SettingsWorkspaceModel::reportPendingOpen()
{
    if (!m_windowVisit || !m_windowVisit->pendingOpen())
        return;
    // Cleared before anything else: the change signal leads back into this method, which must find
    // nothing pending or the opening would be reported twice.
    m_windowVisit->setPendingOpen(false);
    const AnalyticsEntryPoint entryPoint =
        m_appState.flows().settingsOpenedFrom().value_or(AnalyticsEntryPoint::menuCommand);
    m_appState.flows().setSettingsOpenedFrom(std::nullopt);
    // Taken before the report, so that the pane reported is the requested one and not the tab left
    // from the last visit.
    consumeRequestedPane();
    reportPaneView(selectedPane(), entryPoint);
}

bool SettingsWorkspaceModel::handleOpenRequest()
{
    if (!m_windowVisit || !m_windowVisit->isOpen())
        return false;
    // The pending opening is reported instead.
    if (m_windowVisit->pendingOpen())
        return false;
    const std::optional<AnalyticsEntryPoint> entryPoint = m_appState.flows().settingsOpenedFrom();
    if (!entryPoint)
        return false;
    // Cleared before the pane is taken, so a change signal raised meanwhile finds no entry point
    // and does not act on it again.
    m_appState.flows().setSettingsOpenedFrom(std::nullopt);
    const SettingsPane before = selectedPane();
    consumeRequestedPane();
    const SettingsPane after = selectedPane();
    // A request for the tab already selected is consumed but not reported, as the user sees no
    // other pane.
    if (after != before)
        reportPaneView(after, *entryPoint);
    // True even without a report; it tells the change handler that the requested pane has been
    // taken.
    return true;
}

} // namespace quorell
