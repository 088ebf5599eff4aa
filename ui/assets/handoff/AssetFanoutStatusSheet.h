#pragma once

#include "models/workspace/Role.h"
#include "services/assets/fanout/AssetFanoutStatusModel.h"
#include "viewmodels/assets/handoff/AssetFanoutStatusRequest.h"

#include <QtCore/QList>
#include <QtWidgets/QDialog>

namespace quorell {

class AccessibilityAnnouncer;
class AppState;
class Clock;

// "Agents' Status": how far one fan-out has got, per agent and as a whole,
// read every 5 seconds while the batch is starting or running and on
// Refresh (Ctrl+R); each agent's thread opens from its row, and a running
// agent, or every remaining one, can be stopped. The sheet owns its status
// model, made once with it. Object names are the "asset-fanout-status-"
// identifiers.
class AssetFanoutStatusSheet final : public QDialog
{
    Q_OBJECT

public:
    struct Services
    {
        // What the sheet's model reads and stops through.
        AssetFanoutStatusModel::Dependencies model;
        AppState &appState;
        AccessibilityAnnouncer &announcer;
        // The polling's sleeps.
        Clock &clock;
    };

    // The roles name the agents.
    AssetFanoutStatusSheet(AssetFanoutStatusRequest request, QList<Role> roles, Services services,
        QWidget *parent = nullptr);
    ~AssetFanoutStatusSheet() override;
};

} // namespace quorell
