/*
 * Fills a form section once with the rows that fit the model's destination, in the order they are
 * added. Apart from the picker, which follows the model by itself, the rows are plain facts that
 * are not updated afterwards.
 */
#include "ui/assets/send/AssetAppSendDestinationRows.h"

#include "services/assets/appsend/AssetAppSendRules.h"
#include "ui/assets/AssetFormFactRow.h"
#include "ui/assets/send/AssetAppSendPickerRow.h"
#include "ui/settings/SettingsForm.h"
#include "viewmodels/assets/send/AssetAppSendSheetModel.h"
#include "viewmodels/assets/send/AssetAppSendTexts.h"

namespace quorell {

void addAssetAppSendDestinationRows(SettingsFormSection &section, AssetAppSendSheetModel &model)
{
    const AssetSendDestination destination = model.destination();
    const AssetAppSendSheetRequest &request = model.request();
    section.addRow(
        new AssetFormFactRow(QStringLiteral("App"), {.text = appsend::destinationName(destination)}, &section));
    // Names the account of the binding held in the request, so it stays the same for the life of
    // the sheet.
    auto *account =
        new AssetFormFactRow(QStringLiteral("Account"), {.text = assetappsend::accountText(request.binding)}, &section);
    account->setObjectName(QStringLiteral("asset-app-send-account"));
    section.addRow(account);
    if (destination == AssetSendDestination::notion || destination == AssetSendDestination::slack)
        section.addRow(new AssetAppSendPickerRow(model, &section));
    // The helper decides by returning a text or nothing; without a text the row is left out.
    if (const std::optional<QString> landsIn = assetappsend::landsInText(destination))
        section.addRow(new AssetFormFactRow(QStringLiteral("Lands in"), {.text = *landsIn}, &section));
    // Shows the title as sentTitle returns it, not the asset's raw title. Slack gets no title row.
    if (destination != AssetSendDestination::slack)
        section.addRow(
            new AssetFormFactRow(QStringLiteral("Title"), {.text = appsend::sentTitle(request.asset.title)}, &section));
}

} // namespace quorell
