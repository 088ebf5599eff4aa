#pragma once

#include "viewmodels/assets/handoff/AssetFanoutStatusSheetModel.h"

#include <QtWidgets/QDialog>

class QVBoxLayout;

namespace quorell {

class SettingsForm;

// "Agents' Status": how far one fan-out has got, per agent and as a whole,
// read every 5 seconds while the batch is starting or running and on
// Refresh (Ctrl+R); each agent's thread opens from its row, and a running
// agent, or every remaining one, can be stopped. The sheet owns its model,
// made once with it; the reads stop when it hides. Object names are the
// "asset-fanout-status-" identifiers.
class AssetFanoutStatusSheet final : public QDialog
{
    Q_OBJECT

public:
    using Services = AssetFanoutStatusSheetModel::Services;

    // The roles name the agents.
    AssetFanoutStatusSheet(AssetFanoutStatusRequest request, QList<Role> roles, Services services,
        QWidget *parent = nullptr);
    ~AssetFanoutStatusSheet() override;

    AssetFanoutStatusSheetModel &model() const { return *m_model; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void rebuild();

    AssetFanoutStatusSheetModel *m_model;
    QVBoxLayout *m_column;
    SettingsForm *m_form = nullptr;
};

} // namespace quorell
