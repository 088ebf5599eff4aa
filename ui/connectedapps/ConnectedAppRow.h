#pragma once

#include "models/connectedapps/AppMetadata.h"
#include "ui/connectedapps/AppRowContent.h"
#include "ui/connectedapps/ConnectedAppsPageServices.h"

#include <QtWidgets/QWidget>

class QHBoxLayout;

namespace quorell {

class ConnectAppControl;
class ConnectedAppLabel;
class ConnectedAppsPaneModel;
class OpensDetailsRow;
class StatusDot;

// One app of the connected apps pane, kept for the pane's life: without
// accounts what the app gives and a Connect control, with accounts their
// summary and dot and a "Details…" button that opens the app's accounts
// page. Follows the pane's list; its sign-in phase and problem belong to
// the app and outlive reloads.
class ConnectedAppRow final : public QWidget
{
    Q_OBJECT

public:
    ConnectedAppRow(AppMetadata app, ConnectedAppsPaneModel &pane, const ConnectedAppsPageServices &services,
        QWidget *parent = nullptr);

    const AppMetadata &app() const { return m_app; }
    // The pane's accounts changed.
    void refresh();

    ConnectedAppLabel *label() const { return m_parts.label; }
    // Only while the app has no account.
    ConnectAppControl *connectControl() const { return m_parts.connect; }
    // Only while the app has accounts.
    OpensDetailsRow *detailsRow() const { return m_parts.details; }
    StatusDot *dot() const { return m_parts.dot; }

private:
    void buildWithoutAccounts();
    void buildWithAccounts();

    AppMetadata m_app;
    ConnectedAppsPaneModel &m_pane;
    const ConnectedAppsPageServices &m_services;
    QHBoxLayout *m_layout;
    AppRowContent m_parts;
};

} // namespace quorell
