#pragma once

#include "ui/assets/handoff/AssetFanoutSheet.h"
#include "ui/cards/AssetCardViews.h"
#include "viewmodels/assets/handoff/AssetHandoffSheetModel.h"

#include <QtWidgets/QDialog>

class QVBoxLayout;

namespace quorell {

class AssetAgentSendSheetModel;
class AssetHandoffSheet;

// The window-modal sheet that sends an asset to agents of its own wyrle:
// the one-agent form or the fan-out form by the person's choice, each made
// afresh when shown over the coordinator the model keeps. It can't be
// closed while the shown form sends; once it has finished, a fan-out send
// still running stops and settles its attempt.
class AssetAgentSendSheet final : public QDialog
{
    Q_OBJECT

public:
    struct Services
    {
        AssetHandoffSheetModel::Services oneAgent;
        AssetFanoutSheet::Services severalAgents;
        // The source card's thumbnail.
        AssetCardViews views;
    };

    // Takes the model over; onCompleted hands a confirmed one-agent send on.
    AssetAgentSendSheet(AssetAgentSendSheetModel *model, Services services,
        AssetHandoffSheetModel::Completion onCompleted, QWidget *parent = nullptr);
    ~AssetAgentSendSheet() override;

    AssetAgentSendSheetModel &model() const { return *m_model; }
    // The form shown now.
    QWidget *form() const { return m_form; }

    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void showForm();

    AssetAgentSendSheetModel *m_model;
    Services m_services;
    AssetHandoffSheetModel::Completion m_onCompleted;
    QVBoxLayout *m_column;
    QWidget *m_form = nullptr;
    AssetFanoutSheet *m_fanout = nullptr;
};

} // namespace quorell
