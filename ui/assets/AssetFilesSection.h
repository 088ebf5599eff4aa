#pragma once

class QWidget;

namespace quorell {

class SettingsForm;
struct AssetDetailContext;

// "Files": the asset's files from the detail model, with its error and retry.
void addAssetFilesSection(SettingsForm &form, const AssetDetailContext &context);
// The same list without a section, for the brief page.
QWidget *makeAssetFilesContent(const AssetDetailContext &context, QWidget *parent);

} // namespace quorell
