#pragma once

#include "models/navigation/SettingsPane.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

namespace quorell {

class AppState;
class SettingsWindowRoot;

// The selection of the settings panes: the pane on show, the panes other
// parts of the app ask for through AppState::requestedSettingsPane, and the
// handling of an opening of the settings window. Without a window (the panes
// shown elsewhere) there is no opening to handle. Main thread only.
class SettingsWorkspaceModel final : public QObject
{
    Q_OBJECT

public:
    // Starts on the pane its window showed last, then takes a pending
    // request and a pending opening at once, as the panes come on screen.
    SettingsWorkspaceModel(AppState &appState, SettingsWindowRoot *window,
                           SettingsPane lastPane = SettingsPane::aiConnections, QObject *parent = nullptr);

    SettingsPane selectedPane() const { return m_selectedPane; }
    // The user picks a pane.
    void selectPane(SettingsPane pane);

Q_SIGNALS:
    void selectedPaneChanged(SettingsPane pane);

private:
    // Clears the request; one that names no pane changes nothing else.
    void consumeRequestedPane();
    void handlePendingOpen();

    AppState &m_appState;
    QPointer<SettingsWindowRoot> m_window;
    SettingsPane m_selectedPane;
};

} // namespace quorell
