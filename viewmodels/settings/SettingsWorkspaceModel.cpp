#include "viewmodels/settings/SettingsWorkspaceModel.h"

#include "services/appstate/AppState.h"
#include "viewmodels/settings/SettingsWindowRoot.h"

namespace quorell {

SettingsWorkspaceModel::SettingsWorkspaceModel(AppState &appState, SettingsWindowRoot *window, SettingsPane lastPane,
                                               QObject *parent)
    : QObject(parent)
    , m_appState(appState)
    , m_window(window)
    , m_selectedPane(lastPane)
{
    connect(&m_appState, &AppState::changed, this, [this](AppState::Field field) {
        if (field == AppState::Field::requestedSettingsPane)
            consumeRequestedPane();
    });
    if (window) {
        connect(window, &SettingsWindowRoot::changed, this, [this](SettingsWindowRoot::Field field) {
            if (field == SettingsWindowRoot::Field::pendingOpen)
                handlePendingOpen();
        });
    }
    consumeRequestedPane();
    handlePendingOpen();
}

void SettingsWorkspaceModel::selectPane(SettingsPane pane)
{
    if (pane == m_selectedPane)
        return;
    m_selectedPane = pane;
    Q_EMIT selectedPaneChanged(pane);
}

void SettingsWorkspaceModel::consumeRequestedPane()
{
    const std::optional<WorkspaceTabType> request = m_appState.requestedSettingsPane();
    if (!request)
        return;
    m_appState.setRequestedSettingsPane(std::nullopt);
    if (const std::optional<SettingsPane> pane = settingsPane(*request))
        selectPane(*pane);
}

void SettingsWorkspaceModel::handlePendingOpen()
{
    if (!m_window || !m_window->pendingOpen())
        return;
    m_window->setPendingOpen(false);
    consumeRequestedPane();
}

} // namespace quorell
