#pragma once

#include "ui/connectedapps/ConnectedAppsPageServices.h"
#include "ui/design/ShowingRelay.h"
#include "viewmodels/connectedapps/ConnectedAppsPaneModel.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QWidget>

#include <functional>

class QVBoxLayout;

namespace quorell {

class ConnectedAppRow;
class OpensListRow;
class SettingsFormSection;

// The Apps pane of Settings: every app of the catalog with the user's
// accounts of it, apps with accounts first, then the MCP servers and
// workspace MCP keys rows. It loads when shown; a failed load shows the
// alert "Connected apps".
class ConnectedAppsView final : public QWidget
{
    Q_OBJECT

public:
    // The MCP management lists each row opens.
    struct Destinations
    {
        std::function<QWidget *()> mcpServers;
        std::function<QWidget *()> workspaceMCPKeys;
    };

    ConnectedAppsView(ConnectedAppsPaneModel::Dependencies dependencies, ConnectedAppsPageServices services,
        Destinations destinations, QWidget *parent = nullptr);

    ConnectedAppsPaneModel &model() const { return *m_model; }
    ConnectedAppRow *row(const QString &appId) const { return m_rows.value(appId); }
    // The apps in the order shown.
    QStringList shownAppIds() const;
    OpensListRow *serversRow() const { return m_servers; }
    OpensListRow *keysRow() const { return m_keys; }
    QMessageBox *errorAlert() const { return m_errorAlert; }

private:
    void refreshApps();
    void refreshCounts();
    void refreshError();

    ConnectedAppsPaneModel *m_model;
    ConnectedAppsPageServices m_services;
    SettingsFormSection *m_apps;
    QWidget *m_spinner;
    QWidget *m_appList;
    QVBoxLayout *m_appLayout;
    QHash<QString, ConnectedAppRow *> m_rows;
    QList<QWidget *> m_hairlines;
    OpensListRow *m_servers;
    OpensListRow *m_keys;
    QPointer<QMessageBox> m_errorAlert;
    ShowingRelay m_showingRelay;
};

} // namespace quorell
