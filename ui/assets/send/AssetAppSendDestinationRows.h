#pragma once

namespace quorell {

class AssetAppSendSheetModel;
class SettingsFormSection;

// The rows of "Where it goes", top to bottom: the app, the account
// ("asset-app-send-account"), then the destination's own rows: the page
// picker and the title for Notion, the channel picker for Slack, where the
// new file lands and its title for Google Docs and Google Slides.
void addAssetAppSendDestinationRows(SettingsFormSection &section, AssetAppSendSheetModel &model);

} // namespace quorell
