#pragma once

class QWidget;

namespace quorell {

class SettingsForm;
struct AssetDetailContext;

// "Made by", "Thread" and "Who can read", with the custody footer.
void addAssetCustodySection(SettingsForm &form, const AssetDetailContext &context);

} // namespace quorell
