#pragma once

class QWidget;

namespace quorell {

class SettingsForm;
struct AssetDetailContext;

// Where an asset copied in from another wyrle came from; only for such an asset.
void addAssetProvenanceSection(SettingsForm &form, const AssetDetailContext &context);

} // namespace quorell
