#include "ui/assets/AssetSendToMenuItems.h"

#include "ui/text/PlainMenuText.h"

#include <QtGui/QAction>
#include <QtWidgets/QMenu>

namespace quorell {

namespace {

// What a destination is called where it cannot be used.
QString assetSendName(AssetSendDestination destination)
{
    switch (destination) {
    case AssetSendDestination::agent:
        return QStringLiteral("Agent");
    case AssetSendDestination::anotherWyrle:
        return QStringLiteral("Another Wyrle");
    case AssetSendDestination::notion:
        return QStringLiteral("Notion");
    case AssetSendDestination::googleDocs:
        return QStringLiteral("Google Docs");
    case AssetSendDestination::googleSlides:
        return QStringLiteral("Google Slides");
    case AssetSendDestination::slack:
        return QStringLiteral("Slack");
    case AssetSendDestination::exportAs:
        return QStringLiteral("Export As");
    case AssetSendDestination::link:
        return QStringLiteral("Link");
    case AssetSendDestination::proposal:
        return QStringLiteral("Propose");
    }
    return {};
}

} // namespace

QString assetSendTitle(AssetSendDestination destination)
{
    return assetSendName(destination) + QChar(0x2026);
}

void addAssetSendToMenuItems(QMenu &menu,
                             const QList<AssetSendDestination> &destinations,
                             const QList<AssetUnavailableApp> &unavailable,
                             const std::function<void(AssetSendDestination)> &onSelect)
{
    for (const AssetSendDestination destination : destinations) {
        QAction *item = menu.addAction(assetSendTitle(destination));
        QObject::connect(item, &QAction::triggered, &menu, [onSelect, destination] {
            if (onSelect)
                onSelect(destination);
        });
    }
    for (const AssetUnavailableApp &app : unavailable) {
        QAction *item = menu.addAction(plainMenuText(assetSendName(app.destination) + QStringLiteral(" \u2014 ") + app.reason));
        item->setEnabled(false);
    }
}

} // namespace quorell
