#pragma once

#include "models/assets/AssetAction.h"
#include "models/assets/AssetAppExport.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <optional>

class QDateTime;

namespace quorell {

// What the asset detail says of the copies of an asset made in connected apps.
namespace assetsentto {

QString title();
// The form's footer and the line under the brief page's block.
QString explanation();

// "Notion", "Google Docs", "Google Slides", "Slack".
QString appName(AssetAppExport::App app);

// "yesterday · by You": when the copy was made and by whom.
QString madeLine(const AssetAppExport &appExport, const QDateTime &now);
// A status other than "Current" is stressed.
bool stressesStatus(const AssetAppExport &appExport);
QString openTitle(const AssetAppExport &appExport);
// The copy's address when it is a web page; anything else others stored
// there is never opened.
std::optional<QUrl> openableURL(const AssetAppExport &appExport);
// A copy's address from the backend, when it is an http or https page with a host.
std::optional<QUrl> openableURL(const QUrl &url);
// Offered while the pane offers a send to the copy's app among its primary actions.
bool offersSendCurrentVersion(const AssetAppExport &appExport, const QList<AssetAction> &primaryActions);

} // namespace assetsentto

} // namespace quorell
