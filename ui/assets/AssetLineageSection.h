#pragma once

class QWidget;

namespace quorell {

class SettingsForm;
struct AssetDetailContext;

// "Lineage": the asset's relations, while there are some or their error.
void addAssetLineageSection(SettingsForm &form, const AssetDetailContext &context);

} // namespace quorell
