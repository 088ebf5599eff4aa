#pragma once

#include "models/assets/AssetAction.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

class QDateTime;
class QLocale;

namespace quorell {

struct AssetExternalShare;

// What the asset detail says of the links that open a copy of an asset
// outside the workspace.
namespace assetsharedoutside {

QString title();
QString footer();

// "Expires Mar 4, 2027, 09:30 · 2 files · downloads on · last opened yesterday",
// always in that order; the expiry in locale's words, in local time.
QString detailsText(const AssetExternalShare &share, const QDateTime &now, const QLocale &locale);
// Whether the link still matches the asset's files; none when it does.
std::optional<QString> matchText(const AssetExternalShare &share);
// Offered on a link that is or may be out of date, while the pane offers a
// new link among its primary actions.
bool offersShareCurrentVersion(const AssetExternalShare &share, const QList<AssetAction> &primaryActions);
QString revokeAccessibleName(const AssetExternalShare &share);

} // namespace assetsharedoutside

} // namespace quorell
