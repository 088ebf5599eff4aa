#pragma once

#include "viewmodels/assets/handoff/AssetCrossWyrleSheetModel.h"

#include <QtWidgets/QDialog>

namespace quorell {

// The window-modal sheet that copies an asset into another wyrle of the
// person and starts an agent there on the copy, over its own model and copy
// coordinator. sourceSummary, the card of the asset, is taken over.
class AssetCrossWyrleHandoffSheet final : public QDialog
{
    Q_OBJECT

public:
    AssetCrossWyrleHandoffSheet(AssetHandoffSheetRequest request, QWidget *sourceSummary,
        AssetCrossWyrleSheetModel::Services services, AssetCrossWyrleSheetModel::OnCompleted onCompleted,
        QWidget *parent = nullptr);
    ~AssetCrossWyrleHandoffSheet() override;

    AssetCrossWyrleSheetModel &model() const { return *m_model; }

private:
    AssetCrossWyrleSheetModel *m_model;
};

} // namespace quorell
