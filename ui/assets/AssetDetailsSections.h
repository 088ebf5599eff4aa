#pragma once

class QWidget;

namespace quorell {

class SettingsForm;
struct AssetDetailContext;

// The details rows, then "Content" while the description is not blank.
void addAssetDetailsSections(SettingsForm &form, const AssetDetailContext &context);

} // namespace quorell
