#pragma once

class QWidget;

namespace quorell {

class SettingsForm;
struct AssetDetailContext;

// "Shared Outside": the asset's external share links; a row's "Revoke" asks
// the pane (AssetDetailPaneModel::requestRevoke).
void addAssetSharedOutsideSection(SettingsForm &form, const AssetDetailContext &context);
// The same links under a section label, for the brief page.
QWidget *makeAssetSharedOutsideBlock(const AssetDetailContext &context, QWidget *parent);

} // namespace quorell
