#pragma once

class QString;

namespace quorell {

class SettingsForm;
struct AssetDetailContext;
struct AssetDetailInputs;

// The footer of the header section while the asset is proposed for review;
// empty otherwise. The brief page's header shows it too.
QString assetProposalNote(const AssetDetailInputs &inputs);

// The notes of the sectioned form after its header, in this order: the lock
// note while the asset is locked, the deleted-thread note, the
// permanent-security note of its reconciliation status. Each shows only while
// it applies and follows the pane's inputs.
void addAssetNoteSections(SettingsForm &form, const AssetDetailContext &context);

} // namespace quorell
