#pragma once

class QWidget;

namespace quorell {

class SettingsForm;
struct AssetDetailContext;

// "Sent To": the asset's copies in connected apps.
void addAssetSentToSection(SettingsForm &form, const AssetDetailContext &context);
// The same copies under a section label, for the brief page.
QWidget *makeAssetSentToBlock(const AssetDetailContext &context, QWidget *parent);

} // namespace quorell
