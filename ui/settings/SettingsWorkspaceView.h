#pragma once

#include "models/navigation/SettingsPane.h"

#include <QtWidgets/QWidget>

class QListWidget;
class QStackedWidget;

namespace quorell {

class AppState;
class SettingsWindowRoot;
class SettingsWorkspaceModel;

// The settings panes: a list of the panes beside the page of the one
// selected. Each page is named for its pane's raw value ("aiConnections").
class SettingsWorkspaceView final : public QWidget
{
    Q_OBJECT

public:
    // window is none where the panes are shown outside the settings window.
    SettingsWorkspaceView(AppState &appState, SettingsWindowRoot *window,
                          SettingsPane lastPane = SettingsPane::aiConnections, QWidget *parent = nullptr);

    static QString title(SettingsPane pane);

    SettingsWorkspaceModel &model() const { return *m_model; }
    QListWidget &paneList() const { return *m_paneList; }
    QWidget &currentPage() const;

private:
    void showPane(SettingsPane pane);

    SettingsWorkspaceModel *m_model;
    QListWidget *m_paneList;
    QStackedWidget *m_pages;
};

} // namespace quorell
