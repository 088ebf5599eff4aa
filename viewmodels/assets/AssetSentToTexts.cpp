/*
 * Supplies the wording and the small decisions for copies of an asset sent to connected apps. The
 * functions keep no state: each works from the export it is given, and madeLine also from the
 * caller's clock. App names and send actions both go through assetAppExportDestination, so the two
 * follow the same mapping.
 */
#include "viewmodels/assets/AssetSentToTexts.h"

#include "viewmodels/assets/AssetDetailPaneModel.h"
#include "viewmodels/assets/AssetNamedRelativeDate.h"

#include <QtCore/QDateTime>

namespace quorell::assetsentto {

QString title()
{
    return QStringLiteral("Sent To");
}

QString explanation()
{
    return QStringLiteral("Each copy was made when it was sent, marked out of date once the asset's files change. "
                          "Changes made in the app don't come back here; remove a copy in the app.");
}

QString appName(AssetAppExport::App app)
{
    return assetSendDestinationName(assetAppExportDestination(app));
}

QString madeLine(const AssetAppExport &appExport, const QDateTime &now)
{
    return assetNamedRelativeDateText(appExport.createdAt, now) + QStringLiteral(" \u00B7 by ")
        + appExport.creatorLabel();
}

bool stressesStatus(const AssetAppExport &appExport)
{
    return appExport.sourceChanged || appExport.disconnected;
}

QString openTitle(const AssetAppExport &appExport)
{
    return QStringLiteral("Open in ") + appName(appExport.app);
}

std::optional<QUrl> openableURL(const AssetAppExport &appExport)
{
    return openableURL(appExport.externalURL);
}

std::optional<QUrl> openableURL(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"https" && scheme != u"http"))
        return std::nullopt;
    return url;
}

bool offersSendCurrentVersion(const AssetAppExport &appExport, const QList<AssetAction> &primaryActions)
{
    // The action is compared as a whole, so a send to another app among the primary actions
    // doesn't count.
    return primaryActions.contains(AssetAction::sendTo(assetAppExportDestination(appExport.app)));
}

} // namespace quorell::assetsentto
