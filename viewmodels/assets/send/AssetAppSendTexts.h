#pragma once

#include "models/assets/AssetSendDestination.h"
#include "services/assets/appsend/AssetAppSendCoordinator.h"

#include <QtCore/QString>

#include <optional>

namespace quorell {

struct Asset;
struct WyrleAppBinding;

// Every text of the sheet that sends an asset to a connected app, by
// destination; the app's name is appsend::destinationName.
namespace assetappsend {

// "Send to Notion".
QString sheetTitle(AssetSendDestination destination);
// The footer of "Where it goes": who can read the copy and who removes it.
QString disclosureText(AssetSendDestination destination);
// The footer of "What's sent".
QString contentDescription(AssetSendDestination destination, bool postsTitleOnly);
// The line beside the lock: who reads the text on its way.
QString custodyText(AssetSendDestination destination);

// The binding's name, then its login in parentheses when it has another one.
QString accountText(const WyrleAppBinding &binding);
// Where a new Google file lands; none for Notion and Slack, which have a picker.
std::optional<QString> landsInText(AssetSendDestination destination);
// The type in words and " · Approved".
QString sourceCaption(const Asset &asset);
// A Notion page as its picker row shows it; an empty title reads "Untitled".
QString pageTitle(const QString &title);
// The picker's first row while nothing is chosen.
QString choosePageText();
QString chooseChannelText();
QString noSharedPageText();
QString morePagesText();

// The confirming button: "Try Again" after a failure, else "Post" for Slack
// and "Send" for the others.
QString sendButtonTitle(AssetSendDestination destination, AssetAppSendCoordinator::Phase::Kind phase);

// After the send: "Sent to …", "Open in …" and the footer, by whether the app gave a link.
QString sentLabel(AssetSendDestination destination);
QString openButtonTitle(AssetSendDestination destination);
QString sentNote(bool hasLink);
// The app did not answer: "… didn't answer" and its footer.
QString unknownLabel(AssetSendDestination destination);
QString unknownFooter(AssetSendDestination destination);

// What is spoken when the flow reaches phase; none for loading, ready and sending.
std::optional<QString> announcement(const AssetAppSendCoordinator::Phase &phase, AssetSendDestination destination);

} // namespace assetappsend

} // namespace quorell
