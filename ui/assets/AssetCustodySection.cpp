#include "ui/assets/AssetCustodySection.h"

#include "models/assets/AssetLabels.h"
#include "ui/assets/AssetDetailContext.h"
#include "ui/assets/AssetFormFactRow.h"
#include "ui/assets/AssetSectionBody.h"
#include "ui/settings/SettingsForm.h"
#include "viewmodels/assets/AssetCustodyNotes.h"

#include <QtWidgets/QVBoxLayout>

namespace quorell {

void addAssetCustodySection(SettingsForm &form, const AssetDetailContext &context)
{
    SettingsFormSection *section = form.addSection();
    section->setObjectName(QStringLiteral("asset-custody"));
    AssetDetailPaneModel &pane = context.pane;
    addAssetInputsBody(*section, pane, [&pane, section](QWidget &content, QVBoxLayout &column) {
        const AssetDetailInputs &inputs = pane.inputs();
        const Asset &asset = inputs.asset;
        column.addWidget(new AssetFormFactRow(QStringLiteral("Made by"), {creatorLabel(asset)}, &content));
        // A title of blanks still names the thread; only an empty one is left out.
        if (asset.threadTitle && !asset.threadTitle->isEmpty()) {
            AssetFormFactRow::Value thread{*asset.threadTitle};
            if (asset.threadId && inputs.onOpenThread) {
                thread.onPress = [&pane, threadId = *asset.threadId] {
                    if (pane.inputs().onOpenThread)
                        pane.inputs().onOpenThread(threadId);
                };
            }
            column.addWidget(new AssetFormFactRow(QStringLiteral("Thread"), thread, &content));
        }
        column.addWidget(new AssetFormFactRow(QStringLiteral("Who can read"),
            {assetWhoCanRead(asset.custody, inputs.onlyOwnerCanRead)}, &content));
        section->setFooter(assetCustodyFooter(asset.custody));
    });
}

} // namespace quorell
