/*
 * Builds the form section that tells where an imported asset came from. The section is added once,
 * and its one body row is filled again by addAssetInputsBody whenever the pane's inputs change.
 * One callback lays out the note and the fact rows, the other keeps the section hidden while the
 * asset has no import provenance.
 */
#include "ui/assets/AssetProvenanceSection.h"

#include "models/assets/AssetLabels.h"
#include "ui/assets/AssetDetailContext.h"
#include "ui/assets/AssetFormFactRow.h"
#include "ui/assets/AssetNoteLine.h"
#include "ui/assets/AssetSectionBody.h"
#include "ui/settings/SettingsForm.h"
#include "viewmodels/assets/AssetRelativeDate.h"
#include "viewmodels/assets/AssetCustodyNotes.h"

#include <QtWidgets/QVBoxLayout>

namespace quorell {

void addAssetProvenanceSection(SettingsForm &form, const AssetDetailContext &context)
{
    SettingsFormSection *section = form.addSection({}, assetImportProvenanceFooter());
    section->setObjectName(QStringLiteral("asset-import-provenance"));
    // The callbacks below keep this reference and not the context, so the pane has to be alive
    // whenever the body is filled.
    AssetDetailPaneModel &pane = context.pane;
    addAssetInputsBody(
        *section, pane,
        [&pane](QWidget &content, QVBoxLayout &column) {
            const std::optional<AssetImportProvenance> &provenance = pane.inputs().asset.importProvenance;
            // The first fill runs while the body is being constructed, before the section's
            // visibility is settled, so an asset without provenance does get here and must leave
            // the column empty.
            if (!provenance)
                return;
            column.addWidget(
                new AssetNoteLine(u"arrow.down.right.square", importedLabel(*provenance), StoneColor::text, &content));
            column.addWidget(new AssetFormFactRow(QStringLiteral("Imported"),
                {assetAbsoluteDateText(provenance->importedAt)}, &content));
            column.addWidget(new AssetFormFactRow(QStringLiteral("Source"), {sourceLabel(*provenance)}, &content));
            const QString transfer = assetTransferShortId(*provenance);
            column.addWidget(new AssetFormFactRow(QStringLiteral("Transfer"),
                {.text = transfer, .isMonospaced = true, .accessibleName = QStringLiteral("Transfer ") + transfer},
                &content));
        },
        [&pane] { return pane.inputs().asset.importProvenance.has_value(); });
}

} // namespace quorell
